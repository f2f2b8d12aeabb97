/*
 * Keeps the player's preferences and key binds between the live static state and two saves: the
 * default save for the preference record, and a slot of its own for the binds. Preferences are
 * copied by field name through reflection, so the names bound in SaveVariables::bind tie the
 * record to the save. Loading lays saved values over built-in ones, so whatever the save lacks
 * keeps its default; it then pushes frame rates, volume and volume keys to the engine.
 * loadDefaultKeys must run before loadPrefs, because it copies the live binds as they stand and
 * loading puts the player's own binds over them.
 */
#include "source/backend/ClientPrefs.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "platform/gale/Application.h"
#include "runtime/Record.h"
#include "source/backend/Achievements.h"
#include "source/backend/CoolUtil.h"
#include "source/backend/DiscordClient.h"
#include "source/debug/FPSCounter.h"
#include "vexel/VxG.h"
#include "vexel/system/ScriptRanges.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSave.h"

namespace backend {

RT_REGISTER(SaveVariables)
void SaveVariables::bind(rt::ClassBuilder<SaveVariables>& c) {
  // loadPrefs and saveSettings walk these names, so a field left out here would be neither loaded
  // nor saved, and renaming one would leave the value already saved under the old name unread.
  c.field("downScroll", &SaveVariables::downScroll);
  c.field("middleScroll", &SaveVariables::middleScroll);
  c.field("opponentStrums", &SaveVariables::opponentStrums);
  c.field("showFPS", &SaveVariables::showFPS);
  c.field("flashing", &SaveVariables::flashing);
  c.field("autoPause", &SaveVariables::autoPause);
  c.field("antialiasing", &SaveVariables::antialiasing);
  c.field("noteSkin", &SaveVariables::noteSkin);
  c.field("splashSkin", &SaveVariables::splashSkin);
  c.field("splashAlpha", &SaveVariables::splashAlpha);
  c.field("lowQuality", &SaveVariables::lowQuality);
  c.field("shaders", &SaveVariables::shaders);
  c.field("cacheOnGPU", &SaveVariables::cacheOnGPU);
  c.field("framerate", &SaveVariables::framerate);
  c.field("camZooms", &SaveVariables::camZooms);
  c.field("hideHud", &SaveVariables::hideHud);
  c.field("noteOffset", &SaveVariables::noteOffset);
  c.field("arrowRGB", &SaveVariables::arrowRGB);
  c.field("arrowRGBPixel", &SaveVariables::arrowRGBPixel);
  c.field("ghostTapping", &SaveVariables::ghostTapping);
  c.field("timeBarType", &SaveVariables::timeBarType);
  c.field("scoreZoom", &SaveVariables::scoreZoom);
  c.field("noReset", &SaveVariables::noReset);
  c.field("healthBarAlpha", &SaveVariables::healthBarAlpha);
  c.field("hitsoundVolume", &SaveVariables::hitsoundVolume);
  c.field("pauseMusic", &SaveVariables::pauseMusic);
  c.field("checkForUpdates", &SaveVariables::checkForUpdates);
  c.field("comboStacking", &SaveVariables::comboStacking);
  // The modifier lookups and the modifiers menu read the map unchecked.
  c.field("gameplaySettings", &SaveVariables::gameplaySettings).required();
  c.field("comboOffset", &SaveVariables::comboOffset);
  c.field("ratingOffset", &SaveVariables::ratingOffset);
  c.field("sickWindow", &SaveVariables::sickWindow);
  c.field("goodWindow", &SaveVariables::goodWindow);
  c.field("badWindow", &SaveVariables::badWindow);
  c.field("safeFrames", &SaveVariables::safeFrames);
  c.field("unifiedSustains", &SaveVariables::unifiedSustains);
  c.field("discordRPC", &SaveVariables::discordRPC);
  // "given" defaults to null, which leaves a new record with its plain defaults.
  c.constructor<rt::Ref<rt::Record>>({{"given", rt::Value()}});
}

namespace {

// Builds one list per lane, with new objects on each call, so no two records share a colour list
// and editing the live colours leaves the defaults alone.
rt::Ref<ColorRows> colorRows(std::initializer_list<std::initializer_list<uint32_t>> rows) {
  auto out = rt::make<ColorRows>();
  for (const auto& row : rows) {
    auto lane = rt::make<rt::Array<int32_t>>();
    // Opaque ARGB colours are past the int32_t range, so they are written as uint32_t and cast
    // with their bits kept: 0xFFFFFFFF is stored as -1 and 0xFFC24B99 as -4043879.
    for (uint32_t c : row) lane->push(static_cast<int32_t>(c));
    out->push(lane);
  }
  return out;
}

}  // namespace

// The lists and the map are made here rather than in field initialisers, and all of them before
// the given record is looked at, so a field the record lacks still has an object to read.
void SaveVariables::construct(rt::Ref<rt::Record> given) {
  arrowRGB = colorRows({{0xFFC24B99, 0xFFFFFFFF, 0xFF3C1F56},
                        {0xFF00FFFF, 0xFFFFFFFF, 0xFF1542B7},
                        {0xFF12FA05, 0xFFFFFFFF, 0xFF0A4447},
                        {0xFFF9393F, 0xFFFFFFFF, 0xFF651038}});
  arrowRGBPixel = colorRows({{0xFFE276FF, 0xFFFFF9FF, 0xFF60008D},
                             {0xFF3DCAFF, 0xFFF4FFFF, 0xFF003060},
                             {0xFF71E300, 0xFFF6FFE6, 0xFF003100},
                             {0xFFFF884E, 0xFFFFFAF5, 0xFF6C0000}});
  // getGameplaySetting reads the default record's copy of this map for a modifier the live map
  // lacks, so a new modifier needs its default entered here.
  gameplaySettings = rt::make<rt::StringMap<rt::Value>>();
  gameplaySettings->set("scrollspeed", rt::Value::exactFloat(1.0));
  gameplaySettings->set("scrolltype", "multiplicative");
  gameplaySettings->set("songspeed", rt::Value::exactFloat(1.0));
  gameplaySettings->set("healthgain", rt::Value::exactFloat(1.0));
  gameplaySettings->set("healthloss", rt::Value::exactFloat(1.0));
  gameplaySettings->set("instakill", false);
  gameplaySettings->set("practice", false);
  gameplaySettings->set("botplay", false);
  gameplaySettings->set("opponentplay", false);
  comboOffset = rt::make<rt::Array<int32_t>>(std::initializer_list<int32_t>{0, 0, 0, 0});
  if (!given) return;
  rt::Value self(rt::Ref<SaveVariables>(this));
  // Each given field is set as a whole: a "gameplaySettings" among them is not merged entry by
  // entry as loadPrefs does it.
  for (const auto& [name, value] : given->fields()) rt::Reflect::setField(self, name, value);
}

RT_REGISTER(ClientPrefs)
void ClientPrefs::bind(rt::ClassBuilder<ClientPrefs>& c) {
  // Game code reads the records and the live binds without a check: by name they take
  // their own kind only.
  c.staticField("data", &ClientPrefs::data);
  c.requiredStatic("data");
  c.staticField("defaultData", &ClientPrefs::defaultData);
  c.requiredStatic("defaultData");
  c.staticField("keyBinds", &ClientPrefs::keyBinds);
  c.requiredStatic("keyBinds");
  c.staticField("gamepadBinds", &ClientPrefs::gamepadBinds);
  c.requiredStatic("gamepadBinds");
  // These two are null until loadDefaultKeys has run, so they are not marked required like the
  // four statics above.
  c.staticField("defaultKeys", &ClientPrefs::defaultKeys);
  c.staticField("defaultButtons", &ClientPrefs::defaultButtons);
  c.staticMethod("loadPrefs", &ClientPrefs::loadPrefs);
  c.staticMethod("saveSettings", &ClientPrefs::saveSettings);
  c.staticMethod("displayFramerate", &ClientPrefs::displayFramerate);
  // By name the rate is checked as the engine's own frame rates are.
  c.staticMethod(
      "applyFramerate",
      +[](int32_t rate) { applyFramerate(vexel::system::ranges::framerate("apply the frame rate", rate)); },
      {"rate"});
  c.staticMethod("getGameplaySetting", &ClientPrefs::getGameplaySetting,
                 {"name", {"defaultValue", rt::Value()}, {"customDefaultValue", false}});
  c.staticMethod("loadDefaultKeys", &ClientPrefs::loadDefaultKeys);
  c.staticMethod("resetKeys", &ClientPrefs::resetKeys, {{"controller", rt::Value()}});
  c.staticMethod("clearInvalidKeys", &ClientPrefs::clearInvalidKeys, {"key"});
  c.staticMethod("reloadVolumeKeys", &ClientPrefs::reloadVolumeKeys);
  c.staticMethod("toggleVolumeKeys", &ClientPrefs::toggleVolumeKeys, {{"turnOn", true}});
  c.staticMethod("loadKeyBinds", &ClientPrefs::loadKeyBinds);
  c.staticMethod("saveKeyBinds", &ClientPrefs::saveKeyBinds);
}

namespace {

using Entry = std::pair<const char*, std::initializer_list<int32_t>>;

// The codes are copied into new lists during the call. An Entry only refers to its codes, which
// last no longer than the calling expression, so entries must not be kept.
rt::Ref<BindMap> makeBinds(std::initializer_list<Entry> entries) {
  auto map = rt::make<BindMap>();
  for (const auto& [action, codes] : entries) map->set(action, rt::make<BindList>(codes));
  return map;
}

// A null list is copied as an empty one, so a copied map holds a list for every action in it.
rt::Ref<BindList> copyList(const rt::Ref<BindList>& list) { return list ? list->copy() : rt::make<BindList>(); }

// Every list is its own object, so editing one never reaches another map.
rt::Ref<BindMap> copyBinds(const BindMap& from) {
  auto map = rt::make<BindMap>();
  for (const auto& [action, list] : from) map->set(action, copyList(list));
  return map;
}

// The actions named here are also the only ones loadKeyBinds takes from the slot's "keyboard" map,
// so a new action needs an entry to be loaded. One code may serve several actions: W is in both
// note_up and ui_up, ENTER in both accept and pause.
rt::Ref<BindMap> builtInKeyBinds() {
  // Engine key codes: letters and digits are their ASCII codes.
  constexpr int32_t W = 87, A = 65, S = 83, D = 68, R = 82, UP = 38, LEFT = 37, DOWN = 40, RIGHT = 39;
  constexpr int32_t SPACE = 32, ENTER = 13, BACKSPACE = 8, ESCAPE = 27, ZERO = 48, SEVEN = 55, EIGHT = 56;
  constexpr int32_t NUMPADPLUS = 107, PLUS = 187, NUMPADMINUS = 109, MINUS = 189;
  return makeBinds({
      {"note_up", {W, UP}},
      {"note_left", {A, LEFT}},
      {"note_down", {S, DOWN}},
      {"note_right", {D, RIGHT}},
      {"ui_up", {W, UP}},
      {"ui_left", {A, LEFT}},
      {"ui_down", {S, DOWN}},
      {"ui_right", {D, RIGHT}},
      {"accept", {SPACE, ENTER}},
      {"back", {BACKSPACE, ESCAPE}},
      {"pause", {ENTER, ESCAPE}},
      {"reset", {R}},
      {"volume_mute", {ZERO}},
      {"volume_up", {NUMPADPLUS, PLUS}},
      {"volume_down", {NUMPADMINUS, MINUS}},
      {"debug_1", {SEVEN}},
      {"debug_2", {EIGHT}},
  });
}

// A is id 0, so 0 is a real button here and cannot stand for "nothing bound"; the unset entry is
// -1.
rt::Ref<BindMap> builtInGamepadBinds() {
  // Engine gamepad input ids.
  constexpr int32_t A = 0, B = 1, X = 2, Y = 3, BACK = 6, START = 7;
  constexpr int32_t DPAD_UP = 11, DPAD_DOWN = 12, DPAD_LEFT = 13, DPAD_RIGHT = 14;
  constexpr int32_t LEFT_STICK_DIGITAL_UP = 34, LEFT_STICK_DIGITAL_RIGHT = 35, LEFT_STICK_DIGITAL_DOWN = 36,
                    LEFT_STICK_DIGITAL_LEFT = 37;
  // The volume and debug actions are keyboard-only: they have no entry here at all.
  return makeBinds({
      {"note_up", {DPAD_UP, Y}},
      {"note_left", {DPAD_LEFT, X}},
      {"note_down", {DPAD_DOWN, A}},
      {"note_right", {DPAD_RIGHT, B}},
      {"ui_up", {DPAD_UP, LEFT_STICK_DIGITAL_UP}},
      {"ui_left", {DPAD_LEFT, LEFT_STICK_DIGITAL_LEFT}},
      {"ui_down", {DPAD_DOWN, LEFT_STICK_DIGITAL_DOWN}},
      {"ui_right", {DPAD_RIGHT, LEFT_STICK_DIGITAL_RIGHT}},
      {"accept", {A, START}},
      {"back", {B}},
      {"pause", {START}},
      {"reset", {BACK}},
  });
}

// Null while there is no default save. saveSettings writes its fields through this value and then
// flushes the save, so it has to be the save's own data and not a copy.
rt::Value saveData() { return vexel::VxG::save ? vexel::VxG::save->data : rt::Value(); }

// The binds' slot, or null when it cannot be opened.
rt::Ref<vexel::util::VxSave> bindsSlot() {
  // Each call opens the slot afresh, so loading and saving share no slot object, only the name.
  // Changing the name would leave binds players have already saved unread.
  auto slot = rt::make<vexel::util::VxSave>();
  return slot->bind("controls_v3", CoolUtil::getSavePath()) ? slot : nullptr;
}

// Stored lists over the live ones of the actions the map knows; anything that is not a
// map of lists leaves the binds as they are.
void takeStoredBinds(BindMap& live, const rt::Value& stored) {
  auto map = stored.as<rt::MapBase>();
  // Another kind of map, such as one keyed by number, is passed over too.
  if (!map || stored.objectKind() != rt::ObjectKind::StringMap) return;
  for (const auto& [key, value] : map->entries()) {
    const rt::String action = key.toText();
    auto list = BindList::convertFrom(value);
    // Only actions already in the live map are replaced. With "note_up" stored as {74} and an
    // unknown "dodge" as {32}, note_up becomes {74}, dodge is dropped, and actions the slot does
    // not name keep their lists.
    if (list && live.exists(action)) live.set(action, list);
  }
}

}  // namespace

// Two separate records: changing the live one never changes the defaults that getGameplaySetting
// falls back on.
rt::Ref<SaveVariables> ClientPrefs::data = rt::make<SaveVariables>();
rt::Ref<SaveVariables> ClientPrefs::defaultData = rt::make<SaveVariables>();
rt::Ref<BindMap> ClientPrefs::keyBinds = builtInKeyBinds();
rt::Ref<BindMap> ClientPrefs::gamepadBinds = builtInGamepadBinds();
rt::Ref<BindMap> ClientPrefs::defaultKeys;
rt::Ref<BindMap> ClientPrefs::defaultButtons;
// The same codes as the built-in volume binds (48; 109 and 189; 107 and 187). They stand until
// reloadVolumeKeys replaces these lists with copies of the bound ones.
rt::Ref<rt::DynArray> ClientPrefs::muteKeys = rt::make<rt::DynArray>(std::initializer_list<rt::Value>{48});
rt::Ref<rt::DynArray> ClientPrefs::volumeDownKeys = rt::make<rt::DynArray>(std::initializer_list<rt::Value>{109, 189});
rt::Ref<rt::DynArray> ClientPrefs::volumeUpKeys = rt::make<rt::DynArray>(std::initializer_list<rt::Value>{107, 187});

int32_t ClientPrefs::displayFramerate() {
  // Stays 0 without an application or a window, and the clamp makes that 60. A 144 Hz display
  // gives 144, a 360 Hz one 240, so the result is always a rate the loop can run at.
  int32_t hertz = 0;
  if (gale::Application* app = gale::Application::current())
    if (app->window()) hertz = app->window()->displayRefreshRate();
  return std::clamp(hertz, kMinFramerate, kMaxFramerate);
}

// The rate is not checked here; only the version bound for scripts checks it. A C++ caller must
// pass one above 0, as loadPrefs sees to before its call.
void ClientPrefs::applyFramerate(int32_t rate) {
  // Raising sets the update rate first, lowering the draw rate first: the update rate
  // never drops below the draw rate on the way.
  if (rate > vexel::VxG::drawFramerate) {
    // Going from 60 to 144, update and draw pass through 144 and 60 before both are 144.
    vexel::VxG::set_updateFramerate(rate);
    vexel::VxG::set_drawFramerate(rate);
  } else {
    // Going from 144 to 60, they pass through 144 and 60 again. A rate equal to the current draw
    // rate also comes this way.
    vexel::VxG::set_drawFramerate(rate);
    vexel::VxG::set_updateFramerate(rate);
  }
}

void ClientPrefs::loadPrefs() {
  Achievements::load();
  const rt::Value saved = saveData();
  const rt::Value live(data);
  for (const rt::String& name : SaveVariables::staticClass().fieldNames()) {
    // A name the save lacks is skipped, or its null would be written over the default. The
    // modifiers are left for the merge below, since taking the saved map whole would lose the
    // defaults of modifiers it does not hold.
    if (name == "gameplaySettings" || !rt::Reflect::hasField(saved, name)) continue;
    const rt::Value value = rt::Reflect::field(saved, name);
    // Read before the write, because it is the only hold on the old object if the new value turns
    // out not to fit.
    const rt::Value before = rt::Reflect::field(live, name);
    // A value that cannot become the field's kind (text for a colour list) keeps it.
    if (rt::Reflect::setField(live, name, value).isNull() && !value.isNull() && before.isObject())
      rt::Reflect::setField(live, name, before);
  }
  if (const auto& counter = debug::FPSCounter::shown) counter->visible = data->showFPS;
  vexel::VxG::autoPause = data->autoPause;

  // Looked up again in the save because the live record cannot tell the built-in 144 from a saved
  // 144; only a rate really saved may stand in place of the display's.
  const rt::Value savedRate = rt::Reflect::field(saved, "framerate");
  // A rate of 0 or less would stop the loop; it is treated like no saved rate.
  if (savedRate.isNull() || data->framerate <= 0) data->framerate = displayFramerate();
  applyFramerate(data->framerate);

  if (auto modifiers = rt::Reflect::field(saved, "gameplaySettings").as<rt::MapBase>()) {
    // Merged one by one: a save holding only "botplay" changes that entry and leaves "songspeed"
    // at 1.0.
    for (const auto& [key, value] : modifiers->entries()) data->gameplaySettings->set(key.toText(), value);
  }
  // Volume and mute are no fields of SaveVariables, so the loop above does not reach them and
  // saveSettings does not write them. Where the save has none, the sound front end keeps its own.
  const rt::Value volume = rt::Reflect::field(saved, "volume");
  if (!volume.isNull() && vexel::VxG::sound) vexel::VxG::sound->set_volume(volume.toFloat());
  const rt::Value mute = rt::Reflect::field(saved, "mute");
  if (!mute.isNull() && vexel::VxG::sound) vexel::VxG::sound->muted = mute.toBool();

  DiscordClient::check();
  loadKeyBinds();
}

void ClientPrefs::saveSettings() {
  const rt::Value saved = saveData();
  const rt::Value live(data);
  // Unlike loading, this writes every field, the modifier map included, so the next load finds
  // each name in the save.
  for (const rt::String& name : SaveVariables::staticClass().fieldNames())
    rt::Reflect::setField(saved, name, rt::Reflect::field(live, name));
  Achievements::save();
  if (vexel::VxG::save) vexel::VxG::save->flush();
  // The binds live in another slot, which the flush above does not cover; this call writes and
  // flushes that one.
  saveKeyBinds();
  vexel::VxG::log->add("Settings saved!");
}

rt::Value ClientPrefs::getGameplaySetting(const rt::String& name, const rt::Value& defaultValue,
                                          bool customDefaultValue) {
  rt::Value fallback = defaultValue;
  // defaultValue counts only when customDefaultValue is true; otherwise it is replaced here, even
  // by nothing when the default map does not know the name.
  if (!customDefaultValue) fallback = defaultData->gameplaySettings->get(name);
  // Tests that the entry exists, not its value, so a modifier stored as false or 0 is returned as
  // it is and not taken for a missing one.
  if (data->gameplaySettings->exists(name)) return data->gameplaySettings->get(name);
  return fallback;
}

void ClientPrefs::loadDefaultKeys() {
  // Deep copies, so later edits to the live lists do not reach the defaults. Calling this again
  // after binds have changed would make the changed binds the defaults.
  defaultKeys = copyBinds(*keyBinds);
  defaultButtons = copyBinds(*gamepadBinds);
}

void ClientPrefs::resetKeys(const rt::Value& controller) {
  // Each test rules out one flag value only: true switches the keyboard off, false switches the
  // gamepad off, and null or anything else that is no flag leaves both on.
  const bool keyboard = !(controller.isBool() && controller.asBool());
  const bool gamepad = !(controller.isBool() && !controller.asBool());
  auto restore = [](BindMap& live, const rt::Ref<BindMap>& defaults) {
    // Before loadDefaultKeys there is nothing to restore from, and the live binds stay as they
    // are.
    if (!defaults) return;
    // The live map itself stays and only its lists are replaced, so a list taken from it earlier
    // is no longer the bound one. An action without a default keeps its binds.
    for (const rt::String& action : live.keys())
      if (defaults->exists(action)) live.set(action, copyList(defaults->get(action)));
  };
  if (keyboard) restore(*keyBinds, defaultKeys);
  if (gamepad) restore(*gamepadBinds, defaultButtons);
}

void ClientPrefs::clearInvalidKeys(const rt::String& key) {
  for (const auto& map : {keyBinds, gamepadBinds}) {
    // An action may be in one map only: volume_mute has no gamepad entry, so its lookup there
    // gives null.
    if (auto list = map->get(key)) {
      // Each call takes out one entry, so it repeats until none is found: {-1, 65, -1} becomes
      // {65, -1} or {-1, 65}, then {65}.
      while (list->remove(-1)) {
      }
    }
  }
}

void ClientPrefs::reloadVolumeKeys() {
  auto copyOf = [](const char* action) {
    auto out = rt::make<rt::DynArray>();
    // The result is a separate list, so rebinding a volume action has no effect on the sound front
    // end until this runs again. An action with no list gives an empty one.
    if (auto list = keyBinds->get(action))
      for (int32_t code : *list) out->push(code);
    return out;
  };
  muteKeys = copyOf("volume_mute");
  volumeDownKeys = copyOf("volume_down");
  volumeUpKeys = copyOf("volume_up");
  // This also switches the volume keys back on if they had been switched off, so code that needs
  // them off must switch them off again after a reload.
  toggleVolumeKeys(true);
}

void ClientPrefs::toggleVolumeKeys(bool turnOn) {
  auto& sound = vexel::VxG::sound;
  if (!sound) return;
  // Switching off hands over new empty lists instead of clearing muteKeys and the other two, which
  // keep their codes for when the keys are switched on again.
  sound->muteKeys = turnOn ? muteKeys : rt::make<rt::DynArray>();
  sound->volumeDownKeys = turnOn ? volumeDownKeys : rt::make<rt::DynArray>();
  sound->volumeUpKeys = turnOn ? volumeUpKeys : rt::make<rt::DynArray>();
}

void ClientPrefs::loadKeyBinds() {
  if (auto slot = bindsSlot()) {
    takeStoredBinds(*keyBinds, rt::Reflect::field(slot->data, "keyboard"));
    takeStoredBinds(*gamepadBinds, rt::Reflect::field(slot->data, "gamepad"));
  }
  // Runs even when the slot cannot be opened, so the sound front end still gets the binds that are
  // live.
  reloadVolumeKeys();
}

void ClientPrefs::saveKeyBinds() {
  auto slot = bindsSlot();
  if (!slot) return;
  // Both maps are stored whole under the names loadKeyBinds reads, so an action whose list was
  // emptied is saved as well.
  rt::Reflect::setField(slot->data, "keyboard", keyBinds);
  rt::Reflect::setField(slot->data, "gamepad", gamepadBinds);
  slot->flush();
}

}  // namespace backend
