#pragma once
// The single native entry of script callbacks: the Lua binding calls it for every
// callback a script invokes, with the calling state and the callback's name.
#include <cstdint>

#include "runtime/Reflect.h"

struct lua_State;

namespace veradid {

class CallbackHandler : public rt::Object {
  RT_CLASS(CallbackHandler, rt::Object, "veradid.CallbackHandler")
 public:
  // Finds the function by name (the global callback map), calls it with the Lua
  // arguments and leaves its result for Lua; returns the number of results (0 or 1).
  // An error of the function becomes the Lua error "CALLBACK ERROR! " + its message.
  static int32_t call(lua_State* state, const rt::String& name);
};

}  // namespace veradid
