/*
 * Checks the state the backend starts with: shipped key binds, preference defaults, objects
 * created by class name, the presence client and the loading of saved achievements. Nearly all of
 * it lives in static members shared by the tests in this program. A test that edits them therefore
 * either undoes its edits by hand, as the bind test does, or runs in a fixture that resets them
 * before and after. Several checks compare references, not contents, because it matters whether
 * two holders share one object or own separate copies.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "runtime/Function.h"
#include "support/Headless.h"
#include "runtime/Trace.h"
#include "source/Cache.h"
#include "source/backend/Achievements.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/backend/DiscordClient.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

using backend::Achievements;
using backend::BindList;
using backend::BindMap;
using backend::ClientPrefs;

namespace {

// A null list comes out as an empty vector, so an action without a gamepad entry compares equal to
// its empty buttons in the table.
std::vector<int32_t> codes(const rt::Ref<BindList>& list) {
  std::vector<int32_t> out;
  for (int32_t i = 0; list && i < list->length(); ++i) out.push_back(list->get(i));
  return out;
}

// One row of the table below. The order of the rows counts too, since it is compared with the key
// order of the maps.
struct Bind { const char* action; std::vector<int32_t> keys; std::vector<int32_t> buttons; };
// Key codes and gamepad input ids of the shipped binds; no buttons: no gamepad entry.
const std::vector<Bind> kShippedBinds = {
    {"note_up", {87, 38}, {11, 3}},     {"note_left", {65, 37}, {13, 2}},
    {"note_down", {83, 40}, {12, 0}},   {"note_right", {68, 39}, {14, 1}},
    {"ui_up", {87, 38}, {11, 34}},      {"ui_left", {65, 37}, {13, 37}},
    {"ui_down", {83, 40}, {12, 36}},    {"ui_right", {68, 39}, {14, 35}},
    {"accept", {32, 13}, {0, 7}},       {"back", {8, 27}, {1}},
    {"pause", {13, 27}, {7}},           {"reset", {82}, {6}},
    {"volume_mute", {48}, {}},          {"volume_up", {107, 187}, {}},
    {"volume_down", {109, 189}, {}},    {"debug_1", {55}, {}},
    {"debug_2", {56}, {}},
};

}  // namespace

TEST(ClientPrefsBinds, TheShippedBindsInTheirOrderWithKeyboardOnlyVolumeAndDebug) {
  std::vector<rt::String> keyOrder, buttonOrder;
  for (const Bind& b : kShippedBinds) {
    keyOrder.push_back(b.action);
    if (!b.buttons.empty()) buttonOrder.push_back(b.action);
    EXPECT_EQ(codes(ClientPrefs::keyBinds->get(b.action)), b.keys) << b.action;
    // Checked apart from the codes, because codes() returns the same empty vector for a missing
    // entry and for an empty list.
    EXPECT_EQ(ClientPrefs::gamepadBinds->exists(b.action), !b.buttons.empty()) << b.action;
    EXPECT_EQ(codes(ClientPrefs::gamepadBinds->get(b.action)), b.buttons) << b.action;
  }
  std::vector<rt::String> keys = ClientPrefs::keyBinds->keys();
  // The order of the maps is the shipped one (keyOrder is not sorted, so compare directly).
  EXPECT_TRUE(keys == keyOrder);
  EXPECT_TRUE(ClientPrefs::gamepadBinds->keys() == buttonOrder);

  // Every list is an object of its own, also where two actions bind the same keys.
  std::set<const void*> lists;
  // The set holds addresses, so a list shared by two actions, or by both maps, would be counted
  // once and the total would fall below 29. "note_up" and "ui_up" both bind 87 and 38 and still
  // need two lists.
  for (const auto& [action, list] : *ClientPrefs::keyBinds) lists.insert(list.get());
  for (const auto& [action, list] : *ClientPrefs::gamepadBinds) lists.insert(list.get());
  EXPECT_EQ(lists.size(), 17u + 12u);
}

TEST(ClientPrefsBinds, LoadDefaultKeysTakesCopiesThatLaterEditsDoNotReach) {
  // Copies whatever the live maps hold at this moment, so they must still have the shipped binds
  // when this test starts.
  ClientPrefs::loadDefaultKeys();
  ASSERT_TRUE(ClientPrefs::defaultKeys && ClientPrefs::defaultButtons);
  EXPECT_NE(ClientPrefs::defaultKeys, ClientPrefs::keyBinds);
  for (const Bind& b : kShippedBinds) {
    // The lists must differ as well as the maps: a copied map that still pointed at the same lists
    // would pass the check above and fail here.
    EXPECT_NE(ClientPrefs::defaultKeys->get(b.action), ClientPrefs::keyBinds->get(b.action)) << b.action;
    EXPECT_EQ(codes(ClientPrefs::defaultKeys->get(b.action)), b.keys) << b.action;
    EXPECT_EQ(ClientPrefs::defaultButtons->exists(b.action), !b.buttons.empty()) << b.action;
  }
  // This is the list inside the live map, not a copy, so the edits below change the real binds.
  rt::Ref<BindList> live = ClientPrefs::keyBinds->get("note_up");
  live->set(0, 74);
  live->push(-1);
  EXPECT_EQ(codes(ClientPrefs::defaultKeys->get("note_up")), (std::vector<int32_t>{87, 38}));
  // Undoes both edits, the pushed -1 and the replaced first key, because other tests expect {87,
  // 38} in the live map.
  live->pop();
  live->set(0, 87);
}

TEST(ClientPrefsData, DefaultsOfTheSwitchesStartUpReads) {
  // A new instance shows the defaults themselves; ClientPrefs::data is shared and may have been
  // changed by another test.
  rt::Value made = rt::Type::createInstance(rt::Type::resolveClass("backend.SaveVariables"), {});
  EXPECT_EQ(rt::Reflect::field(made, "showFPS"), rt::Value(false));
  EXPECT_EQ(rt::Reflect::field(made, "discordRPC"), rt::Value(true));
  auto prefs = rt::Reflect::getStatic(ClientPrefs::staticClass(), "data");
  ASSERT_TRUE(prefs);
  // The static read by name must be the very object C++ uses, or changes made through one would be
  // missed by the other.
  EXPECT_EQ(prefs->as<backend::SaveVariables>(), ClientPrefs::data);
}

TEST(ControlsObject, HoldsTheLiveBindMapsSoARemapIsSeenAtOnce) {
  rt::Value made = rt::Type::createInstance(rt::Type::resolveClass("backend.Controls"), {});
  auto controls = made.as<backend::Controls>();
  ASSERT_TRUE(controls);
  // Same map object, not equal contents: if Controls held a copy, a remap in ClientPrefs would not
  // reach it.
  EXPECT_EQ(controls->keyboardBinds, ClientPrefs::keyBinds);
  EXPECT_EQ(controls->gamepadBinds, ClientPrefs::gamepadBinds);
  EXPECT_EQ(rt::Reflect::field(made, "controllerMode"), rt::Value(false));
}

TEST(CacheState, IsTheStateMadeByNameWithNoArguments) {
  rt::Value made = rt::Type::createInstance(rt::Type::resolveClass("Cache"), {});
  // The value must keep its own type and also pass as a VxState.
  EXPECT_TRUE(made.is<Cache>());
  EXPECT_TRUE(made.is<vexel::VxState>());
}

// Puts the client's statics and the preference back on both sides of each test, so neither a
// failed test nor a replaced handler affects the next one.
class PresenceClient : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  void reset() {
    // Cleared directly, not by calling shutdown, which may still be a test's own closure at this
    // point.
    backend::DiscordClient::isInitialized = false;
    // Needed after the replacement test, whose closure refers to a local counter that no longer
    // exists once the test body ends.
    backend::DiscordClient::shutdown = rt::function(&backend::DiscordClient::defaultShutdown);
    ClientPrefs::data->discordRPC = true;
  }
};

TEST_F(PresenceClient, PrepareStartsOnceWhileThePreferenceIsOn) {
  rt::TraceCapture traces;
  backend::DiscordClient::prepare();
  backend::DiscordClient::prepare();
  EXPECT_TRUE(backend::DiscordClient::isInitialized);
  // The second prepare() finds the client already initialized and adds no line.
  ASSERT_EQ(traces.lines().size(), 1u);
  EXPECT_NE(traces.lines()[0].find("Discord Client initialized"), std::string::npos);

  rt::callWith(backend::DiscordClient::shutdown);
  EXPECT_FALSE(backend::DiscordClient::isInitialized);
}

TEST_F(PresenceClient, ClosingTheWindowShutsItDown) {
  vxtest::window();  // the application and its window exist
  backend::DiscordClient::prepare();
  ASSERT_TRUE(backend::DiscordClient::isInitialized);
  // Nothing here calls shutdown, so the flag can only fall through a listener on this signal.
  vxtest::window().onClose.dispatch();
  EXPECT_FALSE(backend::DiscordClient::isInitialized);
}

TEST_F(PresenceClient, PrepareLeavesItOffWhileThePreferenceIsOff) {
  ClientPrefs::data->discordRPC = false;
  backend::DiscordClient::prepare();
  EXPECT_FALSE(backend::DiscordClient::isInitialized);
}

TEST_F(PresenceClient, ShutdownCanBeReplacedByName) {
  int calls = 0;
  // Sets the handler by name and then calls it through the C++ member, which shows that both reach
  // the same slot.
  rt::Reflect::setStatic(backend::DiscordClient::staticClass(), "shutdown",
                         rt::closure([&](rt::Args) { ++calls; return rt::Value(); }));
  rt::callWith(backend::DiscordClient::shutdown);
  EXPECT_EQ(calls, 1);
}

// Swaps in a save without data and returns the achievement statics to their starting values, so
// each test decides what load() finds. The real save is held meanwhile and put back at the end.
class AchievementsLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSave_ = vexel::VxG::save;
    vexel::VxG::save = rt::make<vexel::util::VxSave>();  // unbound: no data
    restart();
  }
  void TearDown() override {
    restart();
    vexel::VxG::save = savedSave_;
  }
  // As at program start.
  static void restart() {
    // While this is true, load() still has the save to read; it turns false once a save with data
    // has been taken.
    Achievements::_firstLoad = true;
    // The value before the registry is built; the first load() replaces it with the number of
    // entries.
    Achievements::_originalLength = -1;
    Achievements::_sortID = 0;
    Achievements::variables = rt::make<rt::StringMap<double>>();
    Achievements::achievementsUnlocked = rt::make<rt::Array<rt::String>>();
  }
  // Replaces the whole data object, so fields left out of the new record are missing, not carried
  // over from the last one.
  static void saveData(rt::Value data) { vexel::VxG::save->data = std::move(data); }
  static std::string unlocked() { return Achievements::achievementsUnlocked->toString().text(); }

 private:
  rt::Ref<vexel::util::VxSave> savedSave_;
};

TEST_F(AchievementsLoad, BeforeTheSaveHasDataItOnlyBuildsTheRegistryAndTriesAgainLater) {
  Achievements::load();
  // The registry is built even without data, taking the length from -1 to 1, but the first-load
  // flag stays up so that the next call reads the save.
  EXPECT_EQ(Achievements::_originalLength, 1);
  EXPECT_TRUE(Achievements::_firstLoad);

  saveData(rt::record({{"achievementsUnlocked", rt::make<rt::DynArray>(std::initializer_list<rt::Value>{"a"})}}));
  Achievements::load();
  EXPECT_FALSE(Achievements::_firstLoad);
  EXPECT_EQ(unlocked(), "[a]");
}

TEST_F(AchievementsLoad, TakesTheSavedListAndMergesTheSavedProgressOnce) {
  Achievements::achievementsUnlocked->push("old");
  Achievements::variables->set("kept", 7);
  Achievements::variables->set("x", 1);
  auto progress = rt::make<rt::StringMap<rt::Value>>();
  progress->set("x", 2.5);
  // A saved key with a null value: it must arrive as an existing entry holding 0.
  progress->set("empty", rt::Value());
  saveData(rt::record({
      {"achievementsUnlocked", rt::make<rt::DynArray>(std::initializer_list<rt::Value>{"a", "b"})},
      {"achievementsVariables", progress},
  }));
  Achievements::load();
  // The unlocked list is replaced, so "old" is gone, while progress is merged key by key: "x" goes
  // from 1 to 2.5 and "kept" stays 7.
  EXPECT_EQ(unlocked(), "[a,b]");
  EXPECT_EQ(Achievements::variables->get("x"), 2.5);
  EXPECT_EQ(Achievements::variables->get("empty"), 0.0);
  EXPECT_TRUE(Achievements::variables->exists("empty"));
  EXPECT_EQ(Achievements::variables->get("kept"), 7.0);

  // Read once per run: a later change of the save is not taken.
  saveData(rt::record({{"achievementsUnlocked", rt::make<rt::DynArray>()}}));
  // Reading the save again would have emptied the list to "[]".
  Achievements::load();
  EXPECT_EQ(unlocked(), "[a,b]");
}

TEST_F(AchievementsLoad, MissingFieldsOrProgressThatIsNoMapLeaveTheHeldValues) {
  Achievements::achievementsUnlocked->push("old");
  Achievements::variables->set("x", 1);
  // The progress here is a record with a field "x", not a string map, so its 9 is ignored and the
  // held 1 stays. The unlocked list is missing altogether.
  saveData(rt::record({{"achievementsVariables", rt::record({{"x", 9}})}}));
  Achievements::load();
  // Data with nothing usable in it still counts as the one read, so no later call tries again.
  EXPECT_FALSE(Achievements::_firstLoad);
  EXPECT_EQ(unlocked(), "[old]");
  EXPECT_EQ(Achievements::variables->get("x"), 1.0);
}
