/*
 * Drives a mod's settings page from end to end: a settings.json is written into a mod folder, the
 * page is opened with key presses in the mods menu, and the outcome is read from the live save,
 * from the file on disk and from the alerts raised. openSettings does the writing and opening, so
 * a test that needs earlier saved values has to put them under "modSettings" first. The stored
 * shape is a map of folder names, each holding a map of setting names to values. The cases run
 * from untouched defaults through changed values to broken files and broken saves.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/support/ModsMenuTest.h"
#include "platform/gale/System.h"
#include "runtime/FileSystem.h"
#include "runtime/Map.h"
#include "source/backend/Controls.h"
#include "source/options/ModSettingsSubState.h"
#include "vexel/util/VxSave.h"

namespace {

using options::ModSettingsSubState;
using ValueMap = rt::StringMap<rt::Value>;

// A mod's settings page opened from the mods menu's settings button, as a player does,
// with the alerts of the run collected and the saves read back from disk.
class ModSettingsPage : public gametest::ModsMenuTest {
 protected:
  std::vector<std::pair<std::string, std::string>> alerts;  // message, title
  bool controllerMode_ = false;

  // The controller flag belongs to the shared Controls object, so it is remembered here and put
  // back at the end. It is forced off because the tests expect key-bind rows to show their
  // keyboard half until they switch it themselves.
  void SetUp() override {
    ModsMenuTest::SetUp();
    // The hook captures this fixture, so it must be taken out again before the fixture is
    // destroyed.
    gale::System::setAlertHookForTesting(
        [this](const rt::String& message, const rt::String& title) { alerts.emplace_back(message.text(), title.text()); });
    controllerMode_ = backend::Controls::instance->controllerMode;
    backend::Controls::instance->controllerMode = false;
  }
  // Undoes SetUp in reverse order, with the base last.
  void TearDown() override {
    backend::Controls::instance->controllerMode = controllerMode_;
    gale::System::setAlertHookForTesting(nullptr);
    ModsMenuTest::TearDown();
  }

  // The mod "pack" with this settings file, the menu on it, and the settings button
  // pressed with the keys: right to the icon buttons, on to the fourth, accept.
  rt::Ref<ModSettingsSubState> openSettings(const std::string& settings) {
    // The mod's folder, its settings and its entry in the list are all on disk before the menu
    // opens, so the menu finds them from the start.
    writeMod("pack", R"({"name": "The Pack"})");
    rt::FileSystem::createDirectory("mods/pack/data");
    rt::FileSystem::writeText("mods/pack/data/settings.json", settings);
    writeList("pack|1");
    openMenu();
    for (SDL_Keycode key : {SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT}) press(key);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(menu->getButton(), menu->settingsButton);
    press(SDLK_RETURN);
    // Gives null when the menu no longer has such a page, as after a page that closed itself
    // during its first update. Callers check before they use the result.
    return rt::dynamicCast<ModSettingsSubState>(menu->subState);
  }
  static rt::Value modSettings() { return rt::Reflect::field(vexel::VxG::save->data, "modSettings"); }
  // A "modSettings" that is no map gives a null value here instead of failing, so a test can ask
  // before anything was stored.
  static rt::Value saved(const char* folder) {
    const auto map = modSettings().as<ValueMap>();
    return map ? map->get(folder) : rt::Value();
  }
  // The default save as a new run reads it from disk.
  static rt::Value savedOnDisk(const char* folder) {
    // The shared objects held in memory are dropped first. Otherwise the new save could be handed
    // the live data, and the check would say nothing about the disk.
    vexel::util::VxSharedObject::forgetAllForTesting();
    auto fresh = rt::make<vexel::util::VxSave>();
    fresh->bind("prefs", "Quillhart/Solvenna");
    const auto map = rt::Reflect::field(fresh->data, "modSettings").as<ValueMap>();
    return map ? map->get(folder) : rt::Value();
  }
  static std::string field(const rt::Value& v, const char* name) { return rt::Reflect::field(v, name).toText().text(); }
  // A setting of a mod's value map.
  static rt::Value setting(const rt::Value& values, const char* name) {
    const auto map = values.as<ValueMap>();
    return map ? map->get(name) : rt::Value();
  }
};

// Neither setting is changed, yet both end up in the save: A as the file's true, B as a pair whose
// missing gamepad half is filled with "NONE".
TEST_F(ModSettingsPage, OpenedAndClosedUnchangedItKeepsTheFilesDefaultsUnderTheFolderOnDisk) {
  auto page = openSettings(R"([{"save": "A", "type": "bool", "value": true},
                               {"save": "B", "type": "keybind", "keyboard": "SPACE"}])");
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->_crashed);
  EXPECT_EQ(page->title, rt::String(""));
  // The name comes from the mod's own pack data, "The Pack", not from its folder "pack".
  EXPECT_EQ(page->rpcTitle, rt::String("Mod Settings (The Pack)"));
  ASSERT_EQ(page->optionsArray->length(), 2);
  // The entries give no "name", so the "save" key stands in as the row's label.
  EXPECT_EQ(page->optionsArray->get(0)->name, rt::String("A"));
  EXPECT_EQ(page->optionsArray->get(1)->name, rt::String("B"));
  EXPECT_EQ(page->optionsArray->get(1)->description, rt::String("No description provided."));
  // The row reads the keyboard half of its pair, since controller mode is off.
  EXPECT_EQ(page->optionsArray->get(1)->readValue(), rt::Value("SPACE"));
  EXPECT_DOUBLE_EQ(page->bg->alpha, 0.75);
  EXPECT_TRUE(alerts.empty());

  press(SDLK_ESCAPE);
  frame();
  EXPECT_FALSE(menu->subState) << "back closes the page over the menu";
  // The same checks run on the live save and on the file, so a value that was set but never
  // flushed fails on the second pass.
  for (const rt::Value& pack : {saved("pack"), savedOnDisk("pack")}) {
    EXPECT_EQ(setting(pack, "A"), rt::Value(true));
    const rt::Value bind = setting(pack, "B");
    EXPECT_EQ(field(bind, "keyboard"), "SPACE");
    EXPECT_EQ(field(bind, "gamepad"), "NONE");
  }
}

// The stored values differ from the file's on purpose: A is false against true, B is Q and A
// against SPACE and X. Each reading therefore shows which of the two sources won.
TEST_F(ModSettingsPage, ChangesGoIntoTheSavedMapAndAKeyBindShowsAndWritesTheHalfOfTheDeviceInUse) {
  auto values = rt::make<ValueMap>();
  values->set("A", false);
  values->set("B", rt::Value(rt::record({{"keyboard", "Q"}, {"gamepad", "A"}})));
  values->set("C", "blue");
  auto all = rt::make<ValueMap>();
  all->set("pack", rt::Value(values));
  // Has to happen before the page opens, because the page takes its map from the save at that
  // point.
  rt::Reflect::setField(vexel::VxG::save->data, "modSettings", rt::Value(all));

  auto page = openSettings(R"([{"save": "A", "value": true},
                               {"save": "B", "type": "keybind", "keyboard": "SPACE", "gamepad": "X"},
                               {"save": "C", "type": "string", "options": ["red", "blue"]},
                               {"save": "D", "type": "key", "keyboard": "E"}])");
  ASSERT_TRUE(page);
  // Compares identity, not contents. The checks below look into this map directly and would miss
  // the page's writes if it worked on a copy.
  EXPECT_EQ(page->save, values) << "the very map in the save";
  const auto& rows = *page->optionsArray;
  EXPECT_EQ(rows.get(0)->readValue(), rt::Value(false)) << "the saved value wins over the file's";
  // The stored "blue" is found at index 1 of red, blue.
  EXPECT_EQ(rows.get(2)->curOption, 1);

  frames(6);  // a page takes no change in its first updates
  press(SDLK_RETURN);  // toggles the first row
  EXPECT_EQ(values->get("A"), rt::Value(true));

  // The device is looked up on each read, so switching the mode turns Q into A without reopening
  // the page.
  EXPECT_EQ(rows.get(1)->readValue(), rt::Value("Q"));
  backend::Controls::instance->controllerMode = true;
  EXPECT_EQ(rows.get(1)->readValue(), rt::Value("A"));
  rows.get(1)->writeValue("Y");
  EXPECT_EQ(field(values->get("B"), "gamepad"), "Y");
  // Writing the gamepad half must leave the keyboard half of the same pair alone.
  EXPECT_EQ(field(values->get("B"), "keyboard"), "Q");
  backend::Controls::instance->controllerMode = false;

  // "key" folds to a key bind without the row making pairs of its own.
  ASSERT_TRUE(rows.get(3)->keys && rows.get(3)->defaultKeys);
  EXPECT_EQ(field(rt::Value(rows.get(3)->defaultKeys), "keyboard"), "E");
  // D was not in the saved map before; opening the page added its pair, again with "NONE" for the
  // half the file leaves out.
  EXPECT_EQ(field(values->get("D"), "keyboard"), "E");
  EXPECT_EQ(field(values->get("D"), "gamepad"), "NONE");
}

// Three rows: n with usable limits, m with a scroll and decimals of the wrong type, and k, a key
// bind whose limits are passed over.
TEST_F(ModSettingsPage, TheLimitsAreReadForRowsThatAreNoKeyBindAndOddScrollOrDecimalsKeepTheDefaults) {
  auto page = openSettings(R"([
    {"save": "n", "type": "float", "value": 2, "format": "%v px", "min": 1, "max": 9, "step": 0.5,
     "scroll": 3, "decimals": 2.9},
    {"save": "m", "type": "int", "scroll": "fast", "decimals": [1]},
    {"save": "k", "type": "keybind", "format": "%v!", "min": 4, "scroll": 7, "decimals": 3}])");
  ASSERT_TRUE(page);
  const auto& rows = *page->optionsArray;
  const auto& n = rows.get(0);
  EXPECT_EQ(n->displayFormat, rt::String("%v px"));
  EXPECT_EQ(n->minValue, rt::Value(1));
  EXPECT_EQ(n->maxValue, rt::Value(9));
  EXPECT_EQ(n->changeValue.toFloat(), 0.5);
  EXPECT_DOUBLE_EQ(n->scrollSpeed, 3);
  EXPECT_EQ(n->decimals, 2) << "cut toward zero";
  // A bare option of the same kind supplies the expected values, so the test holds even if the
  // kind's defaults change.
  const auto plain = rt::make<options::Option>("m", "", "m", "int");
  EXPECT_DOUBLE_EQ(rows.get(1)->scrollSpeed, plain->scrollSpeed);
  EXPECT_EQ(rows.get(1)->decimals, plain->decimals);
  const auto bind = rt::make<options::Option>("k", "", "k", "keybind");
  // The file gives k the format "%v!", a minimum of 4, a scroll of 7 and 3 decimals, and none of
  // them reaches the row.
  EXPECT_EQ(rows.get(2)->displayFormat, bind->displayFormat);
  EXPECT_TRUE(rows.get(2)->minValue.isNull());
  EXPECT_DOUBLE_EQ(rows.get(2)->scrollSpeed, bind->scrollSpeed);
  EXPECT_EQ(rows.get(2)->decimals, bind->decimals);
}

// Each file starts with a good entry A of 5 and then breaks. The page raises one alert, keeps what
// it had read so far and goes away without a key press.
TEST_F(ModSettingsPage, ABadEntryAlertsSavesTheRowsBeforeItAndThePageClosesItself) {
  struct Case {
    const char* file;
    const char* message;
  };
  // A null entry and a string row without options both end in the null error; an entry without
  // "save" has a message of its own. In the first file the entry C after the null is not reached
  // either.
  const Case cases[] = {
      {R"([{"save": "A", "value": 5, "type": "int"}, null, {"save": "C"}])", "An error occurred: Null Object Reference"},
      {R"([{"save": "A", "value": 5, "type": "int"}, {"save": "S", "type": "string"}])",
       "An error occurred: Null Object Reference"},
      {R"([{"save": "A", "value": 5, "type": "int"}, {"name": "no save"}])",
       "An error occurred: Missing valid \"save\" value."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The alerts and the save are shared by the cases, so both are emptied before each one.
    alerts.clear();
    rt::Reflect::setField(vexel::VxG::save->data, "modSettings", rt::Value());
    auto page = openSettings(c.file);
    ASSERT_TRUE(page || !menu->subState) << "opened, or already closed by its first update";
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].first, c.message);
    EXPECT_EQ(alerts[0].second, "Mod name: pack");
    frames(2);
    EXPECT_FALSE(menu->subState);
    // Exactly one setting: A was stored, the failing entry and whatever follows it were not.
    EXPECT_EQ(savedOnDisk("pack").as<ValueMap>()->size(), 1);
    EXPECT_EQ(setting(saved("pack"), "A"), rt::Value(5));
    press(SDLK_ESCAPE);  // the menu goes on: back to the list
    EXPECT_TRUE(menu->hoveringOnMods);
  }
}

// The false is stored although the file never mentions a value, and a null type counts the same as
// a missing one.
TEST_F(ModSettingsPage, ASettingWithoutATypeIsABoolSavedFalseAlsoWhenALaterEntryFails) {
  struct Case {
    const char* file;
    bool fails;
  };
  for (const Case& c : {Case{R"([{"save": "A"}])", false}, Case{R"([{"save": "A", "type": null}])", false},
                        Case{R"([{"save": "A"}, null])", true}}) {
    SCOPED_TRACE(c.file);
    alerts.clear();
    rt::Reflect::setField(vexel::VxG::save->data, "modSettings", rt::Value());
    auto page = openSettings(c.file);
    EXPECT_EQ(alerts.size(), c.fails ? 1u : 0u);
    // Only a page that opened in full has a row to look at and needs the back key; the failing one
    // closes by itself.
    if (!c.fails) {
      ASSERT_TRUE(page);
      const auto& row = page->optionsArray->get(0);
      EXPECT_EQ(row->get_type(), rt::String("bool"));
      EXPECT_EQ(row->defaultValue, rt::Value(false));
      press(SDLK_ESCAPE);
    }
    frames(2);
    EXPECT_FALSE(menu->subState);
    EXPECT_EQ(setting(saved("pack"), "A"), rt::Value(false));
    EXPECT_EQ(setting(savedOnDisk("pack"), "A"), rt::Value(false));
    press(SDLK_ESCAPE);
  }
}

// The wrong value may sit at either level, as the whole "modSettings" or as this mod's entry in
// it. Both are reported and neither is overwritten with a new map.
TEST_F(ModSettingsPage, ASavedValueThatIsNoMapIsReportedAndKept) {
  auto underFolder = rt::make<ValueMap>();
  underFolder->set("pack", 5);
  struct Case {
    rt::Value stored;  // the save's "modSettings"
    const char* message;
  };
  const Case cases[] = {
      {rt::Value("not a map"), "An error occurred: the saved \"modSettings\" is not a map"},
      {rt::Value(underFolder), "An error occurred: Null Object Reference"},  // the mod's own value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    alerts.clear();
    rt::Reflect::setField(vexel::VxG::save->data, "modSettings", c.stored);
    // The returned page is not needed, since it closes itself within the frames below.
    openSettings(R"([{"save": "A"}])");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].first, c.message);
    frames(2);
    EXPECT_FALSE(menu->subState);
    EXPECT_EQ(modSettings(), c.stored);
    press(SDLK_ESCAPE);
  }
  // The last case's map is still in the save, so the mod's 5 must be found there and on disk.
  EXPECT_EQ(saved("pack"), rt::Value(5));
  EXPECT_EQ(savedOnDisk("pack"), rt::Value(5));
}

}  // namespace
