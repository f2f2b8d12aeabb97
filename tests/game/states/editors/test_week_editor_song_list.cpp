// The week editor's song-list page opened for real: its rows and icons, the selection
// moved by keys, the background tinted with the selected song's colour (read back as
// pixels), colours copied and pasted through the clipboard, and icon names typed.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "game/support/LabelRoom.h"
#include "game/support/PanelTexts.h"
#include "game/support/WeekEditorTest.h"
#include "platform/gale/TextInput.h"
#include "runtime/Json.h"
#include "source/backend/Paths.h"
#include "source/objects/Alphabet.h"
#include "source/objects/HealthIcon.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "source/states/editors/WeekEditorFreeplayState.h"
#include "vexel/VxG.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

using states::editors::MasterEditorMenu;
using states::editors::WeekEditorFreeplayState;
using states::editors::WeekEditorState;

namespace {

// The tests open the page with openOn first, since the helpers read its rows, record and steppers
// through the page member without checking it for null.
class WeekEditorSongList : public gametest::WeekEditorTest {
 protected:
  rt::Ref<WeekEditorFreeplayState> page;

  // The fixture lets go of its page before the base class tears down, so it does not keep the
  // state alive through that step.
  void TearDown() override {
    page = nullptr;
    WeekEditorTest::TearDown();
  }
  // Without an argument the state gets a null week and the tests find three songs, the first with
  // the icon "dad" and the colour 146,113,253. The frame after entering lets the page update once
  // before anything is read.
  void openOn(rt::Ref<rt::Record> week = nullptr) {
    page = enter(rt::make<WeekEditorFreeplayState>(week));
    frame();
  }
  rt::Ref<objects::Alphabet> row(int i) const {
    return rt::dynamicCast<objects::Alphabet>(page->grpSongs->members->get(i));
  }
  // Reads the colour from the week record, not from the panel, so it shows what an edit really
  // stored. A song is an array of name, icon and colour, hence index 2, and the result is JSON
  // such as "[146,113,253]".
  std::string colourOf(int song) const {
    auto entry = page->weekFile->get("songs").as<rt::DynArray>()->get(song).as<rt::DynArray>();
    return rt::Json::stringify(entry->get(2)).text();
  }
  std::string steppers() const {
    return std::to_string(static_cast<int>(page->bgColorStepperR->value)) + "," +
           std::to_string(static_cast<int>(page->bgColorStepperG->value)) + "," +
           std::to_string(static_cast<int>(page->bgColorStepperB->value));
  }
  // The background's grey (230) tinted with the colour, as drawn.
  static vxtest::Rgba tinted(int r, int g, int b) {
    // Whole-number division: a red of 146 gives 230 * 146 / 255 = 131.
    auto t = [](int c) { return static_cast<uint8_t>(230 * c / 255); };
    return {t(r), t(g), t(b), 255};
  }
  // The frame comes before the drawing so that a colour changed just now reaches the background. A
  // difference of 3 is allowed because the division in tinted drops fractions.
  void expectTint(int r, int g, int b, const char* where) {
    frame();
    show();
    vxtest::expectNear(pixel(20, 20), tinted(r, g, b), 3, where);
  }
};

}  // namespace

TEST_F(WeekEditorSongList, ShowsOneRowAndIconPerSongWithTheFirstSelected) {
  openOn();
  ASSERT_EQ(page->grpSongs->members->length(), 3);
  ASSERT_EQ(page->iconArray->length(), 3);
  EXPECT_EQ(row(0)->text, "Dorovud");
  for (int i = 0; i < 3; i++) {
    EXPECT_DOUBLE_EQ(row(i)->alpha, i == 0 ? 1 : 0.6) << i;
    EXPECT_DOUBLE_EQ(page->iconArray->get(i)->alpha, i == 0 ? 1 : 0.6) << i;
    // targetY is a row's distance from the selection, so it equals the index only while row 0 is
    // selected.
    EXPECT_EQ(row(i)->targetY, i);
    EXPECT_EQ(page->iconArray->get(i)->sprTracker, row(i));
  }
  EXPECT_EQ(page->iconInputText->text, "dad");
  EXPECT_EQ(steppers(), "146,113,253");
  expectTint(146, 113, 253, "the first song's colour");
  EXPECT_EQ(page->UI_box->get_selected_tab_id(), "Freeplay");
}

TEST_F(WeekEditorSongList, UpAndDownWrapAroundAndReloadThePanel) {
  // The two songs differ in icon and colour, so a panel that was not reloaded would show the wrong
  // values. One step up from row 0 must land on row 1, the last.
  openOn(parse(R"({"weekCharacters":[],"weekName":"w","songs":[["A","bf",[10,20,30]],["B","gf",[200,100,0]]]})"));
  press(SDLK_UP);
  EXPECT_EQ(page->curSelected, 1);
  EXPECT_EQ(row(1)->targetY, 0);
  EXPECT_DOUBLE_EQ(row(1)->alpha, 1);
  EXPECT_DOUBLE_EQ(row(0)->alpha, 0.6);
  EXPECT_EQ(page->iconInputText->text, "gf");
  EXPECT_EQ(steppers(), "200,100,0");
  expectTint(200, 100, 0, "the last song after up");
  press(SDLK_DOWN);
  EXPECT_EQ(page->curSelected, 0);
  EXPECT_EQ(steppers(), "10,20,30");
  press(SDLK_DOWN);
  press(SDLK_DOWN);
  EXPECT_EQ(page->curSelected, 0);  // down on the last selects the first
}

// In the first case 300 is held to 255, -20 loses its sign and becomes 20 instead of 0, and a part
// that is no number counts as 0. Parts after the third are ignored.
TEST_F(WeekEditorSongList, PastedColoursAreReadLeniently) {
  struct Case {
    const char* clipboard;
    const char* colour;
  } cases[] = {{"300,-20,x", "[255,20,0]"},
               {"  1,2,3  ", "[1,2,3]"},
               {"4,5,6,7", "[4,5,6]"},
               {"9,9", "[146,113,253]"},  // fewer than three: nothing changes
               {"", "[146,113,253]"}};
  for (const Case& c : cases) {
    // The page is opened anew for each case, so a colour pasted by the case before cannot pass for
    // the untouched one.
    openOn();
    ASSERT_TRUE(gale::Clipboard::setText(c.clipboard));
    clickButton("Paste Color");
    EXPECT_EQ(colourOf(0), c.colour) << c.clipboard;
  }
  // The loop looks only at the record; this last paste checks that the background follows it.
  openOn();
  ASSERT_TRUE(gale::Clipboard::setText("300,-20,x"));
  clickButton("Paste Color");
  expectTint(255, 20, 0, "a pasted colour");
}

TEST_F(WeekEditorSongList, CopyGivesTheTintAndPastingItBackChangesNothing) {
  openOn();
  // A known text goes in first, so a copy button that did nothing would be noticed.
  ASSERT_TRUE(gale::Clipboard::setText("nothing"));
  clickButton("Copy Color");
  EXPECT_EQ(gale::Clipboard::text().value_or("").text(), "146,113,253");
  clickButton("Paste Color");
  EXPECT_EQ(colourOf(0), "[146,113,253]");
}

TEST_F(WeekEditorSongList, SteppersWriteTheSelectedSongsColour) {
  openOn();
  page->bgColorStepperG->set_value(12.5);
  // The change event is handed to the page directly, as the widget would send it. The stored
  // channel is a whole number, 12.5 becoming 13, and the second song keeps its colour although
  // both began with the same one.
  page->getEvent(vexel::addons::ui::VxUINumericStepper::CHANGE_EVENT, rt::Value(page->bgColorStepperG), rt::Value());
  EXPECT_EQ(colourOf(0), "[146,13,253]");
  EXPECT_EQ(colourOf(1), "[146,113,253]");
  expectTint(146, 13, 253, "a stepper's change");

  // Each stepper moves in steps of 20 and holds the colour within a byte.
  for (const auto& stepper : {page->bgColorStepperR, page->bgColorStepperG, page->bgColorStepperB}) {
    EXPECT_DOUBLE_EQ(stepper->stepSize, 20);
    EXPECT_DOUBLE_EQ(stepper->min, 0);
    EXPECT_DOUBLE_EQ(stepper->max, 255);
    EXPECT_EQ(stepper->decimals, 0);
  }
  // Blue goes from 253 to 273 and is held at 255; red goes from 146 to 126. Both clicks must reach
  // the record without a hand-made event.
  click(page->bgColorStepperB->button_plus);
  click(page->bgColorStepperR->button_minus);
  EXPECT_EQ(colourOf(0), "[126,13,255]");
}

TEST_F(WeekEditorSongList, TypedIconNamesChangeTheIconAndStayInTheRecord) {
  openOn();
  press(SDLK_DOWN);
  clear(page->iconInputText);
  typeInto(page->iconInputText, "bf");
  auto songs = page->weekFile->get("songs").as<rt::DynArray>();
  // Only the icon at index 1 of the song's array is replaced; the name and the colour around it
  // stay.
  EXPECT_EQ(rt::Json::stringify(songs->get(1)), R"(["Kessolin","bf",[146,113,253]])");
  EXPECT_EQ(page->iconArray->get(1)->getCharacter(), "bf");
  EXPECT_EQ(page->iconArray->get(0)->getCharacter(), "dad");

  // While the input has focus the page's keys do nothing; ENTER only takes the focus.
  pressToLeave(SDLK_ESCAPE);
  press(SDLK_UP);
  EXPECT_EQ(current<WeekEditorFreeplayState>(), page);
  EXPECT_EQ(page->curSelected, 1);
  // The volume keys are off while the input has focus and come back once ENTER has taken the focus
  // away.
  EXPECT_FALSE(volumeKeysOn());
  press(SDLK_RETURN);
  EXPECT_FALSE(page->iconInputText->hasFocus);
  EXPECT_TRUE(volumeKeysOn());

  switchAtOnce();
  clickButton("Story Mode");
  frame();
  auto first = current<WeekEditorState>();
  ASSERT_TRUE(first);
  // The story page works on the week record of this page, so the icon typed above goes along with
  // it.
  EXPECT_EQ(first->weekFile, page->weekFile);
  pressToLeave(SDLK_ESCAPE);
  EXPECT_TRUE(current<MasterEditorMenu>());
}

TEST_F(WeekEditorSongList, EscapeLeavesForTheEditorsMenuWithItsMusic) {
  openOn();
  pressToLeave(SDLK_ESCAPE);
  EXPECT_TRUE(current<MasterEditorMenu>());
  ASSERT_TRUE(vexel::VxG::sound->music);
  // Comparing with what Paths::music returns for the name shows which track is set; the next check
  // shows that it is running and not merely loaded.
  EXPECT_EQ(vexel::VxG::sound->music->_sound, backend::Paths::music("menuLoop"));
  EXPECT_TRUE(vexel::VxG::sound->music->get_playing());
}

TEST_F(WeekEditorSongList, TheHideCheckBoxWritesHideFreeplay) {
  openOn(parse(R"({"weekCharacters":[],"weekName":"w","hideFreeplay":1,"songs":[]})"));
  // A week without songs: no rows, and the panel's edits change nothing.
  EXPECT_EQ(page->grpSongs->members->length(), 0);
  typeInto(page->iconInputText, "x");
  ASSERT_TRUE(gale::Clipboard::setText("1,2,3"));
  // ENTER takes the focus from the input first, because DOWN would be ignored while it is being
  // typed into. With no songs there is no entry at curSelected, so the typing, the paste and the
  // move must all leave the list and the index alone.
  press(SDLK_RETURN);
  clickButton("Paste Color");
  press(SDLK_DOWN);
  EXPECT_EQ(page->curSelected, 0);
  EXPECT_EQ(rt::Json::stringify(page->weekFile->get("songs")), "[]");

  // The check box is looked up by its type through the members of each tab group; if there were
  // several, the last one found would be used.
  auto box = page->UI_box;
  rt::Ref<vexel::addons::ui::VxUICheckBox> check;
  // The check box starts checked from a non-zero value.
  for (const auto& group : *box->_tab_groups)
    for (const auto& member : *group->get_members())
      if (auto c = rt::dynamicCast<vexel::addons::ui::VxUICheckBox>(member)) check = c;
  ASSERT_TRUE(check);
  EXPECT_TRUE(check->checked);
  click(check);
  // The click writes a boolean, although the record came with the number 1.
  EXPECT_EQ(page->weekFile->get("hideFreeplay"), rt::Value(false));
}

TEST_F(WeekEditorSongList, ANameWiderThan980PixelsIsSqueezed) {
  openOn(parse(R"({"weekCharacters":[],"weekName":"w","songs":[["MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM","bf",[1,1,1]],["Ok","bf",[1,1,1]]]})"));
  // The squeeze is worked out for each row: the long name is scaled to about 980 pixels while the
  // short one in the same list keeps its full scale.
  EXPECT_NEAR(row(0)->get_width(), 980, 1);
  EXPECT_LT(row(0)->scaleX, 1);
  EXPECT_DOUBLE_EQ(row(1)->scaleX, 1);
}

// The panels' labels as their face draws them stop short of the widgets beside them.
TEST_F(WeekEditorSongList, ThePageReadsAsItTellsItsUser) {
  openOn();
  // The texts are compared in the order of the group's members, so moving a widget within the
  // group changes this list too.
  EXPECT_EQ(gametest::panelTexts(page->UI_box->getTabGroup("Freeplay")->get_members()),
            (std::vector<std::string>{"Selected background Color R/G/B:", "Selected icon:", "Copy Color", "Paste Color",
                                      "Hide Week from Freeplay?"}));
}

TEST_F(WeekEditorSongList, EveryPanelLabelKeepsClearOfTheWidgetsBesideIt) {
  // The face is set up before the page opens and lives until the test ends, so the labels are
  // built and measured under it.
  const gametest::WidgetFace face;
  openOn();
  // An empty string means that no label is crowded; otherwise the failure prints what was found.
  EXPECT_EQ(gametest::crowdedLabels(page), "");
}

// A reader tells the words of every text in the widgets' face apart, and each word reads as one.
TEST_F(WeekEditorSongList, EveryTextInTheWidgetsFaceSpacesItsLettersEvenly) {
  const gametest::WidgetFace face;
  openOn();
  gametest::expectEvenSpacing(page);
}
