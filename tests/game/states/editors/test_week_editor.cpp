// The week editor opened for real: the story-menu mock-up drawn and read back (the
// yellow band, the background, the lock), the "Week" and "Other" pages edited by typing
// and clicking, the typing rule that holds the editor's keys, and the songs input's
// mapping onto the record's entries.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/support/LabelRoom.h"
#include "game/support/PanelTexts.h"
#include "game/support/WeekEditorTest.h"
#include "runtime/Json.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/WeekData.h"
#include "source/objects/MenuCharacter.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "source/states/editors/WeekEditorFreeplayState.h"
#include "vexel/VxG.h"

using states::editors::MasterEditorMenu;
using states::editors::WeekEditorFreeplayState;
using states::editors::WeekEditorState;

namespace {

// Fixture that opens the editor inside a running game and keeps a reference to it, so the tests
// can compare its widgets with the record it edits. The helpers below read through that reference,
// so openOn has to come first.
class WeekEditor : public gametest::WeekEditorTest {
 protected:
  rt::Ref<WeekEditorState> editor;

  // The fixture lets go of the editor before the base class tears down, so the state is not held
  // from here while the rest is taken apart.
  void TearDown() override {
    editor = nullptr;
    WeekEditorTest::TearDown();
  }
  // A null week makes the editor start from its default one. One frame is run before returning, so
  // checks see the state after its first update. It may be called again within a test, which
  // replaces the editor held here.
  void openOn(rt::Ref<rt::Record> week = nullptr) {
    editor = enter(rt::make<WeekEditorState>(week));
    frame();
  }
  // The array is looked up in the record on each call, so a check sees the list the record holds
  // at that moment.
  rt::Ref<rt::DynArray> songs() const { return editor->weekFile->get("songs").as<rt::DynArray>(); }
  // As text, the names, icons, colours and their order are compared in one expectation.
  std::string songsJson() const { return rt::Json::stringify(rt::Value(songs())).text(); }
  // Index 0 is the opponent, 1 the middle character and 2 the girlfriend, the same order as the
  // record's weekCharacters.
  rt::Ref<objects::MenuCharacter> character(int i) const {
    return rt::dynamicCast<objects::MenuCharacter>(editor->grpWeekCharacters->members->get(i));
  }
  // Packs red, green and blue into one number and drops alpha: 0x5A, 0x82 and 0xC8 give 0x5A82C8,
  // which can be compared with a colour literal.
  static uint32_t rgb(const vxtest::Rgba& p) {
    return (static_cast<uint32_t>(p.r) << 16) | (static_cast<uint32_t>(p.g) << 8) | p.b;
  }
};

}  // namespace

TEST_F(WeekEditor, OpensOnTheDefaultWeek) {
  openOn();
  EXPECT_EQ(editor->songsInputText->text, "Dorovud, Kessolin, Dor Uroded");
  EXPECT_EQ(editor->opponentInputText->text, "dad");
  EXPECT_EQ(editor->radorurivInputText->text, "bf");
  EXPECT_EQ(editor->girlfriendInputText->text, "gf");
  EXPECT_EQ(editor->backgroundInputText->text, "stage");
  EXPECT_EQ(editor->displayNameInputText->text, "Your New Week");
  EXPECT_EQ(editor->weekNameInputText->text, "Custom Week");
  EXPECT_EQ(editor->weekFileInputText->text, "week1");
  EXPECT_EQ(editor->weekBeforeInputText->text, "prelude");
  EXPECT_EQ(editor->difficultiesInputText->text, "");
  EXPECT_FALSE(editor->hideCheckbox->checked);
  EXPECT_FALSE(editor->lockedCheckbox->checked);
  EXPECT_FALSE(editor->hiddenUntilUnlockCheckbox->checked);
  // The box for hiding until unlock is dimmed to 0.4 while "Week starts Locked" is unchecked,
  // since the default week starts unlocked.
  EXPECT_DOUBLE_EQ(editor->hiddenUntilUnlockCheckbox->alpha, 0.4);
  EXPECT_FALSE(editor->lock->visible);
  // Each name is in capitals and ends its line, so there is a newline after the last song too.
  EXPECT_EQ(editor->txtTracklist->text, "DOROVUD\nKESSOLIN\nDOR URODED\n");
  EXPECT_EQ(editor->txtWeekTitle->text, "YOUR NEW WEEK");
  // The title is right-aligned: its right edge stays 10 pixels from the screen's, so x has to be
  // worked out again whenever the text's width changes.
  EXPECT_DOUBLE_EQ(editor->txtWeekTitle->x + editor->txtWeekTitle->get_width(), vexel::VxG::width - 10);
  EXPECT_EQ(backend::DiscordClient::presence().details, "Week Editor");
  EXPECT_EQ(backend::DiscordClient::presence().state, "Editting: week1");
  EXPECT_TRUE(vexel::VxG::mouse->visible);
  // The panel in the bottom right corner, on its "Week" page.
  EXPECT_DOUBLE_EQ(editor->UI_box->x + editor->UI_box->get_width(), vexel::VxG::width);
  EXPECT_EQ(editor->UI_box->get_selected_tab_id(), "Week");
  // The three characters stand a quarter of the width apart, shifted left by 150. On a screen 1280
  // wide that gives 170, 490 and 810.
  for (int i = 0; i < 3; i++) EXPECT_DOUBLE_EQ(character(i)->x, vexel::VxG::width * 0.25 * (1 + i) - 150) << i;
}

TEST_F(WeekEditor, DrawsTheBandTheBackgroundAndTheTitleImage) {
  openOn();
  // The editor shows the pointer, wherever an earlier test left it: not in these pixels.
  vexel::VxG::mouse->set_visible(false);
  frame();
  show();
  // The week background covers the band; the title image stands centred, the lock hidden.
  EXPECT_EQ(rgb(pixel(20, 300)), 0x5A82C8u);
  EXPECT_TRUE(editor->weekThing->visible);
  EXPECT_FALSE(editor->missingFileText->visible);
  EXPECT_DOUBLE_EQ(editor->weekThing->x, (vexel::VxG::width - editor->weekThing->get_width()) / 2);

  // A background that does not exist leaves the yellow band.
  editor->weekFile->set("weekBackground", "nowhere");
  // The name was written straight into the record, past the input that would normally trigger the
  // reload, so reloadBG is called by hand to pick it up.
  editor->reloadBG();
  frame();
  show();
  EXPECT_FALSE(editor->bgSprite->visible);
  // The same point as before, (20, 300), now shows the band, so the change in colour comes from
  // the background being hidden.
  EXPECT_EQ(rgb(pixel(20, 300)), 0xF9CF51u);
  EXPECT_EQ(rgb(pixel(20, 30)), 0x000000u);  // the black bar above it
}

TEST_F(WeekEditor, TheLockStandsBesideTheTitleImageWhileTheWeekStartsLocked) {
  openOn();
  // The lock's checkboxes live on the other page, so that page is selected and a frame run before
  // any of them is clicked.
  editor->UI_box->set_selected_tab_id("Other");
  frame();
  click(editor->lockedCheckbox);
  EXPECT_TRUE(editor->lockedCheckbox->checked);
  // The checkbox and the member have opposite senses: checked means the week starts locked, which
  // is stored as startUnlocked false.
  EXPECT_EQ(editor->weekFile->get("startUnlocked"), rt::Value(false));
  EXPECT_TRUE(editor->lock->visible);
  EXPECT_DOUBLE_EQ(editor->hiddenUntilUnlockCheckbox->alpha, 1);
  frames(30);
  show();
  // Its place follows the title image's width, and its height the image every frame.
  EXPECT_DOUBLE_EQ(editor->lock->x, editor->weekThing->x + editor->weekThing->get_width() + 10);
  EXPECT_DOUBLE_EQ(editor->lock->y, editor->weekThing->y);
  // The sampled point lies 30 right and 40 down from the lock's corner, within its drawn shape.
  // The end of the test reads the same point again with the lock hidden.
  EXPECT_EQ(rgb(pixel(editor->lock->x + 30, editor->lock->y + 40)), 0x787878u);

  click(editor->hiddenUntilUnlockCheckbox);
  EXPECT_EQ(editor->weekFile->get("hiddenUntilUnlocked"), rt::Value(true));
  // Unlocking again must undo the lock and the dimming, yet leave the hiddenUntilUnlocked value
  // set just before.
  click(editor->lockedCheckbox);
  EXPECT_EQ(editor->weekFile->get("startUnlocked"), rt::Value(true));
  EXPECT_FALSE(editor->lock->visible);
  EXPECT_DOUBLE_EQ(editor->hiddenUntilUnlockCheckbox->alpha, 0.4);
  EXPECT_TRUE(editor->hiddenUntilUnlockCheckbox->checked);  // dimmed, its value kept
  frame();
  show();
  // Reading the pixel as well as the flag shows that the lock has really gone from the picture.
  EXPECT_NE(rgb(pixel(editor->lock->x + 30, editor->lock->y + 40)), 0x787878u);
}

// The text is split at commas and the names trimmed, then each name is matched to the entry at the
// same index, not to an entry with the same name.
TEST_F(WeekEditor, TypingInTheSongsInputMapsNamesOntoEntriesByPosition) {
  openOn();
  // typeInto adds to the end of the text, so this makes a fourth name. No entry exists at that
  // place yet, so it gets the defaults: icon "dad" and colour 146, 113, 253.
  typeInto(editor->songsInputText, ", Extra");
  EXPECT_EQ(songsJson(),
            R"([["Dorovud","dad",[146,113,253]],["Kessolin","dad",[146,113,253]],["Dor Uroded","dad",[146,113,253]],)"
            R"(["Extra","dad",[146,113,253]]])");
  EXPECT_EQ(editor->txtTracklist->text, "DOROVUD\nKESSOLIN\nDOR URODED\nEXTRA\n");

  // Icons and colours stay with their places when names change or the list shortens.
  auto list = songs();
  // Different icons in the first two places make it visible whether an icon follows its name or
  // its position.
  list->get(0).as<rt::DynArray>()->set(1, "bf");
  list->get(1).as<rt::DynArray>()->set(1, "gf");
  editor->songsInputText->set_text("Kessolin, Dorovud");
  // The whole text was replaced in one step, so the change event that typing would cause is sent
  // by hand.
  editor->getEvent(vexel::addons::ui::VxUIInputText::CHANGE_EVENT, rt::Value(editor->songsInputText), rt::Value());
  // Kessolin moves to place 0 and takes the "bf" set there, Dorovud takes "gf" from place 1, and
  // the entries at places 2 and 3 are dropped because the text now has two names.
  EXPECT_EQ(songsJson(), R"([["Kessolin","bf",[146,113,253]],["Dorovud","gf",[146,113,253]]])");

  clear(editor->songsInputText);
  // Empty text still splits into one empty name, so one entry remains and keeps the icon of place
  // 0. The track list then holds a single bare newline.
  EXPECT_EQ(songsJson(), R"([["","bf",[146,113,253]]])");
  EXPECT_EQ(editor->txtTracklist->text, "\n");
}

// An icon counts as a number when its leading part reads as one: " -3x" gives -3 and is reset,
// while "0" gives zero and "bf" gives no number, so both are kept. A null icon is reset as well.
TEST_F(WeekEditor, AnIconThatReadsAsANonZeroNumberIsResetWhenTheSongsChange) {
  struct Case {
    const char* icon;  // JSON
    // A reset replaces the colour along with the icon: [1,2,3] becomes the default 146, 113, 253,
    // and just the typed name survives.
    bool reset;
  } cases[] = {{R"("5")", true},  {R"(" -3x")", true}, {"7", true},   {"null", true},
               {R"("0")", false}, {R"("bf")", false},  {R"("")", false}};
  for (const Case& c : cases) {
    // Each case opens a new editor on a newly parsed record, so no entry carries over from the
    // case before.
    openOn(parse(std::string(R"({"weekCharacters":["dad","bf","gf"],"weekName":"w","songs":[["A",)") + c.icon +
                 R"(,[1,2,3]]]})"));
    editor->songsInputText->set_text("B");
    editor->getEvent(vexel::addons::ui::VxUIInputText::CHANGE_EVENT, rt::Value(editor->songsInputText),
                     rt::Value());
    const std::string kept = std::string(R"([["B",)") + c.icon + R"(,[1,2,3]]])";
    EXPECT_EQ(songsJson(), c.reset ? std::string(R"([["B","dad",[146,113,253]]])") : kept) << c.icon;
  }
}

TEST_F(WeekEditor, EachInputWritesItsMemberAsItIsTyped) {
  openOn();
  typeInto(editor->displayNameInputText, "!");
  EXPECT_EQ(editor->weekFile->get("storyName"), rt::Value("Your New Week!"));
  EXPECT_EQ(editor->txtWeekTitle->text, "YOUR NEW WEEK!");
  typeInto(editor->weekNameInputText, "s ");
  // The input itself holds "Custom Weeks " with its trailing space; the trimming happens on the
  // way into the record.
  EXPECT_EQ(editor->weekFile->get("weekName"), rt::Value("Custom Weeks"));  // trimmed

  // Any character input rewrites all three entries from the three inputs.
  editor->weekFile->get("weekCharacters").as<rt::DynArray>()->set(0, "changed elsewhere");
  // Typing in the third input also puts "dad" back into the first entry, because all three are
  // written from what the inputs show. A value set in the record behind the inputs' back is
  // therefore lost at the next keystroke.
  typeInto(editor->girlfriendInputText, "2");
  EXPECT_EQ(rt::Json::stringify(editor->weekFile->get("weekCharacters")), R"(["dad","bf","gf2"])");
  EXPECT_EQ(character(2)->character, "gf2");

  typeInto(editor->backgroundInputText, "x");
  EXPECT_EQ(editor->weekFile->get("weekBackground"), rt::Value("stagex"));
  // No image is called "stagex", so the background disappears as soon as the letter is typed,
  // without a separate reload.
  EXPECT_FALSE(editor->bgSprite->visible);

  editor->UI_box->set_selected_tab_id("Other");
  frame();
  typeInto(editor->difficultiesInputText, "Easy, Hard");
  EXPECT_EQ(editor->weekFile->get("difficulties"), rt::Value("Easy, Hard"));
  clear(editor->weekBeforeInputText);
  // Clearing an input stores an empty string; the member stays in the record.
  EXPECT_EQ(editor->weekFile->get("weekBefore"), rt::Value(""));
}

// The file name is kept in the static weekFileName, outside the record, so typing it changes the
// title image, the missing-file text and the presence while the record's JSON stays identical.
TEST_F(WeekEditor, TheWeekFileInputNamesTheImageAndThePresenceButNotTheRecord) {
  openOn();
  const std::string before = rt::Json::stringify(rt::Value(editor->weekFile)).text();
  typeInto(editor->weekFileInputText, "x");
  EXPECT_EQ(WeekEditorState::weekFileName, "week1x");
  EXPECT_EQ(backend::DiscordClient::presence().state, "Editting: week1x");
  EXPECT_FALSE(editor->weekThing->visible);
  EXPECT_TRUE(editor->missingFileText->visible);
  EXPECT_EQ(editor->missingFileText->text, "MISSING FILE: images/storymenu/week1x.png");
  EXPECT_EQ(rt::Json::stringify(rt::Value(editor->weekFile)).text(), before);
  // The text's height is checked after a further frame, at 36 below the top of the title image.
  frame();
  EXPECT_DOUBLE_EQ(editor->missingFileText->y, editor->weekThing->y + 36);

  // The input still has the focus, so the backspace turns "week1x" back into "week1", whose image
  // exists.
  typeKey(SDLK_BACKSPACE);
  EXPECT_TRUE(editor->weekThing->visible);
  EXPECT_FALSE(editor->missingFileText->visible);
}

// While an input has the focus, Escape must not leave the editor and the volume keys are off.
// Enter ends both. One input from each of two rows is tried.
TEST_F(WeekEditor, TypingHoldsTheEditorsKeysUntilEnterTakesTheFocus) {
  openOn();
  for (const auto& input : {editor->displayNameInputText, editor->songsInputText}) {
    click(input);
    ASSERT_TRUE(input->hasFocus);
    pressToLeave(SDLK_ESCAPE);
    EXPECT_EQ(current<WeekEditorState>(), editor);
    EXPECT_FALSE(volumeKeysOn());
    press(SDLK_RETURN);
    EXPECT_FALSE(input->hasFocus);
    EXPECT_TRUE(volumeKeysOn());
  }
  // With the focus gone, the same key press now leads to the editors menu.
  pressToLeave(SDLK_ESCAPE);
  EXPECT_TRUE(current<MasterEditorMenu>());
}

// Each direct call breaks one condition: the first two send a different event id, the third a
// sender that is no text input, and the last a text input that does not belong to the editor.
TEST_F(WeekEditor, OnlyTextChangesFromItsInputsReachTheRecord) {
  openOn();
  const std::string before = rt::Json::stringify(rt::Value(editor->weekFile)).text();
  editor->getEvent(vexel::addons::ui::VxUICheckBox::CLICK_EVENT, rt::Value(editor->hideCheckbox), rt::Value());
  editor->getEvent("change_numeric_stepper", rt::Value(editor->songsInputText), rt::Value());
  editor->getEvent(vexel::addons::ui::VxUIInputText::CHANGE_EVENT, rt::Value(editor->hideCheckbox), rt::Value());
  auto stranger = rt::make<vexel::addons::ui::VxUIInputText>(0, 0, 100, "zzz");
  editor->getEvent(vexel::addons::ui::VxUIInputText::CHANGE_EVENT, rt::Value(stranger), rt::Value());
  EXPECT_EQ(rt::Json::stringify(rt::Value(editor->weekFile)).text(), before);
  // A real click on the checkbox does reach the record, so the unchanged JSON above is not due to
  // a box that has no effect.
  click(editor->hideCheckbox);
  EXPECT_EQ(editor->weekFile->get("hideStoryMode"), rt::Value(true));
}

TEST_F(WeekEditor, AWeekWithoutItsOtherMembersShowsThemEmptyAndTypedSongsComeLast) {
  openOn(parse(R"({"weekCharacters":["dad"],"weekName":"Bare"})"));
  EXPECT_EQ(editor->songsInputText->text, "");
  EXPECT_EQ(editor->backgroundInputText->text, "");
  EXPECT_EQ(editor->displayNameInputText->text, "");
  EXPECT_EQ(editor->radorurivInputText->text, "");
  // Without a songs member the track list is empty, unlike the single newline left after clearing
  // the input of a week that has songs.
  EXPECT_EQ(editor->txtTracklist->text, "");
  EXPECT_EQ(editor->txtWeekTitle->text, "");
  EXPECT_FALSE(editor->bgSprite->visible);
  EXPECT_TRUE(editor->lockedCheckbox->checked);  // no startUnlocked: locked
  EXPECT_EQ(character(1)->character, "bf");    // no name: the default character
  typeInto(editor->songsInputText, "One");
  // Opening the week filled in none of the missing members. Typing adds songs alone, after the two
  // that were there, and weekCharacters keeps its one entry.
  EXPECT_EQ(rt::Json::stringify(rt::Value(editor->weekFile)),
            R"({"weekCharacters":["dad"],"weekName":"Bare","songs":[["One","dad",[146,113,253]]]})");
}

TEST_F(WeekEditor, FreeplayHandsTheSameRecordOverAndStoryModeHandsItBack) {
  openOn();
  typeInto(editor->weekFileInputText, "2");
  press(SDLK_RETURN);
  const auto record = editor->weekFile;
  // An event id the editor has no use for, with null values, has to pass without effect.
  editor->getEvent("unused", rt::Value(), rt::Value());
  typeInto(editor->displayNameInputText, "?");
  press(SDLK_RETURN);
  switchAtOnce();
  clickButton("Freeplay");
  frame();
  auto songList = current<WeekEditorFreeplayState>();
  ASSERT_TRUE(songList);
  EXPECT_EQ(songList->weekFile, record);
  // Built on an existing record, the editor leaves weekFileName alone, so the "week12" typed
  // earlier is still shown. The constructor without a record sets it back to "week1".
  auto back = rt::make<WeekEditorState>(songList->weekFile);
  open(back);
  frame();
  EXPECT_EQ(back->weekFile, record);
  EXPECT_EQ(back->weekFileInputText->text, "week12");
  EXPECT_EQ(back->displayNameInputText->text, "Your New Week?");
  // Opened without a record (as the editors menu does), the file name is "week1" again.
  rt::make<WeekEditorState>();
  EXPECT_EQ(WeekEditorState::weekFileName, "week1");
}

// Both states must be found by their full class name and take the week as a constructor argument,
// since they can be created by name at run time.
TEST_F(WeekEditor, BothPagesAreMadeAndReachedByName) {
  auto week = parse(R"({"weekCharacters":["dad","bf","gf"],"weekName":"w","songs":[["A","bf",[1,2,3]]]})");
  for (const char* name : {"states.editors.WeekEditorState", "states.editors.WeekEditorFreeplayState"}) {
    auto cls = rt::Type::resolveClass(name);
    ASSERT_TRUE(cls) << name;
    auto screen = rt::Type::createInstance(cls, std::vector<rt::Value>{rt::Value(week)});
    EXPECT_EQ(rt::Reflect::field(screen, "weekFile"), rt::Value(week)) << name;
  }
  auto cls = rt::Type::resolveClass("states.editors.WeekEditorState");
  EXPECT_EQ(*rt::Reflect::getStatic(*cls, "weekFileName"), rt::Value("week1"));
  // With no dialog in progress, _file has to be known to reflection and read as null through
  // either kind of access. An unknown member would fail at has_value.
  for (rt::Access access : {rt::Access::Plain, rt::Access::Property}) {
    const auto file = rt::Reflect::getStatic(*cls, "_file", access);
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(file->isNull());
  }
  openOn(week);
  rt::Reflect::setField(rt::Value(editor->weekFile), "storyName", rt::Value("By name"));
  // The record is changed and the texts refreshed purely by name, so renaming storyName or
  // updateText breaks this check.
  rt::Reflect::callNamed(rt::Value(editor), "updateText", {});
  EXPECT_EQ(editor->txtWeekTitle->text, "BY NAME");
}

// The lists are compared in order and to the letter, line breaks included, so moving a label
// within its page fails as much as rewording it.
TEST_F(WeekEditor, ThePagesReadAsTheyTellTheirUser) {
  openOn();
  EXPECT_EQ(gametest::panelTexts(editor->UI_box->getTabGroup("Week")->get_members()),
            (std::vector<std::string>{"Songs:", "Characters:", "Background Asset:", "Display Name:",
                                      "Week Name (for Reset Score Menu):", "Week File:", "Hide Week from Story Mode?"}));
  EXPECT_EQ(gametest::panelTexts(editor->UI_box->getTabGroup("Other")->get_members()),
            (std::vector<std::string>{"Week File name of the Week you have\nto finish for Unlocking:", "Difficulties:",
                                      "Default difficulties are \"Easy, Normal, Hard\"\nwithout quotes.",
                                      "Hidden until Unlocked", "Week starts Locked"}));
}

TEST_F(WeekEditor, TypedImageNamesFindModFilesButNothingOutsideTheGameFolder) {
  openOn();
  // One typed name serves both lookups: "mine" becomes menubackgrounds/menu_mine.png for the
  // background and storymenu/mine.png for the title image.
  writeSolidPng("mods/images/menubackgrounds/menu_mine.png", 40, 40, 0xFF00FF00);
  writeSolidPng("mods/images/storymenu/mine.png", 200, 50);
  // The process id keeps the names of test runs going on side by side apart. The file lies one
  // level above the game folder, and the second case tries to reach it by climbing: substr(2)
  // drops the leading "..", and the rest follows a longer chain of them.
  const std::string outside = "../week-editor-outside-" + std::to_string(::getpid());
  writeSolidPng(outside + ".png", 40, 40, 0xFF00FF00);
  struct Case {
    std::string name;
    bool found;
  } cases[] = {{"mine", true}, {"/../../../../.." + outside.substr(2), false}, {"", false}};
  for (const Case& c : cases) {
    editor->weekFile->set("weekBackground", rt::String(c.name));
    editor->reloadBG();
    EXPECT_EQ(editor->bgSprite->visible, c.found) << c.name;
    // Both setters are followed by their reload calls, since the record and the input are changed
    // here without any typing.
    editor->weekFileInputText->set_text(rt::String(c.name));
    editor->reloadWeekThing();
    EXPECT_EQ(editor->weekThing->visible, c.found) << c.name;
    EXPECT_EQ(editor->missingFileText->visible, !c.found) << c.name;
  }
  EXPECT_DOUBLE_EQ(editor->weekThing->get_width(), 200);  // the last image found stays loaded
  // This file lies outside the game folder, so the test removes it itself. The checks above are
  // EXPECTs, which let the test run on to this line after a failure.
  std::remove((outside + ".png").c_str());
}

// The panels' labels as their face draws them stop short of the widgets beside them.
TEST_F(WeekEditor, EveryPanelLabelKeepsClearOfTheWidgetsBesideIt) {
  const gametest::WidgetFace face;
  openOn();
  // The helper's answer is compared with an empty string, so a failure prints the text it
  // returned.
  EXPECT_EQ(gametest::crowdedLabels(editor), "");
}

// A reader tells the words of every text in the widgets' face apart, and each word reads as one.
TEST_F(WeekEditor, EveryTextInTheWidgetsFaceSpacesItsLettersEvenly) {
  const gametest::WidgetFace face;
  openOn();
  gametest::expectEvenSpacing(editor);
}
