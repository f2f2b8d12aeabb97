// The callbacks a script registers itself, in registration order, and its globals.
#include <lua.hpp>

#include "runtime/Map.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Mods.h"
#include "source/backend/Paths.h"
#include "source/objects/Note.h"
#include "source/states/PlayState.h"
#include "source/veradid/JambleLua.h"
#include "source/veradid/LuaConvert.h"
#include "source/veradid/LuaUtils.h"
#include "source/veradid/Lua_helper.h"
#include "source/veradid/ScriptArgs.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace veradid {

namespace {

using states::PlayState;
constexpr int32_t kRed = static_cast<int32_t>(0xFFFF0000);

// A value read by name from a record, or null without one.
rt::Value fieldOf(const rt::Ref<rt::Record>& record, const char* name) {
  return record ? record->get(name) : rt::Value();
}

// A static read by class name: null while that class is not part of the program.
rt::Value staticByName(const char* className, const char* name) {
  const rt::ClassInfo* cls = rt::Type::resolveClass(className);
  if (!cls) return rt::Value();
  return rt::Reflect::getStatic(*cls, name, rt::Access::Property).value_or(rt::Value());
}

rt::Value entryOf(const rt::Value& list, int32_t index) {
  auto array = list.as<rt::ArrayBase>();
  if (!array || index < 0 || index >= array->length()) return rt::Value();
  return array->getValue(index);
}

// "" for the default skin, else "-" and the name in lower case with "_" for spaces.
rt::String skinPostfix(const rt::String& skin, const rt::String& fallback) {
  if (skin.isNull() || skin == fallback) return "";
  rt::String out = "-";
  for (const rt::String& word : rt::trim(skin).toLowerCase().split(" ")) out = out + (out == "-" ? "" : "_") + word;
  return out;
}

}  // namespace

void JambleLua::setGlobals(const rt::String& script) {
  using backend::Conductor;
  const rt::Ref<rt::Record> song = PlayState::SONG;
  PlayState* game = PlayState::instance.get();
  const auto& prefs = *backend::ClientPrefs::data;
  auto gameField = [game](auto PlayState::*member) -> rt::Value {
    return game ? rt::Value(game->*member) : rt::Value();
  };

  set("Function_StopLua", LuaUtils::Function_StopLua);
  set("Function_StopHScript", LuaUtils::Function_StopHScript);
  set("Function_StopAll", LuaUtils::Function_StopAll);
  set("Function_Stop", LuaUtils::Function_Stop);
  set("Function_Continue", LuaUtils::Function_Continue);
  set("luaDebugMode", false);
  set("luaDeprecatedWarnings", true);
  set("inChartEditor", false);
  set("curBpm", Conductor::bpm);
  set("bpm", fieldOf(song, "bpm"));
  set("scrollSpeed", fieldOf(song, "speed"));
  set("crochet", Conductor::crochet);
  set("stepCrochet", Conductor::stepCrochet);
  auto& sound = vexel::VxG::sound;
  set("songLength", sound && sound->music ? sound->music->get_length() : 0.0);
  set("songName", fieldOf(song, "song"));
  const rt::Value songTitle = fieldOf(song, "song");
  set("songPath", songTitle.isString() ? rt::Value(backend::Paths::formatToSongPath(songTitle.asString())) : rt::Value());
  set("startedCountdown", false);
  set("curStage", fieldOf(song, "stage"));
  set("isStoryMode", PlayState::isStoryMode);
  set("difficulty", PlayState::storyDifficulty);
  const rt::Value difficultyName = entryOf(staticByName("backend.Difficulty", "list"), PlayState::storyDifficulty);
  set("difficultyName", difficultyName);
  set("difficultyPath", difficultyName.isString()
                            ? rt::Value(backend::Paths::formatToSongPath(difficultyName.asString()))
                            : rt::Value());
  set("weekRaw", PlayState::storyWeek);
  set("week", entryOf(staticByName("backend.WeekData", "weeksList"), PlayState::storyWeek));
  set("seenCutscene", PlayState::seenCutscene);
  set("hasVocals", fieldOf(song, "needsVoices"));
  for (const char* zero : {"cameraX", "cameraY"}) set(zero, 0);
  set("screenWidth", vexel::VxG::width);
  set("screenHeight", vexel::VxG::height);
  for (const char* zero : {"curSection", "curBeat", "curStep", "curDecBeat", "curDecStep", "score", "misses", "hits",
                           "combo", "rating"})
    set(zero, 0);
  set("ratingName", "");
  set("ratingFC", "");
  const rt::Value version = staticByName("states.MainMenuState", "vornEngineVersion");
  set("version", version.isString() ? rt::Value(rt::trim(version.asString())) : rt::Value("0.7.3"));
  for (const char* no : {"inGameOver", "mustHitSection", "altAnim", "gfSection"}) set(no, false);
  set("healthGainMult", gameField(&PlayState::healthGain));
  set("healthLossMult", gameField(&PlayState::healthLoss));
  set("playbackRate", gameField(&PlayState::playbackRate));
  set("unifiedSustains", gameField(&PlayState::unifiedSustains));
  set("instakillOnMiss", gameField(&PlayState::instakillOnMiss));
  set("botPlay", gameField(&PlayState::cpuControlled));
  set("practice", gameField(&PlayState::practiceMode));
  for (int lane = 0; lane < 4; ++lane) {
    const rt::String n = rt::Value(lane).toText();
    for (const char* name : {"defaultPlayerStrumX", "defaultPlayerStrumY", "defaultOpponentStrumX",
                             "defaultOpponentStrumY"})
      set(rt::String(name) + n, 0);
  }
  set("defaultRadorurivX", gameField(&PlayState::BF_X));
  set("defaultRadorurivY", gameField(&PlayState::BF_Y));
  set("defaultOpponentX", gameField(&PlayState::DAD_X));
  set("defaultOpponentY", gameField(&PlayState::DAD_Y));
  set("defaultGirlfriendX", gameField(&PlayState::GF_X));
  set("defaultGirlfriendY", gameField(&PlayState::GF_Y));
  set("radorurivName", fieldOf(song, "player1"));
  set("dadName", fieldOf(song, "player2"));
  set("gfName", fieldOf(song, "gfVersion"));
  set("downscroll", prefs.downScroll);
  set("middlescroll", prefs.middleScroll);
  set("framerate", prefs.framerate);
  set("ghostTapping", prefs.ghostTapping);
  set("hideHud", prefs.hideHud);
  set("timeBarType", prefs.timeBarType);
  set("scoreZoom", prefs.scoreZoom);
  set("cameraZoomOnBeat", prefs.camZooms);
  set("flashingLights", prefs.flashing);
  set("noteOffset", prefs.noteOffset);
  set("healthBarAlpha", prefs.healthBarAlpha);
  set("noResetButton", prefs.noReset);
  set("lowQuality", prefs.lowQuality);
  set("shadersEnabled", prefs.shaders);
  set("scriptName", script);
  const rt::String mod = backend::Mods::currentModDirectory;
  set("currentModDirectory", mod);
  set("noteSkin", prefs.noteSkin);
  set("noteSkinPostfix", objects::Note::getNoteSkinPostfix());
  set("splashSkin", prefs.splashSkin);
  set("splashSkinPostfix", skinPostfix(prefs.splashSkin, rt::make<backend::SaveVariables>()->splashSkin));
  set("splashAlpha", prefs.splashAlpha);
  set("buildTarget", LuaUtils::getBuildTarget());
}

void JambleLua::registerCallbacks() {
  rt::WeakRef<JambleLua> self{rt::Ref<JambleLua>(this)};
  rt::WeakRef<PlayState> captured{PlayState::instance};
  lua_State* state = lua;
  auto global = [state](const char* name, std::function<rt::Value(ScriptArgs&)> body) {
    Lua_helper::add_callback(state, name, rt::closure([body = std::move(body)](rt::Args args) {
      ScriptArgs a(args);
      return body(a);
    }));
  };
  auto local = [this](const char* name, std::function<rt::Value(ScriptArgs&)> body) {
    addLocalCallback(name, rt::closure([body = std::move(body)](rt::Args args) {
      ScriptArgs a(args);
      return body(a);
    }));
  };
  auto game = [captured]() -> PlayState& {
    rt::Ref<PlayState> state = captured.lock();
    if (!state) rt::throwNullObject();
    return *state;
  };
  auto me = [self]() -> rt::Ref<JambleLua> {
    rt::Ref<JambleLua> script = self.lock();
    if (!script) rt::throwNullObject();
    return script;
  };
  // The exclusion list with the caller's own name added when asked.
  auto exclusions = [self](ScriptArgs& a, int index, bool excludeSelf) {
    rt::Ref<backend::TextList> list = a.texts(index);
    if (!list) list = rt::make<backend::TextList>();
    rt::Ref<JambleLua> script = self.lock();
    if (excludeSelf && script && list->indexOf(script->localName) < 0) list->push(script->localName);
    return list;
  };
  auto runningUnder = [game](const rt::String& path) -> rt::Ref<JambleLua> {
    auto& scripts = *game().luaArray;
    for (int32_t i = 0; i < scripts.length(); ++i) {
      if (scripts.get(i) && scripts.get(i)->scriptName == path) return scripts.get(i);
    }
    return nullptr;
  };

  for (const auto& [name, function] : customFunctions->items()) {
    if (!function.isNull()) Lua_helper::add_callback(lua, name, function);
  }

  // ---- script management ----
  global("getRunningScripts", [game](ScriptArgs&) {
    auto names = rt::make<rt::DynArray>();
    auto& scripts = *game().luaArray;
    for (int32_t i = 0; i < scripts.length(); ++i) names->push(scripts.get(i) ? rt::Value(scripts.get(i)->scriptName) : rt::Value());
    return rt::Value(names);
  });
  local("setOnScripts", [game, exclusions](ScriptArgs& a) {
    game().setOnLuas(a.text(0), a[1], exclusions(a, 3, a.flag(2, false)));
    return rt::Value();
  });
  local("setOnHScript", [exclusions](ScriptArgs& a) {
    exclusions(a, 3, a.flag(2, false));
    return rt::Value();
  });
  local("setOnLuas", [game, exclusions](ScriptArgs& a) {
    game().setOnLuas(a.text(0), a[1], exclusions(a, 3, a.flag(2, false)));
    return rt::Value();
  });
  auto callOn = [game, exclusions](ScriptArgs& a) {
    const rt::Ref<rt::DynArray> args = a.list(1);
    rt::ValueList list;
    if (args) for (int32_t i = 0; i < args->length(); ++i) list.push_back(args->get(i));
    game().callOnLuas(a.text(0), list, a.flag(2, false), exclusions(a, 4, a.flag(3, true)), a.list(5));
    return rt::Value(true);
  };
  local("callOnScripts", callOn);
  local("callOnLuas", callOn);
  local("callOnHScript", [exclusions](ScriptArgs& a) {
    exclusions(a, 4, a.flag(3, true));
    return rt::Value(true);
  });
  global("callScript", [me, runningUnder](ScriptArgs& a) {
    const rt::String path = me()->findScript(a.text(0), ".lua");
    if (path.isNull()) return rt::Value();
    if (rt::Ref<JambleLua> target = runningUnder(path)) {
      const rt::Ref<rt::DynArray> args = a.list(2);
      rt::ValueList list;
      if (args) for (int32_t i = 0; i < args->length(); ++i) list.push_back(args->get(i));
      target->call(a.text(1), list);
    }
    return rt::Value();
  });
  global("getGlobalFromScript", [me, runningUnder](ScriptArgs& a) {
    const rt::String path = me()->findScript(a.text(0), ".lua");
    if (path.isNull()) return rt::Value();
    rt::Ref<JambleLua> target = runningUnder(path);
    if (!target || !target->lua) return rt::Value();
    return target->readGlobal(a.text(1));
  });
  global("setGlobalFromScript", [me, game](ScriptArgs& a) {
    const rt::String path = me()->findScript(a.text(0), ".lua");
    if (path.isNull()) return rt::Value();
    auto& scripts = *game().luaArray;
    for (int32_t i = 0; i < scripts.length(); ++i) {
      if (scripts.get(i) && scripts.get(i)->scriptName == path) scripts.get(i)->set(a.text(1), a[2]);
    }
    return rt::Value();
  });
  global("isRunning", [me, runningUnder](ScriptArgs& a) {
    const rt::String path = me()->findScript(a.text(0), ".lua");
    return rt::Value(!path.isNull() && runningUnder(path) != nullptr);
  });
  global("setVar", [game](ScriptArgs& a) {
    game().variables->set(a.text(0), a[1]);
    return a[1];
  });
  global("getVar", [game](ScriptArgs& a) { return game().variables->get(a.text(0)); });
  global("addLuaScript", [me, runningUnder](ScriptArgs& a) {
    const rt::String path = me()->findScript(a.text(0), ".lua");
    if (path.isNull()) {
      luaTrace("addLuaScript: Script doesn't exist!", false, false, kRed);
      return rt::Value();
    }
    if (!a.flag(1, false) && runningUnder(path)) {
      luaTrace(rt::String("addLuaScript: The script \"") + path + "\" is already running!");
      return rt::Value();
    }
    rt::make<JambleLua>(path);
    return rt::Value();
  });
  global("addHScript", [me](ScriptArgs& a) {
    if (me()->findScript(a.text(0), ".hx").isNull())
      luaTrace("addHScript: Script doesn't exist!", false, false, kRed);
    return rt::Value();
  });
  global("removeLuaScript", [me, runningUnder](ScriptArgs& a) {
    const rt::String path = me()->findScript(a.text(0), ".lua");
    if (!path.isNull() && !a.flag(1, false)) {
      if (rt::Ref<JambleLua> target = runningUnder(path)) {
        target->stop();
        RT_TRACE(rt::String("Closing script ") + target->scriptName);
        return rt::Value(true);
      }
    }
    luaTrace(rt::String("removeLuaScript: Script ") + a.text(0) + " isn't running!", false, false, kRed);
    return rt::Value(false);
  });
  global("removeHScript", [](ScriptArgs& a) {
    luaTrace(rt::String("removeHScript: Script ") + a.text(0) + " isn't running!", false, false, kRed);
    return rt::Value(false);
  });
  global("debugPrint", [game](ScriptArgs& a) {
    const rt::String text = a[0].isNull() ? rt::String("") : a[0].toText();
    game().addTextToDebug(text, backend::CoolUtil::colorFromString(a.textOr(1, "WHITE")));
    return rt::Value();
  });
  local("close", [self](ScriptArgs&) {
    if (rt::Ref<JambleLua> script = self.lock()) {
      script->closed = true;
      RT_TRACE(rt::String("Closing script ") + script->localName);
    }
    return rt::Value(true);
  });
}

}  // namespace veradid
