// The play state's side of the scripts: starting them, handing them every game event
// and variable, and the on-screen lines of their messages.
#include <utility>
#include <vector>

#include "runtime/FrameTime.h"
#include "runtime/HeapTally.h"
#include "runtime/StartLengthWalk.h"
#include "runtime/Trace.h"
#include "source/backend/Paths.h"
#include "source/states/PlayState.h"

#include "source/veradid/DebugLuaText.h"
#include "source/veradid/HScript.h"
#include "source/veradid/LuaUtils.h"
#include "vexel/util/VxPassBound.h"

namespace states {

using veradid::LuaUtils;

namespace {

bool listed(const rt::Ref<backend::TextList>& names, const rt::String& name) {
  return names && names->indexOf(name) >= 0;
}

// A copy: a script called may change the list it gave.
std::vector<rt::Value> argsOf(const rt::Ref<rt::DynArray>& list) {
  return list ? list->items() : std::vector<rt::Value>();
}

}  // namespace

void PlayState::addTextToDebug(const rt::String& text, int32_t color) {
  if (!luaDebugGroup) luaDebugGroup = rt::make<vexel::group::VxTypedGroup>();
  auto line = rt::dynamicCast<veradid::DebugLuaText>(luaDebugGroup->recycle(&veradid::DebugLuaText::staticClass()));
  if (!line) return;
  if (camOther) {
    // The lines draw on the top camera whatever camera list they were made with.
    auto top = rt::make<rt::Array<rt::Ref<vexel::VxCamera>>>();
    top->push(camOther);
    line->set_cameras(top);
  }
  line->set_text(text);
  line->set_color(color);
  line->disableTime = 6;
  line->set_alpha(1);
  line->set_x(10);
  line->set_y(8 - line->get_height());
  const double step = line->get_height() + 2;
  luaDebugGroup->forEachAlive(rt::closure([step](rt::Args args) {
    if (auto member = args.empty() ? nullptr : args[0].as<veradid::DebugLuaText>()) member->set_y(member->y + step);
    return rt::Value();
  }));
  luaDebugGroup->add(line);
  RT_TRACE(text);
}

rt::Value PlayState::callOnScripts(const rt::String& funcToCall, rt::Args args, bool ignoreStops,
                                   const rt::Ref<backend::TextList>& exclusions,
                                   const rt::Ref<rt::DynArray>& excludeValues) {
  rt::Ref<rt::DynArray> ignored = excludeValues;
  if (!ignored) {
    ignored = rt::make<rt::DynArray>();
    ignored->push(LuaUtils::Function_Continue);
  }
  rt::Value result = callOnLuas(funcToCall, args, ignoreStops, exclusions, ignored);
  // No Lua script deciding (the walk's own Function_Continue) leaves it to the HScript
  // scripts even when the caller's ignored values do not list that constant.
  if (result.isNull() || result == LuaUtils::Function_Continue || ignored->indexOf(result) >= 0)
    result = callOnHScript(funcToCall, args, ignoreStops, exclusions, ignored);
  return result;
}

rt::Value PlayState::callOnLuas(const rt::String& funcToCall, rt::Args args, bool ignoreStops,
                                const rt::Ref<backend::TextList>& exclusions,
                                const rt::Ref<rt::DynArray>& excludeValues) {
  rt::Value returnVal = LuaUtils::Function_Continue;
  auto excluded = [&](const rt::Value& v) {
    if (!excludeValues) return v == LuaUtils::Function_Continue;
    return excludeValues->indexOf(v) >= 0;
  };
  std::vector<rt::Ref<veradid::JambleLua>> closedScripts;
  // A script started during the walk is reached in it (up to the pass bound).
  rt::Ref<LuaList> scripts = luaArray;
  vexel::util::VxLiveLengthWalk<rt::Ref<veradid::JambleLua>> walk(scripts, "PlayState.callOnLuas");
  while (walk.next()) {
    const rt::Ref<veradid::JambleLua>& script = walk.item();
    if (!script) continue;
    if (script->closed) {
      closedScripts.push_back(script);
      continue;
    }
    if (listed(exclusions, script->scriptName)) continue;
    const rt::Value myValue = script->call(funcToCall, args);
    if ((myValue == LuaUtils::Function_StopLua || myValue == LuaUtils::Function_StopAll) && !excluded(myValue) &&
        !ignoreStops) {
      returnVal = myValue;
      break;
    }
    if (!myValue.isNull() && !excluded(myValue)) returnVal = myValue;
    if (script->closed) closedScripts.push_back(script);
  }
  for (const auto& script : closedScripts) scripts->remove(script);
  return returnVal;
}

rt::Value PlayState::callOnHScript(const rt::String& funcToCall, rt::Args args, bool ignoreStops,
                                   const rt::Ref<backend::TextList>& exclusions,
                                   const rt::Ref<rt::DynArray>& excludeValues) {
  rt::Value returnVal = LuaUtils::Function_Continue;
  // A copy: the caller's list stays as it was given.
  auto ignored = rt::make<rt::DynArray>();
  if (excludeValues) ignored->mutableItems() = excludeValues->items();
  ignored->push(LuaUtils::Function_Continue);
  // Scripts added during the walk are not reached; a slot the walk's length no longer
  // reaches is empty.
  rt::StartLengthWalk<rt::Ref<veradid::HScript>> walk(hscriptArray);
  while (walk.next()) {
    const rt::Ref<veradid::HScript>& script = walk.item();
    if (!script || !script->exists(funcToCall) || listed(exclusions, script->origin)) continue;
    rt::Ref<veradid::HScript::CallResult> result = script->callArgs(funcToCall, args);
    if (!result || !result->succeeded) {
      const auto& errors = result ? result->exceptions : nullptr;
      if (errors && errors->length() > 0 && errors->get(0)) {
        addTextToDebug("ERROR (" + result->calledFunction + ") - " +
                           veradid::HScript::firstLine(errors->get(0)->message, true),
                       static_cast<int32_t>(0xFFFF0000));
      }
      continue;
    }
    const rt::Value myValue = result->returnValue;
    if ((myValue == LuaUtils::Function_StopHScript || myValue == LuaUtils::Function_StopAll) &&
        ignored->indexOf(myValue) < 0 && !ignoreStops) {
      returnVal = myValue;
      break;
    }
    if (!myValue.isNull() && ignored->indexOf(myValue) < 0) returnVal = myValue;
  }
  return returnVal;
}

void PlayState::callNoteEvent(const rt::String& event, const rt::Ref<objects::Note>& note, const rt::Value& lane) {
  callNoteEvent(event, note, lane.isNull() ? rt::Value(note->noteData) : lane, rt::Value(note->noteType),
                note->isSustainNote);
}

void PlayState::callNoteEvent(const rt::String& event, const rt::Ref<objects::Note>& note, const rt::Value& lane,
                              const rt::Value& type, bool sustain) {
  const rt::Value luaArgs[] = {rt::Value(notes ? notes->members->indexOf(note) : -1), lane, type, rt::Value(sustain)};
  const rt::Value result = callOnLuas(event, luaArgs);
  if (result == LuaUtils::Function_Stop || result == LuaUtils::Function_StopHScript ||
      result == LuaUtils::Function_StopAll)
    return;
  const rt::Value hxArgs[] = {rt::Value(note)};
  callOnHScript(event, hxArgs);
}

rt::Value PlayState::callOnScriptsByName(const rt::String& funcToCall, const rt::Ref<rt::DynArray>& args,
                                         bool ignoreStops, const rt::Ref<backend::TextList>& exclusions,
                                         const rt::Ref<rt::DynArray>& excludeValues) {
  return callOnScripts(funcToCall, argsOf(args), ignoreStops, exclusions, excludeValues);
}

rt::Value PlayState::callOnLuasByName(const rt::String& funcToCall, const rt::Ref<rt::DynArray>& args,
                                      bool ignoreStops, const rt::Ref<backend::TextList>& exclusions,
                                      const rt::Ref<rt::DynArray>& excludeValues) {
  return callOnLuas(funcToCall, argsOf(args), ignoreStops, exclusions, excludeValues);
}

rt::Value PlayState::callOnHScriptByName(const rt::String& funcToCall, const rt::Ref<rt::DynArray>& args,
                                         bool ignoreStops, const rt::Ref<backend::TextList>& exclusions,
                                         const rt::Ref<rt::DynArray>& excludeValues) {
  return callOnHScript(funcToCall, argsOf(args), ignoreStops, exclusions, excludeValues);
}

void PlayState::setOnScripts(const rt::String& variable, const rt::Value& arg,
                             const rt::Ref<backend::TextList>& exclusions) {
  setOnLuas(variable, arg, exclusions);
  setOnHScript(variable, arg, exclusions);
}

void PlayState::setOnLuas(const rt::String& variable, const rt::Value& arg,
                          const rt::Ref<backend::TextList>& exclusions) {
  if (!luaArray) return;
  for (const auto& script : *luaArray)
    if (script && !listed(exclusions, script->scriptName)) script->set(variable, arg);
}

void PlayState::setOnHScript(const rt::String& variable, const rt::Value& arg,
                             const rt::Ref<backend::TextList>& exclusions) {
  if (!hscriptArray) return;
  for (const auto& script : *hscriptArray) {
    if (!script || listed(exclusions, script->origin)) continue;
    // Set in a script, the name no longer reads the play state's field there.
    if (instancesExclude && instancesExclude->indexOf(variable) < 0) instancesExclude->push(variable);
    script->set(variable, arg);
  }
}

namespace {

// The mod folders' file when there is one, else the shared assets' path; null when
// neither exists.
rt::String scriptPath(const rt::String& file) {
  rt::String path = backend::Paths::modFolders(file);
  if (!veradid::JambleLua::scriptFileExists(path)) path = rt::String("assets/shared/") + file;
  return veradid::JambleLua::scriptFileExists(path) ? path : rt::String();
}

}  // namespace

bool PlayState::startLuasNamed(const rt::String& luaFile) {
  const rt::String path = scriptPath(luaFile);
  if (path.isNull()) return false;
  for (const auto& script : *luaArray)
    if (script && script->scriptName == path) return false;
  rt::make<veradid::JambleLua>(path);
  return true;
}

bool PlayState::startHScriptsNamed(const rt::String& scriptFile) {
  const rt::String path = scriptPath(scriptFile);
  if (path.isNull()) return false;
  for (const auto& script : *hscriptArray) {
    if (script && script->origin == path) return false;
  }
  initHScript(path);
  return true;
}

void PlayState::initHScript(const rt::String& file) {
  const int32_t red = static_cast<int32_t>(0xFFFF0000);
  // Said once until a script starts again: copies started each frame would flood the lines.
  static bool refused = false;
  if (scriptkit::ScriptKit::tooMuchToStartAnother()) {
    if (!refused)
      addTextToDebug("ERROR ON LOADING: " + file + " was not started: " + scriptkit::ScriptKit::tooMuchToStartText(), red);
    refused = true;
    return;
  }
  refused = false;
  try {
    rt::Ref<veradid::HScript> script;
    {
      // A listed script is one of the game's, not its maker's own: it keeps its own budgets.
      const rt::HeapAccount::NoCharge game;
      const rt::FrameTime::Running none(nullptr);
      script = rt::make<veradid::HScript>(nullptr, file);
    }
    if (script->parsingException) {
      addTextToDebug("ERROR ON LOADING: " + script->parsingException->message, red);
      script->destroy();
      return;
    }
    hscriptArray->push(script);
    startedHScripts_.emplace_back(script);
    if (!script->exists("onCreate")) return;
    rt::Ref<veradid::HScript::CallResult> result = script->call("onCreate");
    if (result && result->succeeded) {
      RT_TRACE("initialized script interp successfully: " + file);
      return;
    }
    if (result && result->exceptions) {
      for (const auto& error : *result->exceptions) {
        if (error)
          addTextToDebug("ERROR (" + file + ": onCreate) - " + veradid::HScript::firstLine(error->message, true), red);
      }
    }
    script->destroy();
    hscriptArray->remove(script);
    RT_TRACE("failed to initialize script interp!!! (" + file + ")");
  } catch (const rt::Thrown& error) {
    addTextToDebug("ERROR - " + veradid::HScript::firstLine(error.value().toText(), true), red);
    for (int32_t i = hscriptArray ? hscriptArray->length() - 1 : -1; i >= 0; --i) {
      rt::Ref<veradid::HScript> script = hscriptArray->get(i);
      if (!script || script->origin != file) continue;
      script->destroy();
      hscriptArray->splice(i, 1);
    }
  }
}

void PlayState::addLua(const rt::Ref<veradid::JambleLua>& script) {
  luaArray->push(script);
  startedLuas_.emplace_back(script);
}

void PlayState::stopScripts() {
  // Every script listed as the tear-down begins is told once, Lua scripts first, whatever
  // the onDestroy calls do to the lists meanwhile: one taken out of its list before its
  // turn is still told, one closed or destroyed before its turn is not.
  const std::vector<rt::Ref<veradid::JambleLua>> luas =
      luaArray ? luaArray->items() : std::vector<rt::Ref<veradid::JambleLua>>{};
  const std::vector<rt::Ref<veradid::HScript>> hscripts =
      hscriptArray ? hscriptArray->items() : std::vector<rt::Ref<veradid::HScript>>{};
  for (const auto& script : luas) {
    if (!script || script->closed) continue;
    script->call("onDestroy");
    script->stop();
  }
  luaArray = rt::make<LuaList>();
  veradid::JambleLua::customFunctions->clear();
  for (const auto& script : hscripts) {
    if (!script || script->isDestroyed()) continue;
    script->call("onDestroy");  // never throws: a failure stays in its result
    script->destroy();
  }
  if (hscriptArray) {
    while (hscriptArray->length() > 0) hscriptArray->pop();
  } else {
    hscriptArray = rt::make<HScriptList>();
  }
  // Those taken out of the lists: stopping and destroying twice does nothing. Taken out
  // first, as one stopped may start another.
  for (const auto& started : std::exchange(startedLuas_, {}))
    if (rt::Ref<veradid::JambleLua> script = started.lock()) script->stop();
  for (const auto& started : std::exchange(startedHScripts_, {}))
    if (rt::Ref<veradid::HScript> script = started.lock()) script->destroy();
}

}  // namespace states
