#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/AcceptKey.h"
#include "game/support/GameHarness.h"
#include "game/support/PrefsState.h"
#include "runtime/Map.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "support/Headless.h"
#include "support/ThrownText.h"
#include "support/VirtualController.h"
#include "vexel/VxG.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSave.h"

using backend::ClientPrefs;
using backend::Controls;

namespace {

std::string listText(const rt::Ref<backend::BindList>& list) { return list ? list->toString().text() : "null"; }

// Input arrives as SDL events through the kit into the engine's managers, one step at a
// time. The binds, saves and volume settings are put back afterwards.
class ActionsTest : public ::testing::Test {
 protected:
  gametest::PrefsState state;
  Controls& controls = *Controls::instance;

  void SetUp() override {
    gametest::startUp();
    // A frame an earlier test left due (it moved the application's clock) is raised now,
    // not by the first key's poll, where it would turn the key's first frame into its second.
    vxtest::app().poll();
    vexel::VxG::keys->reset();
    controls.controllerMode = false;
  }
  void TearDown() override {
    vexel::VxG::keys->reset();
    controls.controllerMode = false;
  }
  static void key(uint32_t type, SDL_Keycode sym) { gametest::keyEvent(type, sym); }
  static void stepWith(uint32_t type, SDL_Keycode sym) {
    key(type, sym);
    gametest::step(17);
  }
  // A static of the preferences called by name, as a script calls it.
  static void byName(const char* name, std::vector<rt::Value> args) {
    const auto fn = rt::Reflect::getStatic(ClientPrefs::staticClass(), name);
    ASSERT_TRUE(fn) << name;
    rt::Reflect::callMethod(rt::Value(), *fn, rt::Args(args.data(), args.size()));
  }
  static void tap(SDL_Keycode sym) {
    stepWith(SDL_KEYDOWN, sym);
    stepWith(SDL_KEYUP, sym);
  }
  // Stores the map under "keyboard" in the binds' slot.
  static void storeKeyboard(rt::Value map) {
    auto slot = rt::make<vexel::util::VxSave>();
    ASSERT_TRUE(slot->bind("controls_v3", "Quillhart/Solvenna"));
    rt::Reflect::setField(slot->data, "keyboard", map);
  }
};

rt::Ref<rt::StringMap<rt::Value>> storedMap(std::initializer_list<std::pair<const char*, rt::Value>> entries) {
  auto map = rt::make<rt::StringMap<rt::Value>>();
  for (const auto& [k, v] : entries) map->set(k, v);
  return map;
}
rt::Value ints(std::initializer_list<rt::Value> v) { return rt::make<rt::DynArray>(v); }

}  // namespace

TEST_F(ActionsTest, HeldJustPressedAndJustReleasedFollowTheKey) {
  stepWith(SDL_KEYDOWN, SDLK_w);
  EXPECT_TRUE(controls.get_NOTE_UP());
  EXPECT_TRUE(controls.get_UI_UP());
  EXPECT_TRUE(controls.get_NOTE_UP_P());
  EXPECT_FALSE(controls.get_NOTE_UP_R());
  gametest::step(17);
  EXPECT_TRUE(controls.get_NOTE_UP());
  EXPECT_FALSE(controls.get_NOTE_UP_P());
  stepWith(SDL_KEYUP, SDLK_w);
  EXPECT_FALSE(controls.get_NOTE_UP());
  EXPECT_TRUE(controls.get_NOTE_UP_R());
  gametest::step(17);
  EXPECT_FALSE(controls.get_NOTE_UP_R());
}

TEST_F(ActionsTest, OneKeyAnswersEveryActionBoundToIt) {
  stepWith(SDL_KEYDOWN, SDLK_RETURN);
  EXPECT_TRUE(controls.get_ACCEPT());
  EXPECT_TRUE(controls.get_PAUSE());
  EXPECT_FALSE(controls.get_BACK());
  stepWith(SDL_KEYUP, SDLK_RETURN);
  stepWith(SDL_KEYDOWN, SDLK_ESCAPE);
  EXPECT_TRUE(controls.get_BACK());
  EXPECT_TRUE(controls.get_PAUSE());
  EXPECT_FALSE(controls.get_ACCEPT());
  stepWith(SDL_KEYUP, SDLK_ESCAPE);
  // An action nobody binds answers false and leaves the device as it was.
  controls.controllerMode = true;
  EXPECT_FALSE(controls.justPressed("dance"));
  EXPECT_TRUE(controls.controllerMode);
}

TEST_F(ActionsTest, GamepadButtonsAnswerTooAndTheKeyboardIsAskedFirst) {
  const int first = vxtest::attachVirtualController();
  const int second = vxtest::attachVirtualController();
  ASSERT_GE(second, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(second);
  ASSERT_TRUE(pad);
  for (int axis : {4, 5}) SDL_JoystickSetVirtualAxis(pad, axis, -32768);  // triggers at rest
  vxtest::app().poll();
  gametest::step(17);

  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 1);
  vxtest::app().poll();
  gametest::step(17);
  EXPECT_TRUE(controls.get_ACCEPT());
  EXPECT_TRUE(controls.get_PAUSE());
  EXPECT_TRUE(controls.controllerMode);
  // Keyboard-only actions never answer to a button.
  EXPECT_FALSE(controls.pressed("volume_mute"));

  stepWith(SDL_KEYDOWN, SDLK_SPACE);  // start still held
  EXPECT_TRUE(controls.get_ACCEPT());
  EXPECT_FALSE(controls.controllerMode);
  stepWith(SDL_KEYUP, SDLK_SPACE);

  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, 0);
  vxtest::app().poll();
  SDL_JoystickDetachVirtual(second);
  SDL_JoystickDetachVirtual(first);
  vxtest::app().poll();
  gametest::step(17);
  EXPECT_EQ(vexel::VxG::gamepads->get_numActiveGamepads(), 0);
}

TEST_F(ActionsTest, WithoutASlotFileTheShippedBindsStay) {
  ClientPrefs::loadKeyBinds();
  EXPECT_EQ(listText(ClientPrefs::keyBinds->get("note_left")), "[65,37]");
  EXPECT_EQ(listText(ClientPrefs::gamepadBinds->get("note_left")), "[13,2]");
}

TEST_F(ActionsTest, AStoredListReplacesOnlyItsActionAndIsSeenAtOnce) {
  storeKeyboard(storedMap({{"note_left", ints({74})}, {"dance", ints({1})}}));
  auto liveMap = ClientPrefs::keyBinds;
  ClientPrefs::loadKeyBinds();
  EXPECT_EQ(ClientPrefs::keyBinds, liveMap);  // the map itself is never replaced
  EXPECT_EQ(listText(ClientPrefs::keyBinds->get("note_left")), "[74]");
  EXPECT_EQ(listText(ClientPrefs::keyBinds->get("note_right")), "[68,39]");
  EXPECT_FALSE(ClientPrefs::keyBinds->exists("dance"));

  stepWith(SDL_KEYDOWN, SDLK_j);
  EXPECT_TRUE(controls.get_NOTE_LEFT());
  stepWith(SDL_KEYUP, SDLK_j);
  stepWith(SDL_KEYDOWN, SDLK_a);
  EXPECT_FALSE(controls.get_NOTE_LEFT());
  stepWith(SDL_KEYUP, SDLK_a);
}

TEST_F(ActionsTest, StoredListsAreTakenAsTheyAre) {
  // An empty list leaves the action without keys; duplicates and any Int stay.
  storeKeyboard(storedMap({{"note_down", ints({})}, {"note_up", ints({74, 74, -1, 100000})}}));
  ClientPrefs::loadKeyBinds();
  EXPECT_EQ(listText(ClientPrefs::keyBinds->get("note_down")), "[]");
  EXPECT_EQ(listText(ClientPrefs::keyBinds->get("note_up")), "[74,74,-1,100000]");
  // The gamepad map takes only the actions it has: the volume actions get no entry.
  auto slot = rt::make<vexel::util::VxSave>();
  ASSERT_TRUE(slot->bind("controls_v3", "Quillhart/Solvenna"));
  rt::Reflect::setField(slot->data, "gamepad", storedMap({{"back", ints({})}, {"volume_up", ints({3})}}));
  ClientPrefs::loadKeyBinds();
  EXPECT_EQ(listText(ClientPrefs::gamepadBinds->get("back")), "[]");
  EXPECT_FALSE(ClientPrefs::gamepadBinds->exists("volume_up"));
}

TEST_F(ActionsTest, StoredValuesThatAreNotMapsOfListsKeepTheBinds) {
  for (rt::Value bad : {rt::Value("text"), rt::Value(3), rt::Value(ints({1, 2})),
                        rt::Value(storedMap({{"note_left", "J"}}))}) {
    storeKeyboard(bad);
    ClientPrefs::loadKeyBinds();
    EXPECT_EQ(listText(ClientPrefs::keyBinds->get("note_left")), "[65,37]") << bad.toText().text();
  }
}

TEST_F(ActionsTest, ResetRestoresTheDefaultsOfTheAskedDevice) {
  ClientPrefs::loadDefaultKeys();
  ClientPrefs::keyBinds->get("note_up")->set(0, 74);
  ClientPrefs::gamepadBinds->get("note_up")->set(0, 5);
  ClientPrefs::resetKeys(true);
  EXPECT_EQ(listText(ClientPrefs::keyBinds->get("note_up")), "[74,38]");
  EXPECT_EQ(listText(ClientPrefs::gamepadBinds->get("note_up")), "[11,3]");
  ClientPrefs::resetKeys(false);
  EXPECT_EQ(listText(ClientPrefs::keyBinds->get("note_up")), "[87,38]");
  ClientPrefs::keyBinds->get("note_up")->set(0, 74);
  ClientPrefs::gamepadBinds->get("note_up")->set(0, 5);
  ClientPrefs::resetKeys();
  EXPECT_EQ(listText(ClientPrefs::keyBinds->get("note_up")), "[87,38]");
  EXPECT_EQ(listText(ClientPrefs::gamepadBinds->get("note_up")), "[11,3]");
  // By name, a switch left out or null restores both devices; a list of an action with no
  // default is kept.
  ClientPrefs::keyBinds->set("dance", rt::make<backend::BindList>(std::initializer_list<int32_t>{1}));
  for (std::vector<rt::Value> args : {std::vector<rt::Value>{}, std::vector<rt::Value>{rt::Value()}}) {
    ClientPrefs::keyBinds->get("note_up")->set(0, 74);
    ClientPrefs::gamepadBinds->get("note_up")->set(0, 5);
    byName("resetKeys", args);
    EXPECT_EQ(listText(ClientPrefs::keyBinds->get("note_up")), "[87,38]") << args.size();
    EXPECT_EQ(listText(ClientPrefs::gamepadBinds->get("note_up")), "[11,3]") << args.size();
  }
  EXPECT_EQ(listText(ClientPrefs::keyBinds->get("dance")), "[1]");
  ClientPrefs::keyBinds->remove("dance");
  // A reset list is a copy: editing it leaves the default alone.
  ClientPrefs::keyBinds->get("note_up")->set(0, 1);
  EXPECT_EQ(listText(ClientPrefs::defaultKeys->get("note_up")), "[87,38]");
}

TEST_F(ActionsTest, ClearInvalidKeysTakesOutUnsetEntriesInPlace) {
  auto keys = ClientPrefs::keyBinds->get("note_left");
  keys->mutableItems() = {-1, 65, -1};
  ClientPrefs::gamepadBinds->get("note_left")->mutableItems() = {13, -1};
  ClientPrefs::clearInvalidKeys("note_left");
  EXPECT_EQ(listText(keys), "[65]");
  EXPECT_EQ(listText(ClientPrefs::gamepadBinds->get("note_left")), "[13]");
  ClientPrefs::keyBinds->get("volume_up")->mutableItems() = {-1, 107};
  ClientPrefs::clearInvalidKeys("volume_up");
  EXPECT_EQ(listText(ClientPrefs::keyBinds->get("volume_up")), "[107]");
  EXPECT_FALSE(ClientPrefs::gamepadBinds->exists("volume_up"));
}

TEST_F(ActionsTest, AnUnsetEntryLeftInAListAnswersWhileNothingIsPressed) {
  ClientPrefs::keyBinds->get("reset")->mutableItems() = {-1};
  gametest::step(17);
  EXPECT_TRUE(controls.pressed("reset"));
}

TEST_F(ActionsTest, VolumeKeysFollowTheBindsAndCanBeSwitchedOff) {
  auto& sound = *vexel::VxG::sound;
  sound.muted = false;
  sound.volume = 0.5;
  ClientPrefs::reloadVolumeKeys();
  EXPECT_EQ(sound.muteKeys, states::TitleState::muteKeys);  // the lists themselves
  tap(SDLK_0);
  EXPECT_TRUE(sound.muted);
  tap(SDLK_0);
  EXPECT_FALSE(sound.muted);

  ClientPrefs::toggleVolumeKeys(false);
  for (SDL_Keycode k : {SDLK_0, SDLK_EQUALS, SDLK_MINUS}) tap(k);
  EXPECT_FALSE(sound.muted);
  EXPECT_DOUBLE_EQ(sound.volume, 0.5);
  // Asked by name with the switch left out, the keys come back: the title screen's own lists.
  byName("toggleVolumeKeys", {});
  EXPECT_EQ(sound.volumeUpKeys, states::TitleState::volumeUpKeys);
  tap(SDLK_0);
  EXPECT_TRUE(sound.muted);
  tap(SDLK_0);

  ClientPrefs::keyBinds->set("volume_up", rt::make<backend::BindList>(std::initializer_list<int32_t>{85}));
  ClientPrefs::reloadVolumeKeys();
  tap(SDLK_u);
  EXPECT_NEAR(sound.volume, 0.6, 1e-9);
  tap(SDLK_EQUALS);  // the kit's code for the plus key
  EXPECT_NEAR(sound.volume, 0.6, 1e-9);
}

TEST_F(ActionsTest, SavedBindsComeBackAsTheSameLists) {
  ClientPrefs::keyBinds->get("ui_down")->mutableItems() = {75, 40};
  ClientPrefs::gamepadBinds->get("back")->mutableItems() = {3};
  ClientPrefs::saveKeyBinds();
  vexel::util::VxSharedObject::forgetAllForTesting();  // read back from the file
  ClientPrefs::keyBinds->get("ui_down")->mutableItems() = {1};
  ClientPrefs::gamepadBinds->get("back")->mutableItems() = {1};
  ClientPrefs::loadKeyBinds();
  EXPECT_EQ(listText(ClientPrefs::keyBinds->get("ui_down")), "[75,40]");
  EXPECT_EQ(listText(ClientPrefs::gamepadBinds->get("back")), "[3]");
}

TEST(ControlsByName, TwentyEightGettersAndTheQueries) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("backend.Controls");
  ASSERT_TRUE(cls);
  int getters = 0;
  for (const rt::String& name : cls->memberNames())
    if (name.view().starts_with("get_")) ++getters;
  EXPECT_EQ(getters, 28);
  for (const char* name : {"UI_UP_P", "NOTE_RIGHT_R", "ACCEPT", "RESET", "pressed", "_myGamepadJustReleased"})
    EXPECT_TRUE(cls->findMember(name)) << name;
  EXPECT_TRUE(cls->findStatic("instance"));

  // On the shared object by name: a name no map holds and a null button list answer false
  // and leave the device as it was; the actions read through their getters, never written.
  gametest::startUp();
  const rt::Value shared = rt::Reflect::getStatic(*cls, "instance").value_or(rt::Value());
  ASSERT_EQ(shared, rt::Value(Controls::instance));
  EXPECT_EQ(rt::Reflect::field(shared, "keyboardBinds"), rt::Value(ClientPrefs::keyBinds));
  EXPECT_EQ(rt::Reflect::field(shared, "gamepadBinds"), rt::Value(ClientPrefs::gamepadBinds));
  Controls::instance->controllerMode = true;
  const rt::Value unknown[] = {rt::Value("dance")}, none[] = {rt::Value()};
  for (const char* query : {"pressed", "justPressed", "justReleased"})
    EXPECT_EQ(rt::Reflect::callNamed(shared, query, unknown), rt::Value(false)) << query;
  for (const char* query : {"_myGamepadPressed", "_myGamepadJustPressed", "_myGamepadJustReleased"})
    EXPECT_EQ(rt::Reflect::callNamed(shared, query, none), rt::Value(false)) << query;
  EXPECT_TRUE(Controls::instance->controllerMode);
  Controls::instance->controllerMode = false;
  EXPECT_EQ(rt::Reflect::getProperty(shared, "ACCEPT"), rt::Value(false));
  EXPECT_FALSE(vxtest::thrownText([&] { rt::Reflect::setProperty(shared, "ACCEPT", rt::Value(true)); }).empty());
}
