#include "source/veradid/CallbackHandler.h"

#include <exception>
#include <lua.hpp>
#include <string>

#include "platform/prism/Error.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "source/veradid/Lua_helper.h"

namespace veradid {

RT_REGISTER(CallbackHandler)
void CallbackHandler::bind(rt::ClassBuilder<CallbackHandler>& c) {}

namespace {

// Plain values cross; tables and functions arrive as null until the bridge converts them.
rt::Value fromLua(lua_State* state, int index) {
  switch (lua_type(state, index)) {
    case LUA_TBOOLEAN: return rt::Value(lua_toboolean(state, index) != 0);
    case LUA_TNUMBER: return rt::Value(static_cast<double>(lua_tonumber(state, index)));
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = lua_tolstring(state, index, &length);
      return rt::Value(rt::String(std::string_view(text, length)));
    }
    default: return rt::Value();
  }
}

// Returns whether a value was pushed.
bool pushToLua(lua_State* state, const rt::Value& value) {
  switch (value.kind()) {
    case rt::ValueKind::Bool: lua_pushboolean(state, value.asBool()); return true;
    case rt::ValueKind::Int: lua_pushinteger(state, value.asInt()); return true;
    case rt::ValueKind::Float: lua_pushnumber(state, value.toFloat()); return true;
    case rt::ValueKind::String: {
      const std::string& text = value.asString().bytes();
      lua_pushlstring(state, text.data(), text.size());
      return true;
    }
    default: return false;
  }
}

// An error object gives its message; any other thrown value its text.
std::string messageOf(const std::exception& e) {
  rt::Value thrown = rt::caughtValue(e);
  if (auto error = thrown.as<prism::Error>()) return error->message().text();
  return thrown.toText().text();
}

}  // namespace

int32_t CallbackHandler::call(lua_State* state, const rt::String& name) {
  std::string failure;
  try {
    // The calling script's own callbacks are searched next once scripts keep them.
    rt::Value function = Lua_helper::callbacks->get(name);
    if (function.isNull()) return 0;
    rt::ValueList args;
    const int count = lua_gettop(state);
    for (int i = 1; i <= count; ++i) args.push_back(fromLua(state, i));
    rt::Value result = rt::call(function, args);
    return !result.isNull() && pushToLua(state, result) ? 1 : 0;
  } catch (const std::exception& e) {
    failure = messageOf(e);
  }
  // Raised outside the handler: the Lua error unwinds through this frame.
  return luaL_error(state, "CALLBACK ERROR! %s", failure.c_str());
}

}  // namespace veradid
