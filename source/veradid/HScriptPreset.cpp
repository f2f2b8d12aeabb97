// What an HScript script sees without declaring it: the game's classes, its functions
// and values, set one after another so that a later name replaces an earlier one.
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/BaseStage.h"
#include "source/states/PlayState.h"
#include "source/veradid/CallbackSets.h"
#include "source/veradid/CustomSubstate.h"
#include "source/veradid/CustomVxColor.h"
#include "source/veradid/HScript.h"
#include "source/veradid/LuaUtils.h"
#include "source/veradid/ScriptArgs.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"

namespace veradid {

namespace {

using states::PlayState;

// As ARGB: alpha FF, red FF, green and blue 00. The top bit is set, so the literal does not fit a
// signed 32-bit int and needs the cast.
constexpr int32_t kRed = static_cast<int32_t>(0xFFFF0000);
constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFF);

// Gives null for a class that cannot be resolved. preset() still sets the name then, so a script
// that tests it reads null.
rt::Value classNamed(const char* dotted) {
  const rt::ClassInfo* cls = rt::Type::resolveClass(dotted);
  return cls ? cls->asValue() : rt::Value();
}

// The functions that need a running song go through here: called outside play they raise a
// null-object error to the script instead of reading through a null pointer. The caller must not
// keep the reference past its call.
PlayState& game() {
  if (!PlayState::instance) rt::throwNullObject();
  return *PlayState::instance;
}

// A script-callable function of the preset; its arguments read as the Lua callbacks'.
template <class Body>
rt::Value function(Body body) {
  // The body is captured by value, because the closure lives on in the interpreter's variables
  // long after preset() has returned.
  return rt::closure([body](rt::Args args) -> rt::Value { return body(ScriptArgs(args)); });
}

// The state codes handed to ExtraFunctions. The "Released" names below pass kJustReleased, so
// keyReleased asks with -1 and keyPressed with 1.
constexpr int32_t kPressed = 1, kJustPressed = 2, kJustReleased = -1;

}  // namespace

// The order settles who wins a name: ScriptKit's own names come first, then classes, functions and
// values, and the handed-in variables last, so one called "game" replaces the state set here. The
// values "this" and "parentLua" are strong references, a cycle that lasts until the interpreter is
// destroyed; JambleLua::closeState does that for its companion.
void HScript::preset() {
  ScriptKit::preset();

  // Classes, bound to the class itself; VxColor is the scripts' colour class.
  const std::pair<const char*, rt::Value> classes[] = {
      {"VxG", classNamed("vexel.VxG")},
      {"VxMath", classNamed("vexel.math.VxMath")},
      {"VxSprite", classNamed("vexel.VxSprite")},
      {"VxCamera", classNamed("vexel.VxCamera")},
      {"VornCamera", classNamed("backend.VornCamera")},
      {"VxTimer", classNamed("vexel.util.VxTimer")},
      {"VxTween", classNamed("vexel.tweens.VxTween")},
      {"VxEase", classNamed("vexel.tweens.VxEase")},
      {"VxColor", CustomVxColor::staticClass().asValue()},
      {"Countdown", backend::countdownEnum().asValue()},
      {"PlayState", PlayState::staticClass().asValue()},
      {"Paths", classNamed("backend.Paths")},
      {"Conductor", classNamed("backend.Conductor")},
      {"ClientPrefs", classNamed("backend.ClientPrefs")},
      {"Achievements", classNamed("backend.Achievements")},
      {"Character", classNamed("objects.Character")},
      {"Alphabet", classNamed("objects.Alphabet")},
      {"Note", classNamed("objects.Note")},
      {"CustomSubstate", CustomSubstate::staticClass().asValue()},
      {"VxRuntimeShader", classNamed("vexel.addons.display.VxRuntimeShader")},
      {"ShaderFilter", classNamed("prism.filters.ShaderFilter")},
      {"StringTools", classNamed("scriptkit.StringTools")},
      {"VxAnimate", classNamed("vxanimate.VxAnimate")},
  };
  for (const auto& [name, cls] : classes) set(name, cls);

  // Functions. They hold the interpreter weakly: its variables keep them.
  const rt::WeakRef<HScript> self(rt::Ref<HScript>(this));
  set("setVar", function([](const ScriptArgs& a) {
        game().variables->set(a.text(0), a[1]);
        // Answers with the value just stored, so a script can use the call inside an expression.
        return a[1];
      }));
  set("getVar", function([](const ScriptArgs& a) {
        auto& variables = *game().variables;
        // A missing variable reads as null, the same answer as for one stored as null; removeVar
        // tells the two apart by returning false only for the missing one.
        return variables.exists(a.text(0)) ? variables.get(a.text(0)) : rt::Value();
      }));
  set("removeVar", function([](const ScriptArgs& a) -> rt::Value {
        auto& variables = *game().variables;
        if (!variables.exists(a.text(0))) return false;
        variables.remove(a.text(0));
        return true;
      }));
  set("debugPrint", function([](const ScriptArgs& a) {
        game().addTextToDebug(a.text(0), a.given(1) ? a[1].toInt() : kWhite);
        return rt::Value();
      }));
  set("getModSetting", function([self](const ScriptArgs& a) -> rt::Value {
        rt::Ref<HScript> script = self.lock();
        // The second argument wins, then the interpreter's own modFolder. If the interpreter is
        // already gone, the folder stays null and the message below is shown.
        const rt::String folder = a.given(1) ? a.text(1) : script ? script->modFolder : rt::String();
        // Only null stops here; an empty folder name is passed on to LuaUtils.
        if (folder.isNull()) {
          game().addTextToDebug("getModSetting: Argument #2 is null and script is not inside a packed Mod folder!", kRed);
          return rt::Value();
        }
        return LuaUtils::getModSetting(a.text(0), folder);
      }));
  // The input functions answer as the Lua callbacks of the same names.
  auto keyboard = [](int32_t state) {
    // Each of these makers fixes the state by value and returns a new script function, so one body
    // serves the three names set from it further down.
    return function([state](const ScriptArgs& a) { return ExtraFunctions::keyboardState(state, a.text(0)); });
  };
  auto anyGamepad = [](int32_t state) {
    return function([state](const ScriptArgs& a) -> rt::Value { return ExtraFunctions::anyGamepadState(state, a.text(0)); });
  };
  auto analog = [](bool x) {
    return function([x](const ScriptArgs& a) -> rt::Value {
      return ExtraFunctions::gamepadAxis(x, a.integer(0), a.wholeFlag(1, true));
    });
  };
  auto gamepad = [](int32_t state) {
    return function([state](const ScriptArgs& a) -> rt::Value {
      return ExtraFunctions::gamepadState(state, a.integer(0), a.text(1));
    });
  };
  auto control = [](int32_t state) {
    return function([state](const ScriptArgs& a) -> rt::Value {
      return ExtraFunctions::controlState(state, a.textOr(0, ""));
    });
  };
  set("keyboardJustPressed", keyboard(kJustPressed));
  set("keyboardPressed", keyboard(kPressed));
  set("keyboardReleased", keyboard(kJustReleased));
  set("anyGamepadJustPressed", anyGamepad(kJustPressed));
  set("anyGamepadPressed", anyGamepad(kPressed));
  set("anyGamepadReleased", anyGamepad(kJustReleased));
  set("gamepadAnalogX", analog(true));
  set("gamepadAnalogY", analog(false));
  set("gamepadJustPressed", gamepad(kJustPressed));
  set("gamepadPressed", gamepad(kPressed));
  set("gamepadReleased", gamepad(kJustReleased));
  set("keyJustPressed", control(kJustPressed));
  set("keyPressed", control(kPressed));
  set("keyReleased", control(kJustReleased));
  set("createGlobalCallback", function([](const ScriptArgs& a) {
        // Tested here rather than through game(), because the call is also valid outside play: the
        // function is then only recorded in customFunctions.
        if (PlayState::instance) {
          for (const rt::Ref<JambleLua>& lua : *PlayState::instance->luaArray) {
            // Skips empty entries, scripts whose Lua state is already closed, and scripts told to
            // stop whose state is still open because a call is running.
            if (lua && lua->lua && !lua->closed) lua->addGlobalCallback(a.text(0), a[1]);
          }
        }
        JambleLua::customFunctions->set(a.text(0), a[1]);
        return rt::Value();
      }));
  set("createCallback", function([self](const ScriptArgs& a) {
        rt::Ref<JambleLua> target = a[2].as<JambleLua>();
        if (!target) {
          // Without a Lua script as third argument the callback goes to the script that owns this
          // interpreter. That link is weak, so it can come back null as well.
          if (rt::Ref<HScript> script = self.lock()) target = script->parentLua.lock();
        }
        // The target keeps the function in its own callbacks, while the shared table gets null
        // under that name. The error in the other branch shows only if the last called Lua script
        // has luaDebugMode on.
        if (target) target->addLocalCallback(a.text(0), a[1]);
        else JambleLua::luaTrace(rt::String("createCallback (") + a.text(0) + "): 3rd argument is null", false, false, kRed);
        return rt::Value();
      }));
  set("addKestrelLibrary", function([self](const ScriptArgs& a) {
        if (rt::Ref<HScript> script = self.lock()) script->bindLibrary(a.text(0), a.textOr(1, ""));
        return rt::Value();
      }));

  // Values, taken now: later changes are read through the classes.
  set("parentLua", rt::Value(parentLua.lock()));
  set("this", rt::Value(rt::Ref<HScript>(this)));
  // Read once, so that "game", the add, insert and remove below and the play state's fields all
  // belong to the same state.
  const rt::Value state(vexel::VxG::get_state());
  set("game", state);
  set("buildTarget", LuaUtils::getBuildTarget());
  set("customSubstate", rt::Value(CustomSubstate::instance));
  set("customSubstateName", CustomSubstate::name);
  set("Function_Stop", LuaUtils::Function_Stop);
  set("Function_Continue", LuaUtils::Function_Continue);
  set("Function_StopLua", LuaUtils::Function_StopLua);
  set("Function_StopHScript", LuaUtils::Function_StopHScript);
  set("Function_StopAll", LuaUtils::Function_StopAll);
  for (const char* name : {"add", "insert", "remove"}) set(name, rt::Reflect::getProperty(state, name));

  // While playing: the play state's adding behind the characters, and its fields by bare name.
  if (PlayState::instance && state == rt::Value(PlayState::instance)) {
    // Reached only if the current state is the play state itself; an instance that merely exists
    // while another state is current adds none of these names.
    for (const char* name : {"addBehindGF", "addBehindDad", "addBehindBF"}) set(name, rt::Reflect::getProperty(state, name));
    setSpecialObject(state, false, rt::Reflect::getProperty(state, "instancesExclude").as<rt::Array<rt::String>>());
  }

  // Last: the variables handed in at construction, by trimmed name.
  const rt::Value vars = std::move(varsToBring);
  // Reset explicitly, as a move alone does not promise null: a second preset() then brings nothing
  // in, and the local keeps the object alive for the loop.
  varsToBring = rt::Value();
  if (!vars.isNull()) {
    for (const rt::String& field : rt::Reflect::fields(vars)) {
      const rt::String name = rt::trim(field);
      set(name, rt::Reflect::field(vars, name));
    }
  }
}

void HScript::bindLibrary(const rt::String& libName, const rt::String& libPackage) {
  // "VxMath" with package "vexel.math" resolves as "vexel.math.VxMath"; with a null or empty
  // package it resolves as plain "VxMath". The script sees it under libName either way.
  const rt::String dotted = libPackage.isNull() || libPackage.empty() ? libName : libPackage + "." + libName;
  // A class that is not found is no error here: the name is set to null without a message.
  const rt::ClassInfo* cls = rt::Type::resolveClass(dotted);
  try {
    set(libName, cls ? cls->asValue() : rt::Value());
  } catch (const std::exception& e) {
    // The report goes to the first place available: the parent Lua script's trace, then the play
    // state's debug text, then the log.
    const rt::String msg = firstLine(rt::caughtValue(e).toText());
    if (rt::Ref<JambleLua> parent = parentLua.lock()) {
      // luaTrace reads luaDebugMode from lastCalledScript, so the parent must be put there first;
      // otherwise another script's setting would decide whether the message shows.
      JambleLua::lastCalledScript = parent;
      JambleLua::luaTrace(origin + ": " + parent->lastCalledFunction + " - " + msg, false, false, kRed);
    } else if (PlayState::instance) {
      // Without a parent script no debug flag is asked, so this message appears whatever the
      // scripts have set.
      PlayState::instance->addTextToDebug(origin + " - " + msg, kRed);
    } else {
      RT_TRACE(origin + " - " + msg);
    }
  }
}

}  // namespace veradid
