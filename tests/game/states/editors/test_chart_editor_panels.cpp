// The chart editor's side panels used as a mod maker uses them: the tab box, and the
// song, section and note panels by real mouse clicks and typing, read back from the
// chart.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/support/ChartEditorTest.h"
#include "runtime/Json.h"
#include "source/backend/ChartData.h"
#include "source/backend/Conductor.h"
#include "source/backend/Difficulty.h"
#include "source/backend/Mods.h"
#include "source/objects/HealthIcon.h"
#include "source/backend/DiscordClient.h"
#include "source/substates/Prompt.h"
#include "vexel/addons/ui/VxInputText.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxButton.h"
#include "vexel/util/VxSave.h"
#include "vexel/support/LogCapture.h"

namespace {

using gametest::ChartEditor;
using states::editors::ChartingState;
using vexel::addons::ui::VxUICheckBox;
using vexel::addons::ui::VxUINumericStepper;
using vexel::addons::ui::VxUITabMenu;
namespace chart = backend::chart;

// The tab is read through reflection: the entry at that index is wrapped in a value and its "name"
// field turned into text. The index has to lie below the box's tab count.
std::string tabName(const rt::Ref<VxUITabMenu>& box, int32_t i) {
  return rt::Reflect::field(rt::Value(box->_tabs->get(i)), "name").toText().text();
}

// The order matters beyond the look of the box: index 5, clicked at the end, is "Song" because the
// names are sorted. A new tab would shift the indices wherever tabs are picked by number.
TEST_F(ChartEditor, TheTabBoxStandsBesideTheGridWithItsSixTabsInNameOrder) {
  open();
  const auto& box = editor->UI_box;
  ASSERT_TRUE(box);
  EXPECT_DOUBLE_EQ(box->x, 660);
  EXPECT_DOUBLE_EQ(box->y, 25);
  EXPECT_DOUBLE_EQ(box->get_width(), 300);
  std::vector<std::string> names;
  for (int32_t i = 0; i < box->get_numTabs(); ++i) names.push_back(tabName(box, i));
  EXPECT_EQ(names, (std::vector<std::string>{"Charting", "Data", "Events", "Note", "Section", "Song"}));
  // A click on a tab shows its page.
  clickOn(box->_tabs->get(5));
  EXPECT_EQ(box->get_selected_tab_id().text(), "Song");
}

// The builders are reached by their string names, so renaming one breaks this test at run time and
// not at compile time. Each is expected to answer null and to leave its result in the box's list
// of pages.
TEST_F(ChartEditor, EachPanelBuilderAnswersByNameWithAPageOfItsTab) {
  open();
  const auto& pages = editor->UI_box->_tab_groups;
  struct Case {
    const char* builder;
    const char* page;
  };
  for (const Case& c : {Case{"addSongUI", "Song"}, Case{"addSectionUI", "Section"}, Case{"addNoteUI", "Note"},
                        Case{"addEventsUI", "Events"}, Case{"addChartingUI", "Charting"}, Case{"addDataUI", "Data"}}) {
    // The page count is taken before each call, since opening the editor and the earlier cases
    // have already added pages. The new page is appended, so it stands at the old count: with 6
    // pages before, it is read at index 6.
    const int32_t before = pages->length();
    EXPECT_TRUE(rt::Reflect::callNamed(rt::Value(editor), c.builder, {}).isNull()) << c.builder;
    // This check has to stop the test, because the next line reads the page at index "before",
    // which exists only if the call added one.
    ASSERT_EQ(pages->length(), before + 1) << c.builder;
    EXPECT_EQ(rt::Reflect::field(rt::Value(pages->get(before)), "name").toText().text(), c.page) << c.builder;
  }
}

// The help lines start 8 pixels under the box as laid out: its height counts from the
// tab row's top, 398 for the 400 asked, and each line is 12 further down.
TEST_F(ChartEditor, TheHelpLinesStandEightPixelsUnderTheTabBox) {
  open();
  const auto& box = editor->UI_box;
  EXPECT_DOUBLE_EQ(box->get_height(), 398);
  std::vector<rt::Ref<vexel::text::VxText>> lines;
  // The help lines have no list of their own here, so they are picked out of the editor's members
  // as the texts whose x equals the box's. Another text placed at exactly that x would be counted
  // too and upset the 25.
  for (const auto& member : *editor->members)
    if (auto text = rt::dynamicCast<vexel::text::VxText>(member); text && text->x == box->x) lines.push_back(text);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0]->text.text(), "W/S or Mouse Wheel - Change Conductor's strum time");
  // The first line stands at 25 + 398 + 8 = 431 and the last, index 24, at 431 + 288 = 719. The 25
  // is the box's own y.
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_DOUBLE_EQ(lines[i]->y, 25 + 398 + 8 + 12.0 * i) << i;
  // Every line a mod maker reads, in order; the blank ones hold two tabs or nothing.
  const std::string help =
      "W/S or Mouse Wheel - Change Conductor's strum time\n\t\t\nA/D - Go to the previous/next section\n\t\t\n"
      "Left/Right - Change Snap\n\t\t\nUp/Down - Change Conductor's Strum Time with Snapping"
      "\nLeft Bracket / Right Bracket - Change Song Playback Rate (SHIFT to go Faster)\n\t\t\n"
      "ALT + Left Bracket / Right Bracket - Reset Song Playback Rate"
      "\nHold Shift to move 4x faster\n\t\t\nHold Control and click on an arrow to select it\n\t\t\n"
      "Z/X - Zoom in/out\n\t\t\n\n\t\t\nEsc - Test your chart inside Chart Editor\n\t\t\n"
      "Enter - Play your chart\n\t\t\nQ/E - Decrease/Increase Note Sustain Length\n\t\t\nSpace - Stop/Resume song";
  std::string shown;
  // The line break goes before each line but the first, so the joined text has 24 breaks for 25
  // lines and no trailing one. Comparing one string also checks the blank lines between the texts.
  for (size_t i = 0; i < lines.size(); ++i) shown += (i ? "\n" : "") + lines[i]->text.text();
  EXPECT_EQ(shown, help);
}

// The song panel's set-up hands the screen a camera locked on the follow point: it keeps up
// with the strum line within the frame, with no easing behind it.
TEST_F(ChartEditor, TheCameraFollowsTheStrumLineWithinTheFrame) {
  open();
  const auto& camera = vexel::VxG::camera;
  // The target has to be the follow point itself, not just a point at the same place, or the
  // scroll comparison below would prove nothing about the following.
  ASSERT_EQ(camera->target, editor->camPos);
  // Both positions are taken before the music moves, so the test compares distances moved and
  // needs no knowledge of where the camera rests.
  const double scrollBefore = camera->scroll->y, pointBefore = editor->camPos->y;
  setMusicTime(1500);
  gametest::step(17);
  ASSERT_GT(editor->camPos->y, pointBefore);
  // After a single 17 ms frame the scroll must have moved as far as the point did. An eased camera
  // would have covered just a part of the distance and would fall outside the 0.01 allowed.
  EXPECT_NEAR(camera->scroll->y - scrollBefore, editor->camPos->y - pointBefore, 0.01);
}

// Forward, a step past index 2 goes to 0, so both 2 and 4 lead to 0. Backward, the index drops by
// one and wraps from 0 to 2, so 4 leads to 3, a tab outside the first three.
TEST_F(ChartEditor, TabCyclesTheFirstThreeTabsEitherWay) {
  open();
  const auto& box = editor->UI_box;
  struct Case {
    int32_t from;
    bool shift;
    int32_t to;
  };
  for (const Case& c : {Case{0, false, 1}, Case{2, false, 0}, Case{4, false, 0}, Case{0, true, 2}, Case{2, true, 1},
                        Case{4, true, 3}}) {
    box->set_selected_tab(c.from);
    // Shift is sent as a separate press and release around the TAB key, so it is held while TAB
    // arrives. It is let go within the same round, or it would still be down for the next case.
    if (c.shift) gametest::keyEvent(SDL_KEYDOWN, SDLK_LSHIFT);
    gametest::pressKey(SDLK_TAB);
    if (c.shift) gametest::keyEvent(SDL_KEYUP, SDLK_LSHIFT);
    gametest::step(17);
    EXPECT_EQ(box->get_selected_tab(), c.to) << "from " << c.from << (c.shift ? " with shift" : "");
  }
}

// ---- the song panel ----

class ChartEditorPanels : public ChartEditor {
 protected:
  using Button = rt::Ref<vexel::ui::VxButton>;
  using DropDown = ChartingState::DropDown;

  // The chosen mod and the list of global mods are static and outlive a test. They are kept here
  // so that a test which changes them leaves the following ones as they were.
  rt::String modBefore;
  rt::Ref<backend::TextList> globalBefore;
  // The base set-up runs first, so the values saved are those it leaves behind, and these are what
  // the tear-down puts back.
  void SetUp() override {
    ChartEditor::SetUp();
    modBefore = backend::Mods::currentModDirectory;
    globalBefore = backend::Mods::globalMods;
  }
  // The mod settings are restored before the base tear-down runs, the reverse of the set-up order.
  void TearDown() override {
    backend::Mods::currentModDirectory = modBefore;
    backend::Mods::globalMods = globalBefore;
    ChartEditor::TearDown();
  }
  // The current mod folder "current" and the one global mod "global".
  static void useCurrentAndGlobalMod() {
    backend::Mods::currentModDirectory = "current";
    // A new list is made instead of pushing onto the old one. The fixture saved a reference to the
    // old list, not a copy of its items, so a push would alter the saved list too and the restore
    // would bring "global" back with it.
    backend::Mods::globalMods = rt::make<backend::TextList>();
    backend::Mods::globalMods->push("global");
  }

  // Shows the tab's page by a click on its tab.
  rt::Ref<vexel::addons::ui::VxTypedUIGroup> showTab(const char* name) {
    const auto& box = editor->UI_box;
    // The tab and its page are both looked up by the same name. The click goes through the mouse,
    // so the page is really shown, and its widgets can be clicked, by the time it is returned.
    clickOn(box->getTab(name));
    EXPECT_EQ(box->get_selected_tab_id().text(), name);
    return box->getTabGroup(name);
  }
  // Collects the page's direct members of type W in the order the page holds them. Members of
  // other types are passed over by the failed cast, and groups inside the page are not searched.
  template <class W>
  static std::vector<rt::Ref<W>> membersOf(const rt::Ref<vexel::addons::ui::VxTypedUIGroup>& page) {
    std::vector<rt::Ref<W>> found;
    for (const auto& member : *page->get_members())
      if (auto w = rt::dynamicCast<W>(member)) found.push_back(w);
    return found;
  }
  // Returns the first button on the page whose text is equal to the given one. The page has to be
  // the tab now shown if the button is to be clicked.
  static Button buttonOn(const rt::Ref<vexel::addons::ui::VxTypedUIGroup>& page, const char* text) {
    for (const Button& b : membersOf<vexel::ui::VxButton>(page))
      if (b->get_text() == rt::String(text)) return b;
    // A fatal ASSERT can only stand in a function returning void, so the missing button is
    // reported as a plain failure, with its text to tell which one was sought, and null is
    // returned.
    ADD_FAILURE() << "no button " << text;
    return nullptr;
  }
  // Works like the button lookup, but compares the text of the box's label, which is an object of
  // its own.
  static rt::Ref<VxUICheckBox> boxOn(const rt::Ref<vexel::addons::ui::VxTypedUIGroup>& page, const char* text) {
    for (const auto& b : membersOf<VxUICheckBox>(page))
      if (b->getLabel()->text == rt::String(text)) return b;
    ADD_FAILURE() << "no check box " << text;
    return nullptr;
  }
  // Opens the list and clicks its item of that index.
  static void pick(const DropDown& dropDown, int32_t index) {
    // The header has to be clicked first, because the items can be hit just while the panel is
    // open. The index counts from 0 in list order, so 2 picks the third item, and the item must
    // lie within the visible part of the screen.
    clickOn(dropDown->header);
    ASSERT_TRUE(dropDown->dropPanel->visible);
    clickOn(dropDown->list->get(index));
  }
  // Reads the texts off the item buttons themselves, so the result is what a user would see,
  // including number prefixes and the blank entry.
  static std::vector<std::string> labels(const DropDown& dropDown) {
    std::vector<std::string> out;
    for (const auto& item : *dropDown->list) out.push_back(item->label->text.text());
    return out;
  }
  // A note is an array of time, lane, sustain length and type, so index 1 is the lane. The lanes
  // come back in stored order, which lets a test see where added notes were put.
  std::vector<double> lanes(int32_t sec) const {
    std::vector<double> out;
    for (const rt::Value& note : *sectionNotes(sec)) out.push_back(chart::at(note, 1).toFloat());
    return out;
  }
  // The list is fetched from the chart at each call, so a test still sees the current events if
  // the editor has put another list in place of the old one. An event is an array of its time and
  // a list of name and two values.
  rt::Ref<rt::DynArray> events() const { return editor->_song->get("events").as<rt::DynArray>(); }
};

TEST_F(ChartEditorPanels, CharacterDropDownsListTheListFilesThenTheFoldersAndSetTheChart) {
  // The list file holds a blank line and "dad" twice: the blank is dropped and the name is kept
  // once. "bf-dead" stays because it comes from a list file, while "pico-dead" below, found as a
  // folder's file, is left out.
  writeFile("mods/data/characterList.txt", "dad\nbf-dead\n\ndad\n");
  writeFile("mods/characters/pico.json", R"({"healthicon": "pico-face"})");
  writeFile("mods/characters/pico-dead.json", "{}");
  writeFile("mods/characters/dad.json", "{}");
  // This makes a directory whose name ends in .json. It must not be taken for a character file, so
  // no "folder" appears in the expected labels.
  writeFile("mods/characters/folder.json/x.json", "{}");
  open();
  showTab("Song");
  // The drop-downs are told apart by their place in this list. Index 2 is the opponent's, as the
  // pick below shows by changing "player2"; adding a drop-down before it would break the lookup.
  const DropDown opponent = editor->blockPressWhileScrolling->get(2);
  EXPECT_EQ(labels(opponent), (std::vector<std::string>{"dad", "bf-dead", "pico"}));
  EXPECT_EQ(opponent->get_selectedLabel(), rt::String("dad"));
  // Index 2 is "pico", whose file names the icon "pico-face". That differs from the character's
  // name, so the icon check below proves the character file was read.
  pick(opponent, 2);
  EXPECT_EQ(editor->_song->get("player2").toText(), rt::String("pico"));
  EXPECT_FALSE(opponent->dropPanel->visible);
  // The icons over the grid take the new opponent's at once.
  EXPECT_TRUE(editor->leftIcon->getCharacter() == "pico-face" || editor->rightIcon->getCharacter() == "pico-face");
}

// The list files go from the shared assets to the current mod; the folders from the mods'
// own to the shared assets and then the global mods. A name is listed at its first place,
// letter case telling names apart.
TEST_F(ChartEditorPanels, TheCharacterListTakesEachSourceInItsOwnOrderAndEachNameOnce) {
  // Three names are planted twice to show that the first place counts: "shared-listed" again in
  // the global list, "bf" again as a file, and "root-file" again in the global folder. "Bf" and
  // "bf" are both kept, as they differ in case.
  writeFile("assets/shared/data/characterList.txt", "shared-listed\nBf\n");
  writeFile("mods/global/data/characterList.txt", "global-listed\nshared-listed\n");
  writeFile("mods/data/characterList.txt", "root-listed\nbf\n");
  writeFile("mods/current/data/characterList.txt", "current-listed\n");
  writeFile("mods/characters/root-file.json", "{}");
  writeFile("mods/characters/bf.json", "{}");
  writeFile("mods/current/characters/current-file.json", "{}");
  writeFile("assets/shared/characters/shared-file.json", "{}");
  writeFile("mods/global/characters/global-file.json", "{}");
  writeFile("mods/global/characters/root-file.json", "{}");
  // The mods have to be set, and the files written, before the editor opens, since the labels are
  // read straight after opening with nothing to refresh them.
  useCurrentAndGlobalMod();
  open();
  EXPECT_EQ(labels(editor->blockPressWhileScrolling->get(0)),
            (std::vector<std::string>{"shared-listed", "Bf", "global-listed", "root-listed", "bf", "current-listed",
                                      "root-file", "current-file", "shared-file", "global-file"}));
}

TEST_F(ChartEditorPanels, TheStageDropDownListsTheListFilesThenTheStageFoldersAndSetsOnlyTheStage) {
  // The blank line is dropped, "mall" is listed once although a stage file repeats it, and
  // "spooky-dead" stays. What is left is "mall", "spooky-dead" and "city", so index 2 below is the
  // one that came from the folder.
  writeFile("mods/data/stageList.txt", "mall\n\nspooky-dead\n");
  writeFile("mods/stages/city.json", "{}");
  writeFile("mods/stages/mall.json", "{}");
  open();
  showTab("Song");
  EXPECT_EQ(labels(editor->stageDropDown), (std::vector<std::string>{"mall", "spooky-dead", "city"}));
  // The opponent is noted before the pick to show that choosing a stage does not write into a
  // character field as well.
  const std::string opponent = editor->_song->get("player2").toText().text();
  pick(editor->stageDropDown, 2);
  EXPECT_EQ(editor->_song->get("stage").toText().text(), "city");
  EXPECT_EQ(editor->_song->get("player2").toText().text(), opponent);
}

// With neither list files nor folders to read, a drop-down still gets one entry, so it is not left
// empty: "bf" for characters and "stage" for stages.
TEST_F(ChartEditorPanels, WithoutCharactersOrStagesTheDropDownsOfferTheDefaults) {
  open();
  EXPECT_EQ(labels(editor->blockPressWhileScrolling->get(0)), (std::vector<std::string>{"bf"}));
  EXPECT_EQ(labels(editor->stageDropDown), (std::vector<std::string>{"stage"}));
}

TEST_F(ChartEditorPanels, TheTitleFieldTakesTheKeysWhileFocusedAndNamesTheSong) {
  open();
  showTab("Song");
  clickOn(editor->UI_songTitle);
  ASSERT_TRUE(editor->UI_songTitle->hasFocus);
  type("dx");  // the section and zoom keys, typed
  EXPECT_EQ(ChartingState::curSec, 0);
  EXPECT_EQ(editor->curZoom, 2);
  // The same two keys that left the section and the zoom alone must have reached the field and,
  // through it, the chart's song name, before ENTER is pressed.
  EXPECT_NE(editor->_song->get("song").toText().text().find("dx"), std::string::npos);
  gametest::pressKey(SDLK_RETURN);
  EXPECT_FALSE(editor->UI_songTitle->hasFocus);
  // The key that was typed as text above moves to the next section once ENTER has released the
  // field, so the block ends with the focus.
  gametest::pressKey(SDLK_d);
  EXPECT_EQ(ChartingState::curSec, 1);
}

TEST_F(ChartEditorPanels, TheTempoStepperSetsTheSongsTempoAndTheSustainStep) {
  open();
  showTab("Song");
  const auto tempo = editor->blockPressWhileTypingOnStepper->get(0);
  ASSERT_EQ(tempo->name, rt::String("song_bpm"));
  EXPECT_DOUBLE_EQ(tempo->value, 120);
  clickOn(tempo->button_plus);
  EXPECT_DOUBLE_EQ(editor->_song->get("bpm").toFloat(), 121);
  EXPECT_DOUBLE_EQ(backend::Conductor::bpm, 121);
  // One click takes the tempo from 120 to 121. A sixteenth then lasts 60000 / 121 / 4 = 123.97 ms,
  // half of it is 61.98, and rounding up gives a sustain step of 62.
  EXPECT_DOUBLE_EQ(editor->stepperSusLength->stepSize, std::ceil(60000.0 / 121 / 4 / 2));
}

// The steppers show the chart's tempo and speed within their ranges; the chart keeps its
// own values until a stepper is used.
TEST_F(ChartEditorPanels, TheSongSteppersClampWhatTheyShowAndTheSpeedStepperWritesTheSpeed) {
  // Both values lie above the steppers' ranges on purpose: 500 is shown as 400 and 25 as 10, while
  // the chart must still hold 500 and 25 after the editor has opened.
  open([](const rt::Ref<rt::Record>& song) {
    song->set("bpm", 500);
    song->set("speed", 25);
  });
  showTab("Song");
  const auto tempo = editor->blockPressWhileTypingOnStepper->get(0), speed = editor->blockPressWhileTypingOnStepper->get(1);
  ASSERT_EQ(speed->name, rt::String("song_speed"));
  EXPECT_EQ(std::vector<double>({tempo->min, tempo->max, tempo->stepSize}), std::vector<double>({1, 400, 1}));
  EXPECT_EQ(tempo->decimals, 3);
  EXPECT_EQ(std::vector<double>({speed->min, speed->max, speed->stepSize}), std::vector<double>({0.1, 10, 0.1}));
  EXPECT_EQ(speed->decimals, 2);
  EXPECT_DOUBLE_EQ(tempo->value, 400);
  EXPECT_DOUBLE_EQ(speed->value, 10);
  EXPECT_DOUBLE_EQ(editor->_song->get("speed").toFloat(), 25);
  EXPECT_DOUBLE_EQ(editor->_song->get("bpm").toFloat(), 500);
  clickOn(speed->button_minus);
  // The click counts from the value shown, not from the chart's: 10 - 0.1 = 9.9, where the stored
  // 25 would have given 24.9. This is the moment the clamped value reaches the chart.
  EXPECT_NEAR(editor->_song->get("speed").toFloat(), 9.9, 1e-9);

  // Without a speed the value reads as 0, which the stepper raises to its minimum of 0.1. The
  // check after it shows that opening the editor does not write the missing field into the chart.
  open([](const rt::Ref<rt::Record>& song) { song->remove("speed"); });
  EXPECT_DOUBLE_EQ(editor->blockPressWhileTypingOnStepper->get(1)->value, 0.1) << "no speed reads as 0";
  EXPECT_FALSE(editor->_song->has("speed"));
}

// The audio is looked for under the name field's text, saved or not.
TEST_F(ChartEditorPanels, ReloadAudioLooksUnderThePathFormOfTheTypedName) {
  open();
  auto page = showTab("Song");
  clickOn(editor->UI_songTitle);
  // The caret is moved to the end first, because backspace deletes to the left of it. The loop
  // then reads the length once and sends one press for each character, leaving the field empty.
  gametest::pressKey(SDLK_END);
  for (int i = editor->UI_songTitle->text.length(); i > 0; --i) gametest::pressKey(SDLK_BACKSPACE);
  type("My Song: Re?mix");
  gametest::pressKey(SDLK_RETURN);
  clickOn(buttonOn(page, "Reload Audio"));
  // The name is put in lower case, the spaces and the colon each become a hyphen and the question
  // mark is dropped. The colon and the space after it therefore give the two hyphens in a row.
  EXPECT_EQ(editor->currentSongName, rt::String("my-song--remix"));
}

// An open list holds off the editor's keys but, not being typed into, leaves the volume keys on.
TEST_F(ChartEditorPanels, AnOpenListStopsTheKeysButNotTheVolumeKeys) {
  open();
  showTab("Song");
  const DropDown list = editor->blockPressWhileScrolling->get(0);
  clickOn(list->header);
  ASSERT_TRUE(list->dropPanel->visible);
  // These keys would go to the next section and change the zoom. Both must do nothing while the
  // list is open, although no text field has the focus.
  gametest::pressKey(SDLK_d);
  gametest::pressKey(SDLK_x);
  EXPECT_EQ(ChartingState::curSec, 0);
  EXPECT_EQ(editor->curZoom, 2);
  // The volume keys are turned off by emptying their list, so a list that still has entries means
  // they work.
  EXPECT_GT(vexel::VxG::sound->volumeUpKeys->length(), 0);
}

TEST_F(ChartEditorPanels, AStepperFieldTakesTheKeysAndTheVolumeKeysWhileFocused) {
  open();
  showTab("Song");
  // The stepper holds its text field as a more general type, so it is cast to reach the focus
  // flag. The check after it catches a stepper built with another kind of field.
  auto field = rt::dynamicCast<vexel::addons::ui::VxInputText>(editor->blockPressWhileTypingOnStepper->get(0)->text_field);
  ASSERT_TRUE(field);
  clickOn(field);
  ASSERT_TRUE(field->hasFocus);
  EXPECT_EQ(vexel::VxG::sound->volumeUpKeys->length(), 0);
  gametest::pressKey(SDLK_d);
  EXPECT_EQ(ChartingState::curSec, 0);
  // ENTER takes the focus from text fields only: the stepper's field keeps it.
  gametest::pressKey(SDLK_RETURN);
  EXPECT_TRUE(field->hasFocus);
  // The focus is taken away in code because ENTER has just been shown not to do it. The section
  // key and the volume keys must both come back after that.
  field->set_hasFocus(false);
  gametest::pressKey(SDLK_d);
  EXPECT_EQ(ChartingState::curSec, 1);
  EXPECT_GT(vexel::VxG::sound->volumeUpKeys->length(), 0);
}

TEST_F(ChartEditorPanels, ClearingNotesAsksFirstUnlessWarningsAreOff) {
  open();
  auto page = showTab("Song");
  clickOn(buttonOn(page, "Clear notes"));
  auto prompt = rt::dynamicCast<substates::Prompt>(editor->subState);
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->theText, rt::String("This action will clear current progress.\n\nProceed?"));
  // The notes must still be there while the question is open, so the clearing hangs on the answer
  // and not on the first click.
  EXPECT_GT(sectionNotes(0)->length(), 0);
  // Takes four settings of each section as JSON text, in section order. Comparing the lists from
  // before and after shows that clearing empties the notes but leaves the sections themselves, and
  // text also makes values of different types comparable.
  const auto settings = [&] {
    std::vector<std::string> out;
    for (const rt::Value& sec : *editor->_song->get("notes").as<rt::DynArray>())
      for (const char* key : {"sectionBeats", "mustHitSection", "bpm", "changeBPM"})
        out.push_back(rt::Json::stringify(rt::Reflect::field(sec, key)).text());
    return out;
  };
  const auto before = settings();
  clickOn(prompt->buttonAccept);
  // The prompt is gone after one more frame, so a step is needed before the editor's substate is
  // read.
  gametest::step(17);
  EXPECT_FALSE(editor->subState);
  const int32_t sections = editor->_song->get("notes").as<rt::DynArray>()->length();
  EXPECT_EQ(sections, 4);
  for (int32_t i = 0; i < sections; ++i) EXPECT_EQ(sectionNotes(i)->length(), 0) << i;
  EXPECT_EQ(settings(), before) << "the sections keep their beats, tempo and flags";
  // Clearing the notes must leave the events alone. They are also needed below, where a cancelled
  // and then an accepted clearing of the events is tried.
  EXPECT_GT(events()->length(), 0);

  // A cancelled prompt leaves the events.
  const int32_t eventCount = events()->length();
  clickOn(buttonOn(page, "Clear events"));
  auto asked = rt::dynamicCast<substates::Prompt>(editor->subState);
  ASSERT_TRUE(asked);
  clickOn(asked->buttonNo);
  gametest::step(17);
  EXPECT_FALSE(editor->subState);
  EXPECT_EQ(events()->length(), eventCount);

  // With warnings off the same button acts at once: no prompt is answered here, and the events are
  // gone after one frame.
  editor->ignoreWarnings = true;
  clickOn(buttonOn(page, "Clear events"));
  gametest::step(17);
  EXPECT_EQ(events()->length(), 0);
}

// The presence shows the song's name with its hyphens as spaces; a prompt closing, before
// or after a test play, leaves the music where it is.
TEST_F(ChartEditorPanels, APromptClosingLeavesTheMusicWhereItIs) {
  open();
  auto page = showTab("Song");
  // The second round goes through a test play first: ESCAPE starts it as a substate and ESCAPE
  // again returns to the editor. The prompt is then opened and cancelled just as in the first
  // round.
  for (bool afterTestPlay : {false, true}) {
    if (afterTestPlay) {
      gametest::pressKey(SDLK_ESCAPE);
      ASSERT_TRUE(editor->subState);
      gametest::pressKey(SDLK_ESCAPE);
      gametest::step(17);
      ASSERT_FALSE(editor->subState);
    }
    // The second round uses 2500 because the test play started from 1500. If closing the prompt
    // sent the music back to where the test play began, the time would read 1500 and the check
    // would fail; with the same time in both rounds it would go unseen.
    const double at = afterTestPlay ? 2500 : 1500;  // the test play began at 1500
    setMusicTime(at);
    gametest::step(17);
    clickOn(buttonOn(page, "Clear events"));
    auto asked = rt::dynamicCast<substates::Prompt>(editor->subState);
    ASSERT_TRUE(asked);
    clickOn(asked->buttonNo);
    gametest::step(17);
    EXPECT_FALSE(editor->subState);
    EXPECT_NEAR(vexel::VxG::sound->music->get_time(), at, 0.5) << afterTestPlay;
  }
  open([](const rt::Ref<rt::Record>& song) { song->set("song", "skyline-nice-one"); });
  EXPECT_EQ(backend::DiscordClient::presence().state.text(), "skyline nice one");
}

// Reload JSON asks first, then opens the song's chart file afresh in a new editor.
TEST_F(ChartEditorPanels, ReloadJsonAsksThenReopensTheChartFromItsFile) {
  open();
  PlayState::storyDifficulty = backend::Difficulty::list->indexOf(backend::Difficulty::defaultDifficulty);
  auto page = showTab("Song");
  // The speed is changed in memory and not saved. It serves as a mark: a reopened chart whose
  // speed is not 7 must have been read from the file and not taken over from the running editor.
  editor->_song->set("speed", 7);
  clickOn(buttonOn(page, "Reload JSON"));
  auto prompt = rt::dynamicCast<substates::Prompt>(editor->subState);
  ASSERT_TRUE(prompt);
  EXPECT_EQ(PlayState::SONG, editor->_song) << "nothing before the answer";
  // The opening transition of the next state is skipped, so the new editor can be looked at after
  // a single frame.
  vexel::addons::transition::VxTransitionableState::skipNextTransIn = true;
  clickOn(prompt->buttonAccept);
  gametest::step(17);
  auto reopened = rt::dynamicCast<ChartingState>(vexel::VxG::get_state());
  ASSERT_TRUE(reopened);
  EXPECT_NE(reopened, editor);
  // The new editor and the play state must share one chart object, or edits made in the editor
  // would not reach the song that is played.
  EXPECT_EQ(reopened->_song, PlayState::SONG);
  EXPECT_EQ(reopened->_song->get("song").toText(), rt::String("Chart Test"));
  EXPECT_NE(reopened->_song->get("speed").toFloat(), 7);
}

TEST_F(ChartEditorPanels, LoadAutosaveWithoutAValidOneKeepsTheChartAndSaysSo) {
  open();
  auto page = showTab("Song");
  const auto song = editor->_song;
  // Three kinds of bad save: nothing stored, text that is not JSON, and JSON whose "song" is a
  // number where a chart is needed. The second has no expected text, as it is enough there that
  // some message is shown.
  struct Case {
    rt::Value stored;
    const char* shown;
  } cases[] = {{rt::Value(), "ERROR WHILE LOADING CHART:\nThere is no autosave to load."},
               {rt::Value("{ not json"), nullptr},
               {rt::Value(R"({"song": 3})"), "ERROR WHILE LOADING CHART:\nThe autosave holds no chart."}};
  for (const Case& c : cases) {
    rt::Reflect::setField(vexel::VxG::save->data, "autosave", c.stored);
    clickOn(buttonOn(page, "Load Autosave"));
    // A failed load must leave both the running editor and the chart object in place, so the same
    // references are compared and not just their contents.
    EXPECT_EQ(vexel::VxG::get_state(), rt::Ref<vexel::VxState>(editor));
    EXPECT_EQ(PlayState::SONG, song);
    ASSERT_TRUE(editor->missingText);
    if (c.shown) {
      EXPECT_EQ(editor->missingText->text, rt::String(c.shown));
    }
  }
}

TEST_F(ChartEditorPanels, LoadAutosaveOpensTheSavedChartInANewEditor) {
  open();
  auto page = showTab("Song");
  editor->autosaveSong();
  // The speed is changed after the autosave was taken, so 7 is missing from the saved copy.
  // Swapping these two lines would save the 7 and make the speed check below fail.
  editor->_song->set("speed", 7);
  vexel::addons::transition::VxTransitionableState::skipNextTransIn = true;
  clickOn(buttonOn(page, "Load Autosave"));
  gametest::step(17);
  auto reopened = rt::dynamicCast<ChartingState>(vexel::VxG::get_state());
  ASSERT_TRUE(reopened);
  EXPECT_NE(reopened, editor);
  EXPECT_NE(PlayState::SONG, editor->_song);
  EXPECT_NE(PlayState::SONG->get("speed").toFloat(), 7);
  EXPECT_EQ(reopened->_song, PlayState::SONG);
}

TEST_F(ChartEditorPanels, LoadEventsReplacesTheEventsOrKeepsThemWhenTheFileIsBroken) {
  open();
  auto page = showTab("Song");
  // The count has to be above zero, or the checks that a missing or broken file keeps the events
  // would pass without proving anything.
  const int32_t before = events()->length();
  ASSERT_GT(before, 0);
  clickOn(buttonOn(page, "Load Events"));  // no events file: nothing happens, nothing is said
  EXPECT_EQ(events()->length(), before);
  EXPECT_FALSE(editor->missingText);
  // The folder is the path form of the song's name, so "Chart Test" becomes "chart-test". The
  // broken file must show a message and leave the events as they are, unlike the missing file,
  // which is passed over in silence.
  writeFile("mods/data/chart-test/events.json", "{ broken");
  clickOn(buttonOn(page, "Load Events"));
  EXPECT_EQ(events()->length(), before);
  ASSERT_TRUE(editor->missingText);
  // The valid file holds one event at 500 ms. A count of exactly 1 afterwards shows that the old
  // events were replaced and not added to.
  writeFile("mods/data/chart-test/events.json", R"({"song": {"events": [[500, [["Hey!", "BF", ""]]]]}})");
  clickOn(buttonOn(page, "Load Events"));
  ASSERT_EQ(events()->length(), 1);
  EXPECT_DOUBLE_EQ(chart::at(events()->get(0), 0).toFloat(), 500);
}

// ---- the section panel ----

TEST_F(ChartEditorPanels, SectionCheckBoxesSetTheShownSectionsFlags) {
  open();
  auto page = showTab("Section");
  // This refers to the section record inside the chart, so the flags written by the clicks below
  // can be read through it without fetching it again.
  const auto sec = editor->_song->get("notes").as<rt::DynArray>()->get(0);
  const bool mustHit = rt::Reflect::field(sec, "mustHitSection").toBool();
  // The box has to start out showing the section's flag. The click then flips it, so the test
  // compares with the opposite of the first value and does not depend on what the chart begins
  // with.
  EXPECT_EQ(editor->check_mustHitSection->checked, mustHit);
  clickOn(boxOn(page, "Must hit section"));
  EXPECT_EQ(rt::Reflect::field(sec, "mustHitSection").toBool(), !mustHit);
  clickOn(boxOn(page, "Alt Animation"));
  EXPECT_TRUE(rt::Reflect::field(sec, "altAnim").toBool());
  // A girlfriend section shows her head on the left at once.
  ASSERT_FALSE(rt::Reflect::field(sec, "gfSection").toBool());
  clickOn(boxOn(page, "GF section"));
  EXPECT_TRUE(rt::Reflect::field(sec, "gfSection").toBool());
  EXPECT_EQ(editor->leftIcon->getCharacter(), rt::String("gf"));
}

// The clipboard holds the section's own notes: what is done to them before the paste
// is pasted too, and pasting adds beside what is there.
TEST_F(ChartEditorPanels, PastingOnTheCopiedSectionDoublesItWithTheNotesAsTheyAreNow) {
  open([](const rt::Ref<rt::Record>& song) {
    auto sections = song->get("notes").as<rt::DynArray>();
    // All sections are emptied first, so the notes counted after the paste can come from nowhere
    // but the one note pushed here.
    for (const rt::Value& s : *sections) rt::Reflect::field(s, "sectionNotes").as<rt::DynArray>()->clear();
    rt::Reflect::field(sections->get(0), "sectionNotes").as<rt::DynArray>()->push(parse(R"([250, 1, 0, "Hey!"])"));
    song->set("events", parse(R"([[0, [["A", "1", "2"]]], [2000, [["B", "", ""]]]])"));
  });
  auto page = showTab("Section");
  clickOn(buttonOn(page, "Copy Section"));
  // The swap comes after the copy and moves the note from lane 1 to lane 5, and the next line sets
  // its length to 500. The paste shows both changes, because the clipboard refers to the same note
  // arrays and did not copy their values.
  clickOn(buttonOn(page, "Swap section"));
  sectionNotes(0)->get(0).as<rt::DynArray>()->set(2, rt::Value(500));
  clickOn(buttonOn(page, "Paste Section"));
  EXPECT_EQ(rt::Json::stringify(rt::Value(sectionNotes(0))).text(), R"([[250,5,500,"Hey!"],[250,5,500,"Hey!"]])");
  // The event at the section's start was copied; the one at the next section's start was not.
  ASSERT_EQ(events()->length(), 3);
  // Pasting onto the copied section moves by 0 ms, so the event at 0 is added again at 0, behind
  // the two that were there. The event at 2000 belongs to the next section and is not doubled.
  EXPECT_EQ(rt::Json::stringify(events()->get(2)).text(), R"([0,[["A","1","2"]]])");
}

TEST_F(ChartEditorPanels, TheVoiceBoxAndTheSectionLengthStepperWriteTheChart) {
  open();
  auto song = showTab("Song");
  const bool voices = editor->_song->get("needsVoices").toBool();
  clickOn(boxOn(song, "Has voice track"));
  EXPECT_EQ(editor->_song->get("needsVoices").toBool(), !voices);
  showTab("Section");
  // The stepper must start at 4 for one click to give the 5 beats checked below.
  ASSERT_DOUBLE_EQ(editor->stepperBeats->value, 4);
  clickOn(editor->stepperBeats->button_plus);
  const auto sec = editor->_song->get("notes").as<rt::DynArray>()->get(0);
  EXPECT_DOUBLE_EQ(rt::Reflect::field(sec, "sectionBeats").toFloat(), 5);
  // The grid is redrawn for the new length at once: 5 beats in 800 pixels make 160 pixels a beat.
  EXPECT_DOUBLE_EQ(editor->gridBG->get_height(), 800);
}

// A mod maker gives a section its own tempo from the panel: the box, then the stepper.
TEST_F(ChartEditorPanels, TheChangeBpmBoxAndTheSectionTempoStepperGiveTheSectionItsOwnTempo) {
  open();
  auto page = showTab("Section");
  const auto sec = editor->_song->get("notes").as<rt::DynArray>()->get(0);
  ASSERT_FALSE(rt::Reflect::field(sec, "changeBPM").toBool());
  const auto beats = editor->stepperBeats, tempo = editor->stepperSectionBPM;
  EXPECT_EQ(std::vector<double>({beats->min, beats->max, beats->stepSize}), std::vector<double>({1, 7, 1}));
  EXPECT_EQ(beats->decimals, 2) << "a section of 3.5 beats can be typed";
  EXPECT_EQ(std::vector<double>({tempo->min, tempo->max, tempo->stepSize}), std::vector<double>({0, 999, 1}));
  EXPECT_EQ(tempo->decimals, 1);
  // The clock's tempo is kept in a variable, so the later checks still compare with the value from
  // before the clicks.
  const double clockTempo = backend::Conductor::bpm;
  EXPECT_DOUBLE_EQ(tempo->value, clockTempo) << "without a change of its own: the clock's tempo";

  // The capture has to exist before the click, as the line is logged while the box is being
  // handled.
  vxtest::LogCapture log;
  clickOn(boxOn(page, "Change BPM"));
  EXPECT_TRUE(rt::Reflect::field(sec, "changeBPM").toBool());
  EXPECT_TRUE(log.saw("changed bpm shit"));
  clickOn(tempo->button_plus);
  EXPECT_DOUBLE_EQ(rt::Reflect::field(sec, "bpm").toFloat(), clockTempo + 1);
  clickOn(boxOn(page, "Change BPM"));
  EXPECT_FALSE(rt::Reflect::field(sec, "changeBPM").toBool());
  // Unticking the box switches the flag off but does not remove the number, so ticking it again
  // would find the section's own tempo still there.
  EXPECT_DOUBLE_EQ(rt::Reflect::field(sec, "bpm").toFloat(), clockTempo + 1) << "the tempo stays, unused";
}

TEST_F(ChartEditorPanels, CopiedSectionsPasteLaterByTheirDistanceWithTheFiltersChosen) {
  open([](const rt::Ref<rt::Record>& song) {
    auto sections = song->get("notes").as<rt::DynArray>();
    for (const rt::Value& s : *sections) rt::Reflect::field(s, "sectionNotes").as<rt::DynArray>()->clear();
    auto first = rt::Reflect::field(sections->get(0), "sectionNotes").as<rt::DynArray>();
    // The fifth entry is not part of a usual note. It is there to show that a paste carries over
    // the whole array and changes just the time.
    first->push(parse(R"([250, 1, 0, "Hey!", "kept"])"));
    song->set("events", parse(R"([[1000, [["A", "1", "2"]]], [2000, [["B", "", ""]]]])"));
  });
  auto page = showTab("Section");
  clickOn(buttonOn(page, "Copy Section"));
  gametest::pressKey(SDLK_d);
  gametest::pressKey(SDLK_d);
  ASSERT_EQ(ChartingState::curSec, 2);
  // Both filter boxes start ticked, so this click turns the events off. Further down the same box
  // is ticked again and "Notes" is unticked, which leaves events only.
  clickOn(boxOn(page, "Events"));  // notes only
  clickOn(buttonOn(page, "Paste Section"));
  ASSERT_EQ(sectionNotes(2)->length(), 1);
  // Section 2 starts two sections of 2000 ms after the copied one, so the note at 250 moves to
  // 4250. The event at 1000 likewise lands on 5000 in the second paste.
  EXPECT_DOUBLE_EQ(chart::at(sectionNotes(2)->get(0), 0).toFloat(), 4250);
  EXPECT_EQ(rt::Json::stringify(sectionNotes(2)->get(0)).text(), R"([4250,1,0,"Hey!","kept"])");
  EXPECT_EQ(events()->length(), 2);
  clickOn(boxOn(page, "Events"));
  clickOn(boxOn(page, "Notes"));  // events only: the one at the next section's start stays out
  clickOn(buttonOn(page, "Paste Section"));
  EXPECT_EQ(sectionNotes(2)->length(), 1);
  ASSERT_EQ(events()->length(), 3);
  EXPECT_DOUBLE_EQ(chart::at(events()->get(2), 0).toFloat(), 5000);
  // Clear with events only keeps the notes.
  clickOn(buttonOn(page, "Clear"));
  EXPECT_EQ(sectionNotes(2)->length(), 1);
  // Clear obeys the same filters as Paste. Section 2 runs from 4000 to 6000, so the pasted event
  // at 5000 goes, while those at 1000 and 2000 lie outside it and stay.
  EXPECT_EQ(events()->length(), 2);
}

// Clear takes the events from the section's start up to, not including, the next one's;
// an event without a time stays, and with an empty clipboard Paste adds nothing.
TEST_F(ChartEditorPanels, ClearTakesTheSectionsEventsFromItsStartToTheNextOnesAndPasteNeedsACopy) {
  open([](const rt::Ref<rt::Record>& song) {
    // Section 1 runs from 2000 to 4000. The events at 2000 and 3999.9 lie inside it, those at 4000
    // and 1999 just outside, and the one whose time is an empty list has no place at all.
    song->set("events", parse(R"([[2000, [["A", "", ""]]], [4000, [["B", "", ""]]], [[], [["N", "", ""]]],
                                  [3999.9, [["C", "", ""]]], [1999, [["D", "", ""]]]])"));
  });
  auto page = showTab("Section");
  editor->changeSection(1);
  // Notes and events are kept as text before the paste, so any addition, removal or reordering
  // would show.
  const std::string notes = rt::Json::stringify(rt::Value(sectionNotes(1))).text();
  const std::string before = rt::Json::stringify(rt::Value(events())).text();
  clickOn(buttonOn(page, "Paste Section"));
  EXPECT_EQ(rt::Json::stringify(rt::Value(sectionNotes(1))).text(), notes);
  EXPECT_EQ(rt::Json::stringify(rt::Value(events())).text(), before);
  clickOn(buttonOn(page, "Clear"));
  EXPECT_EQ(sectionNotes(1)->length(), 0);
  // The events that remain keep their order in the list, which is not sorted by time: 4000 still
  // comes before 1999.
  EXPECT_EQ(rt::Json::stringify(rt::Value(events())).text(), R"([[4000,[["B","",""]]],[[],[["N","",""]]],[1999,[["D","",""]]]])");
}

TEST_F(ChartEditorPanels, SwapMirrorAndDuetMoveTheNotesBetweenLanes) {
  // Swap moves a lane by four, so 1 becomes 5 and 5 becomes 1. Mirror turns each half around by
  // itself: 0 becomes 3, and 4 becomes 7. Duet keeps the eight notes and adds a swapped copy of
  // each behind them, which makes sixteen.
  struct Case {
    const char* button;
    std::vector<double> lanes;
  } cases[] = {{"Swap section", {4, 5, 6, 7, 0, 1, 2, 3}},
               {"Mirror Notes", {3, 2, 1, 0, 7, 6, 5, 4}},
               {"Duet Notes", {0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 0, 1, 2, 3}}};
  for (const Case& c : cases) {
    // The editor is opened afresh for each button, so each case starts from one note in each lane,
    // 0 to 7, in that order. Without this the swapped lanes of one case would feed the next.
    open([](const rt::Ref<rt::Record>& song) {
      auto notes = rt::Reflect::field(song->get("notes").as<rt::DynArray>()->get(0), "sectionNotes").as<rt::DynArray>();
      notes->clear();
      for (int lane = 0; lane < 8; ++lane) notes->push(parse(("[" + std::to_string(100 * lane) + ", " + std::to_string(lane) + ", 0, \"\"]").c_str()));
    });
    clickOn(buttonOn(showTab("Section"), c.button));
    EXPECT_EQ(lanes(0), c.lanes) << c.button;
  }
}

TEST_F(ChartEditorPanels, CopyLastSectionCopiesFromCountSectionsAwayAndNothingOutsideTheChart) {
  open([](const rt::Ref<rt::Record>& song) {
    auto sections = song->get("notes").as<rt::DynArray>();
    for (const rt::Value& s : *sections) rt::Reflect::field(s, "sectionNotes").as<rt::DynArray>()->clear();
    rt::Reflect::field(sections->get(0), "sectionNotes").as<rt::DynArray>()->push(parse(R"([500, 2, 0, ""])"));
    song->set("events", parse(R"([[1000, [["A", "", ""]]]])"));
  });
  auto page = showTab("Section");
  rt::Ref<VxUINumericStepper> count;
  // The count stepper is the one on this page without a name, and that is how it is found. Giving
  // it a name, or adding a second nameless stepper, would break this search.
  for (const auto& s : membersOf<VxUINumericStepper>(page))
    if (s->name.isNull() || s->name.empty()) count = s;
  ASSERT_TRUE(count);
  EXPECT_EQ(std::vector<double>({count->value, count->min, count->max, count->stepSize}),
            std::vector<double>({1, -999, 999, 1}));
  EXPECT_EQ(count->decimals, 0);
  // The stepper has to be in this list for the editor's keys to be held off while a number is
  // typed into it.
  EXPECT_GE(editor->blockPressWhileTypingOnStepper->indexOf(count), 0);
  gametest::pressKey(SDLK_d);
  count->set_value(0);
  clickOn(buttonOn(page, "Copy last section"));  // 0: nothing
  EXPECT_EQ(sectionNotes(1)->length(), 0);
  EXPECT_EQ(events()->length(), 1);
  count->set_value(1);
  clickOn(buttonOn(page, "Copy last section"));  // 1: section 0 into section 1
  ASSERT_EQ(sectionNotes(1)->length(), 1);
  // Section 0 starts at 0 and section 1 at 2000, so the note at 500 arrives at 2500 and the event
  // at 1000 at 3000. The originals stay, which is why there are two events.
  EXPECT_DOUBLE_EQ(chart::at(sectionNotes(1)->get(0), 0).toFloat(), 2500);
  ASSERT_EQ(events()->length(), 2);
  EXPECT_DOUBLE_EQ(chart::at(events()->get(1), 0).toFloat(), 3000);
  // -1 on the last section would copy a section past the end: nothing changes.
  gametest::pressKey(SDLK_d);
  gametest::pressKey(SDLK_d);
  ASSERT_EQ(ChartingState::curSec, 3);
  // Two clicks take the count from 1 through 0 to -1. From section 3 that asks for section 3 + 1 =
  // 4, while the chart's sections end at index 3.
  clickOn(count->button_minus);
  clickOn(count->button_minus);
  ASSERT_DOUBLE_EQ(count->value, -1);
  clickOn(buttonOn(page, "Copy last section"));
  EXPECT_EQ(sectionNotes(3)->length(), 0);
  EXPECT_EQ(events()->length(), 2);
}

// Sections of 4, 3 and 2 beats at 120 bpm start at 0, 2000 and 3500 ms: a copied note
// keeps its place within its section, whichever sections the copy runs between.
TEST_F(ChartEditorPanels, CopyLastSectionMovesNotesByTheDistanceBetweenUnequalSections) {
  struct Case {
    // A positive count copies from that many sections back, a negative one from sections ahead.
    int32_t section, count;
    double note, event;  // in the source section
    // The wanted time is the old one plus the target's start minus the source's. From section 1 to
    // 2 that is 3500 - 2000 = 1500, so 2500 becomes 4000; from section 2 back to 1 it is -1500, so
    // 3750 becomes 2250.
    double wantNote, wantEvent;
  } cases[] = {
      {1, 1, 500, 1000, 2500, 3000},    // 4 beats into 3
      {2, 1, 2500, 2250, 4000, 3750},   // 3 beats into 2
      {2, 2, 500, 1000, 4000, 4500},    // two sections on
      {1, -1, 3750, 4000, 2250, 2500},  // from the section after
  };
  for (const Case& c : cases) {
    // The source lies count sections before the target, and the larger of the two numbers keeps it
    // from falling below 0. Section 2 with count 2 gives 0, and section 1 with count -1 gives 1 +
    // 1 = 2.
    const int32_t source = std::max(c.section, c.count) - c.count;
    open([&](const rt::Ref<rt::Record>& song) {
      auto sections = song->get("notes").as<rt::DynArray>();
      // The fourth section is removed, leaving the three that are given 4, 3 and 2 beats. Their
      // lengths differ, so a copy that multiplied one section's length by the count would land on
      // the wrong time.
      sections->removeAt(3);
      const double beats[] = {4, 3, 2};
      for (int32_t i = 0; i < 3; ++i) {
        rt::Reflect::field(sections->get(i), "sectionNotes").as<rt::DynArray>()->clear();
        rt::Reflect::setField(sections->get(i), "sectionBeats", beats[i]);
      }
      rt::Reflect::field(sections->get(source), "sectionNotes")
          .as<rt::DynArray>()
          ->push(rt::Value(chart::listOf({c.note, 2, 0, ""})));
      song->set("events", rt::Value(chart::listOf({rt::Value(chart::listOf({c.event, parse(R"([["A", "", ""]])")}))})));
    });
    auto page = showTab("Section");
    editor->changeSection(c.section);
    ASSERT_EQ(ChartingState::curSec, c.section);
    for (const auto& s : membersOf<VxUINumericStepper>(page))
      if (s->name.isNull() || s->name.empty()) s->set_value(c.count);
    clickOn(buttonOn(page, "Copy last section"));
    // In all four cases the count is no larger than the section, so the target is the section now
    // shown.
    const int32_t target = std::max(c.section, c.count);
    const auto notes = sectionNotes(target);
    ASSERT_EQ(notes->length(), 1) << c.section << " " << c.count;
    EXPECT_DOUBLE_EQ(chart::at(notes->get(0), 0).toFloat(), c.wantNote) << c.section << " " << c.count;
    // The original event stays first and the moved copy is added behind it, so index 1 is the one
    // to check.
    ASSERT_EQ(events()->length(), 2) << c.section << " " << c.count;
    EXPECT_DOUBLE_EQ(chart::at(events()->get(1), 0).toFloat(), c.wantEvent) << c.section << " " << c.count;
  }
}

// ---- the note panel ----

TEST_F(ChartEditorPanels, NoteTypesAreTheBuiltInsThenEachCustomFileOnce) {
  // "Spin" comes from two files but is listed once, and "Hurt Note" repeats a built-in type and
  // adds nothing. The readme and the .json file are passed over, while "Wave.HX" counts in spite
  // of its capitals. The number before a name is its index in the list; the blank first entry has
  // none.
  writeFile("mods/custom_notetypes/Spin.lua", "");
  writeFile("mods/custom_notetypes/Spin.txt", "");
  writeFile("mods/custom_notetypes/readme.txt", "");
  writeFile("mods/custom_notetypes/notes.json", "");
  writeFile("mods/custom_notetypes/Hurt Note.txt", "");
  writeFile("mods/custom_notetypes/Wave.HX", "");
  open();
  EXPECT_EQ(labels(editor->noteTypeDropDown),
            (std::vector<std::string>{"", "1. Alt Animation", "2. Hey!", "3. Hurt Note", "4. GF Sing", "5. No Animation",
                                      "6. Spin", "7. Wave"}));
}

// The note-type folders go from the shared assets through the global mods and the mods'
// own to the current mod; the file tests ignore letter case, the names keep it.
TEST_F(ChartEditorPanels, NoteTypeFoldersGoFromTheSharedAssetsToTheCurrentMod) {
  writeFile("assets/shared/custom_notetypes/Spin.lua", "");
  writeFile("mods/global/custom_notetypes/Glow.hx", "");
  writeFile("mods/custom_notetypes/README.TXT", "");
  writeFile("mods/custom_notetypes/Root.TXT", "");
  // In lower case this name differs from the built-in "Hurt Note", so it gets an entry of its own.
  // README.TXT is still recognised as a readme and skipped, and the second Spin.lua adds nothing
  // to the first.
  writeFile("mods/custom_notetypes/hurt note.txt", "");
  writeFile("mods/current/custom_notetypes/Spin.lua", "");
  writeFile("mods/current/custom_notetypes/Wave.lua", "");
  useCurrentAndGlobalMod();
  open();
  const auto shown = labels(editor->noteTypeDropDown);
  ASSERT_EQ(shown.size(), 11u);
  // The first six entries are the blank one and the five built-in types, so the custom ones start
  // at index 6 with the number 6.
  EXPECT_EQ(std::vector<std::string>(shown.begin() + 6, shown.end()),
            (std::vector<std::string>{"6. Spin", "7. Glow", "8. Root", "9. hurt note", "10. Wave"}));
}

TEST_F(ChartEditorPanels, TheNotePanelRetypesRetimesAndStretchesTheSelectedNote) {
  open();
  showTab("Note");
  // This is the chart's own array for the note, so what the panel writes to the selected note can
  // be read here directly.
  auto note = sectionNotes(0)->get(0).as<rt::DynArray>();
  editor->curSelectedNote = note;
  // Setting the selection in code does not fill the panel, so it is refreshed by hand. The strum
  // time field is expected to show this note's time further down.
  editor->updateNoteUI();
  pick(editor->noteTypeDropDown, 3);
  // The note stores the plain type name, while the list shows it as "3. Hurt Note". The number
  // must not end up in the chart.
  EXPECT_EQ(note->get(3).toText(), rt::String("Hurt Note"));
  EXPECT_EQ(editor->currentType, 3);

  clickOn(editor->strumTimeInputText);
  ASSERT_TRUE(editor->strumTimeInputText->hasFocus);
  ASSERT_EQ(editor->strumTimeInputText->text, note->get(0).toText());
  gametest::pressKey(SDLK_END);
  for (int i = editor->strumTimeInputText->text.length(); i > 0; --i) gametest::pressKey(SDLK_BACKSPACE);
  // The time is written at each change of the field, so an emptied field gives 0 at once, without
  // waiting for ENTER.
  EXPECT_DOUBLE_EQ(note->get(0).toFloat(), 0);  // no number
  type("1500ms");
  // The number at the front of the text is used and the letters after it are ignored, so "1500ms"
  // reads as 1500.
  EXPECT_DOUBLE_EQ(note->get(0).toFloat(), 1500);
  gametest::pressKey(SDLK_RETURN);

  clickOn(editor->stepperSusLength->button_plus);
  EXPECT_DOUBLE_EQ(note->get(2).toFloat(), editor->stepperSusLength->value);
  EXPECT_GT(note->get(2).toFloat(), 0);
  // Half a step at a time, up to 64 steps.
  const auto sustain = editor->stepperSusLength;
  // At 120 beats a minute a step lasts 125 ms, so one click adds 62.5 ms and the longest sustain
  // is 8000 ms.
  EXPECT_EQ(std::vector<double>({sustain->min, sustain->max, sustain->stepSize}),
            std::vector<double>({0, backend::Conductor::stepCrochet * 64, backend::Conductor::stepCrochet / 2}));
  EXPECT_EQ(sustain->decimals, 0);
  // The stepper is put on its upper limit first. One more click must leave both the stepper and
  // the note there, not half a step beyond.
  sustain->set_value(backend::Conductor::stepCrochet * 64);
  clickOn(sustain->button_plus);
  EXPECT_DOUBLE_EQ(note->get(2).toFloat(), backend::Conductor::stepCrochet * 64);

  // An event selected: the choice is kept for new notes, the event is left alone.
  auto event = events()->get(0).as<rt::DynArray>();
  // The event is kept as text because its second entry is a nested list, which a type name written
  // into it by mistake would change.
  const std::string before = rt::Json::stringify(rt::Value(event)).text();
  editor->curSelectedNote = event;
  pick(editor->noteTypeDropDown, 2);
  EXPECT_EQ(editor->currentType, 2);
  EXPECT_EQ(rt::Json::stringify(rt::Value(event)).text(), before);
}

}  // namespace
