#pragma once
// The Lua binding's side of script callbacks: the global callback map shared by all
// scripts, and the one native function that every callback name of every Lua state
// is bound to. That function hands each call, with the calling state and the
// callback's name, to the dispatcher installed at start-up.
#include <cstdint>

#include "runtime/Map.h"
#include "runtime/Reflect.h"

struct lua_State;

namespace veradid {

class Lua_helper : public rt::Object {
  RT_CLASS(Lua_helper, rt::Object, "veradid.Lua_helper")
 public:
  // Returns the number of values it leaves on the Lua stack as results.
  using Dispatcher = int32_t (*)(lua_State* state, const rt::String& name);

  // Callback name to game function; one map for the whole run, never cleared.
  static rt::Ref<rt::StringMap<rt::Value>> callbacks;
  static Dispatcher dispatcher;

  static void setDispatcher(Dispatcher dispatch) { dispatcher = dispatch; }
  // Stores the function under the name (replacing an earlier one) and binds the name
  // in the state. Always true.
  static bool add_callback(lua_State* state, const rt::String& name, const rt::Value& function);
  // Makes the global of that name in the state the callback entry for the name.
  static void registerName(lua_State* state, const rt::String& name);
};

}  // namespace veradid
