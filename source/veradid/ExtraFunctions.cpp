// Input queries, script save slots, mod files, strings and random numbers.
//
// Paths from scripts are outside input: every file callback acts only where the one
// path check allows (reads inside the game folder, writes under "mods/"; deletes also
// under the game's assets) and answers as a failure elsewhere.
#include <cmath>

#include "runtime/FileSystem.h"
#include "runtime/Num.h"
#include "runtime/PathCheck.h"
#include "runtime/StringTools.h"
#include "source/backend/Controls.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/Paths.h"
#include "source/veradid/CallbackSets.h"
#include "source/veradid/ScriptCallbacks.h"
#include "vexel/VxG.h"
#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/math/VxRandom.h"
#include "vexel/util/VxSave.h"

namespace veradid {

RT_REGISTER(ExtraFunctions)
void ExtraFunctions::bind(rt::ClassBuilder<ExtraFunctions>& c) {
  // The only member bound for reflection here; the input queries are reached through the callback
  // table instead.
  c.staticMethod("implement", &ExtraFunctions::implement, {"lua"});
}

namespace {

using vexel::VxG;
using rt::PathCheck;

// These codes pick a list in listFor, but anyGamepadState hands them on unchanged to anyHasState,
// so they must keep the numbering the gamepad manager uses.
constexpr int32_t kPressed = 1, kJustPressed = 2, kJustReleased = -1;
// Passed straight to getXAxis and getYAxis, so they must match the ids the gamepad gives its
// sticks.
constexpr int32_t kLeftStick = 19, kRightStick = 20;

// Picks one of three state lists and boxes it, so that a key can then be read from it by name
// through reflection. Any code other than the two "just" ones falls through to the pressed list.
template <class List>
rt::Value listFor(const List& pressed, const List& justPressed, const List& justReleased, int32_t state) {
  if (state == kJustPressed) return rt::Value(justPressed);
  if (state == kJustReleased) return rt::Value(justReleased);
  return rt::Value(pressed);
}

}  // namespace

// ---- input answers ----

rt::Value ExtraFunctions::keyboardState(int32_t state, const rt::String& name) {
  // The name is used as a property name exactly as the script wrote it, with no change of case,
  // and the property's value is returned as it is, not forced to a boolean.
  if (!VxG::keys) rt::throwNullObject();
  const auto& keys = *VxG::keys;
  return rt::Reflect::getProperty(listFor(keys.pressed, keys.justPressed, keys.justReleased, state), name);
}

bool ExtraFunctions::anyGamepadState(int32_t state, const rt::String& name) {
  if (!VxG::gamepads) rt::throwNullObject();
  const auto& ids = *vexel::input::gamepad::VxGamepadInputID::fromStringMap();
  // Names are matched in upper case, so "a" and "A" find the same button. A null or unknown name
  // becomes id -1.
  const rt::String upper = name.isNull() ? rt::String("") : name.toUpperCase();
  const int32_t id = ids.exists(upper) ? ids.get(upper) : -1;
  return VxG::gamepads->anyHasState(id, state);
}

double ExtraFunctions::gamepadAxis(bool x, int32_t id, bool leftStick) {
  if (!VxG::gamepads) rt::throwNullObject();
  auto pad = VxG::gamepads->getByID(id);
  // A gamepad that is not connected answers 0, the same as a stick at rest, so scripts can poll
  // without checking first.
  if (!pad) return 0;
  const int32_t stick = leftStick ? kLeftStick : kRightStick;
  return x ? pad->getXAxis(stick) : pad->getYAxis(stick);
}

bool ExtraFunctions::gamepadState(int32_t state, int32_t id, const rt::String& name) {
  if (!VxG::gamepads) rt::throwNullObject();
  auto pad = VxG::gamepads->getByID(id);
  if (!pad) return false;
  const rt::Value answer =
      rt::Reflect::getProperty(listFor(pad->pressed, pad->justPressed, pad->justReleased, state), name);
  // Unlike anyGamepadState, this reads the button as a property of the pad's list, in the case
  // given. An answer that is not a boolean counts as not pressed, so the result is a plain true or
  // false.
  return answer.isBool() && answer.toBool();
}

bool ExtraFunctions::controlState(int32_t state, const rt::String& name) {
  rt::String bind = name.isNull() ? rt::String("") : name.toLowerCase();
  // The four bare directions mean the note keys: "LEFT" is lowered to "left" and becomes
  // "note_left". Other names go through in lower case only, so "ui_left" stays "ui_left".
  if (bind == "left" || bind == "down" || bind == "up" || bind == "right") bind = rt::String("note_") + bind;
  auto& controls = backend::Controls::instance;
  if (!controls) rt::throwNullObject();
  if (state == kJustPressed) return controls->justPressed(bind);
  if (state == kJustReleased) return controls->justReleased(bind);
  return controls->pressed(bind);
}

namespace {

// ---- input callbacks ----

template <int32_t State>
rt::Value keyboard(const CallbackContext&, const ScriptArgs& a) {
  // The state is a template argument, so each script name in the table gets its own plain function
  // pointer and needs no captured data.
  return ExtraFunctions::keyboardState(State, a.text(0));
}
template <int32_t State>
rt::Value anyGamepad(const CallbackContext&, const ScriptArgs& a) {
  return ExtraFunctions::anyGamepadState(State, a.text(0));
}
// X chooses the axis at compile time. The script passes the gamepad id and, optionally, whether to
// read the left stick; the left one is taken by default.
template <bool X>
rt::Value gamepadAnalog(const CallbackContext&, const ScriptArgs& a) {
  return ExtraFunctions::gamepadAxis(X, a.integer(0), a.wholeFlag(1, true));
}
template <int32_t State>
rt::Value gamepad(const CallbackContext&, const ScriptArgs& a) {
  return ExtraFunctions::gamepadState(State, a.integer(0), a.text(1));
}
template <int32_t State>
rt::Value control(const CallbackContext&, const ScriptArgs& a) {
  return ExtraFunctions::controlState(State, a.textOr(0, ""));
}

// ---- save slots ----

rt::Ref<vexel::util::VxSave> slot(const CallbackContext& c, const rt::String& name) {
  // Null means initSaveData has not filed a save under this name. Each caller reports that itself,
  // so the trace can name the callback the script used.
  auto& saves = *c.game().modchartSaves;
  return saves.exists(name) ? saves.get(name) : nullptr;
}

void notInitialized(const char* callback, const rt::String& name) {
  traceProblem(rt::String(callback) + ": Save file not initialized: " + name);
}

rt::Value initSaveData(const CallbackContext& c, const ScriptArgs& a) {
  const rt::String name = a.text(0);
  auto& saves = *c.game().modchartSaves;
  // A second call with the same name keeps the save already filed, along with changes not yet
  // flushed, and only leaves a trace.
  if (saves.exists(name)) {
    JambleLua::luaTrace(rt::String("initSaveData: Save file already initialized: ") + name);
    return rt::Value();
  }
  auto save = rt::make<vexel::util::VxSave>();
  // The second argument names the folder below the game's save path. The save is bound before it
  // is filed, so no other callback finds an unbound one.
  save->bind(name, backend::CoolUtil::getSavePath() + "/" + a.textOr(1, "ririvivuzedovu"));
  saves.set(name, save);
  return rt::Value();
}

rt::Value flushSaveData(const CallbackContext& c, const ScriptArgs& a) {
  if (auto save = slot(c, a.text(0))) save->flush();
  else notInitialized("flushSaveData", a.text(0));
  return rt::Value();
}

// The script's third argument is the fallback. It comes back when the slot was never initialized
// (which is also traced), when the save holds no record, and when the record lacks the field.
rt::Value getDataFromSave(const CallbackContext& c, const ScriptArgs& a) {
  auto save = slot(c, a.text(0));
  if (!save) {
    notInitialized("getDataFromSave", a.text(0));
    return a[2];
  }
  auto data = save->data.as<rt::Record>();
  if (data && data->has(a.text(1))) return data->get(a.text(1));
  return a[2];
}

rt::Value setDataFromSave(const CallbackContext& c, const ScriptArgs& a) {
  // Changes only the data held by the slot. Nothing is flushed here; a script asks for that with
  // flushSaveData.
  if (auto save = slot(c, a.text(0))) rt::Reflect::setField(save->data, a.text(1), a[2]);
  else notInitialized("setDataFromSave", a.text(0));
  return rt::Value();
}

rt::Value eraseSaveData(const CallbackContext& c, const ScriptArgs& a) {
  // The slot stays in the map after erasing, so the script can go on using it without calling
  // initSaveData again.
  if (auto save = slot(c, a.text(0))) save->erase();
  else notInitialized("eraseSaveData", a.text(0));
  return rt::Value();
}

// ---- files ----

// The path where it really leads when the use is allowed there, else null.
rt::String checked(const rt::String& path, PathCheck::Use use) {
  // Callers must work on the returned path, not the one they passed in, so that the file they
  // touch is the resolved one. They must also test for null before using it.
  return PathCheck::isAllowed(path, use) ? PathCheck::resolve(path) : rt::String();
}

// A refused path and a missing file both give false, so a script cannot tell them apart.
bool existsReadable(const rt::String& path) {
  const rt::String real = checked(path, PathCheck::Use::Read);
  return !real.isNull() && rt::FileSystem::exists(real);
}

// Stricter than existsReadable: the path must lead to a file, so deleteFile never picks a folder
// as its target.
bool isFileReadable(const rt::String& path) {
  const rt::String real = checked(path, PathCheck::Use::Read);
  return !real.isNull() && rt::FileSystem::isFile(real);
}

// A file may be deleted under "mods/" and under the game's assets.
rt::String deletable(const rt::String& path) {
  // Write permission is tried first and settles the "mods/" case. Only a path refused there goes
  // on to the assets test, which asks for read permission as well as the right folder.
  if (PathCheck::isAllowed(path, PathCheck::Use::Write)) return PathCheck::resolve(path);
  const rt::String real = PathCheck::resolve(path);
  // The closing slash matters to the prefix test: with it, "assets/a.txt" matches but
  // "assets-old/a.txt" does not. Both sides are resolved before they are compared.
  const rt::String assets = PathCheck::resolve("assets") + "/";
  if (PathCheck::isAllowed(path, PathCheck::Use::Read) && rt::startsWith(real, assets)) return real;
  return rt::String();
}

rt::Value checkFileExists(const CallbackContext&, const ScriptArgs& a) {
  const rt::String name = a.textOr(0, "");
  // With the flag set the name is taken as a path of its own. Otherwise the mod folders are
  // searched first, then the shared folder, and a hit in either is enough.
  if (a.wholeFlag(1)) return existsReadable(name);
  if (existsReadable(backend::Paths::modFolders(name))) return true;
  return existsReadable(backend::Paths::getSharedPath(name));
}

rt::Value saveFile(const CallbackContext&, const ScriptArgs& a) {
  const rt::String path = a.textOr(0, "");
  try {
    // The path check and the write share one try, so a fault thrown by either is traced and
    // answered with false instead of reaching the script. Without the flag the path is placed
    // under the mods folder.
    const rt::String target = PathCheck::allowed(a.wholeFlag(2) ? path : backend::Paths::mods(path), PathCheck::Use::Write);
    // Without content there is nothing to write: the file is left as it was.
    rt::FileSystem::writeText(target, a.text(1));
    return true;
  } catch (const std::exception& e) {
    traceProblem(rt::String("saveFile: Error trying to save ") + path + ": " + rt::caughtValue(e).toText());
    return false;
  }
}

// Deletes at most one file per call. With a copy in a mod and one in the assets, the mod's copy
// goes and the asset stays; the flag skips the mod search.
rt::Value deleteFile(const CallbackContext&, const ScriptArgs& a) {
  const rt::String path = a.textOr(0, "");
  rt::String target;
  if (!a.wholeFlag(1)) {
    const rt::String modded = backend::Paths::modFolders(path);
    if (isFileReadable(modded)) target = modded;
  }
  if (target.isNull()) {
    const rt::String asset = backend::Paths::getPath(path, "TEXT");
    if (isFileReadable(asset)) target = asset;
  }
  // A file found in neither place gives false without a trace. Refusals and failed deletions are
  // traced below.
  if (target.isNull()) return false;
  try {
    const rt::String real = deletable(target);
    // A refusal is thrown so that it takes the same way out as a failed deletion: one trace and
    // false.
    if (real.isNull()) throw rt::Thrown(rt::Value(rt::String("not allowed to delete ") + target));
    rt::FileSystem::deleteFile(real);
    return true;
  } catch (const std::exception& e) {
    traceProblem(rt::String("deleteFile: Error trying to delete ") + path + ": " + rt::caughtValue(e).toText());
    return false;
  }
}

rt::Value getTextFromFile(const CallbackContext&, const ScriptArgs& a) {
  const rt::String key = a.textOr(0, "");
  // Both places the key is looked for must stay inside the game folder.
  if (!PathCheck::isAllowed(backend::Paths::modFolders(key), PathCheck::Use::Read) ||
      !PathCheck::isAllowed(backend::Paths::getSharedPath(key), PathCheck::Use::Read))
    return rt::Value();
  // The lookup chooses between the places by itself, which is why both were checked from the key
  // before it runs. The flag is handed on for it to interpret.
  return backend::Paths::getTextFromFile(key, a.wholeFlag(1));
}

rt::Value directoryFileList(const CallbackContext&, const ScriptArgs& a) {
  auto names = rt::make<rt::Array<rt::String>>();
  const rt::String real = checked(a.textOr(0, ""), PathCheck::Use::Read);
  // A refused or missing folder gives an empty list, not null, so a script can loop over the
  // answer directly.
  if (real.isNull() || !rt::FileSystem::exists(real)) return names;
  for (const rt::String& entry : rt::FileSystem::readDirectory(real)) {
    // Each name is listed once, in the order first read. The search is linear, so the cost grows
    // with the square of the folder's size.
    if (names->indexOf(entry) < 0) names->push(entry);
  }
  return names;
}

// ---- strings ----

rt::Value stringStartsWith(const CallbackContext&, const ScriptArgs& a) {
  // Missing arguments are read as empty strings, here and in the other string callbacks, so none
  // of them works on a null.
  return rt::startsWith(a.textOr(0, ""), a.textOr(1, ""));
}

rt::Value stringEndsWith(const CallbackContext&, const ScriptArgs& a) {
  return rt::endsWith(a.textOr(0, ""), a.textOr(1, ""));
}

rt::Value stringSplit(const CallbackContext&, const ScriptArgs& a) {
  return rt::make<rt::Array<rt::String>>(a.textOr(0, "").split(a.textOr(1, "")));
}

rt::Value stringTrim(const CallbackContext&, const ScriptArgs& a) { return rt::trim(a.textOr(0, "")); }

// ---- random numbers ----

std::vector<rt::String> exclusionPieces(const ScriptArgs& a) {
  const rt::String text = a.textOr(2, "");
  // Empty text must give no pieces at all. An empty piece would be parsed by getRandomInt as 0 and
  // would wrongly exclude that number.
  if (text.empty()) return {};
  return text.split(",");
}

rt::Value getRandomInt(const CallbackContext&, const ScriptArgs& a) {
  auto excludes = rt::make<rt::Array<int32_t>>();
  // Pieces are trimmed first, so "1, 3" excludes 1 and 3. A piece that is no whole number counts
  // as 0: "1,x" excludes 1 and 0.
  for (const rt::String& piece : exclusionPieces(a)) excludes->push(rt::parseInt(rt::trim(piece).view()).value_or(0));
  // A range that is wholly excluded is one plain draw (the generator's rule): never a hang.
  return VxG::random->int_(a.integer(0), a.integer(1, 2147483647), excludes);
}

rt::Value getRandomFloat(const CallbackContext&, const ScriptArgs& a) {
  auto excludes = rt::make<rt::Array<double>>();
  for (const rt::String& piece : exclusionPieces(a)) excludes->push(rt::parseFloat(rt::trim(piece).view()));
  // Without bounds from the script the upper end is 1. exactFloat hands the result on as a
  // floating-point value, as the sound getters do.
  return rt::Value::exactFloat(VxG::random->float_(a.number(0), a.number(1, 1), excludes));
}

rt::Value getRandomBool(const CallbackContext&, const ScriptArgs& a) { return VxG::random->bool_(a.number(0, 50)); }

// The first column is the name scripts call, so changing one breaks existing scripts. The
// "keyboard" names ask for physical keys, while keyPressed and its relatives ask for the game's
// control bindings. "Released" means the moment of release, not that the key is up.
constexpr Registration kExtraCallbacks[] = {
    {"keyboardJustPressed", &keyboard<kJustPressed>, false},
    {"keyboardPressed", &keyboard<kPressed>, false},
    {"keyboardReleased", &keyboard<kJustReleased>, false},
    {"anyGamepadJustPressed", &anyGamepad<kJustPressed>, false},
    {"anyGamepadPressed", &anyGamepad<kPressed>, false},
    {"anyGamepadReleased", &anyGamepad<kJustReleased>, false},
    {"gamepadAnalogX", &gamepadAnalog<true>, false},
    {"gamepadAnalogY", &gamepadAnalog<false>, false},
    {"gamepadJustPressed", &gamepad<kJustPressed>, false},
    {"gamepadPressed", &gamepad<kPressed>, false},
    {"gamepadReleased", &gamepad<kJustReleased>, false},
    {"keyJustPressed", &control<kJustPressed>, false},
    {"keyPressed", &control<kPressed>, false},
    {"keyReleased", &control<kJustReleased>, false},
    {"initSaveData", &initSaveData, false},
    {"flushSaveData", &flushSaveData, false},
    {"getDataFromSave", &getDataFromSave, false},
    {"setDataFromSave", &setDataFromSave, false},
    {"eraseSaveData", &eraseSaveData, false},
    {"checkFileExists", &checkFileExists, false},
    {"saveFile", &saveFile, false},
    {"deleteFile", &deleteFile, false},
    {"getTextFromFile", &getTextFromFile, false},
    {"directoryFileList", &directoryFileList, false},
    {"stringStartsWith", &stringStartsWith, false},
    {"stringEndsWith", &stringEndsWith, false},
    {"stringSplit", &stringSplit, false},
    {"stringTrim", &stringTrim, false},
    {"getRandomInt", &getRandomInt, false},
    {"getRandomFloat", &getRandomFloat, false},
    {"getRandomBool", &getRandomBool, false},
};

}  // namespace

// Gives one Lua script the whole table. It has to run for each script that is to use these
// callbacks.
void ExtraFunctions::implement(const rt::Ref<JambleLua>& lua) {
  if (!lua) rt::throwNullObject();
  registerSet(*lua, kExtraCallbacks);
}

}  // namespace veradid
