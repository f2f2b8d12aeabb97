/*
 * Turns the names and paths scripts use into live engine values, and does the tag-based work of
 * script callbacks on tweens, timers, sprites and texts. A dotted path is cut at its dots:
 * getObjectDirectly finds the first part, getPropertyLoop walks the middle ones, and getVarInArray
 * or setVarInArray reads or writes the last. The play state's script variables come before an
 * object's own fields in that walk, except where maps are allowed and the object is one. The
 * shared state is the current PlayState and its maps, mostly reached through game(), which throws
 * when there is no play state.
 */
#include "source/veradid/LuaUtils.h"

#include <cctype>
#include <cmath>

#include "runtime/Map.h"
#include "runtime/Num.h"
#include "runtime/FileSystem.h"
#include "runtime/StringTools.h"
#include "platform/scriptkit/Operators.h"
#include "runtime/TolerantJson.h"
#include "source/backend/Mods.h"
#include "source/veradid/JambleLua.h"
#include "vexel/util/VxSave.h"
#include "source/backend/Files.h"
#include "source/backend/Paths.h"
#include "source/states/PlayState.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"

namespace veradid {

RT_REGISTER(LuaUtils)
void LuaUtils::bind(rt::ClassBuilder<LuaUtils>& c) {
  c.staticField("Function_Stop", &LuaUtils::Function_Stop);
  c.staticField("Function_Continue", &LuaUtils::Function_Continue);
  c.staticField("Function_StopLua", &LuaUtils::Function_StopLua);
  c.staticField("Function_StopHScript", &LuaUtils::Function_StopHScript);
  c.staticField("Function_StopAll", &LuaUtils::Function_StopAll);
  // A bare name is a parameter without a default; a pair gives the default too. These defaults
  // repeat the ones in the header, so change both together or a bound call and a C++ call will
  // differ.
  c.staticMethod("getObjectDirectly", &LuaUtils::getObjectDirectly,
                 {"objectName", {"checkForTextsToo", true}, {"allowMaps", false}});
  c.staticMethod("getTargetInstance", &LuaUtils::getTargetInstance);
  c.staticMethod("getVarInArray", &LuaUtils::getVarInArray, {"instance", "variable", {"allowMaps", false}});
  c.staticMethod("setVarInArray", &LuaUtils::setVarInArray, {"instance", "variable", "value", {"allowMaps", false}});
  c.staticMethod("getPropertyLoop", &LuaUtils::getPropertyLoop,
                 {"split", {"checkForTextsToo", true}, {"getProperty", true}, {"allowMaps", false}});
  c.staticMethod("getGroupStuff", &LuaUtils::getGroupStuff, {"leArray", "variable", {"allowMaps", false}});
  c.staticMethod("setGroupStuff", &LuaUtils::setGroupStuff, {"leArray", "variable", "value", {"allowMaps", false}});
  c.staticMethod("getLowestCharacterGroup", &LuaUtils::getLowestCharacterGroup);
  c.staticMethod("getTextObject", &LuaUtils::getTextObject, {"name"});
  c.staticMethod("isMap", &LuaUtils::isMap, {"variable"});
  c.staticMethod("isOfTypes", &LuaUtils::isOfTypes, {"value", "types"});
  c.staticMethod("getTweenEaseByString", &LuaUtils::getTweenEaseByString, {{"ease", ""}});
  c.staticMethod("getTweenTypeByString", &LuaUtils::getTweenTypeByString, {{"type", ""}});
  c.staticMethod("blendModeFromString", &LuaUtils::blendModeFromString, {"blend"});
  c.staticMethod("cameraFromString", &LuaUtils::cameraFromString, {"cam"});
  c.staticMethod("typeToString", &LuaUtils::typeToString, {"type"});
  c.staticMethod("getBuildTarget", &LuaUtils::getBuildTarget);
  c.staticMethod("getModSetting", &LuaUtils::getModSetting, {"saveTag", "modName"});
  c.staticMethod("getLuaTween", &LuaUtils::getLuaTween, {"options"});
  c.staticMethod("tweenPrepare", &LuaUtils::tweenPrepare, {"tag", "vars"});
  c.staticMethod("cancelTween", &LuaUtils::cancelTween, {"tag"});
  c.staticMethod("cancelTimer", &LuaUtils::cancelTimer, {"tag"});
  c.staticMethod("resetSpriteTag", &LuaUtils::resetSpriteTag, {"tag"});
  c.staticMethod("resetTextTag", &LuaUtils::resetTextTag, {"tag"});
  c.staticMethod("loadFrames", &LuaUtils::loadFrames, {"spr", "image", "spriteType"});
  c.staticMethod("addAnimByIndices", &LuaUtils::addAnimByIndices,
                 {"obj", "name", "prefix", "indices", {"framerate", 24}, {"loop", false}});
}

rt::Value LuaUtils::Function_Stop = "##VERADID_FUNCTIONSTOP";
rt::Value LuaUtils::Function_Continue = "##VERADID_FUNCTIONCONTINUE";
rt::Value LuaUtils::Function_StopLua = "##VERADID_FUNCTIONSTOPLUA";
rt::Value LuaUtils::Function_StopHScript = "##VERADID_FUNCTIONSTOPHSCRIPT";
rt::Value LuaUtils::Function_StopAll = "##VERADID_FUNCTIONSTOPALL";

namespace {

using states::PlayState;

// Every lookup starts from the current play state; without one it is the null-access error.
PlayState& game() {
  if (!PlayState::instance) rt::throwNullObject();
  return *PlayState::instance;
}

rt::Value getterOf(const rt::Value& target, const char* name) { return rt::Reflect::getProperty(target, name); }

// The start of an indexed part: a script variable of that name (even when null), else
// the target's field.
rt::Value indexedStart(const rt::Value& instance, const rt::String& name) {
  auto& variables = *game().variables;
  if (variables.exists(name)) return variables.get(name);
  return rt::Reflect::getProperty(instance, name);
}

int32_t indexOfPiece(const rt::String& piece) {
  // The piece is what splitting at "[" leaves, such as "3]". Its last character is dropped and
  // "x[3]" is built, so the reflection's own path parser reads the number; x is only a placeholder
  // field name.
  const rt::String inner = piece.length() > 0 ? piece.substr(0, piece.length() - 1) : piece;
  return rt::Reflect::parsePathPart(rt::String("x[") + inner + "]").indices.at(0);
}

rt::Value mapGet(const rt::Value& map, const rt::String& name) {
  // The map's method is called by name, so a map of any value type that passes isMap works here
  // without its C++ type being known.
  const rt::Value args[] = {rt::Value(name)};
  return rt::Reflect::callNamed(map, "get", args);
}

void mapSet(const rt::Value& map, const rt::String& name, const rt::Value& value) {
  const rt::Value args[] = {rt::Value(name), value};
  rt::Reflect::callNamed(map, "set", args);
}

// Text stored into a list of numbers is the number its leading part reads as, else 0.
rt::Value numericText(const rt::Value& list, const rt::Value& value) {
  if (!value.isString() || !(list.is<rt::Array<double>>() || list.is<rt::Array<int32_t>>())) return value;
  // With a list of numbers as the target, "12.5px" becomes 12.5, while "abc" reads as NaN and is
  // stored as 0. Other lists and values that are not text were already passed through unchanged
  // above.
  const double n = rt::parseFloat(value.asString().view());
  return rt::Value(std::isnan(n) ? 0.0 : n);
}

rt::String lowerTrim(const rt::String& text) {
  // Null becomes empty text, so a missing name ends at its table's default like an unknown one. "
  // CubeOut " becomes "cubeout".
  return text.isNull() ? rt::String("") : rt::trim(text.toLowerCase());
}

}  // namespace

// ---- lookup and property paths ----

rt::Value LuaUtils::getObjectDirectly(const rt::String& name, bool checkForTextsToo, bool allowMaps) {
  // These names are answered before game() is called, so without a play state they give null where
  // other names throw. They mean the play state even while the game-over screen is the target
  // instance.
  if (name == "game" || name == "instance" || name == "this") return rt::Value(PlayState::instance);
  rt::Value found(game().getLuaObject(name, checkForTextsToo));
  // Reached only when the play state knows no script object of that name; the target may then be
  // the game-over screen instead of the play state.
  if (found.isNull()) found = getVarInArray(getTargetInstance(), name, allowMaps);
  return found;
}

rt::Value LuaUtils::getTargetInstance() {
  // While the player is dead, plain names refer to the game-over screen. Its class is looked up by
  // name and its static instance read by reflection; if either is absent the result is null, not
  // the play state.
  if (game().isDead) {
    const rt::ClassInfo* over = rt::Type::resolveClass("substates.GameOverSubstate");
    if (over) return rt::Reflect::getStatic(*over, "instance").value_or(rt::Value());
    return rt::Value();
  }
  return rt::Value(PlayState::instance);
}

rt::Value LuaUtils::getVarInArray(const rt::Value& instance, const rt::String& variable, bool allowMaps) {
  // "grid[2][0]" splits into "grid", "2]" and "0]": the start is found by name, then element 2 is
  // taken, then element 0 of that. In this form allowMaps plays no part.
  const std::vector<rt::String> pieces = variable.split("[");
  if (pieces.size() > 1) {
    rt::Value current = indexedStart(instance, pieces[0]);
    for (size_t i = 1; i < pieces.size(); ++i) current = elementAt(current, indexOfPiece(pieces[i]));
    return current;
  }
  // A map is asked for its key before the script variables are tried. isMap throws on null, so
  // with allowMaps set the instance must not be null.
  if (allowMaps && isMap(instance)) return mapGet(instance, variable);
  auto& variables = *game().variables;
  if (variables.exists(variable)) {
    // A variable that holds null does not hide the field of the same name here, unlike in
    // indexedStart, where the null itself is the start.
    rt::Value kept = variables.get(variable);
    if (!kept.isNull()) return kept;
  }
  return rt::Reflect::getProperty(instance, variable);
}

rt::Value LuaUtils::setVarInArray(const rt::Value& instance, const rt::String& variable, const rt::Value& value,
                                  bool allowMaps) {
  const std::vector<rt::String> pieces = variable.split("[");
  if (pieces.size() > 1) {
    rt::Value current = indexedStart(instance, pieces[0]);
    // The loop stops one index short, so current ends as the list to write into. For "grid[2][0]"
    // it takes element 2, and index 0 is left for setIndex.
    for (size_t i = 1; i + 1 < pieces.size(); ++i) current = elementAt(current, indexOfPiece(pieces[i]));
    // The guard works by its lifetime: it has to exist before setIndex runs and last until it
    // returns.
    const rt::Reflect::OwnKindOnly scripts;
    rt::Reflect::setIndex(current, indexOfPiece(pieces.back()), numericText(current, value));
    // An indexed write returns the list that was written into, not the value; the other branches
    // return the value.
    return current;
  }
  if (allowMaps && isMap(instance)) {
    mapSet(instance, variable, value);
    return value;
  }
  auto& variables = *game().variables;
  // A variable that exists takes the write even when it holds null. A name not in the map goes on
  // to the object's field; no new variable is created here.
  if (variables.exists(variable)) {
    variables.set(variable, value);
    return value;
  }
  // Lua has one empty table for an empty list and an empty record: over an array it is an
  // empty array of that array's kind.
  rt::Value given = value;
  // Only a record with no entries is swapped. If the field holds no array now, the empty record is
  // stored as it came.
  if (const auto table = value.as<rt::Record>(); table && table->size() == 0)
    if (const auto list = rt::Reflect::getProperty(instance, variable).as<rt::ArrayBase>())
      given = rt::Value(list->emptyLike());
  const rt::Reflect::OwnKindOnly scripts;  // a value of another kind is the script's error
  rt::Reflect::setProperty(instance, variable, given);
  return given;
}

rt::Value LuaUtils::getPropertyLoop(const rt::Ref<rt::Array<rt::String>>& split, bool checkForTextsToo,
                                    bool getProperty, bool allowMaps) {
  if (!split) rt::throwNullObject();
  // Only the first part is looked up as a script object, so checkForTextsToo matters for it alone.
  // allowMaps is held back here and applies from the second part on.
  rt::Value current = getObjectDirectly(split->get(0), checkForTextsToo, false);
  // With getProperty set, the walk stops before the last part and returns its owner: for "a.b.c"
  // the result is a.b, and the caller then reads or writes c on it. Without it the walk runs to
  // the end of the path.
  const int32_t end = split->length() - (getProperty ? 1 : 0);
  for (int32_t i = 1; i < end; ++i) current = getVarInArray(current, split->get(i), allowMaps);
  return current;
}

rt::Value LuaUtils::getGroupStuff(const rt::Value& leArray, const rt::String& variable, bool allowMaps) {
  const std::vector<rt::String> parts = variable.split(".");
  rt::Value target = leArray;
  // Group paths are followed by plain reflection from the given object: script variables are not
  // consulted and brackets are not split. "scale.x" reads scale, then x on the result.
  for (size_t i = 0; i + 1 < parts.size(); ++i) target = rt::Reflect::getProperty(target, parts[i]);
  const rt::String& name = parts.back();
  if (allowMaps && isMap(target)) return mapGet(target, name);
  return rt::Reflect::getProperty(target, name);
}

rt::Value LuaUtils::setGroupStuff(const rt::Value& leArray, const rt::String& variable, const rt::Value& value,
                                  bool allowMaps) {
  const std::vector<rt::String> parts = variable.split(".");
  rt::Value target = leArray;
  for (size_t i = 0; i + 1 < parts.size(); ++i) target = rt::Reflect::getProperty(target, parts[i]);
  const rt::String& name = parts.back();
  // Set up after the walk, so it covers just the final write, whether that goes to a map or to a
  // field.
  const rt::Reflect::OwnKindOnly scripts;
  if (allowMaps && isMap(target)) mapSet(target, name, value);
  else rt::Reflect::setProperty(target, name, value);
  return value;
}

rt::Value LuaUtils::getLowestCharacterGroup() {
  const rt::Value state(PlayState::instance);
  const rt::Value members = rt::Reflect::getProperty(state, "members");
  // The position in the play state's members decides which group is lowest. With no members list
  // every position is -1, no later group compares as smaller, and gfGroup is returned.
  auto position = [&](const rt::Value& group) {
    const rt::Value args[] = {group};
    if (members.isNull()) return -1;
    return rt::Reflect::callNamed(members, "indexOf", args).toInt();
  };
  rt::Value group = rt::Reflect::getProperty(state, "gfGroup");
  int32_t at = position(group);
  const rt::Value player = rt::Reflect::getProperty(state, "radorurivGroup");
  // The position has to move together with the group, or the opponent would be measured against
  // the wrong one. With positions 4, 2 and 3 the player's group wins, since 3 is not below 2. Ties
  // keep the earlier choice.
  if (position(player) < at) { group = player; at = position(player); }
  const rt::Value opponent = rt::Reflect::getProperty(state, "dadGroup");
  if (position(opponent) < at) group = opponent;
  return group;
}

rt::Value LuaUtils::getTextObject(const rt::String& name) {
  auto& texts = *game().modchartTexts;
  // A text stored under the tag wins over a play state field of the same name. The type test below
  // turns anything that is not a text into null, so callers need only a null check.
  rt::Value found = texts.exists(name) ? rt::Value(texts.get(name))
                                       : rt::Reflect::getProperty(rt::Value(PlayState::instance), name);
  return found.is<vexel::text::VxText>() ? found : rt::Value();
}

bool LuaUtils::isMap(const rt::Value& variable) {
  if (variable.isNull()) rt::throwNullObject();
  // A map is recognised by what it offers, not by its class: both members must read as non-null.
  // mapGet and mapSet then rely on it having "get" and "set" as well.
  return !getterOf(variable, "exists").isNull() && !getterOf(variable, "keyValueIterator").isNull();
}

bool LuaUtils::isOfTypes(const rt::Value& value, const rt::Ref<rt::DynArray>& types) {
  if (!types) rt::throwNullObject();
  // Null matches no type, not even Dynamic.
  if (value.isNull()) return false;
  // Each entry is tried as the interpreter's own type test tries it: a class stands for its
  // instances, Dynamic for any value.
  for (int32_t i = 0; i < types->length(); ++i)
    if (scriptkit::isOfType(value, types->get(i))) return true;
  return false;
}

rt::Value LuaUtils::readPath(const rt::String& path, bool allowMaps) {
  auto parts = rt::make<rt::Array<rt::String>>(path.split("."));
  if (parts->length() > 1)
    return getVarInArray(getPropertyLoop(parts, true, true, allowMaps), parts->get(parts->length() - 1), allowMaps);
  // A name without dots goes to the target instance without asking getObjectDirectly, so "game"
  // here is a variable or field of that name, not the play state. objectByPath does ask it.
  return getVarInArray(getTargetInstance(), path, allowMaps);
}

rt::Value LuaUtils::writePath(const rt::String& path, const rt::Value& value, bool allowMaps) {
  auto parts = rt::make<rt::Array<rt::String>>(path.split("."));
  if (parts->length() > 1)
    return setVarInArray(getPropertyLoop(parts, true, true, allowMaps), parts->get(parts->length() - 1), value,
                         allowMaps);
  // The result is what setVarInArray returns: the list for an indexed name, otherwise the stored
  // value.
  return setVarInArray(getTargetInstance(), path, value, allowMaps);
}

rt::Value LuaUtils::objectByPath(const rt::String& path, bool checkForTextsToo) {
  auto parts = rt::make<rt::Array<rt::String>>(path.split("."));
  // The walk and the final read use the default allowMaps of false, so a map on the way is read by
  // its fields and not by its keys.
  if (parts->length() > 1)
    return getVarInArray(getPropertyLoop(parts, checkForTextsToo), parts->get(parts->length() - 1));
  return getObjectDirectly(path, checkForTextsToo);
}

// ---- name tables ----

rt::Value LuaUtils::getTweenEaseByString(const rt::String& ease) {
  using vexel::tweens::VxEase;
  using Ease = double (*)(double);
  // Keys must be in lower case without spaces, because the name is lower-cased and trimmed before
  // the comparison. "linear" has no entry: it reaches its function through the fallback, as null,
  // empty and unknown names do.
  static const std::pair<const char*, Ease> table[] = {
      {"backin", &VxEase::backIn}, {"backinout", &VxEase::backInOut}, {"backout", &VxEase::backOut},
      {"bouncein", &VxEase::bounceIn}, {"bounceinout", &VxEase::bounceInOut}, {"bounceout", &VxEase::bounceOut},
      {"circin", &VxEase::circIn}, {"circinout", &VxEase::circInOut}, {"circout", &VxEase::circOut},
      {"cubein", &VxEase::cubeIn}, {"cubeinout", &VxEase::cubeInOut}, {"cubeout", &VxEase::cubeOut},
      {"elasticin", &VxEase::elasticIn}, {"elasticinout", &VxEase::elasticInOut}, {"elasticout", &VxEase::elasticOut},
      {"expoin", &VxEase::expoIn}, {"expoinout", &VxEase::expoInOut}, {"expoout", &VxEase::expoOut},
      {"quadin", &VxEase::quadIn}, {"quadinout", &VxEase::quadInOut}, {"quadout", &VxEase::quadOut},
      {"quartin", &VxEase::quartIn}, {"quartinout", &VxEase::quartInOut}, {"quartout", &VxEase::quartOut},
      {"quintin", &VxEase::quintIn}, {"quintinout", &VxEase::quintInOut}, {"quintout", &VxEase::quintOut},
      {"sinein", &VxEase::sineIn}, {"sineinout", &VxEase::sineInOut}, {"sineout", &VxEase::sineOut},
      {"smoothstepin", &VxEase::smoothStepIn}, {"smoothstepinout", &VxEase::smoothStepInOut},
      {"smoothstepout", &VxEase::smoothStepOut}, {"smootherstepin", &VxEase::smootherStepIn},
      {"smootherstepinout", &VxEase::smootherStepInOut}, {"smootherstepout", &VxEase::smootherStepOut},
  };
  const rt::String name = lowerTrim(ease);
  for (const auto& [key, fn] : table) {
    if (name == key) return rt::function(fn);
  }
  return rt::function(&VxEase::linear);
}

int32_t LuaUtils::getTweenTypeByString(const rt::String& type) {
  using vexel::tweens::VxTween;
  // Unknown and missing names end at ONESHOT, so a tween with a misspelt type runs once and raises
  // no error.
  const rt::String name = lowerTrim(type);
  if (name == "backward") return VxTween::BACKWARD;
  if (name == "loop" || name == "looping") return VxTween::LOOPING;
  if (name == "persist") return VxTween::PERSIST;
  if (name == "pingpong") return VxTween::PINGPONG;
  return VxTween::ONESHOT;
}

std::optional<prism::BlendMode> LuaUtils::blendModeFromString(const rt::String& blend) {
  const rt::String name = lowerTrim(blend);
  if (name == "normal") return prism::BlendMode::NORMAL;
  return prism::blendModeFromName(name).value_or(prism::BlendMode::NORMAL);
}

rt::Value LuaUtils::cameraFromString(const rt::String& cam) {
  // The name is lower-cased but not trimmed, unlike in the tables above, so "HUD" is found while "
  // hud" falls through to the game camera.
  const rt::String name = cam.isNull() ? rt::String("") : cam.toLowerCase();
  PlayState& state = game();
  if (name == "camhud" || name == "hud") return rt::Value(state.camHUD);
  if (name == "camother" || name == "other") return rt::Value(state.camOther);
  return rt::Value(state.camGame);
}

rt::String LuaUtils::typeToString(int32_t type) {
  // The cases follow the type codes of Lua's C API, where -1 is none and 0 is nil, so both give
  // "nil". Light userdata (2), userdata (7) and threads (8) give "unknown".
  switch (type) {
    case 1: return "boolean";
    case 3: return "number";
    case 4: return "string";
    case 5: return "table";
    case 6: return "function";
    default: return type <= 0 ? "nil" : "unknown";
  }
}

rt::String LuaUtils::getBuildTarget() { return "windows"; }

// ---- mod settings ----

rt::Value LuaUtils::getModSetting(const rt::String& saveTag, const rt::String& modName) {
  using ValueMap = rt::StringMap<rt::Value>;
  const auto modSettings = backend::Mods::savedModSettings();
  if (!modSettings) {
    // Nothing is read from a saved value that is no map.
    backend::Mods::reportFileError(rt::String("Mod name: ") + modName,
                                   rt::String("An error occurred: ") + backend::Mods::kModSettingsNotAMap);
    return rt::Value();
  }
  // A mod with no entry, or with one that is not a map, leaves this null, and a new map is filled
  // from the file below.
  auto settings = modSettings->get(modName).as<ValueMap>();
  const rt::String path = rt::String("mods/") + modName + "/data/settings.json";
  constexpr int32_t red = static_cast<int32_t>(0xFFFF0000);
  if (!JambleLua::scriptFileExists(path)) {
    // A mod without a settings file loses its saved values in memory too, and the call returns
    // null even if the setting had been saved.
    modSettings->remove(modName);
    game().addTextToDebug(rt::String("getModSetting: ") + path + " could not be found!", red);
    return rt::Value();
  }
  // The file is read only when the wanted setting is not saved, so a changed default in the file
  // has no effect on a value already there.
  if (!settings || !settings->exists(saveTag)) {
    if (!settings) settings = rt::make<ValueMap>();
    const rt::String text = rt::FileSystem::readText(path);
    try {
      const rt::Value parsed = rt::TolerantJson::parse(text);
      if (auto entries = parsed.as<rt::ArrayBase>()) {
        for (int32_t i = 0; i < entries->length(); ++i) {
          const rt::Value entry = entries->getValue(i);
          if (entry.isNull()) continue;
          const rt::Value name = rt::Reflect::field(entry, "save");
          // Values already present are kept, so what was saved wins over the file's default, and
          // of two entries with the same name the first one stored wins.
          if (name.isNull() || settings->exists(name.toText())) continue;
          const rt::Value type = rt::Reflect::field(entry, "type");
          const bool key = type.isString() && (type.asString() == "keybind" || type.asString() == "key");
          if (key) {
            // A key setting is stored as a record of two texts, one per device; a device the entry
            // leaves out gets "NONE", so neither field is null.
            auto keyText = [&](const char* field) {
              const rt::Value v = rt::Reflect::field(entry, field);
              return v.isNull() ? rt::String("NONE") : v.toText();
            };
            settings->set(name.toText(), rt::Value(rt::record({{"keyboard", keyText("keyboard")},
                                                                {"gamepad", keyText("gamepad")}})));
          } else {
            const rt::Value value = rt::Reflect::field(entry, "value");
            // An entry with no default is not stored, so asking for it ends in the "could not be
            // found" message below.
            if (!value.isNull()) settings->set(name.toText(), value);
          }
        }
      }
      // Comes after the loop, so when parsing throws, a newly made map does not enter the saved
      // settings. The lookup below still runs on it and reports the setting as not found.
      modSettings->set(modName, rt::Value(settings));
    } catch (const std::exception& e) {
      backend::Mods::reportFileError(rt::String("Mod name: ") + backend::Mods::currentModDirectory,
                                     rt::String("An error occurred: ") + rt::caughtValue(e).toText());
    }
  }
  if (settings->exists(saveTag)) return settings->get(saveTag);
  game().addTextToDebug(rt::String("getModSetting: \"") + saveTag + "\" could not be found inside " + modName +
                            "'s settings!",
                        red);
  return rt::Value();
}

// ---- shared routines of the callbacks ----

rt::Ref<rt::Record> LuaUtils::getLuaTween(const rt::Value& options) {
  if (options.isNull()) rt::throwNullObject();
  // A missing option gives a null string, which the two name tables turn into ONESHOT and linear.
  auto text = [&](const char* name) {
    const rt::Value v = rt::Reflect::field(options, name);
    return v.isNull() ? rt::String() : v.toText();
  };
  return rt::record({{"type", getTweenTypeByString(text("type"))},
                     {"ease", getTweenEaseByString(text("ease"))},
                     {"startDelay", rt::Reflect::field(options, "startDelay")},
                     {"loopDelay", rt::Reflect::field(options, "loopDelay")},
                     {"onStart", rt::Reflect::field(options, "onStart")},
                     {"onUpdate", rt::Reflect::field(options, "onUpdate")},
                     {"onComplete", rt::Reflect::field(options, "onComplete")}});
}

rt::Value LuaUtils::tweenPrepare(const rt::String& tag, const rt::String& vars) {
  // The old tween under this tag is cancelled before the object is looked up, so it is gone even
  // when the lookup finds nothing. This also frees the tag for the tween the caller is about to
  // start.
  cancelTween(tag);
  auto parts = rt::make<rt::Array<rt::String>>(vars.split("."));
  if (parts->length() > 1) return getVarInArray(getPropertyLoop(parts), parts->get(parts->length() - 1));
  return getObjectDirectly(parts->get(0));
}

void LuaUtils::cancelTween(const rt::String& tag) {
  auto& tweens = *game().modchartTweens;
  // An unknown tag is ignored, which lets tweenPrepare call this without checking first. A tag
  // that holds null is an error instead.
  if (!tweens.exists(tag)) return;
  rt::Ref<vexel::tweens::VxTween> tween = tweens.get(tag);
  if (!tween) rt::throwNullObject();
  tween->cancel();
  vexel::util::VxDestroyUtil::discard(tween);
  tweens.remove(tag);
}

void LuaUtils::cancelTimer(const rt::String& tag) {
  auto& timers = *game().modchartTimers;
  if (!timers.exists(tag)) return;
  rt::Ref<vexel::util::VxTimer> timer = timers.get(tag);
  if (!timer) rt::throwNullObject();
  // The same order as for tweens: stop it, destroy it, then forget the tag, so the tag never
  // outlives a finished clean-up.
  timer->cancel();
  vexel::util::VxDestroyUtil::discard(timer);
  timers.remove(tag);
}

namespace {

// Kills the object, takes it out of the play state's members closing the gap, destroys it.
void dropMember(const rt::Ref<vexel::VxBasic>& object) {
  if (!object) rt::throwNullObject();
  object->kill();
  const rt::Value args[] = {rt::Value(object), rt::Value(true)};
  // Must come before the discard, or the play state's members would still hold an object that has
  // been destroyed.
  rt::Reflect::callNamed(rt::Value(PlayState::instance), "remove", args);
  vexel::util::VxDestroyUtil::discard(object);
}

}  // namespace

void LuaUtils::resetSpriteTag(const rt::String& tag) {
  auto& sprites = *game().modchartSprites;
  if (!sprites.exists(tag)) return;
  // The tag is removed last: if dropMember throws because the tag holds null, the entry stays in
  // the map.
  dropMember(sprites.get(tag));
  sprites.remove(tag);
}

void LuaUtils::resetTextTag(const rt::String& tag) {
  auto& texts = *game().modchartTexts;
  if (!texts.exists(tag)) return;
  dropMember(texts.get(tag));
  texts.remove(tag);
}

void LuaUtils::loadFrames(const rt::Value& spr, const rt::String& image, const rt::String& spriteType) {
  auto sprite = spr.as<vexel::VxSprite>();
  if (!sprite) rt::throwNullObject();
  const rt::String kind = lowerTrim(spriteType);
  // Any other type name, including an empty one, means the Sparrow format. Image "hero" is
  // described by "images/hero.txt" for a packer sheet and by "images/hero.xml" otherwise.
  const bool packer = kind == "pac" || kind == "packer" || kind == "packeratlas";
  const rt::String relative = rt::String("images/") + image + (packer ? ".txt" : ".xml");
  auto graphic = backend::Paths::image(image);
  const rt::String modFile = backend::Paths::modFolders(relative);
  // A description found in the mod folders is read here and passed on as its text; otherwise the
  // result of getPath is passed on instead. Mod files therefore win over the game's own.
  const rt::String description = backend::files::isFile(modFile) ? rt::FileSystem::readText(modFile)
                                                                  : backend::Paths::getPath(relative);
  using vexel::graphics::frames::VxAtlasFrames;
  sprite->set_frames(packer ? VxAtlasFrames::fromSpriteSheetPacker(rt::Value(graphic), description)
                            : VxAtlasFrames::fromSparrow(rt::Value(graphic), rt::Value(description)));
}

rt::Ref<rt::Array<int32_t>> LuaUtils::indexList(const rt::Value& indices) {
  auto numbers = rt::make<rt::Array<int32_t>>();
  if (indices.isNull()) {
    numbers->push(0);
  } else if (indices.isString()) {
    for (const rt::String& piece : rt::trim(indices.asString()).split(",")) {
      std::string_view text = piece.view();
      while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
      numbers->push(rt::parseInt(text).value_or(0));
    }
  } else if (auto list = indices.as<rt::ArrayBase>()) {
    for (int32_t i = 0; i < list->length(); ++i) numbers->push(list->getValue(i).toInt());
  }
  // A value that is neither null, text nor a list gives an empty list.
  return numbers;
}

bool LuaUtils::addAnimByIndices(const rt::String& obj, const rt::String& name, const rt::String& prefix,
                                const rt::Value& indices, int32_t framerate, bool loop) {
  const rt::Value object = getObjectDirectly(obj, false);
  // False tells the caller that there is no such object, or that it has no animation controller;
  // nothing has been changed in either case.
  if (object.isNull()) return false;
  const rt::Value animation = rt::Reflect::getProperty(object, "animation");
  if (animation.isNull()) return false;
  // The call goes by name with arguments by position, so their order must match the parameters of
  // addByIndices.
  const rt::Value add[] = {rt::Value(name), rt::Value(prefix), rt::Value(indexList(indices)), rt::Value(""),
                           rt::Value(framerate), rt::Value(loop)};
  rt::Reflect::callNamed(animation, "addByIndices", add);
  // An object with no current animation is started on the new one, while one that already has an
  // animation keeps it. The object's own playAnim is preferred where it has one.
  if (rt::Reflect::getProperty(animation, "curAnim").isNull()) {
    const rt::Value play[] = {rt::Value(name), rt::Value(true)};
    if (!rt::Reflect::getProperty(object, "playAnim").isNull()) rt::Reflect::callNamed(object, "playAnim", play);
    else rt::Reflect::callNamed(animation, "play", play);
  }
  return true;
}

rt::Value elementAt(const rt::Value& target, int32_t index) {
  // For a list of three, -1 and 3 both give null. Only arrays are checked here; any other target
  // goes to getIndex as it is.
  if (auto array = target.as<rt::ArrayBase>(); array && (index < 0 || index >= array->length())) return rt::Value();
  return rt::Reflect::getIndex(target, index);
}

}  // namespace veradid
