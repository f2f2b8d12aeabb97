#include "source/veradid/CallbackHandler.h"

#include <lua.hpp>

#include <exception>
#include <string>

#include "platform/prism/Error.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/HeapTally.h"
#include "source/states/PlayState.h"
#include "source/veradid/JambleLua.h"
#include "source/veradid/LuaConvert.h"
#include "source/veradid/Lua_helper.h"

namespace veradid {

RT_REGISTER(CallbackHandler)
void CallbackHandler::bind(rt::ClassBuilder<CallbackHandler>& c) {}

namespace {

// An error object gives its message; any other thrown value its text.
std::string messageOf(const std::exception& e) {
  rt::Value thrown = rt::caughtValue(e);
  if (auto error = thrown.as<prism::Error>()) return error->message().text();
  return thrown.toText().text();
}

// The calling script's own callback: the script called last when the state is its own
// (a coroutine of a script counts as that script), else the first other listed script
// with that state.
rt::Value localCallback(lua_State* state, const rt::String& name) {
  JambleLua* owner = JambleLua::ownerOf(state);
  lua_State* main = owner && owner->lua ? owner->lua : state;
  rt::Ref<JambleLua> last = JambleLua::lastCalledScript;
  if (last && last->lua == main) return last->callbacks->get(name);
  if (!states::PlayState::instance) return rt::Value();
  auto& scripts = *states::PlayState::instance->luaArray;
  for (int32_t i = 0; i < scripts.length(); ++i) {
    rt::Ref<JambleLua> script = scripts.get(i);
    if (script && script != last && script->lua == main) return script->callbacks->get(name);
  }
  return rt::Value();
}

}  // namespace

int32_t CallbackHandler::call(lua_State* state, const rt::String& name) {
  std::string failure;
  try {
    rt::Value function = Lua_helper::callbacks->get(name);
    if (function.isNull()) function = localCallback(state, name);
    if (function.isNull()) return 0;
    // What the callback copies from the script, and makes of it, counts against what the
    // script has left of its memory limit.
    rt::HeapGrowthLimit limit(JambleLua::memoryLeft(state));
    try {
      rt::ValueList args;
      const int count = lua_gettop(state);
      args.reserve(count);
      for (int i = 1; i <= count; ++i) args.push_back(luaconvert::read(state, i));
      rt::Value result = rt::call(function, args);
      if (result.isNull() || !lua_checkstack(state, 2)) return 0;
      return luaconvert::push(state, result) ? 1 : 0;
    } catch (const std::exception&) {
      if (limit.reached()) JambleLua::ranOutOfMemory(state);
      throw;
    }
  } catch (const std::exception& e) {
    failure = messageOf(e);
  }
  // Raised outside the handler: the Lua error unwinds through this frame.
  return luaL_error(state, "CALLBACK ERROR! %s", failure.c_str());
}

}  // namespace veradid
