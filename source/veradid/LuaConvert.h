#pragma once
// Values crossing between the game and a Lua state. Both directions run inside a
// protected Lua call (they allocate, and allocation can raise a Lua error), never read
// through metamethods, and stop where the walk guard stops them: deeper parts, and a table
// or object met again inside its own conversion, become none.
#include "runtime/Value.h"
#include "runtime/WalkGuard.h"

struct lua_State;

namespace veradid::luaconvert {

inline constexpr int kMaxDepth = rt::WalkPath::kMostDepth;

// Pushes the value; false when it has no Lua form (then nothing is pushed).
bool push(lua_State* state, const rt::Value& value);
// The game value of the Lua value at the index.
rt::Value read(lua_State* state, int index);

}  // namespace veradid::luaconvert
