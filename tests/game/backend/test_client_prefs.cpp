/*
 * Checks that the preferences keep their defaults, survive a save and a reload, and reach the
 * engine. The loading tests put raw values into the data of VxG::save by name, call
 * ClientPrefs::loadPrefs and then read ClientPrefs::data together with the frame rates, volume,
 * mute, auto pause or counter it drives. The save test runs the other way, from an edited record
 * through saveSettings to the file and back. The record, the binds and the save are global, so the
 * fixture renews them for each test, and a test that needs a bound save calls state.bindSave()
 * before it stores or loads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/GameHarness.h"
#include "game/support/PrefsState.h"
#include "runtime/Map.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSave.h"
#include "vexel/support/LogCapture.h"

using backend::ClientPrefs;
using backend::SaveVariables;

namespace {

// Both helpers look up VxG::save when called, so they work on whichever save object is in place at
// that moment.
rt::Value saved(const char* name) { return rt::Reflect::field(vexel::VxG::save->data, name); }
void store(const char* name, rt::Value v) { rt::Reflect::setField(vexel::VxG::save->data, name, std::move(v)); }
// A missing list prints as "null", so a lost action shows up as a text mismatch and not as a null
// dereference.
std::string listText(const rt::Ref<backend::BindList>& list) { return list ? list->toString().text() : "null"; }

// The start-up ran (a game, a sound front end); preferences, binds and saves are fresh.
class PrefsTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so this member is constructed before the body
  // and destroyed after it, also when an assertion ends the body early.
  gametest::PrefsState state;
};

}  // namespace

TEST(SaveVariablesRecord, ThirtySevenFieldsInOrderWithTheirDefaults) {
  const std::vector<rt::String> names = SaveVariables::staticClass().fieldNames();
  const std::vector<std::string> expected = {
      "downScroll", "middleScroll", "opponentStrums", "showFPS", "flashing", "autoPause", "antialiasing", "noteSkin",
      "splashSkin", "splashAlpha", "lowQuality", "shaders", "cacheOnGPU", "framerate", "camZooms", "hideHud",
      "noteOffset", "arrowRGB", "arrowRGBPixel", "ghostTapping", "timeBarType", "scoreZoom", "noReset",
      "healthBarAlpha", "hitsoundVolume", "pauseMusic", "checkForUpdates", "comboStacking", "gameplaySettings",
      "comboOffset", "ratingOffset", "sickWindow", "goodWindow", "badWindow", "safeFrames", "unifiedSustains",
      "discordRPC"};
  // This has to stop the test: the loop below runs to names.size() and would index past the end of
  // expected if the class had more fields.
  ASSERT_EQ(names.size(), expected.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i].text(), expected[i]);

  auto d = rt::make<SaveVariables>();
  EXPECT_EQ(d->framerate, 144);
  EXPECT_EQ(d->splashSkin.text(), "Vorn");
  EXPECT_EQ(d->pauseMusic.text(), "Dusk Lull");
  // These values lie above INT32_MAX, so both sides are compared as uint32_t; the same bits in a
  // signed Int would read as a negative number.
  const uint32_t left[] = {0xFFC24B99, 0xFFFFFFFF, 0xFF3C1F56};
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(static_cast<uint32_t>(d->arrowRGB->get(0)->get(i)), left[i]);
  EXPECT_EQ(static_cast<uint32_t>(d->arrowRGB->get(3)->get(0)), 0xFFF9393Fu);
  EXPECT_EQ(d->arrowRGB->length(), 4);
  EXPECT_EQ(static_cast<uint32_t>(d->arrowRGBPixel->get(3)->get(2)), 0xFF6C0000u);
  // The keys are compared as a vector, so their order counts as well as their names.
  EXPECT_EQ(d->gameplaySettings->keys(),
            (std::vector<rt::String>{"scrollspeed", "scrolltype", "songspeed", "healthgain", "healthloss", "instakill",
                                     "practice", "botplay", "opponentplay"}));
  EXPECT_EQ(d->comboOffset->toString().text(), "[0,0,0,0]");
  // Every record has lists and a map of its own.
  auto other = rt::make<SaveVariables>();
  // The contents are equal here, so these checks can pass only by identity. With a shared inner
  // list, recolouring one record would recolour the others, the defaults included.
  EXPECT_NE(other->arrowRGB, d->arrowRGB);
  EXPECT_NE(other->arrowRGB->get(0), d->arrowRGB->get(0));
  EXPECT_NE(other->gameplaySettings, d->gameplaySettings);
  EXPECT_NE(ClientPrefs::data, ClientPrefs::defaultData);
}

TEST(SaveVariablesRecord, ByNameWritesConvertAndConstructionTakesGivenFields) {
  const rt::Value given[] = {rt::Value(rt::record({{"framerate", 75.9}, {"noteSkin", 3}}))};
  rt::Value made = rt::Type::createInstance(rt::Type::resolveClass("backend.SaveVariables"), given);
  auto d = made.as<SaveVariables>();
  ASSERT_TRUE(d);
  // A fraction is cut, not rounded: 75.9 gives 75. The number 3 given for a text field becomes
  // "3".
  EXPECT_EQ(d->framerate, 75);
  EXPECT_EQ(d->noteSkin.text(), "3");
  // setField answers with the value after conversion to the field's type, so 2 comes back as true
  // and 1 as 1.0. Text cannot become a colour list, and the answer is null.
  EXPECT_EQ(rt::Reflect::setField(made, "downScroll", 2), rt::Value(true));
  EXPECT_EQ(rt::Reflect::setField(made, "splashAlpha", 1), rt::Value(1.0));
  EXPECT_TRUE(rt::Reflect::setField(made, "arrowRGB", "text").isNull());
  // The modifier lookups read the map unchecked: only another map is taken.
  const rt::Value modifiers = rt::Reflect::field(made, "gameplaySettings");
  for (const rt::Value& wrong : {rt::Value(), rt::Value(3), rt::Value("text")}) {
    EXPECT_THROW(rt::Reflect::setField(made, "gameplaySettings", wrong), rt::Thrown) << wrong.toText().text();
    // The refusal must come before the write, so after each throw the field still holds the map
    // read above.
    EXPECT_EQ(rt::Reflect::field(made, "gameplaySettings"), modifiers);
  }
  auto other = rt::make<rt::StringMap<rt::Value>>();
  rt::Reflect::setField(made, "gameplaySettings", rt::Value(other));
  EXPECT_EQ(d->gameplaySettings, other);
}

TEST_F(PrefsTest, StaticsAreReachableByNameAndTheRecordsAndBindsRefuseOtherKinds) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("backend.ClientPrefs");
  ASSERT_TRUE(cls);
  // getStatic gives an optional, so this asks only whether the name is known, not whether its
  // value is truthy.
  for (const char* name : {"data", "defaultData", "keyBinds", "gamepadBinds", "defaultKeys", "defaultButtons", "loadPrefs",
                           "saveSettings", "getGameplaySetting"})
    EXPECT_TRUE(rt::Reflect::getStatic(*cls, name)) << name;
  auto lookup = rt::Reflect::getStatic(*cls, "getGameplaySetting");
  EXPECT_EQ(rt::callWith(*lookup, "healthgain"), rt::Value(1.0));
  // The value 5 is used only when the third argument is true; without it an unknown name gives
  // null, as the next line shows.
  EXPECT_EQ(rt::callWith(*lookup, "unknown", 5, true), rt::Value(5));
  EXPECT_TRUE(rt::callWith(*lookup, "unknown", 5).isNull());
  // Game code reads these everywhere without a check: null or another kind written by name
  // is refused and what they held stays.
  for (const char* name : {"data", "defaultData", "keyBinds", "gamepadBinds"}) {
    const rt::Value held = *rt::Reflect::getStatic(*cls, name);
    for (const rt::Value& wrong : {rt::Value(), rt::Value(3), rt::Value("mine")}) {
      EXPECT_THROW(rt::Reflect::setStatic(*cls, name, wrong), rt::Thrown) << name << " " << wrong.toText().text();
      EXPECT_EQ(*rt::Reflect::getStatic(*cls, name), held) << name;
    }
  }
  auto other = rt::make<SaveVariables>();
  // A record of the right class is accepted, and it is the very object passed in that becomes the
  // live one, not a copy.
  rt::Reflect::setStatic(*cls, "data", rt::Value(other));
  EXPECT_EQ(ClientPrefs::data, other);
}

TEST_F(PrefsTest, AFirstRunKeepsTheDefaultsAndTakesTheDisplayRateKeptWithin60To240) {
  state.bindSave();
  struct Case { int32_t hertz; int32_t framerate; };
  // No rate is ever stored here, so each pass takes the display's: 50 is raised to 60, 300 lowered
  // to 240, and 0 ends at 60 too. The cases share one save, so they would fail if loadPrefs wrote
  // the rate it picked into it: the second pass would then find 60.
  for (const Case& c : {Case{50, 60}, Case{144, 144}, Case{300, 240}, Case{0, 60}}) {
    gale::Window::setDisplayRefreshRateForTesting(c.hertz);
    ClientPrefs::loadPrefs();
    EXPECT_EQ(ClientPrefs::data->framerate, c.framerate) << c.hertz;
    EXPECT_EQ(vexel::VxG::updateFramerate, c.framerate) << c.hertz;
    EXPECT_EQ(vexel::VxG::drawFramerate, c.framerate) << c.hertz;
  }
  EXPECT_TRUE(ClientPrefs::data->downScroll);
  EXPECT_EQ(ClientPrefs::data->noteSkin.text(), "Default");
}

TEST_F(PrefsTest, ASavedRateIsUsedUnclampedExceptOneThatWouldStopTheLoop) {
  state.bindSave();
  gale::Window::setDisplayRefreshRateForTesting(75);
  // 30 and 500 lie outside the 60 to 240 range kept for display rates, yet stay as saved. 0 and -5
  // are dropped for the display's 75.
  for (auto [savedRate, want] : std::vector<std::pair<int32_t, int32_t>>{{30, 30}, {500, 500}, {0, 75}, {-5, 75}}) {
    store("framerate", savedRate);
    ClientPrefs::loadPrefs();
    EXPECT_EQ(ClientPrefs::data->framerate, want) << savedRate;
    EXPECT_EQ(vexel::VxG::updateFramerate, want) << savedRate;
    EXPECT_EQ(vexel::VxG::drawFramerate, want) << savedRate;
  }
}

TEST_F(PrefsTest, TheDrawRateNeverExceedsTheUpdateRateWhileChanging) {
  state.bindSave();
  vxtest::LogCapture log;
  // Both rates start equal, so each load has to move them in a set order. Going from 60 to 144 the
  // update rate must rise first; going back to 60 the draw rate must fall first.
  vexel::VxG::set_updateFramerate(60);
  vexel::VxG::set_drawFramerate(60);
  store("framerate", 144);
  ClientPrefs::loadPrefs();
  store("framerate", 60);
  ClientPrefs::loadPrefs();
  // Either rate set in the wrong order warns that the draw rate passed the update rate.
  EXPECT_FALSE(log.saw("framerate"));
  EXPECT_EQ(vexel::VxG::updateFramerate, 60);
}

TEST_F(PrefsTest, SavedValuesConvertAndUnconvertibleOnesKeepTheField) {
  state.bindSave();
  store("downScroll", 0);
  store("noteOffset", 12.9);
  store("noteSkin", 5);
  store("arrowRGB", "not colours");
  store("comboOffset", rt::Value(rt::make<rt::DynArray>(std::initializer_list<rt::Value>{1, 2.5, "3", 4})));
  // Held before the load so that the check below can tell the untouched list from a new one with
  // equal colours.
  auto colours = ClientPrefs::data->arrowRGB;
  ClientPrefs::loadPrefs();
  EXPECT_FALSE(ClientPrefs::data->downScroll);
  EXPECT_EQ(ClientPrefs::data->noteOffset, 12);
  EXPECT_EQ(ClientPrefs::data->noteSkin.text(), "5");
  EXPECT_EQ(ClientPrefs::data->arrowRGB, colours);
  // Elements convert one by one: 2.5 is cut to 2, and the text "3" is not parsed but becomes 0,
  // without the rest of the list being refused.
  EXPECT_EQ(ClientPrefs::data->comboOffset->toString().text(), "[1,2,0,4]");
}

TEST_F(PrefsTest, ModifiersMergeByKeyAndVolumeAndMuteReachTheSoundFrontEnd) {
  state.bindSave();
  auto modifiers = rt::make<rt::StringMap<rt::Value>>();
  modifiers->set("scrollspeed", 2.5);
  modifiers->set("custom", "kept");
  store("gameplaySettings", modifiers);
  store("volume", true);
  store("mute", 1);
  ClientPrefs::loadPrefs();
  EXPECT_NE(ClientPrefs::data->gameplaySettings, modifiers);  // merged, never taken whole
  EXPECT_EQ(ClientPrefs::getGameplaySetting("scrollspeed"), rt::Value(2.5));
  EXPECT_EQ(ClientPrefs::getGameplaySetting("songspeed"), rt::Value(1.0));
  EXPECT_EQ(ClientPrefs::getGameplaySetting("custom"), rt::Value("kept"));
  // Nine default modifiers plus "custom" make ten; "scrollspeed" overwrites its default and adds
  // no key.
  EXPECT_EQ(ClientPrefs::data->gameplaySettings->size(), 10);
  // The stored true converts to the number 1.0, and the stored 1 for mute converts to true.
  EXPECT_EQ(vexel::VxG::sound->volume, 1.0);
  EXPECT_TRUE(vexel::VxG::sound->muted);

  store("volume", 1.7);
  store("mute", 0);
  // The first load left the volume at 1.0. Moving it to 0.3 proves that the 1.0 below comes from
  // this load, which caps the stored 1.7.
  vexel::VxG::sound->volume = 0.3;
  ClientPrefs::loadPrefs();
  EXPECT_EQ(vexel::VxG::sound->volume, 1.0);
  EXPECT_FALSE(vexel::VxG::sound->muted);
}

TEST_F(PrefsTest, GameplaySettingFallsBackOnTheDefaultsUnlessAskedOtherwise) {
  EXPECT_EQ(ClientPrefs::getGameplaySetting("songspeed"), rt::Value(1.0));
  EXPECT_TRUE(ClientPrefs::getGameplaySetting("unknown").isNull());
  EXPECT_EQ(ClientPrefs::getGameplaySetting("unknown", 5, true), rt::Value(5));
  EXPECT_TRUE(ClientPrefs::getGameplaySetting("unknown", 5).isNull());
  // Presence of the key decides, not its value: a modifier held as null is returned as null even
  // though a fallback of 5 is offered.
  ClientPrefs::data->gameplaySettings->set("nulled", rt::Value());
  EXPECT_TRUE(ClientPrefs::getGameplaySetting("nulled", 5, true).isNull());
}

TEST_F(PrefsTest, SaveThenLoadGivesEveryFieldAndModifierBack) {
  state.bindSave();
  vxtest::LogCapture log;
  // A plain reference to the record ClientPrefs::data holds now. That record is replaced further
  // down, so d must not be used after that point, and the later checks compare with literals.
  auto& d = *ClientPrefs::data;
  d.downScroll = false;
  d.splashAlpha = 0.25;
  d.noteSkin = "Future";
  d.framerate = 90;
  // The list and map edits are made in place, so the test also covers values nested inside the
  // record and not just its plain fields.
  d.arrowRGB->get(1)->set(0, 0x112233);
  d.gameplaySettings->set("botplay", true);
  d.comboOffset->set(3, -7);
  ClientPrefs::saveSettings();
  EXPECT_TRUE(log.saw("Settings saved!"));
  EXPECT_EQ(saved("gameplaySettings"), rt::Value(d.gameplaySettings));  // stored as it is

  // A new run: the store is read back from its file.
  vexel::util::VxSharedObject::forgetAllForTesting();
  // A fresh record and a fresh save leave the file as the only source of the edited values. The
  // new save has to be bound before loadPrefs can read it.
  ClientPrefs::data = rt::make<SaveVariables>();
  vexel::VxG::save = rt::make<vexel::util::VxSave>();
  state.bindSave();
  ClientPrefs::loadPrefs();
  auto& l = *ClientPrefs::data;
  EXPECT_FALSE(l.downScroll);
  EXPECT_EQ(l.splashAlpha, 0.25);
  EXPECT_EQ(l.noteSkin.text(), "Future");
  EXPECT_EQ(l.framerate, 90);
  EXPECT_EQ(l.arrowRGB->get(1)->get(0), 0x112233);
  EXPECT_EQ(l.gameplaySettings->get("botplay"), rt::Value(true));
  EXPECT_EQ(l.comboOffset->get(3), -7);
}

TEST_F(PrefsTest, AFailedFlushStillSavesTheBindsAndSaysSaved) {
  vxtest::LogCapture log;
  // An unbound default save cannot be flushed.
  ClientPrefs::keyBinds->get("note_left")->set(0, 74);
  ClientPrefs::saveSettings();
  EXPECT_TRUE(log.saw("Settings saved!"));
  vexel::util::VxSharedObject::forgetAllForTesting();
  // Memory is put back to the shipped key, so the 74 expected below can come only from what
  // saveSettings stored: [74,37] is saved, memory returns to [65,37], and the load brings [74,37]
  // back.
  ClientPrefs::keyBinds->get("note_left")->set(0, 65);
  ClientPrefs::loadKeyBinds();
  EXPECT_EQ(listText(ClientPrefs::keyBinds->get("note_left")), "[74,37]");
}

TEST_F(PrefsTest, TheCounterFollowsShowFPSAndAutoPauseIsCopied) {
  state.bindSave();
  store("showFPS", true);
  store("autoPause", false);
  ClientPrefs::loadPrefs();
  ASSERT_TRUE(Main::fpsVar);
  EXPECT_TRUE(Main::fpsVar->visible);
  EXPECT_FALSE(vexel::VxG::autoPause);
  // Without a counter the step is skipped.
  auto counter = Main::fpsVar;
  Main::fpsVar = nullptr;
  EXPECT_NO_THROW(ClientPrefs::loadPrefs());
  Main::fpsVar = counter;
}
