#pragma once
// Values crossing between the game and a Lua state. Both directions run inside a
// protected Lua call (they allocate, and allocation can raise a Lua error), never read
// through metamethods, and stop at a depth cap: deeper parts, and a table or object met
// again inside its own conversion, become none.
#include "runtime/Value.h"

struct lua_State;

namespace veradid::luaconvert {

inline constexpr int kMaxDepth = 64;

// Pushes the value; false when it has no Lua form (then nothing is pushed).
bool push(lua_State* state, const rt::Value& value);
// The game value of the Lua value at the index.
rt::Value read(lua_State* state, int index);

}  // namespace veradid::luaconvert
