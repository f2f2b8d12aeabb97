// The chart editor's events, charting and data panels used as a mod maker would: tabs,
// buttons, boxes, steppers and fields clicked and typed into by SDL events, the chart,
// the save data and the sounds read back.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "game/support/ChartEditorTest.h"
#include "game/support/LabelRoom.h"
#include "runtime/FileSystem.h"
#include "runtime/StringTools.h"
#include "source/backend/ChartData.h"
#include "source/backend/Mods.h"
#include "vexel/addons/ui/VxSlider.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxButton.h"
#include "vexel/util/VxSave.h"

namespace {

namespace chart = backend::chart;
using namespace vexel::addons::ui;

// Save keys that SetUp and TearDown remove. The charting tests rely on this: with the keys gone,
// opening the editor has to write each of them afresh as false.
constexpr const char* kSwitches[] = {"chart_waveformInst", "chart_waveformVoices", "chart_waveformOppVoices",
                                     "mouseScrollingQuant", "chart_vortex",        "ignoreWarnings",
                                     "chart_playSoundBf",   "chart_playSoundDad",  "chart_metronome",
                                     "chart_noAutoScroll"};

// Fixture for the three panels. A test prepares the save data, the mod folders or the song first,
// then calls open(), then shows a tab and clicks in it. The helpers find widgets by page, type and
// label, so most tests need no coordinates of their own.
class ToolPanels : public gametest::ChartEditor {
 protected:
  // The mod directory and the global mod list are static, so they outlive a test; both are kept
  // here and put back in TearDown.
  rt::String modBefore;
  rt::Ref<backend::TextList> globalBefore;

  // The switches are forgotten before the test body runs, so whatever a test saves before open()
  // is the only saved state the editor finds. The global mod list is replaced by a new one rather
  // than emptied: tests push into it, and the list kept in globalBefore must stay as it was.
  void SetUp() override {
    ChartEditor::SetUp();
    forgetSwitches();
    modBefore = backend::Mods::currentModDirectory;
    globalBefore = backend::Mods::globalMods;
    backend::Mods::globalMods = rt::make<backend::TextList>();
  }
  // Undoes SetUp in the opposite order, with the base fixture's own teardown last. The switches go
  // first because the editor has stored them again during the test.
  void TearDown() override {
    forgetSwitches();
    backend::Mods::currentModDirectory = modBefore;
    backend::Mods::globalMods = globalBefore;
    ChartEditor::TearDown();
  }
  // The live save data, not a snapshot: tests set switches through it before open() and read
  // through it what the editor stored after a click.
  static rt::Ref<rt::Record> saved() { return vexel::VxG::save->data.as<rt::Record>(); }
  static void forgetSwitches() {
    for (const char* key : kSwitches) saved()->remove(key);
  }
  // Brings a page up by a click on its tab. Tests call it before they click or type into a page's
  // widgets; reading members with membersOf needs no visible page.
  void showTab(const char* name) { clickOn(editor->UI_box->getTab(name)); }
  // The box of a check box takes the click (its label too, but labels run long).
  static void toggle(const rt::Ref<VxUICheckBox>& box) { clickOn(box->box); }
  // A page's member of the type whose test holds, in the page's order.
  template <class T>
  std::vector<rt::Ref<T>> membersOf(const char* page, const std::function<bool(const rt::Ref<T>&)>& test = nullptr) {
    // The result keeps the order of the page's group, which tests use as an index. Members of
    // other types fail the cast and are passed over, and an empty test lets through every member
    // of the type.
    std::vector<rt::Ref<T>> found;
    auto group = editor->UI_box->getTabGroup(page);
    for (const auto& member : group->get_members()->items())
      if (auto typed = rt::dynamicCast<T>(member); typed && (!test || test(typed))) found.push_back(typed);
    return found;
  }
  // Finds a button by its exact label, on the Events page first and on the Data page only if that
  // gives nothing: ">" is found at once, "Change Notes" in the second search. If both pages lack
  // the label the result is null. Buttons without a label are skipped before their text is read.
  rt::Ref<vexel::ui::VxButton> button(const char* label) {
    const std::function<bool(const rt::Ref<vexel::ui::VxButton>&)> labelled =
        [&](const rt::Ref<vexel::ui::VxButton>& b) { return b->label && b->label->text == label; };
    auto found = membersOf<vexel::ui::VxButton>("Events", labelled);
    if (found.empty()) found = membersOf<vexel::ui::VxButton>("Data", labelled);
    return found.empty() ? nullptr : found.front();
  }
  // The waveform boxes have no editor field used here, so they are told apart by the start of
  // their label. Page order makes index 0 the instrumental, 1 the main vocals and 2 the opponent's
  // vocals.
  std::vector<rt::Ref<VxUICheckBox>> waveformBoxes() {
    return membersOf<VxUICheckBox>("Charting", std::function<bool(const rt::Ref<VxUICheckBox>&)>(
                                                   [](const rt::Ref<VxUICheckBox>& box) {
                                                     return rt::startsWith(box->getLabel()->text, "Waveform");
                                                   }));
  }
  // An entry of eventStuff is a pair: element 0 is the name, element 1 the description.
  std::vector<std::string> catalogueNames() const {
    std::vector<std::string> names;
    for (const rt::Value& entry : editor->eventStuff->items()) names.push_back(chart::at(entry, 0).toText().text());
    return names;
  }
  // The chart with one event group at 1000 ms of the three events given, nothing else.
  void openWithEventGroup(const char* events) {
    // Takes the events as JSON text, a list of [name, value 1, value 2]. Passing [["Hey!", "BF",
    // ""]] makes the group [1000, [["Hey!", "BF", ""]]]. Every section's notes are emptied in
    // place, so the sections keep their other fields and the group is all there is to draw; the
    // test that removes the group counts on this when it expects no rendered notes.
    open([&](const rt::Ref<rt::Record>& song) {
      for (const rt::Value& s : *song->get("notes").as<rt::DynArray>())
        rt::Reflect::field(s, "sectionNotes").as<rt::DynArray>()->clear();
      auto list = rt::make<rt::DynArray>();
      list->push(rt::Json::parse(("[1000, " + std::string(events) + "]").c_str()));
      song->set("events", list);
    });
  }
  // The event group drawn at 1000 ms (beat 2, world y 320), selected with CONTROL held.
  void selectEventGroup() {
    // The key goes down before the click and up only after it, so the whole click happens with
    // CONTROL held. The last step lets the editor take in the release before the test goes on
    // clicking or typing.
    gametest::keyEvent(SDL_KEYDOWN, SDLK_LCTRL);
    click(20, 330);
    gametest::keyEvent(SDL_KEYUP, SDLK_LCTRL);
    gametest::step(17);
  }
  // The first event group, as [time, list of events]. It needs at least one group in the chart, so
  // it must not be called once a test has removed the last one.
  rt::Ref<rt::DynArray> group() const { return editor->_song->get("events").as<rt::DynArray>()->get(0).as<rt::DynArray>(); }
  // Reads the name from the chart at the editor's current index, not from a widget, so a match
  // proves that the chart itself holds the event that is shown.
  std::string shownName() const {
    return chart::at(chart::at(rt::Value(group()), 1).as<rt::DynArray>()->get(editor->curEventSelected), 0)
        .toText()
        .text();
  }
};

// ---- events ----

TEST_F(ToolPanels, WithoutModFoldersTheDropDownListsTheBuiltInEventsInOrder) {
  open();
  // The count is asserted before the loop, which indexes both the names and the drop-down's items
  // up to 16. The blank first entry is one of the 17.
  ASSERT_EQ(editor->eventStuff->length(), 17);
  const auto names = catalogueNames();
  ASSERT_EQ(editor->eventDropDown->list->length(), 17);
  for (int32_t i = 0; i < 17; ++i) {
    auto item = editor->eventDropDown->list->get(i);
    // An item's name is its position written as text, "0" to "16", while its label carries the
    // event's name.
    EXPECT_EQ(item->name, rt::String(rt::intToText(i)));
    EXPECT_EQ(item->label->text.text(), names[i]);
  }
  EXPECT_EQ(names[1], "Dor Uroded Spotlight");
  // Right after opening the box is empty; it does not yet hold the blank entry's description,
  // "Nothing. Yep, that's right."
  EXPECT_EQ(editor->descText->text, rt::String(""));  // the first entry's name
  EXPECT_EQ(editor->selectedEventText->text, rt::String("Selected Event: None"));
}

// The built-in events as a mod maker reads them in the drop-down and its description box.
TEST_F(ToolPanels, TheBuiltInEventsCarryTheirDescriptionsWordForWord) {
  // Pairs of name and description, compared position by position, so the order counts as much as
  // the words. Line breaks, blank lines and the lone space inside a text are part of what is
  // compared.
  const std::pair<const char*, const char*> catalogue[] = {
      {"",
       "Nothing. Yep, that's right."},
      {"Dor Uroded Spotlight",
       "Used in Dor Uroded,\nValue 1: 0/1 = ON/OFF,\n2 = Target Dad\n3 = Target BF"},
      {"Hey!",
       "Plays the \"Hey!\" animation from Dorovud,\nValue 1: BF = Only Radoruriv, GF = Only Girlfriend,\nSomething else = Both.\nValue 2: Custom animation duration,\nleave it blank for 0.6s"},
      {"Set GF Speed",
       "Sets GF head bopping speed,\nValue 1: 1 = Normal speed,\n2 = 1/2 speed, 4 = 1/4 speed etc.\nUsed on Kessolin during the beatbox parts.\n\nWarning: Value must be integer!"},
      {"Zedezo Zidi",
       "Exclusive to the skyline stage\nValue 1: 0/1/2 = OFF/ON/Reset Gradient\n \nIt is not meant for other stages."},
      {"Clear Crowd",
       "Meant for the highway stage only."},
      {"Add Camera Zoom",
       "Used on RAVA at its hardest part\nValue 1: Camera zoom add (Default: 0.015)\nValue 2: UI zoom add (Default: 0.03)\nLeave the values blank if you want to use Default."},
      {"BG Crowd Expression",
       "Should be used only in \"academy\" Stage!"},
      {"Trigger BG Phantoms",
       "Should be used only in \"academyEvil\" Stage!"},
      {"Play Animation",
       "Plays an animation on a Character,\nonce the animation is completed,\nthe animation changes to Idle\n\nValue 1: Animation to play.\nValue 2: Character (Dad, BF, GF)"},
      {"Camera Follow Pos",
       "Value 1: X\nValue 2: Y\n\nThe camera won't change the follow point\nafter using this, for getting it back\nto normal, leave both values blank."},
      {"Alt Idle Animation",
       "Sets a specified suffix after the idle animation name.\nYou can use this to trigger 'idle-alt' if you set\nValue 2 to -alt\n\nValue 1: Character to set (Dad, BF or GF)\nValue 2: New suffix (Leave it blank to disable)"},
      {"Screen Shake",
       "Value 1: Camera shake\nValue 2: HUD shake\n\nEvery value works as the following example: \"1, 0.05\".\nThe first number (1) is the duration.\nThe second number (0.05) is the intensity."},
      {"Change Character",
       "Value 1: Character to change (Dad, BF, GF)\nValue 2: New character's name"},
      {"Change Scroll Speed",
       "Value 1: Scroll Speed Multiplier (1 is default)\nValue 2: Time it takes to change fully in seconds."},
      {"Set Property",
       "Value 1: Variable name\nValue 2: New value"},
      {"Play Sound",
       "Value 1: Sound file name\nValue 2: Volume (Default: 1), ranges from 0 to 1"}};
  open();
  // Stops the test on a different count, since the loop runs over the editor's entries and would
  // otherwise read past the end of this table.
  ASSERT_EQ(editor->eventStuff->length(), static_cast<int32_t>(std::size(catalogue)));
  for (int32_t i = 0; i < editor->eventStuff->length(); ++i) {
    EXPECT_EQ(chart::at(editor->eventStuff->get(i), 0).toText().text(), catalogue[i].first) << i;
    EXPECT_EQ(chart::at(editor->eventStuff->get(i), 1).toText().text(), catalogue[i].second) << i;
  }
  // Choosing one shows its description.
  showTab("Events");
  // The list has to be opened by its header button before an item can be clicked. Item 16 is the
  // last entry, "Play Sound".
  clickOn(editor->eventDropDown->header->button);
  clickOn(editor->eventDropDown->list->get(16));
  EXPECT_EQ(editor->descText->text.text(), catalogue[16].second);
}

// Each file below stands for one rule of the listing. Both readme.txt and README.txt must exist
// side by side, so this test needs a file system that tells upper from lower case.
TEST_F(ToolPanels, CustomEventFilesJoinTheCatalogueOncePerNameInFolderOrder) {
  writeFile("mods/custom_events/Flash.txt", "from the root");
  writeFile("mods/custom_events/readme.txt", "not an event");
  writeFile("mods/custom_events/README.txt", "names are case-sensitive");
  writeFile("mods/custom_events/notes.lua", "not an event");
  writeFile("mods/custom_events/Shout.TXT", "extension is case-sensitive");
  // A repeated name is dropped only among the custom files; one that matches a built-in event
  // still gets its own entry.
  writeFile("mods/custom_events/Hey!.txt", "a second of that name");
  writeFile("mods/custom_events/Old.txt/inside.txt", "a folder");
  // Listed but unreadable: skipped, the editor opens all the same.
  ASSERT_EQ(symlink("nowhere.txt", "mods/custom_events/Gone.txt"), 0);
  // Second Flash.txt: the root folder is read first, so its text must win over this one.
  writeFile("mods/current/custom_events/Flash.txt", "from the mod");
  // The root's Gone.txt is a link to nothing. A file that can't be read must not use up its name,
  // so this later one is still listed.
  writeFile("mods/current/custom_events/Gone.txt", "readable here");
  writeFile("mods/global/custom_events/Bang.txt", "from a global mod");
  // The global mod "../outside" pushed below would lead from the mods folder to this one. Escape
  // must not turn up among the names.
  writeFile("outside/custom_events/Escape.txt", "outside the mods");
  // The current mod and the global mods are set before open(), because the catalogue is checked as
  // it stands right after opening.
  backend::Mods::currentModDirectory = "current";
  backend::Mods::globalMods->push("../outside");
  backend::Mods::globalMods->push("global");
  open();
  auto names = catalogueNames();
  // Asserted first because the lines below step 17 names into the list and read entry 18.
  ASSERT_EQ(names.size(), 17u + 5u);
  // Folder by folder (the root, the current mod, the global mods), each listing sorted;
  // a file named like a built-in event is listed besides it.
  EXPECT_EQ(std::vector<std::string>(names.begin() + 17, names.end()),
            (std::vector<std::string>{"Flash", "Hey!", "README", "Gone", "Bang"}));
  // Read by position, since a search by name would stop at the built-in "Hey!". The custom entries
  // start at 17 with Flash, which puts this one at 18.
  EXPECT_EQ(chart::at(editor->eventStuff->get(18), 1).toText(), rt::String("a second of that name"));
  // Gives the first entry of that name. The fallback text keeps a missing entry distinct from one
  // whose description is empty.
  auto description = [&](const std::string& name) {
    for (const rt::Value& entry : editor->eventStuff->items())
      if (chart::at(entry, 0).toText().text() == name) return chart::at(entry, 1).toText().text();
    return std::string("(none)");
  };
  EXPECT_EQ(description("Flash"), "from the root");
  EXPECT_EQ(description("Gone"), "readable here");
  EXPECT_EQ(description("Bang"), "from a global mod");
  // The drop-down has to hold the custom events too: 17 built-in and 5 from files.
  EXPECT_EQ(editor->eventDropDown->list->length(), 22);
}

// One long walk in which each step starts from the index the step before left. The caption counts
// from one, curEventSelected from zero, so index 2 of three events reads "3 / 3".
TEST_F(ToolPanels, TheButtonsWalkAddAndRemoveTheSelectedGroupsEvents) {
  openWithEventGroup(R"([["Hey!", "BF", ""], ["Set GF Speed", "2", ""], ["Play Sound", "tick", "0.5"]])");
  showTab("Events");
  selectEventGroup();
  ASSERT_EQ(editor->curSelectedNote, group());
  // Selecting a group shows its last event, not its first, and fills the value fields from it.
  EXPECT_EQ(editor->selectedEventText->text, rt::String("Selected Event: 3 / 3"));
  EXPECT_EQ(editor->value1InputText->text, rt::String("tick"));

  // Walking past either end wraps round: ">" goes from the third event to the first, and "<" below
  // goes back to the third.
  clickOn(button(">"));
  EXPECT_EQ(editor->selectedEventText->text, rt::String("Selected Event: 1 / 3"));
  EXPECT_EQ(editor->eventDropDown->get_selectedLabel(), rt::String("Hey!"));
  EXPECT_EQ(editor->value1InputText->text, rt::String("BF"));
  clickOn(button("<"));
  EXPECT_EQ(editor->selectedEventText->text, rt::String("Selected Event: 3 / 3"));

  // Adding while the first is shown appends an empty fourth and shows the second.
  clickOn(button(">"));
  // The shown index only moves on by one, from 0 to 1; it does not jump to the new event at index
  // 3.
  clickOn(button("+"));
  // Taken once and read again after the later clicks: the buttons change this same list in place,
  // so its length follows them.
  auto events = group()->get(1).as<rt::DynArray>();
  ASSERT_EQ(events->length(), 4);
  EXPECT_EQ(rt::Json::stringify(events->get(3)), rt::String(R"(["","",""])"));
  EXPECT_EQ(editor->selectedEventText->text, rt::String("Selected Event: 2 / 4"));

  // Removing the last shows the new last one.
  clickOn(button("<"));
  // Two steps back from index 1: first to 0, then round the end to 3, the empty event just added.
  clickOn(button("<"));
  ASSERT_EQ(editor->curEventSelected, 3);
  clickOn(button("-"));
  EXPECT_EQ(events->length(), 3);
  // Index 3 no longer exists after the removal, so the selection falls back to 2, which is "Play
  // Sound" again.
  EXPECT_EQ(editor->selectedEventText->text, rt::String("Selected Event: 3 / 3"));
  EXPECT_EQ(shownName(), "Play Sound");

  // Down to one event: removing it takes the group and the selection away.
  clickOn(button("-"));
  // Two removals from the end bring the list from three events to one, leaving "Hey!".
  clickOn(button("-"));
  ASSERT_EQ(events->length(), 1);
  clickOn(button("-"));
  EXPECT_EQ(editor->_song->get("events").as<rt::DynArray>()->length(), 0);
  EXPECT_EQ(editor->curSelectedNote, nullptr);
  EXPECT_EQ(editor->selectedEventText->text, rt::String("Selected Event: None"));
  // Nothing else was in the chart, so an empty grid shows that the group's drawing went away with
  // it.
  EXPECT_EQ(editor->curRenderedNotes->length, 0);
  // Nothing selected: the buttons change nothing.
  clickOn(button("+"));
  // With no selection there is no event list to walk, so the index stays at 0 and the caption at
  // "None".
  clickOn(button(">"));
  EXPECT_EQ(editor->curEventSelected, 0);
  EXPECT_EQ(editor->selectedEventText->text, rt::String("Selected Event: None"));
}

TEST_F(ToolPanels, ChoosingAnEventRenamesTheShownEventAndShowsItsDescription) {
  openWithEventGroup(R"([["Hey!", "BF", ""]])");
  showTab("Events");
  selectEventGroup();
  clickOn(editor->eventDropDown->header->button);
  // Asserted because the item clicked next can be reached only while the panel is open.
  ASSERT_TRUE(editor->eventDropDown->dropPanel->visible);
  clickOn(editor->eventDropDown->list->get(3));  // "Set GF Speed"
  // Only the name of the event changes. Its value 1 is still "BF", which the typing below builds
  // on.
  EXPECT_EQ(shownName(), "Set GF Speed");
  EXPECT_EQ(editor->descText->text, chart::at(editor->eventStuff->get(3), 1).toText());
  // The value fields write the shown event as they are typed in.
  clickOn(editor->value1InputText);
  // Typing adds to the text already in the field, so "BF" becomes "BF4" in the chart, without any
  // confirming key.
  type("4");
  EXPECT_EQ(chart::at(group()->get(1).as<rt::DynArray>()->get(0), 1).toText(), rt::String("BF4"));
  // Return ends the typing in the first field before the second is clicked. The final check makes
  // sure that value 2 did not spill into value 1.
  gametest::pressKey(SDLK_RETURN);
  clickOn(editor->value2InputText);
  type("0.5");
  EXPECT_EQ(chart::at(group()->get(1).as<rt::DynArray>()->get(0), 2).toText(), rt::String("0.5"));
  EXPECT_EQ(chart::at(group()->get(1).as<rt::DynArray>()->get(0), 1).toText(), rt::String("BF4"));
}

TEST_F(ToolPanels, ChoosingAnEventWithANoteSelectedOnlyShowsTheDescription) {
  open();
  editor->curSelectedNote = sectionNotes(0)->getValue(0).as<rt::DynArray>();
  // Kept as JSON text because a reference would show any change on both sides and always compare
  // equal.
  const rt::String before = rt::Json::stringify(rt::Value(editor->curSelectedNote));
  showTab("Events");
  clickOn(editor->eventDropDown->header->button);
  clickOn(editor->eventDropDown->list->get(2));  // "Hey!"
  EXPECT_EQ(editor->descText->text, chart::at(editor->eventStuff->get(2), 1).toText());
  EXPECT_EQ(rt::Json::stringify(rt::Value(editor->curSelectedNote)), before);
}

// ---- charting ----

TEST_F(ToolPanels, WithNoSavedSwitchesEveryBoxStartsClearAndFalseIsWrittenUnderEachKey) {
  open();
  for (const char* key : kSwitches) {
    // The presence of the key is asserted apart from its value: a missing key must not pass for a
    // stored false.
    ASSERT_TRUE(saved()->has(key)) << key;
    EXPECT_FALSE(saved()->get(key).toBool()) << key;
  }
  for (const auto& box : membersOf<VxUICheckBox>("Charting")) EXPECT_FALSE(box->checked) << box->getLabel()->text.text();
  // Ten boxes belong to the keys in kSwitches, and the other three are the mute boxes, which have
  // no key there.
  EXPECT_EQ(membersOf<VxUICheckBox>("Charting").size(), 13u);
  // The metronome takes its tempo from the song, and the instrumental stepper takes its value from
  // the volume the music already has.
  EXPECT_DOUBLE_EQ(editor->metronomeStepper->value, chart::field(editor->_song, "bpm").toFloat());
  EXPECT_DOUBLE_EQ(editor->instVolume->value, vexel::VxG::sound->music->get_volume());
  for (const auto& stepper : {editor->metronomeStepper, editor->metronomeOffsetStepper, editor->instVolume,
                               editor->voicesVolume, editor->voicesOppVolume})
    EXPECT_GE(editor->blockPressWhileTypingOnStepper->indexOf(stepper), 0);
  EXPECT_DOUBLE_EQ(editor->metronomeOffsetStepper->value, 0);
  struct Range {
    ChartingState::Stepper stepper;
    double step, min, max;
  };
  // Steppers with the step, minimum and maximum each must have. All of them show one decimal, even
  // those that move by 5 or 25.
  for (const Range& r : {Range{editor->metronomeStepper, 5, 1, 1500}, Range{editor->metronomeOffsetStepper, 25, 0, 1000},
                         Range{editor->instVolume, 0.1, 0, 1}, Range{editor->voicesVolume, 0.1, 0, 1},
                         Range{editor->voicesOppVolume, 0.1, 0, 1}}) {
    // Compared as one list, so that a failure prints all three numbers together with the stepper's
    // name.
    EXPECT_EQ(std::vector<double>({r.stepper->stepSize, r.stepper->min, r.stepper->max}),
              std::vector<double>({r.step, r.min, r.max}))
        << r.stepper->name.text();
    EXPECT_EQ(r.stepper->decimals, 1) << r.stepper->name.text();
  }
}

// The page's members in the order it adds them (later ones drawn over earlier ones), each
// where it stands on the page, with its label, caption or stepper name.
TEST_F(ToolPanels, TheChartingPageAddsItsWidgetsInOrderWhereTheyStand) {
  open();
  auto page = editor->UI_box->getTabGroup("Charting");
  struct Member {
    double x, y;
    const char* text;
  };
  // Positions are relative to the page, and the order is the order of adding. Text is a box's
  // label or a caption's text; a stepper gives "stepper" plus its name if it has one, and the rate
  // slider gives "slider". The 24 entries are 5 captions, 5 steppers, 13 boxes and the slider, so
  // a new widget needs a row at its place.
  const Member expected[] = {
      {120, 120, "slider"},  {15, 40, "BPM:"},         {115, 40, "Offset (ms):"},
      {15, 235, "Inst Volume"}, {115, 235, "Main Vocals"}, {215, 235, "Opp. Vocals"},
      {10, 15, "Metronome Enabled"}, {130, 15, "Disable Autoscroll (Not Recommended)"},
      {15, 55, "stepper"}, {115, 55, "stepper"},
      {10, 90, "Waveform\n(Instrumental)"}, {110, 90, "Waveform\n(Main Vocals)"},
      {210, 90, "Waveform\n(Opp. Vocals)"}, {15, 250, "stepper inst_volume"},
      {115, 250, "stepper voices_volume"}, {215, 250, "stepper voices_opp_volume"},
      {10, 280, "Mute Instrumental (in editor)"}, {10, 310, "Mute Main Vocals (in editor)"},
      {130, 310, "Mute Opp. Vocals (in editor)"}, {10, 160, "Vortex Editor (BETA)"},
      {10, 190, "Mouse Scrolling Quantization"}, {10, 120, "Ignore Progress Warnings"},
      {10, 340, "Play Sound (Radoruriv notes)"}, {130, 340, "Play Sound (Opponent notes)"},
  };
  const auto members = page->get_members()->items();
  // Makes sure that every member has a row before the loop uses one index for both lists.
  ASSERT_EQ(members.size(), std::size(expected));
  for (size_t i = 0; i < members.size(); ++i) {
    auto sprite = rt::dynamicCast<vexel::VxSprite>(members[i]);
    ASSERT_TRUE(sprite) << i;
    // Stays empty for a member of no known kind. No row has an empty text, so such a member fails
    // the comparison.
    std::string text;
    if (auto box = rt::dynamicCast<VxUICheckBox>(sprite)) text = box->getLabel()->text.text();
    else if (auto caption = rt::dynamicCast<vexel::text::VxText>(sprite)) text = caption->text.text();
    else if (auto stepper = rt::dynamicCast<VxUINumericStepper>(sprite))
      text = stepper->name.isNull() ? "stepper" : "stepper " + stepper->name.text();
    else if (sprite == editor->sliderRate) text = "slider";
    EXPECT_EQ(text, expected[i].text) << i;
    // Both coordinates are compared exactly, after the page's own position is taken off.
    EXPECT_EQ(std::make_pair(sprite->x - page->x, sprite->y - page->y), std::make_pair(expected[i].x, expected[i].y))
        << expected[i].text;
  }
  auto slider = editor->sliderRate;
  // The variable the slider is bound to by name, so renaming playbackSpeed in the editor means
  // changing this text as well.
  EXPECT_EQ(slider->varString, rt::String("playbackSpeed"));
  EXPECT_EQ(std::vector<double>({slider->minValue, slider->maxValue, double(slider->_width), double(slider->_thickness)}),
            std::vector<double>({0.5, 3, 150, 5}));
  EXPECT_EQ(static_cast<uint32_t>(slider->_color), 0xFFFFFFFFu);
  EXPECT_EQ(static_cast<uint32_t>(slider->_handleColor), 0xFF000000u);
}

TEST_F(ToolPanels, OneWaveformSourceAtMostStartsCheckedAndAClickKeepsItSo) {
  struct Case {
    bool inst, voices, opp;
    std::vector<bool> shown;
  };
  for (const Case& c : std::vector<Case>{{true, true, false, {true, false, false}},
                                         {true, false, true, {true, false, true}},
                                         {false, true, true, {false, true, false}}}) {
    // The keys must be stored before open(), since the boxes take their first state from the save
    // data. Each case sets all three, so nothing carries over from the case before.
    saved()->set("chart_waveformInst", c.inst);
    saved()->set("chart_waveformVoices", c.voices);
    saved()->set("chart_waveformOppVoices", c.opp);
    open();
    auto boxes = waveformBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(boxes[i]->checked, c.shown[i]) << c.inst << c.voices << c.opp << i;
  }
  // Starts from the instrumental alone, so the click below has one box to clear and one to check.
  saved()->set("chart_waveformInst", true);
  saved()->set("chart_waveformVoices", false);
  saved()->set("chart_waveformOppVoices", false);
  open();
  showTab("Charting");
  // Looked up again, since the boxes used in the loop belong to earlier openings of the editor.
  auto boxes = waveformBoxes();
  toggle(boxes[1]);
  EXPECT_FALSE(boxes[0]->checked);
  EXPECT_TRUE(boxes[1]->checked);
  // The boxes and the save data are checked separately, because a click has to change both.
  EXPECT_FALSE(saved()->get("chart_waveformInst").toBool());
  EXPECT_TRUE(saved()->get("chart_waveformVoices").toBool());
  EXPECT_FALSE(saved()->get("chart_waveformOppVoices").toBool());
  // Clicking the checked one switches the waveform off.
  toggle(boxes[1]);
  for (const char* key : {"chart_waveformInst", "chart_waveformVoices", "chart_waveformOppVoices"})
    EXPECT_FALSE(saved()->get(key).toBool()) << key;
}

TEST_F(ToolPanels, SwitchBoxesStoreTheirStateAndActOnTheEditor) {
  // One switch is saved as on to show that opening restores both the box and the editor's own
  // flag, and that a click clears both again.
  saved()->set("mouseScrollingQuant", true);
  open();
  EXPECT_TRUE(editor->mouseScrollingQuant->checked);
  EXPECT_TRUE(editor->mouseQuant);
  showTab("Charting");
  toggle(editor->mouseScrollingQuant);
  EXPECT_FALSE(editor->mouseQuant);
  EXPECT_FALSE(saved()->get("mouseScrollingQuant").toBool());

  toggle(editor->check_vortex);
  // Checking the vortex box has three effects that must go together: the static flag, the saved
  // key and the visible strum line.
  EXPECT_TRUE(ChartingState::vortex);
  EXPECT_TRUE(saved()->get("chart_vortex").toBool());
  EXPECT_TRUE(editor->strumLineNotes->visible);
  toggle(editor->check_warnings);
  EXPECT_TRUE(editor->ignoreWarnings);
  EXPECT_TRUE(saved()->get("ignoreWarnings").toBool());
  for (const auto& [box, key] : std::vector<std::pair<rt::Ref<VxUICheckBox>, const char*>>{
           {editor->playSoundBf, "chart_playSoundBf"},
           {editor->playSoundDad, "chart_playSoundDad"},
           {editor->metronome, "chart_metronome"},
           {editor->disableAutoScrolling, "chart_noAutoScroll"}}) {
    // SetUp removed these keys, so each of the four boxes starts clear and a single click has to
    // leave it checked.
    toggle(box);
    EXPECT_TRUE(box->checked) << key;
    EXPECT_TRUE(saved()->get(key).toBool()) << key;
  }
}

TEST_F(ToolPanels, AMutedTrackStaysSilentWhileItsVolumeMovesAndTakesItWhenUnmuted) {
  open();
  showTab("Charting");
  // A reference to the pointer rather than a copy, so each later read goes to whatever music is
  // set at that moment.
  auto& music = vexel::VxG::sound->music;
  clickOn(editor->instVolume->button_minus);
  // Compared with a small tolerance, because steps of 0.1 have no exact binary form. A muted
  // track, below, must be exactly 0.
  EXPECT_NEAR(music->get_volume(), editor->instVolume->value, 1e-9);
  toggle(editor->check_mute_inst);
  EXPECT_EQ(music->get_volume(), 0);
  // The stepper goes on moving while the track is muted. If it stood at 0.9 when muted, this click
  // makes it 0.8 and the sound stays at 0; unmuting must then give 0.8, not the 0.9 from before.
  clickOn(editor->instVolume->button_minus);
  const double lowered = editor->instVolume->value;
  EXPECT_EQ(music->get_volume(), 0);
  toggle(editor->check_mute_inst);
  EXPECT_NEAR(music->get_volume(), lowered, 1e-9);

  // The same rule for the two voice tracks, each with its own box. The main vocals come back at
  // their stepper's value.
  toggle(editor->check_mute_vocals);
  EXPECT_EQ(editor->vocals->get_volume(), 0);
  toggle(editor->check_mute_vocals);
  EXPECT_NEAR(editor->vocals->get_volume(), editor->voicesVolume->value, 1e-9);
  toggle(editor->check_mute_vocals_opponent);
  EXPECT_EQ(editor->opponentVocals->get_volume(), 0);
}

TEST_F(ToolPanels, ThePlaybackRateSliderWritesThePlaybackSpeedAndFollowsTheKeys) {
  open();
  showTab("Charting");
  auto slider = editor->sliderRate;
  ASSERT_TRUE(slider);
  EXPECT_EQ(slider->nameLabel->text, rt::String("Playback Rate"));
  // A press on the track and a drag to its left end (the handle follows the pointer
  // while it is held there; one pixel of the track is 2.5 / 145 of the rate).
  const double x = slider->_bounds->x + 1, y = slider->_bounds->y + slider->_bounds->height / 2;
  // Each mouse event is followed by a step, so that hover, press, drag and release reach the
  // slider one after another instead of all within one update.
  gametest::mouseEvent(SDL_MOUSEMOTION, x + 60, y);
  gametest::step(17);
  gametest::mouseEvent(SDL_MOUSEBUTTONDOWN, x + 60, y);
  gametest::step(17);
  gametest::mouseEvent(SDL_MOUSEMOTION, x, y);
  gametest::step(17);
  gametest::mouseEvent(SDL_MOUSEBUTTONUP, x, y);
  gametest::step(17);
  // One pixel is worth 2.5 / 145, about 0.017 of the rate, so a tolerance of 0.02 lets the handle
  // end one pixel off but not two.
  EXPECT_NEAR(editor->playbackSpeed, 0.5, 0.02);
  // The music's pitch has to follow the rate, whatever exact value the drag ended on.
  EXPECT_DOUBLE_EQ(vexel::VxG::sound->music->get_pitch(), editor->playbackSpeed);
  // The bracket keys move the handle.
  gametest::mouseEvent(SDL_MOUSEMOTION, 100, 600);
  // The pointer is now away from the slider with the button up, so only the keys can move the
  // handle from here on.
  gametest::step(17);
  // Both starting points are read back rather than assumed, since the drag may have stopped
  // slightly off 0.5.
  const double left = slider->handle->x, rate = editor->playbackSpeed;
  // Each press adds 0.01, so twenty of them raise the rate by 0.2, which is enough to move the
  // handle visibly to the right.
  for (int i = 0; i < 20; ++i) gametest::pressKey(SDLK_RIGHTBRACKET);
  gametest::step(17);
  EXPECT_NEAR(editor->playbackSpeed, rate + 0.2, 1e-9);
  EXPECT_GT(slider->handle->x, left);
}

// The panels' labels as their face draws them stop short of the widgets beside them: the
// vortex box's under the slider's "0.5", the mute and sound boxes two to a row.
TEST_F(ToolPanels, EveryPanelLabelKeepsClearOfTheWidgetsBesideIt) {
  // Made before open() and kept until the test ends, so the labels are both built and measured
  // while it is in place.
  const gametest::WidgetFace face;
  open();
  // Compared with an empty text so that a failure prints the labels that were found too close.
  EXPECT_EQ(gametest::crowdedLabels(editor), "");
}

// A reader tells the words of every text in the widgets' face apart, and each word reads as one.
TEST_F(ToolPanels, EveryTextInTheWidgetsFaceSpacesItsLettersEvenly) {
  const gametest::WidgetFace face;
  open();
  gametest::expectEvenSpacing(editor);
}

// ---- data ----

constexpr const char* kDataKeys[] = {"gameOverChar", "gameOverSound", "gameOverLoop",  "gameOverEnd",
                                     "arrowSkin",    "splashSkin",    "disableNoteRGB"};

TEST_F(ToolPanels, DataFieldsStartEmptyAndWriteTheChartAsTheyAreTyped) {
  // The keys are taken out of the song, so the fields must come up empty and opening must not add
  // the keys, unlike the charting switches, which are written on opening.
  open([](const rt::Ref<rt::Record>& song) {
    for (const char* key : kDataKeys) song->remove(key);
  });
  // Same order as the list of keys further down: the loop there pairs a field with its key by
  // index.
  const ChartingState::InputText fields[] = {editor->gameOverCharacterInputText, editor->gameOverSoundInputText,
                                             editor->gameOverLoopInputText,      editor->gameOverEndInputText,
                                             editor->noteSkinInputText,          editor->noteSplashesInputText};
  for (const auto& field : fields) EXPECT_EQ(field->text, rt::String(""));
  auto rgbBoxes = membersOf<VxUICheckBox>("Data");
  ASSERT_EQ(rgbBoxes.size(), 1u);
  EXPECT_FALSE(rgbBoxes[0]->checked);
  for (const char* key : kDataKeys) EXPECT_FALSE(editor->_song->has(key)) << key;
  // Each field blocks the editor's keys while typed in.
  for (const auto& field : fields) EXPECT_GE(editor->blockPressWhileTypingOn->indexOf(field), 0);

  showTab("Data");
  clickOn(editor->gameOverSoundInputText);
  // Remembered before typing, since "dead" has two letters that would each move to the next
  // section if they got past the field.
  const int32_t section = ChartingState::curSec;
  type("dead");
  EXPECT_EQ(editor->_song->get("gameOverSound").toText(), rt::String("dead"));
  // The "d"s went to the field, not to the next-section key.
  EXPECT_EQ(ChartingState::curSec, section);
  // Emptying the field leaves the key in the chart with an empty text; it is not removed again.
  for (int i = 0; i < 4; ++i) gametest::pressKey(SDLK_BACKSPACE);
  ASSERT_TRUE(editor->_song->has("gameOverSound"));
  EXPECT_EQ(editor->_song->get("gameOverSound").toText(), rt::String(""));
  gametest::pressKey(SDLK_RETURN);
  EXPECT_FALSE(editor->gameOverSoundInputText->hasFocus);

  // Each field writes its own key and no other.
  const char* keys[] = {"gameOverChar", "gameOverSound", "gameOverLoop", "gameOverEnd", "arrowSkin", "splashSkin"};
  for (size_t i = 0; i < std::size(fields); ++i) {
    // The values of the five other keys before the typing, joined into one text. The same text is
    // built afterwards, so a field that writes a neighbour's key shows up as a difference.
    const std::string others = [&] {
      std::string all;
      for (size_t j = 0; j < std::size(keys); ++j)
        if (j != i) all += rt::Json::stringify(editor->_song->get(keys[j])).text() + ";";
      return all;
    }();
    clickOn(fields[i]);
    type("q");
    gametest::pressKey(SDLK_RETURN);
    EXPECT_EQ(editor->_song->get(keys[i]).toText(), rt::String("q")) << keys[i];
    std::string after;
    for (size_t j = 0; j < std::size(keys); ++j)
      if (j != i) after += rt::Json::stringify(editor->_song->get(keys[j])).text() + ";";
    EXPECT_EQ(after, others) << keys[i];
    // Field and chart are emptied separately, so that no "q" stays behind. The next round takes
    // its own snapshot, so this does not disturb its comparison.
    fields[i]->set_text("");
    editor->_song->set(keys[i], "");
  }
}

TEST_F(ToolPanels, TheNoteTextureShowsOnTheGridOnlyAfterChangeNotes) {
  open([](const rt::Ref<rt::Record>& song) { song->set("arrowSkin", "old"); });
  EXPECT_EQ(editor->noteSkinInputText->text, rt::String("old"));
  ASSERT_GT(editor->curRenderedNotes->length, 0);
  // The first drawn note, kept to tell a redraw: building the grid again makes new notes, so the
  // same object means that nothing was redrawn.
  auto drawn = editor->curRenderedNotes->members->get(0);
  showTab("Data");
  clickOn(editor->noteSkinInputText);
  // Three presses remove "old", so that the typed text replaces it instead of being added to it.
  for (int i = 0; i < 3; ++i) gametest::pressKey(SDLK_BACKSPACE);
  type("pix");
  gametest::pressKey(SDLK_RETURN);
  // The chart takes the new texture from the typing alone; only the drawing waits for the button.
  EXPECT_EQ(editor->_song->get("arrowSkin").toText(), rt::String("pix"));
  EXPECT_EQ(editor->curRenderedNotes->members->get(0), drawn);  // the grid keeps the old notes
  clickOn(button("Change Notes"));
  EXPECT_NE(editor->curRenderedNotes->members->get(0), drawn);
  EXPECT_EQ(editor->_song->get("arrowSkin").toText(), rt::String("pix"));
}

TEST_F(ToolPanels, TheNoteColouringBoxWritesTheChartAndRedrawsTheNotes) {
  open();
  showTab("Data");
  // The Data page has a single check box, so the first one found is the colouring box.
  auto box = membersOf<VxUICheckBox>("Data").at(0);
  toggle(box);
  // Compared with a boolean value, so a number or a text in its place would not do.
  EXPECT_EQ(editor->_song->get("disableNoteRGB"), rt::Value(true));
  ASSERT_GT(editor->curRenderedNotes->length, 0);
  // Fetched only after the click, because the click draws the notes anew. The meaning is reversed
  // between the two: disableNoteRGB being true has to show as a shader that is not enabled.
  auto note = rt::dynamicCast<objects::Note>(editor->curRenderedNotes->members->get(0));
  ASSERT_TRUE(note && note->rgbShader);
  EXPECT_FALSE(note->rgbShader->enabled);
  toggle(box);
  // Unchecking stores an explicit false and keeps the key, so the chart does not go back to how it
  // was before the first click.
  ASSERT_TRUE(editor->_song->has("disableNoteRGB"));
  EXPECT_EQ(editor->_song->get("disableNoteRGB"), rt::Value(false));
}

}  // namespace
