/*
 * Makes script callbacks callable from Lua: registerName turns each name into a global closure
 * over one shared C function, with the name as its upvalue. A call passes through that function to
 * the installed dispatcher; the functions kept in the callback map are not called here.
 */
#include "source/veradid/Lua_helper.h"

#include <lua.hpp>

namespace veradid {

RT_REGISTER(Lua_helper)
void Lua_helper::bind(rt::ClassBuilder<Lua_helper>& c) { c.staticField("callbacks", &Lua_helper::callbacks); }

rt::Ref<rt::StringMap<rt::Value>> Lua_helper::callbacks = rt::make<rt::StringMap<rt::Value>>();
Lua_helper::Dispatcher Lua_helper::dispatcher = nullptr;

namespace {

// Every callback of every state is this function; its one upvalue is the name.
int trampoline(lua_State* state) {
  size_t length = 0;
  const char* name = lua_tolstring(state, lua_upvalueindex(1), &length);
  // Until a dispatcher is installed, a callback does nothing and returns no results.
  if (!name || !Lua_helper::dispatcher) return 0;
  return Lua_helper::dispatcher(state, rt::String(std::string_view(name, length)));
}

}  // namespace

bool Lua_helper::add_callback(lua_State* state, const rt::String& name, const rt::Value& function) {
  callbacks->set(name, function);
  registerName(state, name);
  return true;
}

void Lua_helper::registerName(lua_State* state, const rt::String& name) {
  lua_pushlstring(state, name.c_str(), name.bytes().size());
  // Pops the name pushed above and keeps it as the closure's upvalue.
  lua_pushcclosure(state, &trampoline, 1);
  lua_setfield(state, LUA_GLOBALSINDEX, name.c_str());
}

}  // namespace veradid
