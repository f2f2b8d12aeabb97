// The chart editor opened for real on a chart: its grid and notes drawn and read back as
// pixels, time against the grid, pointer and key editing by SDL events, loading errors,
// saving through a scripted dialog, and the waveform's rows.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "game/support/ChartEditorTest.h"
#include "game/support/MenuSounds.h"
#include "support/SdlEvents.h"
#include "platform/gale/AudioBuffer.h"
#include "platform/prism/Assets.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/FileReference.h"
#include "runtime/FileSystem.h"
#include "runtime/Json.h"
#include "source/backend/ChartData.h"
#include "source/backend/Conductor.h"
#include "source/backend/Difficulty.h"
#include "source/backend/DiscordClient.h"
#include "source/objects/Note.h"
#include "source/objects/StrumNote.h"
#include "source/states/editors/AttachedVxText.h"
#include "source/states/editors/ChartingState.h"
#include "source/states/editors/EditorPlayState.h"
#include "source/states/editors/MasterEditorMenu.h"
#include "vexel/math/VxMath.h"
#include "vexel/VxCamera.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/text/VxText.h"
#include "vexel/support/LogCapture.h"

namespace {

using gametest::PlayStateTest;
using states::editors::ChartingState;
namespace chart = backend::chart;

using gametest::ChartEditor;

uint32_t argb(const vxtest::Rgba& p) {
  return 0xFF000000u | (static_cast<uint32_t>(p.r) << 16) | (static_cast<uint32_t>(p.g) << 8) | p.b;
}

TEST_F(ChartEditor, OpensOnThePlayStatesChartWithAGridOfNineColumns) {
  open();
  EXPECT_EQ(editor->_song, PlayState::SONG);
  EXPECT_EQ(editor->currentSongName, rt::String("chart-test"));
  EXPECT_DOUBLE_EQ(editor->gridBG->get_width(), 360);
  EXPECT_DOUBLE_EQ(editor->gridBG->get_height(), 640);
  // The notes of the shown section and the next one, and the one event at 1000 ms.
  EXPECT_EQ(editor->curRenderedNotes->length, 2);
  EXPECT_EQ(editor->nextRenderedNotes->length, 1);
  EXPECT_GT(vexel::VxG::sound->music->get_length(), 7900);
}

TEST_F(ChartEditor, GridCellsAlternateAndTheNextSectionIsDarkened) {
  open([](const rt::Ref<rt::Record>& song) {
    for (const rt::Value& s : *song->get("notes").as<rt::DynArray>())
      rt::Reflect::field(s, "sectionNotes").as<rt::DynArray>()->clear();
    song->set("events", rt::make<rt::DynArray>());
  });
  show();
  // Cells of the shown section at world (x, y) of their middles; columns past the
  // events column and the player's half are away from the dividing lines.
  EXPECT_EQ(argb(worldPixel(100, 20)), 0xFFE7E6E6u);
  EXPECT_EQ(argb(worldPixel(140, 20)), 0xFFD9D5D5u);
  EXPECT_EQ(argb(worldPixel(100, 60)), 0xFFD9D5D5u);
  // At zoom 0.25 the next section (160 px below) shows under a 40 % black veil.
  gametest::pressKey(SDLK_z);
  gametest::pressKey(SDLK_z);
  show();
  const auto shown = worldPixel(100, 20), next = worldPixel(100, 180);
  EXPECT_EQ(argb(shown), 0xFFE7E6E6u);
  EXPECT_NEAR(next.r, 0xE7 * 0.6, 3);
  EXPECT_NEAR(next.b, 0xE6 * 0.6, 3);
}

TEST_F(ChartEditor, SectionSizeFollowsTheZoomAndTheZoomTextReadsIt) {
  open();
  ASSERT_EQ(editor->curZoom, 2);
  gametest::pressKey(SDLK_z);
  gametest::pressKey(SDLK_z);
  EXPECT_EQ(editor->curZoom, 0);
  EXPECT_DOUBLE_EQ(editor->gridBG->get_width(), 360);
  EXPECT_DOUBLE_EQ(editor->gridBG->get_height(), 160);
  EXPECT_EQ(editor->zoomTxt->text, rt::String("Zoom: 4 / 1"));
  gametest::pressKey(SDLK_x);
  gametest::pressKey(SDLK_x);
  gametest::pressKey(SDLK_x);
  EXPECT_EQ(editor->zoomTxt->text, rt::String("Zoom: 1 / 2"));
  EXPECT_DOUBLE_EQ(editor->gridBG->get_height(), 1280);
}

TEST_F(ChartEditor, SustainBarsAreAGridCellAndAHalfForAStepAtLeastOneCellAndAtMostAMinutesLength) {
  open([](const rt::Ref<rt::Record>& song) {
    auto notes = rt::Reflect::field(song->get("notes").as<rt::DynArray>()->get(0), "sectionNotes").as<rt::DynArray>();
    notes->clear();
    notes->push(parse("[0, 1, 125]"));
    notes->push(parse("[500, 2, 1]"));
    // Drawn no longer than play makes one (a minute): 16 steps of 125 ms a 640 px cell.
    notes->push(parse("[1000, 3, 5e9]"));
  });
  ASSERT_EQ(editor->curRenderedSustains->length, 3);
  std::vector<double> heights;
  editor->curRenderedSustains->forEachAliveDo(
      [&](const rt::Ref<vexel::VxBasic>& m) { heights.push_back(rt::dynamicCast<vexel::VxSprite>(m)->get_height()); });
  EXPECT_DOUBLE_EQ(heights[0], 60);
  EXPECT_DOUBLE_EQ(heights[1], 40);
  EXPECT_DOUBLE_EQ(heights[2], 60000.0 / 2000 * 640 + 20);
}

// A note type stored as a number becomes the name at that place of the note panel's list
// when the note is first shown, also in the sections shown as the editor opens; a number
// past the list leaves the note untyped.
TEST_F(ChartEditor, NumberedNoteTypesBecomeTheirNamesWhenShown) {
  open([](const rt::Ref<rt::Record>& song) {
    auto sections = song->get("notes").as<rt::DynArray>();
    for (const rt::Value& s : *sections) rt::Reflect::field(s, "sectionNotes").as<rt::DynArray>()->clear();
    auto section = [&](int32_t i) { return rt::Reflect::field(sections->get(i), "sectionNotes").as<rt::DynArray>(); };
    section(0)->push(parse("[250, 1, 0, 2]"));
    section(0)->push(parse("[500, 2, 0, 17]"));
    section(1)->push(parse("[2250, 1, 0, 3]"));
    section(3)->push(parse("[6250, 1, 0, 4]"));
    song->set("events", rt::make<rt::DynArray>());
  });
  EXPECT_EQ(rt::Json::stringify(sectionNotes(0)).text(), R"([[250,1,0,"Hey!"],[500,2,0]])");
  EXPECT_EQ(rt::Json::stringify(sectionNotes(1)).text(), R"([[2250,1,0,"Hurt Note"]])");
  EXPECT_EQ(rt::Json::stringify(sectionNotes(3)).text(), "[[6250,1,0,4]]") << "not shown yet";
  ASSERT_EQ(editor->curRenderedNoteType->length, 1);
  EXPECT_EQ(rt::dynamicCast<vexel::text::VxText>(editor->curRenderedNoteType->members->get(0))->text, rt::String("2"));
  editor->changeSection(3);
  EXPECT_EQ(rt::Json::stringify(sectionNotes(3)).text(), R"([[6250,1,0,"GF Sing"]])");
}

// Notes stand at their lane's column and their steps from the shown section's start (no
// higher than -150), with their type's number over them; events carry a label of their
// name and values, or of their count and names; the next section's notes go to the half
// of the same character when the sides change, and its first event is drawn dimmed there.
TEST_F(ChartEditor, NotesAndEventsStandAtTheirLanesAndTimesWithTheirLabels) {
  open([](const rt::Ref<rt::Record>& song) {
    auto sections = song->get("notes").as<rt::DynArray>();
    for (const rt::Value& s : *sections) rt::Reflect::field(s, "sectionNotes").as<rt::DynArray>()->clear();
    auto shown = rt::Reflect::field(sections->get(1), "sectionNotes").as<rt::DynArray>();
    for (const char* note : {R"([2250, 5, 0, "Hurt Note"])", R"([2300, 1, 0, "Nope"])", R"([2400, 2, 0, ""])",
                             "[1000, 0, 0]", "[1900, 6, 0]"})
      shown->push(parse(note));
    auto next = rt::Reflect::field(sections->get(2), "sectionNotes").as<rt::DynArray>();
    next->push(parse("[4250, 1, 0]"));
    next->push(parse("[4250, 6, 0]"));
    sections->get(2).as<rt::Record>()->set("mustHitSection", false);
    song->set("events", parse(R"([[2100.7, [["Hey!", "BF", "0.5"]]], [3000, [["Hey!", "", ""], ["Play Sound", "x", ""]]],
                                  [4000, [["Z", "", ""]]]])"));
  });
  editor->changeSection(1);
  struct Drawn {
    double time, x, y;
    bool mustPress;
  };
  std::vector<Drawn> drawn;
  for (const auto& m : *editor->curRenderedNotes->members)
    if (auto note = rt::dynamicCast<objects::Note>(m)) drawn.push_back({note->strumTime, note->x, note->y, note->mustPress});
  const std::vector<Drawn> expected = {{2250, 240, 80, false}, {2300, 80, 96, true},  {2400, 120, 128, true},
                                       {1000, 40, -150, true}, {1900, 280, -32, false}, {2100.7, 0, 32.224, false},
                                       {3000, 0, 320, false}};
  ASSERT_EQ(drawn.size(), expected.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_DOUBLE_EQ(drawn[i].time, expected[i].time) << i;
    EXPECT_DOUBLE_EQ(drawn[i].x, expected[i].x) << drawn[i].time;
    EXPECT_NEAR(drawn[i].y, expected[i].y, 1e-9) << drawn[i].time;
    if (i < 5) {
      EXPECT_EQ(drawn[i].mustPress, expected[i].mustPress) << drawn[i].time;  // notes only
    }
  }
  EXPECT_EQ(rt::Json::stringify(sectionNotes(1)->get(2)).text(), "[2400,2,0]") << "the empty type goes";

  std::vector<std::string> labels;
  for (const auto& m : *editor->curRenderedNoteType->members)
    if (auto label = rt::dynamicCast<states::editors::AttachedVxText>(m))
      labels.push_back(label->text.text() + " @" + rt::floatToText(label->xAdd) + "," + rt::floatToText(label->yAdd));
  EXPECT_EQ(labels, (std::vector<std::string>{"3 @-32,6", "? @-32,6",
                                              "Event: Hey! (2100 ms)\nValue 1: BF\nValue 2: 0.5 @-410,0",
                                              "2 Events:\nHey!, Play Sound @-410,8"}));

  std::vector<std::pair<double, double>> dimmed;
  for (const auto& m : *editor->nextRenderedNotes->members) {
    if (auto note = rt::dynamicCast<objects::Note>(m)) {
      EXPECT_DOUBLE_EQ(note->alpha, 0.6);
      dimmed.push_back({note->x, note->y});
    }
  }
  EXPECT_EQ(dimmed, (std::vector<std::pair<double, double>>{{240, 720}, {120, 720}, {0, 640}}));
}

TEST_F(ChartEditor, SectionsStartAfterTheSumOfTheEarlierOnesAndPlaybackAdvancesThem) {
  open([](const rt::Ref<rt::Record>& song) {
    for (const rt::Value& s : *song->get("notes").as<rt::DynArray>()) s.as<rt::Record>()->remove("sectionBeats");
  });
  ChartingState::curSec = 2;
  EXPECT_DOUBLE_EQ(editor->sectionStartTime(), 4000);
  EXPECT_DOUBLE_EQ(editor->sectionStartTime(1), 6000);
  ChartingState::curSec = 0;
  // The music moved to 4000 ms: the strum line passes two sections, one a frame.
  setMusicTime(4000);
  gametest::step(17);
  gametest::step(17);
  gametest::step(17);
  EXPECT_EQ(ChartingState::curSec, 2);
}

TEST_F(ChartEditor, TempoChangesMoveTheSectionsAfterThem) {
  open([](const rt::Ref<rt::Record>& song) {
    auto s1 = song->get("notes").as<rt::DynArray>()->get(1).as<rt::Record>();
    s1->set("changeBPM", true);
    s1->set("bpm", 60);
  });
  ChartingState::curSec = 2;
  EXPECT_DOUBLE_EQ(editor->sectionStartTime(), 2000 + 4000);
  // Grid y and song time are one mapping and its inverse.
  ChartingState::curSec = 0;
  editor->updateGrid();
  EXPECT_DOUBLE_EQ(editor->getYfromStrum(250), 80);
  EXPECT_DOUBLE_EQ(editor->getStrumTime(80), 250);
}

// The page of 16 steps spans the grid's height times the zoom, or the height alone with
// the zoom switched off; notes go by steps of 40 px times the zoom, whatever the beats.
TEST_F(ChartEditor, GridPositionsAndTimesMapThroughTheZoomOrWithoutIt) {
  open();
  editor->curZoom = 3;  // 2: the grid is 1280 px high
  editor->updateZoom();
  struct Case {
    double y;
    bool zoomed;
    double time;
  } cases[] = {{80, true, 62.5}, {80, false, 125}, {1280, false, 2000}, {2560, true, 2000}, {-40, true, -31.25}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(editor->getStrumTime(c.y, c.zoomed), c.time) << c.y << " " << c.zoomed;
    EXPECT_DOUBLE_EQ(editor->getYfromStrum(c.time, c.zoomed), c.y) << c.time << " " << c.zoomed;
  }
  EXPECT_DOUBLE_EQ(editor->getYfromStrumNotes(250, 3), 160);
  EXPECT_DOUBLE_EQ(editor->getYfromStrumNotes(250, 7), 160);
}

TEST_F(ChartEditor, SectionsPastTheEndOrMissingAddNothingAndCountFourBeats) {
  open();
  auto notes = editor->_song->get("notes").as<rt::DynArray>();
  ChartingState::curSec = 9;  // four sections of 2000 ms
  EXPECT_DOUBLE_EQ(editor->sectionStartTime(), 8000);
  EXPECT_DOUBLE_EQ(editor->sectionStartTime(-9), 0);
  EXPECT_DOUBLE_EQ(editor->getSectionBeats(rt::Value(9)), 4);
  const rt::Value second = notes->get(1);
  notes->set(1, rt::Value());
  EXPECT_DOUBLE_EQ(editor->sectionStartTime(), 6000);
  EXPECT_DOUBLE_EQ(editor->getSectionBeats(rt::Value(1)), 4);
  notes->set(1, second);
  ChartingState::curSec = 0;
}

TEST_F(ChartEditor, TheStepCounterCountsFromTheLastTempoChangeThatBeganBeforeTheMusic) {
  open();
  using backend::Conductor;
  const auto kept = Conductor::bpmChangeMap;
  const double step = Conductor::stepCrochet;
  Conductor::bpmChangeMap = rt::make<backend::TempoMap>();
  setMusicTime(1000);
  EXPECT_EQ(editor->recalculateSteps(), static_cast<int32_t>(std::floor(1000 / step)));
  EXPECT_EQ(editor->curBeat, editor->curStep / 4);
  auto change = rt::make<rt::Record>();
  change->set("stepTime", 100);
  change->set("songTime", 1000);
  change->set("bpm", 60);
  Conductor::bpmChangeMap->push(change);
  EXPECT_EQ(editor->recalculateSteps(), static_cast<int32_t>(std::floor(1000 / step)));  // not yet begun
  setMusicTime(1001);
  EXPECT_EQ(editor->recalculateSteps(), 100);
  EXPECT_EQ(editor->recalculateSteps(-2), 99);  // floors towards minus infinity
  EXPECT_EQ(editor->curBeat, 24);
  Conductor::bpmChangeMap = kept;
}

TEST_F(ChartEditor, ArrowKeysSnapTheTimeToTheNextSixteenthEitherWay) {
  open();
  // Beat 3.1 at 120 bpm.
  setMusicTime(1550);
  gametest::step(17);
  gametest::pressKey(SDLK_UP);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 1375, 0.5);  // beat 2.75
  setMusicTime(1550);
  gametest::step(17);
  gametest::pressKey(SDLK_DOWN);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 1625, 0.5);  // beat 3.25
  // Right and left step through the snaps, wrapping.
  gametest::pressKey(SDLK_RIGHT);
  EXPECT_EQ(ChartingState::quantization, 20);
  ChartingState::curQuant = 0;
  gametest::pressKey(SDLK_LEFT);
  EXPECT_EQ(ChartingState::quantization, 192);
}

// The wheel seeks four fifths of a step a notch, or to the next snap line when the charting
// panel's quantization is on; up goes back.
TEST_F(ChartEditor, TheWheelSeeksByFourFifthsOfAStepOrByTheSnap) {
  open();
  setMusicTime(1000);
  gametest::step(17);
  vxtest::mouseWheel(1);
  gametest::step(17);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 900, 0.5);
  vxtest::mouseWheel(-2);
  gametest::step(17);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 1100, 0.5);

  editor->mouseQuant = true;
  setMusicTime(1550);  // beat 3.1
  gametest::step(17);
  gametest::step(17);
  vxtest::mouseWheel(1);
  gametest::step(17);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 1375, 0.5);  // beat 2.75
  gametest::step(17);
  vxtest::mouseWheel(-1);
  gametest::step(17);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 1500, 0.5);  // beat 3
}

// Holding S plays the time forward at 700 ms a second, W backward; Shift four times as fast,
// Control a quarter; W wins over S.
TEST_F(ChartEditor, HeldScrubKeysMoveTheTimeAtSevenHundredMillisecondsASecond) {
  open();
  struct Case {
    std::vector<SDL_Keycode> held;
    double perSecond;
  } cases[] = {{{SDLK_s}, 700}, {{SDLK_w}, -700}, {{SDLK_LSHIFT, SDLK_s}, 2800},
               {{SDLK_LCTRL, SDLK_w}, -175}, {{SDLK_w, SDLK_s}, -700}};
  for (const Case& c : cases) {
    setMusicTime(4000);
    gametest::step(17);
    for (SDL_Keycode key : c.held) gametest::keyEvent(SDL_KEYDOWN, key);
    const double before = vexel::VxG::sound->music->get_time();
    for (int i = 0; i < 10; ++i) gametest::step(17);
    const double moved = vexel::VxG::sound->music->get_time() - before;
    for (SDL_Keycode key : c.held) gametest::keyEvent(SDL_KEYUP, key);
    gametest::step(17);
    EXPECT_NEAR(moved / (10 * vexel::VxG::elapsed), c.perSecond, std::abs(c.perSecond) * 0.15) << c.perSecond;
    EXPECT_FALSE(vexel::VxG::sound->music->get_playing());
  }
}

TEST_F(ChartEditor, ClickingAnEmptyCellAddsANoteThereAndClickingItDeletesIt) {
  open([](const rt::Ref<rt::Record>& song) {
    rt::Reflect::field(song->get("notes").as<rt::DynArray>()->get(0), "sectionNotes").as<rt::DynArray>()->clear();
    song->set("events", rt::make<rt::DynArray>());
  });
  // Lane 5 (column 6), two steps in.
  {
    vxtest::LogCapture log;
    click(250, 90);
    EXPECT_EQ(log.texts, std::vector<std::string>{"added note"});
  }
  auto notes = sectionNotes(0);
  ASSERT_EQ(notes->length(), 1);
  EXPECT_DOUBLE_EQ(notes->getValue(0).as<rt::DynArray>()->get(0).toFloat(), 250);
  EXPECT_EQ(notes->getValue(0).as<rt::DynArray>()->get(1).toInt(), 5);
  ASSERT_EQ(editor->curRenderedNotes->length, 1);
  auto drawn = rt::dynamicCast<vexel::VxSprite>(editor->curRenderedNotes->members->get(0));
  EXPECT_DOUBLE_EQ(drawn->x, 240);
  EXPECT_DOUBLE_EQ(drawn->y, 80);
  EXPECT_EQ(editor->curSelectedNote, notes->getValue(0).as<rt::DynArray>());
  show();
  EXPECT_NE(argb(worldPixel(260, 100)), 0xFFE7E6E6u);
  EXPECT_NE(argb(worldPixel(260, 100)), 0xFFD9D5D5u);

  click(250, 90);
  EXPECT_EQ(sectionNotes(0)->length(), 0);
  EXPECT_EQ(editor->curRenderedNotes->length, 0);
  // Below the section's grid nothing is added.
  click(250, editor->gridBG->y + editor->gridBG->get_height() + 30);
  EXPECT_EQ(sectionNotes(0)->length(), 0);
}

TEST_F(ChartEditor, OneClickDeletesEveryNoteUnderThePointer) {
  open([](const rt::Ref<rt::Record>& song) {
    auto notes = rt::Reflect::field(song->get("notes").as<rt::DynArray>()->get(0), "sectionNotes").as<rt::DynArray>();
    notes->clear();
    notes->push(parse("[250, 5, 0]"));
    notes->push(parse("[260, 5, 0]"));
    song->set("events", rt::make<rt::DynArray>());
  });
  ASSERT_EQ(editor->curRenderedNotes->length, 2);
  click(250, 95);
  EXPECT_EQ(sectionNotes(0)->length(), 0);
}

// Of two identical entries, deleting the drawn note takes only the first and selecting
// again switches between them; an event marker goes with all its events.
TEST_F(ChartEditor, IdenticalEntriesAreDeletedOneAtATimeAndSelectedInTurn) {
  open([](const rt::Ref<rt::Record>& song) {
    auto notes = rt::Reflect::field(song->get("notes").as<rt::DynArray>()->get(0), "sectionNotes").as<rt::DynArray>();
    notes->clear();
    notes->push(parse("[250, 5, 0]"));
    notes->push(parse("[250, 5, 0]"));
    song->set("events", parse(R"([[500, [["A", "", ""], ["B", "", ""], ["C", "", ""]]], [750, [["D", "", ""]]]])"));
  });
  auto drawn = [&](bool event) {
    for (const auto& m : *editor->curRenderedNotes->members)
      if (auto note = rt::dynamicCast<objects::Note>(m); note && (note->noteData == -1) == event) return note;
    return rt::Ref<objects::Note>();
  };
  const auto first = sectionNotes(0)->getValue(0).as<rt::DynArray>(), second = sectionNotes(0)->getValue(1).as<rt::DynArray>();
  editor->selectNote(drawn(false));
  EXPECT_EQ(editor->curSelectedNote, first);
  editor->selectNote(drawn(false));
  EXPECT_EQ(editor->curSelectedNote, second);
  editor->selectNote(drawn(false));
  EXPECT_EQ(editor->curSelectedNote, first);

  editor->deleteNote(drawn(false));
  ASSERT_EQ(sectionNotes(0)->length(), 1);
  EXPECT_EQ(sectionNotes(0)->getValue(0).as<rt::DynArray>(), second);
  EXPECT_FALSE(editor->curSelectedNote) << "the deleted entry was selected";

  editor->selectNote(drawn(true));
  EXPECT_EQ(editor->selectedEventText->text, rt::String("Selected Event: 3 / 3"));
  editor->deleteNote(drawn(true));
  EXPECT_EQ(rt::Json::stringify(editor->_song->get("events")).text(), R"([[750,[["D","",""]]]])");
  EXPECT_EQ(editor->selectedEventText->text, rt::String("Selected Event: None"));
}

// Selecting a note sets the note panel's type from its type element: the numbered label
// and index of a listed type, the empty label for the plain note or an unknown type
// (index -1), and nothing at all without the element.
TEST_F(ChartEditor, ASelectedNotesTypePicksTheNotePanelsType) {
  open();
  struct Case {
    const char* entry;
    int32_t type;
    const char* label;
  } cases[] = {{R"([0, 1, 0, "Hurt Note"])", 3, "3. Hurt Note"}, {R"([0, 1, 0, ""])", 0, ""},
               {R"([0, 1, 0, "Nope"])", -1, ""}, {R"([0, 1, 0, "Hey!"])", 2, "2. Hey!"}, {"[0, 1, 0]", 2, "2. Hey!"}};
  for (const Case& c : cases) {
    editor->curSelectedNote = parse(c.entry).as<rt::DynArray>();
    editor->updateNoteUI();
    EXPECT_EQ(editor->currentType, c.type) << c.entry;
    EXPECT_EQ(editor->noteTypeDropDown->header->text->text.text(), c.label) << c.entry;
  }
}

// A section that is not there (past the end or below 0) shows the first, with the music
// at its start; without moving the music only the section changes.
TEST_F(ChartEditor, ChangingToASectionThatIsNotThereShowsTheFirst) {
  open();
  for (int32_t to : {4, 99, -1}) {
    editor->changeSection(2);
    editor->changeSection(to);
    EXPECT_EQ(ChartingState::curSec, 0) << to;
    EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 0, 0.5) << to;
  }
  editor->changeSection(2);
  editor->changeSection(1, false);
  EXPECT_EQ(ChartingState::curSec, 1);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 4000, 0.5);
}

TEST_F(ChartEditor, ControlClickSelectsAndTheSustainKeysStretchTheSelection) {
  open([](const rt::Ref<rt::Record>& song) {
    auto notes = rt::Reflect::field(song->get("notes").as<rt::DynArray>()->get(0), "sectionNotes").as<rt::DynArray>();
    notes->clear();
    notes->push(parse("[500, 2, 0]"));
  });
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LCTRL);
  click(140, 170);
  gametest::keyEvent(SDL_KEYUP, SDLK_LCTRL);
  gametest::step(17);
  ASSERT_TRUE(editor->curSelectedNote);
  EXPECT_EQ(sectionNotes(0)->length(), 1);
  // Alt and a click select the note and give it the note panel's type.
  editor->curSelectedNote = nullptr;
  editor->currentType = 3;
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LALT);
  click(140, 170);
  gametest::keyEvent(SDL_KEYUP, SDLK_LALT);
  gametest::step(17);
  ASSERT_EQ(sectionNotes(0)->length(), 1);
  EXPECT_EQ(editor->curSelectedNote, sectionNotes(0)->getValue(0).as<rt::DynArray>());
  EXPECT_EQ(editor->curSelectedNote->get(3).toText(), rt::String("Hurt Note"));
  gametest::pressKey(SDLK_e);
  gametest::pressKey(SDLK_e);
  EXPECT_DOUBLE_EQ(editor->curSelectedNote->get(2).toFloat(), 250);
  gametest::pressKey(SDLK_q);
  EXPECT_DOUBLE_EQ(editor->curSelectedNote->get(2).toFloat(), 125);
  EXPECT_EQ(editor->curRenderedSustains->length, 1);
  gametest::pressKey(SDLK_q);
  gametest::pressKey(SDLK_q);
  EXPECT_DOUBLE_EQ(editor->curSelectedNote->get(2).toFloat(), 0) << "a sustain never goes below 0";
  editor->changeNoteSustain(0.1);
  EXPECT_DOUBLE_EQ(editor->curSelectedNote->get(2).toFloat(), 1) << "rounded up";

  // Control and a click on an empty cell of lane 5 add it and its mirror in lane 1, both of
  // the type the selected note set.
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LCTRL);
  click(250, 90);
  gametest::keyEvent(SDL_KEYUP, SDLK_LCTRL);
  gametest::step(17);
  ASSERT_EQ(sectionNotes(0)->length(), 3);
  EXPECT_EQ(rt::Json::stringify(sectionNotes(0)->get(1)).text(), R"([250,5,0,"Hurt Note"])");
  EXPECT_EQ(rt::Json::stringify(sectionNotes(0)->get(2)).text(), R"([250,1,0,"Hurt Note"])");
  EXPECT_EQ(editor->curSelectedNote, sectionNotes(0)->getValue(1).as<rt::DynArray>());
}

TEST_F(ChartEditor, TheMarkerSnapsToTheRowOfTheNoteSnapOrFollowsThePointerWithShift) {
  open();
  struct Case {
    int32_t quantization;
    bool shift;
    double x, y;  // where the pointer is sent
    bool shown;
    double markerX, row;  // the row height the marker snaps to, none with shift
  };
  const Case cases[] = {
      {16, false, 250, 95, true, 240, 40},  {4, false, 250, 95, true, 240, 160},
      {32, false, 250, 95, true, 240, 20},  {64, false, 250, 95, true, 240, 10},
      {192, false, 250, 95, true, 240, 40.0 / 12}, {16, true, 250, 95, true, 240, 0},
      {16, false, 370, 95, false, 0, 0},  // right of the grid
      {16, false, 250, 650, false, 0, 0},  // below the section's 16 rows
  };
  for (const Case& c : cases) {
    ChartingState::quantization = c.quantization;
    if (c.shift) gametest::keyEvent(SDL_KEYDOWN, SDLK_LSHIFT);
    mouse(c.x, c.y, SDL_MOUSEMOTION);
    gametest::step(17);
    if (c.shift) gametest::keyEvent(SDL_KEYUP, SDLK_LSHIFT);
    // The pointer lands on whole screen pixels: the marker goes by where it is.
    const double y = vexel::VxG::mouse->y;
    SCOPED_TRACE(testing::Message() << c.x << "," << y << " at " << c.quantization << (c.shift ? " with shift" : ""));
    ASSERT_EQ(editor->dummyArrow->visible, c.shown);
    if (!c.shown) continue;
    ASSERT_NEAR(y, c.y, 3);
    EXPECT_DOUBLE_EQ(editor->dummyArrow->x, c.markerX);
    EXPECT_NEAR(editor->dummyArrow->y, c.shift ? y : std::floor(y / c.row) * c.row, 1e-9);
  }
  // At zoom 2 the section is twice as tall; the rows stay 40 px at the 16th.
  ChartingState::quantization = 16;
  editor->curZoom = editor->zoomList->indexOf(2.0);
  editor->updateZoom();
  mouse(250, 650, SDL_MOUSEMOTION);
  gametest::step(17);
  EXPECT_TRUE(editor->dummyArrow->visible);
  EXPECT_DOUBLE_EQ(editor->dummyArrow->y, std::floor(vexel::VxG::mouse->y / 40) * 40);
}

TEST_F(ChartEditor, TheSelectedNotePulsesGreyAndNotesTheSongPassedAreDimmed) {
  open([](const rt::Ref<rt::Record>& song) {
    auto notes = rt::Reflect::field(song->get("notes").as<rt::DynArray>()->get(0), "sectionNotes").as<rt::DynArray>();
    notes->clear();
    for (const char* n : {"[250, 5, 0]", "[250, 1, 0]", "[500, 5, 0]"}) notes->push(parse(n));
    song->set("events", rt::make<rt::DynArray>());
  });
  auto drawn = [&](double time, int32_t gridLane) -> rt::Ref<objects::Note> {
    for (const auto& m : *editor->curRenderedNotes->members) {
      auto note = rt::dynamicCast<objects::Note>(m);
      if (note && note->strumTime == time && note->noteData + (note->mustPress ? 0 : 4) == gridLane) return note;
    }
    ADD_FAILURE() << "no note at " << time << " in lane " << gridLane;
    return nullptr;
  };
  editor->curSelectedNote = sectionNotes(0)->getValue(0).as<rt::DynArray>();
  const int32_t otherColour = drawn(250, 1)->color;
  setMusicTime(300);
  const double sineBefore = editor->colorSine;
  gametest::step(17);
  // Once a frame for the one note that matches time and lane.
  EXPECT_DOUBLE_EQ(editor->colorSine - sineBefore, vexel::VxG::elapsed);
  const int32_t grey = static_cast<int32_t>(std::floor((0.7 + 0.3 * std::sin(std::numbers::pi * editor->colorSine)) * 255 + 0.5));
  EXPECT_EQ(static_cast<uint32_t>(drawn(250, 5)->color), 0xFF000000u | (grey << 16) | (grey << 8) | grey);
  EXPECT_EQ(drawn(250, 1)->color, otherColour) << "the same time in another lane";
  EXPECT_DOUBLE_EQ(drawn(250, 5)->alpha, 0.4);
  EXPECT_DOUBLE_EQ(drawn(250, 1)->alpha, 0.4);
  EXPECT_DOUBLE_EQ(drawn(500, 5)->alpha, 1);
  setMusicTime(250);  // at the note counts as passed
  gametest::step(17);
  EXPECT_DOUBLE_EQ(drawn(250, 1)->alpha, 0.4);
  setMusicTime(0);
  gametest::step(17);
  EXPECT_DOUBLE_EQ(drawn(250, 1)->alpha, 1);
}

TEST_F(ChartEditor, DuringPlaybackACrossedNoteFlashesItsReceptorAndSoundsOnceALane) {
  struct Case {
    std::vector<const char*> notes;
    const char* player;
    bool playerSounds, opponentSounds;
    std::vector<int32_t> flashed;  // grid lanes
    const char* sound;
    int32_t plays;
    double resetAnim;  // of the first flashed receptor
    double speed = 1;
    bool editorHitsound = true;  // the drawn notes' switch for their sound in the editor
  };
  const Case cases[] = {
      {{"[250, 2, 0]"}, "gf", true, false, {2}, "GF_3", 1, 0.15},
      {{"[250, 0, 0]"}, "gf", true, false, {0}, "GF_1", 1, 0.15},
      {{"[250, 5, 500]"}, "bf", true, false, {5}, "hitsound", 0, 0.65},  // the opponent's, unsounded
      {{"[250, 5, 0]"}, "bf", false, true, {5}, "hitsound", 1, 0.15},
      {{"[250, 1, 0]", "[250, 5, 0]"}, "bf", true, true, {1, 5}, "hitsound", 1, 0.15},
      {{"[250, 5, 1000]"}, "bf", false, true, {5}, "hitsound", 1, 0.575, 2},  // (1 + 0.15) / 2
      {{"[250, 5, 0]"}, "bf", true, true, {5}, "hitsound", 0, 0.15, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.notes.size() << " notes, first " << c.notes[0] << ", player " << c.player);
    open([&](const rt::Ref<rt::Record>& song) {
      auto notes = rt::Reflect::field(song->get("notes").as<rt::DynArray>()->get(0), "sectionNotes").as<rt::DynArray>();
      notes->clear();
      for (const char* n : c.notes) notes->push(parse(n));
      song->set("events", rt::make<rt::DynArray>());
      song->set("player1", c.player);
    });
    editor->playSoundBf->set_checked(c.playerSounds);
    editor->playSoundDad->set_checked(c.opponentSounds);
    editor->playbackSpeed = c.speed;
    for (const auto& m : *editor->curRenderedNotes->members)
      rt::dynamicCast<objects::Note>(m)->hitsoundChartEditor = c.editorHitsound;
    setMusicTime(200);
    frame();
    vexel::VxG::sound->music->resume();
    ASSERT_TRUE(runUntil([] { return backend::Conductor::songPosition >= 250; }, 1000));
    for (int32_t lane = 0; lane < 8; ++lane) {
      auto receptor = rt::dynamicCast<objects::StrumNote>(editor->strumLineNotes->members->get(lane));
      ASSERT_TRUE(receptor);
      const bool flashed = std::find(c.flashed.begin(), c.flashed.end(), lane) != c.flashed.end();
      EXPECT_EQ(receptor->animation->get_curAnim()->name.text(), flashed ? "confirm" : "static") << "lane " << lane;
      if (lane == c.flashed[0]) {
        EXPECT_NEAR(receptor->resetAnim, c.resetAnim, 0.05) << "lane " << lane;
      }
    }
    EXPECT_EQ(gametest::soundsPlaying(c.sound), c.plays);
    // At full volume, panned left: a note's lane within its side is always below 4.
    for (const auto& member : vexel::VxG::sound->list->members->items())
      if (auto s = rt::dynamicCast<vexel::sound::VxSound>(member); s && s->exists && s->_sound == backend::Paths::sound(c.sound)) {
        EXPECT_EQ(s->get_volume(), 1);
        EXPECT_DOUBLE_EQ(s->get_pan(), -0.3);
      }
    if (c.plays == 0) {
      EXPECT_EQ(gametest::soundsPlaying("GF_1") + gametest::soundsPlaying("hitsound"), 0);
    }
  }
}

TEST_F(ChartEditor, ClickingTheEventsColumnAddsAnEventAtThatTime) {
  open([](const rt::Ref<rt::Record>& song) { song->set("events", rt::make<rt::DynArray>()); });
  // The events panel's event and values go into the new one.
  editor->eventDropDown->set_selectedId("2");
  editor->value1InputText->set_text("BF");
  editor->value2InputText->set_text("0.5");
  click(20, 330);  // row 8: 1000 ms
  auto events = editor->_song->get("events").as<rt::DynArray>();
  ASSERT_EQ(events->length(), 1);
  EXPECT_DOUBLE_EQ(events->getValue(0).as<rt::DynArray>()->get(0).toFloat(), 1000);
  const std::string name = chart::at(editor->eventStuff->get(2), 0).toText().text();
  EXPECT_EQ(rt::Json::stringify(chart::at(events->get(0), 1)).text(), R"([[")" + name + R"(","BF","0.5"]])");
  EXPECT_EQ(editor->curSelectedNote, events->getValue(0).as<rt::DynArray>());
  EXPECT_EQ(editor->selectedEventText->text, rt::String("Selected Event: 1 / 1"));
  EXPECT_EQ(editor->curRenderedNotes->length, 2);  // with the section's note
  EXPECT_EQ(editor->curRenderedNoteType->length, 1);  // the event's label
}

TEST_F(ChartEditor, SectionKeysMoveBetweenSectionsAndWrapBackwards) {
  open();
  gametest::pressKey(SDLK_d);
  EXPECT_EQ(ChartingState::curSec, 1);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 2000, 0.5);
  gametest::pressKey(SDLK_a);
  gametest::pressKey(SDLK_a);
  EXPECT_EQ(ChartingState::curSec, 3);
  // Past the last section: back to the first, with the music.
  gametest::pressKey(SDLK_d);
  EXPECT_EQ(ChartingState::curSec, 0);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 0, 0.5);
  // R goes back to the section's start, Shift and R to the song's.
  gametest::pressKey(SDLK_d);
  setMusicTime(2700);
  gametest::step(17);
  gametest::pressKey(SDLK_r);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 2000, 0.5);
  EXPECT_EQ(ChartingState::curSec, 1);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LSHIFT);
  gametest::pressKey(SDLK_r);
  gametest::keyEvent(SDL_KEYUP, SDLK_LSHIFT);
  gametest::step(17);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 0, 0.5);
  EXPECT_EQ(ChartingState::curSec, 0);
}

// Shift makes A and D jump four sections; a section that is not there shows the first one
// with the music at its start, and A from the first section wraps to the last.
TEST_F(ChartEditor, ShiftMakesTheSectionKeysJumpFourSections) {
  // Nine one-beat sections (500 ms each), all inside the instrumental.
  open([](const rt::Ref<rt::Record>& song) {
    auto notes = song->get("notes").as<rt::DynArray>();
    notes->clear();
    for (int i = 0; i < 9; ++i)
      notes->push(parse(R"({"sectionBeats": 1, "mustHitSection": true, "sectionNotes": []})"));
  });
  struct Case {
    int32_t from;
    bool shift;
    SDL_Keycode key;
    int32_t to;
  } cases[] = {{0, false, SDLK_d, 1}, {0, true, SDLK_d, 4}, {4, true, SDLK_d, 8}, {6, true, SDLK_d, 0},
               {8, false, SDLK_d, 0}, {5, true, SDLK_a, 1}, {2, true, SDLK_a, 0}, {3, false, SDLK_a, 2},
               {0, false, SDLK_a, 8}, {0, true, SDLK_a, 8}};
  for (const Case& c : cases) {
    editor->changeSection(c.from);
    setMusicTime(c.from * 500 + 100);
    gametest::step(17);
    if (c.shift) gametest::keyEvent(SDL_KEYDOWN, SDLK_LSHIFT);
    gametest::pressKey(c.key);
    if (c.shift) gametest::keyEvent(SDL_KEYUP, SDLK_LSHIFT);
    gametest::step(17);
    const std::string what = std::to_string(c.from) + (c.shift ? " shift " : " ") + SDL_GetKeyName(c.key);
    EXPECT_EQ(ChartingState::curSec, c.to) << what;
    EXPECT_NEAR(vexel::VxG::sound->music->get_time(), c.to * 500, 0.5) << what;
  }
}

// Z and X step through the zoom factors and stop at either end; with Control held Z is
// undo and leaves the zoom alone.
TEST_F(ChartEditor, ZoomKeysStopAtTheEndsAndControlZDoesNotZoom) {
  open();
  const int32_t last = editor->zoomList->length() - 1;
  struct Case {
    int32_t from;
    SDL_Keycode held;
    SDL_Keycode key;
    int32_t to;
    const char* text;
  } cases[] = {{2, SDLK_UNKNOWN, SDLK_z, 1, "Zoom: 2 / 1"},  {0, SDLK_UNKNOWN, SDLK_z, 0, "Zoom: 4 / 1"},
               {2, SDLK_LCTRL, SDLK_z, 2, "Zoom: 1 / 1"},    {1, SDLK_RCTRL, SDLK_z, 1, "Zoom: 2 / 1"},
               {last - 1, SDLK_UNKNOWN, SDLK_x, last, "Zoom: 1 / 24"}, {last, SDLK_UNKNOWN, SDLK_x, last, "Zoom: 1 / 24"},
               {2, SDLK_LCTRL, SDLK_x, 3, "Zoom: 1 / 2"}};
  for (const Case& c : cases) {
    editor->curZoom = c.from;
    editor->updateZoom();
    if (c.held != SDLK_UNKNOWN) gametest::keyEvent(SDL_KEYDOWN, c.held);
    gametest::pressKey(c.key);
    if (c.held != SDLK_UNKNOWN) gametest::keyEvent(SDL_KEYUP, c.held);
    gametest::step(17);
    const std::string what = std::to_string(c.from) + " " + SDL_GetKeyName(c.key);
    EXPECT_EQ(editor->curZoom, c.to) << what;
    EXPECT_EQ(editor->zoomTxt->text.text(), c.text) << what;
    EXPECT_DOUBLE_EQ(editor->gridBG->get_height(), std::trunc(16 * editor->zoomList->get(c.to)) * 40) << what;
  }
}

// Space starts and pauses the instrumental where it is; Alt holds R back; without Shift a
// bracket moves the rate once a press, however long it is held; the rate stops at 3.
TEST_F(ChartEditor, SpacePlaysAndPausesAltHoldsResetBackAndBracketsMoveTheRateOnceAPress) {
  open();
  setMusicTime(700);
  gametest::step(17);
  gametest::pressKey(SDLK_SPACE);
  EXPECT_TRUE(vexel::VxG::sound->music->get_playing());
  gametest::pressKey(SDLK_SPACE);
  EXPECT_FALSE(vexel::VxG::sound->music->get_playing());
  const double paused = vexel::VxG::sound->music->get_time();
  EXPECT_GE(paused, 700);
  gametest::step(17);
  EXPECT_DOUBLE_EQ(vexel::VxG::sound->music->get_time(), paused) << "stays paused";

  setMusicTime(1300);
  gametest::step(17);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LALT);
  gametest::pressKey(SDLK_r);
  gametest::keyEvent(SDL_KEYUP, SDLK_LALT);
  gametest::step(17);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 1300, 0.5) << "Alt and R do not go back";

  gametest::keyEvent(SDL_KEYDOWN, SDLK_LEFTBRACKET);
  for (int i = 0; i < 10; ++i) gametest::step(17);
  gametest::keyEvent(SDL_KEYUP, SDLK_LEFTBRACKET);
  gametest::step(17);
  EXPECT_NEAR(editor->playbackSpeed, 0.99, 1e-9);
  gametest::pressKey(SDLK_RIGHTBRACKET);
  gametest::pressKey(SDLK_RIGHTBRACKET);
  EXPECT_NEAR(editor->playbackSpeed, 1.01, 1e-9);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_RSHIFT);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_RIGHTBRACKET);
  for (int i = 0; i < 250; ++i) gametest::step(17);
  gametest::keyEvent(SDL_KEYUP, SDLK_RIGHTBRACKET);
  gametest::keyEvent(SDL_KEYUP, SDLK_RSHIFT);
  gametest::step(17);
  EXPECT_DOUBLE_EQ(editor->playbackSpeed, 3);
  EXPECT_DOUBLE_EQ(vexel::VxG::sound->music->get_pitch(), 3);
}

// With the title field typed into, the brackets still move the rate.
TEST_F(ChartEditor, TheRateKeysWorkWhileAFieldHasTheKeyboard) {
  open();
  clickOn(editor->UI_box->getTab("Song"));
  clickOn(editor->UI_songTitle);
  ASSERT_TRUE(editor->UI_songTitle->hasFocus);
  gametest::pressKey(SDLK_LEFTBRACKET);
  gametest::pressKey(SDLK_SPACE);
  EXPECT_NEAR(editor->playbackSpeed, 0.99, 1e-9);
  EXPECT_FALSE(vexel::VxG::sound->music->get_playing()) << "Space is typed, not played";
}

// In vortex mode Shift gives the note the fourth type; holding the lane key of the selected
// note while stepping down drags its tail to one step before the new position, measured
// from its time cut to whole milliseconds.
TEST_F(ChartEditor, VortexShiftTypesTheNoteAndAHeldLaneKeyDragsItsTail) {
  open([](const rt::Ref<rt::Record>& song) {
    rt::Reflect::field(song->get("notes").as<rt::DynArray>()->get(0), "sectionNotes").as<rt::DynArray>()->clear();
    song->set("events", rt::make<rt::DynArray>());
  });
  ChartingState::vortex = true;
  setMusicTime(250);
  gametest::step(17);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LSHIFT);
  gametest::pressKey(SDLK_2);
  gametest::keyEvent(SDL_KEYUP, SDLK_LSHIFT);
  gametest::step(17);
  ASSERT_EQ(sectionNotes(0)->length(), 1);
  EXPECT_EQ(rt::Json::stringify(sectionNotes(0)->get(0)).text(), R"([250,1,0,"Hurt Note"])");

  setMusicTime(500.7);
  gametest::step(17);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_6);  // adds a note at 500.7 in lane 5 and selects it
  gametest::step(17);
  ASSERT_EQ(sectionNotes(0)->length(), 2);
  ASSERT_EQ(editor->curSelectedNote, sectionNotes(0)->getValue(1).as<rt::DynArray>());
  gametest::pressKey(SDLK_DOWN);  // to 625
  tick(0.2);
  EXPECT_DOUBLE_EQ(editor->curSelectedNote->get(2).toFloat(), 0);
  gametest::pressKey(SDLK_DOWN);  // to 750
  tick(0.2);
  gametest::keyEvent(SDL_KEYUP, SDLK_6);
  gametest::step(17);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 750, 1);
  EXPECT_DOUBLE_EQ(editor->curSelectedNote->get(2).toFloat(), 750 - 500 - 125);
  EXPECT_EQ(editor->curRenderedSustains->length, 1);
  // Without a lane key held the step only seeks.
  gametest::pressKey(SDLK_DOWN);
  tick(0.2);
  EXPECT_DOUBLE_EQ(editor->curSelectedNote->get(2).toFloat(), 125);
  ChartingState::vortex = false;
}

// In vortex mode a lane's number key puts a note at the strum line, or takes away the one there.
TEST_F(ChartEditor, VortexNumberKeysToggleANoteOfTheirLaneAtTheStrumLine) {
  open([](const rt::Ref<rt::Record>& song) {
    rt::Reflect::field(song->get("notes").as<rt::DynArray>()->get(0), "sectionNotes").as<rt::DynArray>()->clear();
    song->set("events", rt::make<rt::DynArray>());
  });
  ChartingState::vortex = true;
  setMusicTime(500);
  gametest::step(17);
  gametest::pressKey(SDLK_7);
  ASSERT_EQ(sectionNotes(0)->length(), 1);
  EXPECT_DOUBLE_EQ(chart::at(sectionNotes(0)->get(0), 0).toFloat(), 500);
  EXPECT_EQ(chart::at(sectionNotes(0)->get(0), 1).toInt(), 6);
  gametest::pressKey(SDLK_7);
  EXPECT_EQ(sectionNotes(0)->length(), 0);
  ChartingState::vortex = false;
  gametest::pressKey(SDLK_7);
  EXPECT_EQ(sectionNotes(0)->length(), 0) << "not without vortex";
}

TEST_F(ChartEditor, WithoutASongItEditsTheTestSongAndHandsItOnToPlay) {
  PlayState::SONG = nullptr;
  editor = rt::make<ChartingState>();
  vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
  gametest::switchTo(editor);
  gametest::step(17);
  EXPECT_EQ(PlayState::SONG, editor->_song);
  auto fields = rt::Json::parse(rt::Json::stringify(rt::Value(editor->_song)));
  const auto notes = rt::Reflect::field(fields, "notes").as<rt::DynArray>();
  ASSERT_EQ(notes->length(), 1);
  EXPECT_DOUBLE_EQ(rt::Reflect::field(notes->get(0), "sectionBeats").toFloat(), 4);
  rt::Reflect::setField(fields, "notes", rt::Value());
  EXPECT_EQ(rt::Json::stringify(fields).text(),
            R"({"song":"Test","notes":null,"events":[],"bpm":150,"needsVoices":true,"player1":"bf",)"
            R"("player2":"dad","gfVersion":"gf","speed":1,"stage":"stage"})");
  EXPECT_EQ(backend::DiscordClient::presence().details.text(), "Chart Editor");
  EXPECT_EQ(backend::DiscordClient::presence().state.text(), "Test");
}

// The same song reopened keeps its section, within the chart; another song starts at the first.
TEST_F(ChartEditor, ReopeningTheSameSongKeepsTheSectionAndAnotherStartsAtTheFirst) {
  open([](const rt::Ref<rt::Record>& song) { song->set("song", "Chart-Test!"); });
  EXPECT_EQ(editor->currentSongName, rt::String("chart-test"));
  EXPECT_EQ(ChartingState::lastSong, rt::String("chart-test"));
  EXPECT_EQ(backend::DiscordClient::presence().state.text(), "Chart Test!");
  gametest::pressKey(SDLK_d);
  gametest::pressKey(SDLK_d);
  open();
  EXPECT_EQ(ChartingState::curSec, 2);
  ChartingState::curSec = 7;
  open();
  EXPECT_EQ(ChartingState::curSec, editor->_song->get("notes").as<rt::DynArray>()->length() - 1) << "the chart's last";
  open([](const rt::Ref<rt::Record>& song) { song->set("song", "Another One"); });
  EXPECT_EQ(ChartingState::curSec, 0);
  EXPECT_EQ(ChartingState::lastSong, rt::String("another-one"));
}

// A grid label made and steered by name, as a script would: it follows its note's place
// with an offset, and takes its angle and opacity, from the next update on.
TEST_F(ChartEditor, AnAttachedLabelFollowsItsSpriteFromTheNextUpdate) {
  const rt::Value args[] = {rt::Value(3), rt::Value(4), rt::Value(100), rt::Value("2"), rt::Value(24), rt::Value(true)};
  const rt::Value label = rt::Type::createInstance(rt::Type::resolveClass("states.editors.AttachedVxText"), args);
  auto text = label.as<states::editors::AttachedVxText>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, rt::String("2"));
  EXPECT_EQ(text->get_size(), 24);
  EXPECT_TRUE(rt::Reflect::field(label, "sprTracker").isNull());
  EXPECT_EQ(rt::Reflect::field(label, "xAdd"), rt::Value(0.0));
  text->set_alpha(0.7);
  text->update(0.016);
  EXPECT_EQ(std::vector<double>({text->x, text->y, text->alpha}), std::vector<double>({3, 4, 0.7})) << "nothing tracked";

  auto note = rt::make<vexel::VxSprite>(40, 80);
  note->set_alpha(0.4);
  note->set_angle(30);
  rt::Reflect::setField(label, "sprTracker", rt::Value(note));
  rt::Reflect::setField(label, "xAdd", -32);
  rt::Reflect::setField(label, "yAdd", 6);
  EXPECT_DOUBLE_EQ(text->x, 3) << "not before the update";
  const rt::Value elapsed[] = {rt::Value(0.016)};
  rt::Reflect::callNamed(label, "update", elapsed);
  EXPECT_EQ(std::vector<double>({text->x, text->y, text->angle, text->alpha}), std::vector<double>({8, 86, 30, 0.4}));
  text->set_alpha(1);
  text->yAdd = 10;
  text->update(0.016);
  EXPECT_DOUBLE_EQ(text->alpha, 0.4) << "the note's opacity wins each frame";
  EXPECT_DOUBLE_EQ(text->y, 90);
}

TEST_F(ChartEditor, AChartWithoutSectionsOrInstrumentalGetsOne) {
  auto song = chart("chart-test");
  song->set("notes", rt::make<rt::DynArray>());
  song->set("song", "No Such Song");
  openOn(song);
  EXPECT_EQ(song->get("notes").as<rt::DynArray>()->length(), 1);
  EXPECT_EQ(ChartingState::curSec, 0);
  gametest::step(17);
  gametest::pressKey(SDLK_a);
  EXPECT_EQ(ChartingState::curSec, 0);
}

TEST_F(ChartEditor, AFirstLoadFillsTheInstrumentalWithSections) {
  auto song = chart("chart-test");
  auto first = song->get("notes").as<rt::DynArray>()->get(0);
  song->set("notes", rt::make<rt::DynArray>(std::initializer_list<rt::Value>{first}));
  openOn(song);
  // 8 s of music at 120 bpm: one more section per started 2 s.
  EXPECT_EQ(song->get("notes").as<rt::DynArray>()->length(), 1 + 4);
}

TEST_F(ChartEditor, ASectionOfNoBeatsStillHasOneRowAndATempoOfZeroEndsTheFilling) {
  open([](const rt::Ref<rt::Record>& song) {
    song->get("notes").as<rt::DynArray>()->get(0).as<rt::Record>()->set("sectionBeats", 0);
  });
  EXPECT_DOUBLE_EQ(editor->gridBG->get_height(), 40);
  EXPECT_DOUBLE_EQ(editor->sectionStartTime(1), 0);
  for (int i = 0; i < 5; ++i) gametest::step(17);

  auto song = chart("chart-test");
  auto first = song->get("notes").as<rt::DynArray>()->get(0);
  song->set("notes", rt::make<rt::DynArray>(std::initializer_list<rt::Value>{first}));
  song->set("bpm", 0);
  openOn(song);
  EXPECT_EQ(song->get("notes").as<rt::DynArray>()->length(), 2);
  gametest::step(17);
}

TEST_F(ChartEditor, EscapeTestPlaysFromThePositionAndLeavingItPutsThePlaybackBack) {
  open();
  gametest::pressKey(SDLK_d);  // section 1: 2000 ms
  ASSERT_NEAR(vexel::VxG::sound->music->get_time(), 2000, 0.5);
  gametest::pressKey(SDLK_ESCAPE);
  ASSERT_TRUE(editor->playtesting);
  auto test = rt::dynamicCast<states::editors::EditorPlayState>(editor->subState);
  ASSERT_TRUE(test);
  // The notes from 2000 ms on: one a section in sections 1 to 3, in play or queued.
  EXPECT_EQ(test->unspawnNotes->length() + test->notes->length, 3);
  EXPECT_FALSE(rt::Reflect::field(vexel::VxG::save->data, "autosave").isNull());
  for (int i = 0; i < 10; ++i) gametest::step(17);
  gametest::pressKey(SDLK_ESCAPE);
  gametest::step(17);
  EXPECT_FALSE(editor->subState);
  EXPECT_FALSE(editor->playtesting);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 2000, 0.5);
  EXPECT_FALSE(vexel::VxG::sound->music->get_playing());
}

// Escape and Enter in one frame: the test play opens and the play state is never asked for.
TEST_F(ChartEditor, EscapeAndEnterTogetherOnlyTestPlay) {
  open();
  gametest::keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_RETURN);
  gametest::step(17);
  gametest::keyEvent(SDL_KEYUP, SDLK_ESCAPE);
  gametest::keyEvent(SDL_KEYUP, SDLK_RETURN);
  EXPECT_TRUE(rt::dynamicCast<states::editors::EditorPlayState>(editor->subState));
  for (int i = 0; i < 10; ++i) gametest::step(17);
  EXPECT_EQ(vexel::VxG::get_state(), editor);
}

// The instrumental's time is put back inside it before anything reads it: below 0 it
// rests at 0, past its end it stops at 0 with the first section shown.
TEST_F(ChartEditor, ATimeOutsideTheInstrumentalRestsAtItsStart) {
  open();
  gametest::pressKey(SDLK_d);
  ASSERT_EQ(ChartingState::curSec, 1);
  setMusicTime(-300);
  gametest::step(17);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 0, 0.5);
  gametest::pressKey(SDLK_d);
  gametest::pressKey(SDLK_d);
  ASSERT_EQ(ChartingState::curSec, 2);
  vexel::VxG::sound->music->play();
  setMusicTime(vexel::VxG::sound->music->get_length() + 300);
  gametest::step(17);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 0, 0.5);
  EXPECT_FALSE(vexel::VxG::sound->music->get_playing());
  EXPECT_EQ(ChartingState::curSec, 0);
}

// When the instrumental reaches its end the editor goes back to the first section with
// the music paused at the start.
TEST_F(ChartEditor, TheInstrumentalsEndBringsTheFirstSectionBack) {
  open();
  editor->changeSection(2);
  vexel::VxG::sound->music->play();
  gametest::step(17);
  ASSERT_FALSE(vexel::VxG::sound->music->onComplete.isNull());
  rt::call(vexel::VxG::sound->music->onComplete, {});
  EXPECT_EQ(ChartingState::curSec, 0);
  EXPECT_FALSE(vexel::VxG::sound->music->get_playing());
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 0, 0.5);
  EXPECT_DOUBLE_EQ(backend::Conductor::songPosition, 0);
}

TEST_F(ChartEditor, BackspaceLeavesForTheEditorsMenuWithItsMusicAndAnAutosave) {
  open();
  PlayState::chartingMode = true;
  rt::Reflect::setField(vexel::VxG::save->data, "autosave", rt::Value());
  gametest::pressKey(SDLK_BACKSPACE);
  EXPECT_FALSE(rt::Reflect::field(vexel::VxG::save->data, "autosave").isNull());
  EXPECT_FALSE(PlayState::chartingMode);
  EXPECT_FALSE(vexel::VxG::mouse->visible);
  for (int i = 0; i < 60 && !rt::dynamicCast<states::editors::MasterEditorMenu>(vexel::VxG::get_state()); ++i)
    gametest::step(17);
  EXPECT_TRUE(rt::dynamicCast<states::editors::MasterEditorMenu>(vexel::VxG::get_state()));
  ASSERT_TRUE(vexel::VxG::sound->music);
  EXPECT_TRUE(vexel::VxG::sound->music->get_playing());
  EXPECT_TRUE(vexel::VxG::sound->music->looped);
}

TEST_F(ChartEditor, EnterPlaysTheEditedChartWithTheMusicStopped) {
  open();
  PlayState::SONG = nullptr;
  rt::Reflect::setField(vexel::VxG::save->data, "autosave", rt::Value());
  vexel::VxG::sound->music->play();
  gametest::pressKey(SDLK_RETURN);
  EXPECT_EQ(PlayState::SONG, editor->_song);
  EXPECT_FALSE(rt::Reflect::field(vexel::VxG::save->data, "autosave").isNull());
  EXPECT_FALSE(vexel::VxG::mouse->visible);
  EXPECT_FALSE(editor->vocals && editor->vocals->get_playing());
  for (int i = 0; i < 60 && !rt::dynamicCast<PlayState>(vexel::VxG::get_state()); ++i) gametest::step(17);
  EXPECT_TRUE(rt::dynamicCast<PlayState>(vexel::VxG::get_state()));
}

TEST_F(ChartEditor, TheStatusTextReadsTimeSectionBeatStepAndSnap) {
  open();
  gametest::pressKey(SDLK_d);
  setMusicTime(3550);  // beat 7.1 of 120 bpm, step 28
  gametest::step(17);
  gametest::step(17);  // the beat is the one the frame before counted
  const double length = vexel::VxG::sound->music->get_length();
  EXPECT_EQ(editor->bpmTxt->text.text(),
            "3.55 / " + rt::floatToText(vexel::math::VxMath::roundDecimal(length / 1000, 2)) +
                "\nSection: 1\n\nBeat: 7.1\n\nStep: 28\n\nBeat Snap: 16th");
}

// The metronome keeps its own tempo and ticks once a frame whose position crossed one
// of its beats, either way.
TEST_F(ChartEditor, TheMetronomeTicksOnceForEachFrameThatCrossesItsBeat) {
  open();
  editor->metronome->set_checked(true);
  editor->metronomeStepper->set_value(60);  // a beat a second, the chart's 120 aside
  // The offset moves the beats earlier: at 250 ms they fall at 750, 1750, ...
  struct Case {
    double from, to;
    int ticks;
    double offset = 0;
  } cases[] = {{400, 450, 0},      {400, 600, 0},      {400, 1100, 1},       {400, 3600, 1},      {1600, 900, 1},
               {400, 700, 0, 250}, {700, 800, 1, 250}, {1700, 1760, 1, 250}, {1100, 1200, 0, 250}};
  for (const Case& c : cases) {
    editor->metronomeOffsetStepper->set_value(c.offset);
    setMusicTime(c.from);
    gametest::step(17);
    const int32_t before = gametest::soundsPlaying("Metronome_Tick");
    setMusicTime(c.to);
    gametest::step(17);
    EXPECT_EQ(gametest::soundsPlaying("Metronome_Tick") - before, c.ticks) << c.from << " to " << c.to << " at " << c.offset;
  }
  editor->metronomeOffsetStepper->set_value(0);
  editor->metronome->set_checked(false);
  setMusicTime(400);
  gametest::step(17);
  const int32_t before = gametest::soundsPlaying("Metronome_Tick");
  setMusicTime(1100);
  gametest::step(17);
  EXPECT_EQ(gametest::soundsPlaying("Metronome_Tick"), before) << "switched off";
}

TEST_F(ChartEditor, ShiftHeldBracketsMoveTheRateEveryFrameAndAltResetsIt) {
  open();
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LSHIFT);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LEFTBRACKET);
  for (int i = 0; i < 10; ++i) gametest::step(17);
  EXPECT_NEAR(editor->playbackSpeed, 0.9, 0.015);
  for (int i = 0; i < 60; ++i) gametest::step(17);
  EXPECT_DOUBLE_EQ(editor->playbackSpeed, 0.5);
  gametest::keyEvent(SDL_KEYUP, SDLK_LEFTBRACKET);
  gametest::keyEvent(SDL_KEYUP, SDLK_LSHIFT);
  gametest::step(17);
  EXPECT_DOUBLE_EQ(vexel::VxG::sound->music->get_pitch(), 0.5);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LALT);
  gametest::pressKey(SDLK_RIGHTBRACKET);
  gametest::keyEvent(SDL_KEYUP, SDLK_LALT);
  gametest::step(17);
  EXPECT_DOUBLE_EQ(editor->playbackSpeed, 1);
}

// Playing past the last section's grid makes the next section (four beats at the song's
// tempo) and shows it without moving the music; going above the grid goes back one.
TEST_F(ChartEditor, TheStrumLinePassingTheLastSectionMakesTheNextOne) {
  open();
  auto notes = editor->_song->get("notes").as<rt::DynArray>();
  while (notes->length() > 2) notes->pop();
  editor->changeSection(1);
  setMusicTime(4000);
  gametest::step(17);
  ASSERT_EQ(notes->length(), 3);
  EXPECT_EQ(ChartingState::curSec, 2);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 4000, 0.5);
  EXPECT_EQ(rt::Json::stringify(notes->get(2)).text(),
            R"({"sectionBeats":4,"bpm":120,"changeBPM":false,"mustHitSection":true,"gfSection":false,"altAnim":false,)"
            R"("sectionNotes":[]})");
  setMusicTime(3000);
  gametest::step(17);
  EXPECT_EQ(ChartingState::curSec, 1);
  EXPECT_EQ(notes->length(), 3);
}

TEST_F(ChartEditor, WithAutoscrollOffTheStrumLineRunsPastTheGridAndTheSectionStays) {
  open();
  editor->disableAutoScrolling->set_checked(true);
  setMusicTime(2500);
  for (int i = 0; i < 3; ++i) gametest::step(17);
  EXPECT_EQ(ChartingState::curSec, 0);
  EXPECT_GT(editor->strumLine->y, editor->gridBG->get_height());
  // Past the music's end: back to its start and the first section.
  editor->disableAutoScrolling->set_checked(false);
  gametest::pressKey(SDLK_d);
  setMusicTime(vexel::VxG::sound->music->get_length() + 500);
  gametest::step(17);
  EXPECT_EQ(ChartingState::curSec, 0);
  EXPECT_DOUBLE_EQ(vexel::VxG::sound->music->get_time(), 0);
}

TEST_F(ChartEditor, ClearingEmptiesEverySectionOrTheEventsAndKeepsTheSelection) {
  open();
  auto selected = sectionNotes(2)->getValue(0).as<rt::DynArray>();
  editor->curSelectedNote = selected;
  editor->clearSong();
  for (int32_t s = 0; s < 4; ++s) EXPECT_EQ(sectionNotes(s)->length(), 0) << s;
  EXPECT_EQ(editor->curRenderedNotes->length, 1);  // the event
  EXPECT_EQ(editor->curSelectedNote, selected);
  editor->clearEvents();
  EXPECT_EQ(editor->_song->get("events").as<rt::DynArray>()->length(), 0);
  EXPECT_EQ(editor->curRenderedNotes->length, 0);
  EXPECT_EQ(editor->_song->get("notes").as<rt::DynArray>()->length(), 4);
}

TEST_F(ChartEditor, UndoChangesNothing) {
  open();
  const rt::String before = rt::Json::stringify(editor->_song);
  gametest::keyEvent(SDL_KEYDOWN, SDLK_LCTRL);
  gametest::pressKey(SDLK_z);
  gametest::keyEvent(SDL_KEYUP, SDLK_LCTRL);
  gametest::step(17);
  editor->redo();
  EXPECT_EQ(rt::Json::stringify(editor->_song), before);
}

TEST_F(ChartEditor, WidgetChangesReachTheChartAndTheGrid) {
  using namespace vexel::addons::ui;
  open();
  editor->curSelectedNote = sectionNotes(0)->getValue(0).as<rt::DynArray>();
  auto stepper = rt::make<VxUINumericStepper>(0, 0, 1, 250, 0, 10000);
  stepper->name = "note_susLength";
  editor->getEvent(VxUINumericStepper::CHANGE_EVENT, rt::Value(stepper), rt::Value());
  EXPECT_DOUBLE_EQ(editor->curSelectedNote->get(2).toFloat(), 250);
  EXPECT_EQ(editor->curRenderedSustains->length, 1);

  stepper->name = "section_beats";
  stepper->set_value(2);
  editor->getEvent(VxUINumericStepper::CHANGE_EVENT, rt::Value(stepper), rt::Value());
  EXPECT_DOUBLE_EQ(editor->gridBG->get_height(), 320);
  EXPECT_DOUBLE_EQ(editor->sectionStartTime(1), 1000);

  auto box = rt::make<VxUICheckBox>(0, 0, rt::Value(), rt::Value(), "Must hit section");
  box->set_checked(false);
  editor->getEvent(VxUICheckBox::CLICK_EVENT, rt::Value(box), rt::Value());
  EXPECT_FALSE(rt::Reflect::field(editor->_song->get("notes").as<rt::DynArray>()->get(0), "mustHitSection").toBool());

  // The time field: a text that is no number puts the note at 0.
  editor->strumTimeInputText = rt::make<VxUIInputText>();
  for (const auto& [typed, time] : std::vector<std::pair<const char*, double>>{{"375", 375}, {"soon", 0}}) {
    editor->strumTimeInputText->set_text(typed);
    editor->getEvent(VxUIInputText::CHANGE_EVENT, rt::Value(editor->strumTimeInputText), rt::Value());
    EXPECT_DOUBLE_EQ(editor->curSelectedNote->get(0).toFloat(), time) << typed;
  }
  // A skin field writes the chart's key.
  editor->noteSkinInputText = rt::make<VxUIInputText>();
  editor->noteSkinInputText->set_text("pixel");
  editor->getEvent(VxUIInputText::CHANGE_EVENT, rt::Value(editor->noteSkinInputText), rt::Value());
  EXPECT_EQ(editor->_song->get("arrowSkin").toText(), rt::String("pixel"));
}

// With an event entry selected, the sustain stepper changes nothing, a value field
// changes only an event the entry holds at the shown index, and the time field retimes it.
TEST_F(ChartEditor, WidgetChangesOnASelectedEventTouchOnlyWhatItHolds) {
  using namespace vexel::addons::ui;
  open();
  auto event = parse(R"([100, [["A", "1", "2"]]])").as<rt::DynArray>();
  editor->curSelectedNote = event;
  auto stepper = rt::make<VxUINumericStepper>(0, 0, 1, 250, 0, 10000);
  stepper->name = "note_susLength";
  editor->getEvent(VxUINumericStepper::CHANGE_EVENT, rt::Value(stepper), rt::Value());
  EXPECT_EQ(rt::Json::stringify(event).text(), R"([100,[["A","1","2"]]])");

  editor->value1InputText->set_text("x");
  editor->curEventSelected = 1;  // past its one event
  editor->getEvent(VxUIInputText::CHANGE_EVENT, rt::Value(editor->value1InputText), rt::Value());
  EXPECT_EQ(rt::Json::stringify(event).text(), R"([100,[["A","1","2"]]])");
  editor->curEventSelected = 0;
  editor->getEvent(VxUIInputText::CHANGE_EVENT, rt::Value(editor->value1InputText), rt::Value());
  editor->value2InputText->set_text("");
  editor->getEvent(VxUIInputText::CHANGE_EVENT, rt::Value(editor->value2InputText), rt::Value());
  editor->strumTimeInputText->set_text("12.5e1 ms");
  editor->getEvent(VxUIInputText::CHANGE_EVENT, rt::Value(editor->strumTimeInputText), rt::Value());
  EXPECT_EQ(rt::Json::stringify(event).text(), R"([125,[["A","x",""]]])");
}

TEST_F(ChartEditor, VortexArrowKeysSeekThroughTheMusicsTimeTween) {
  // Vortex mode is the charting panel's choice, kept in the save data.
  auto saved = vexel::VxG::save->data.as<rt::Record>();
  saved->set("chart_vortex", true);
  open();
  saved->remove("chart_vortex");
  ASSERT_TRUE(ChartingState::vortex);
  setMusicTime(1550);
  gametest::step(17);
  gametest::pressKey(SDLK_DOWN);
  tick(0.2);
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 1625, 1);

  // The lane keys place a note at the strum line, and take it away again.
  rt::Reflect::field(editor->_song->get("notes").as<rt::DynArray>()->get(0), "sectionNotes").as<rt::DynArray>()->clear();
  editor->updateGrid();
  gametest::pressKey(SDLK_6);
  ASSERT_EQ(sectionNotes(0)->length(), 1);
  EXPECT_EQ(chart::at(sectionNotes(0)->getValue(0), 1).toInt(), 5);
  EXPECT_NEAR(chart::at(sectionNotes(0)->getValue(0), 0).toFloat(), 1625, 1);
  gametest::pressKey(SDLK_6);
  EXPECT_EQ(sectionNotes(0)->length(), 0);
}

// A character's vocals postfix names the song's voices file; without one it is "Player" or
// "Opponent". The player's track falls back to the plain voices file, the opponent's does not.
TEST_F(ChartEditor, TheCharactersVocalsPostfixNamesTheirVoicesFile) {
  writeFile("mods/characters/singer.json", R"({"healthicon": "bf", "vocals_file": "alt"})");
  open();
  EXPECT_GT(editor->vocals->get_length(), 0) << "Voices-Player";
  EXPECT_GT(editor->opponentVocals->get_length(), 0) << "Voices-Opponent";
  open([](const rt::Ref<rt::Record>& song) {
    song->set("player1", "singer");
    song->set("player2", "singer");
  });
  EXPECT_EQ(editor->characterData->get("vocalsP1").toText(), rt::String("alt"));
  EXPECT_DOUBLE_EQ(editor->vocals->get_length(), 0) << "no Voices-alt and no plain Voices";
  EXPECT_DOUBLE_EQ(editor->opponentVocals->get_length(), 0);
  const auto ogg = prism::Assets::getBytes("songs:assets/songs/chart-test/Voices-Player.ogg");
  ASSERT_TRUE(ogg && ogg->length() > 0);
  rt::FileSystem::createDirectory("mods/songs/chart-test");
  rt::FileSystem::writeBytes("mods/songs/chart-test/Voices-alt.ogg", *ogg);
  open([](const rt::Ref<rt::Record>& song) { song->set("player1", "singer"); });
  EXPECT_GT(editor->vocals->get_length(), 0) << "Voices-alt from the mod folder";
}

TEST_F(ChartEditor, AChartThatCannotBeLoadedShowsWhichFileIsMissingForFiveSeconds) {
  open();
  backend::Difficulty::list = rt::make<rt::Array<rt::String>>(std::initializer_list<rt::String>{"Easy", "Normal", "Hard"});
  PlayState::storyDifficulty = 2;
  auto kept = PlayState::SONG;
  editor->loadJson("My Song");
  EXPECT_EQ(PlayState::SONG, kept);
  EXPECT_EQ(gametest::soundsPlaying("cancelMenu"), 1);
  ASSERT_TRUE(editor->missingText);
  EXPECT_EQ(editor->missingText->text.indexOf("ERROR WHILE LOADING CHART:\n"), 0);
  EXPECT_NE(editor->missingText->text.indexOf("my-song-hard.json"), -1);
  // A second failure two seconds on replaces the text and restarts its time.
  tick(2);
  editor->showLoadError("[file_contents,assets/data/my-song/my-song-hard.json]");
  tick(4);
  ASSERT_TRUE(editor->missingText);
  EXPECT_EQ(editor->missingText->text,
            rt::String("ERROR WHILE LOADING CHART:\nMissing file: my-song/my-song-hard.json"));
  tick(1.1);
  EXPECT_FALSE(editor->missingText);
  editor->showLoadError("bad things");
  EXPECT_EQ(editor->missingText->text, rt::String("ERROR WHILE LOADING CHART:\nbad things"));
}

TEST_F(ChartEditor, CharacterFilesThatAreMissingClimbOutOrDoNotParseFallBackToTheDefault) {
  open();
  writeFile("mods/characters/broken.json", "{ not json");
  struct Case {
    const char* name;
    bool failed;
  } cases[] = {{"dad", false}, {"nobody", true}, {"broken", true}, {"../../../etc/passwd", true}};
  for (const auto& c : cases) {
    const rt::Value file = editor->loadCharacterFile(c.name);
    EXPECT_EQ(editor->characterFailed, c.failed) << c.name;
    EXPECT_TRUE(rt::Reflect::field(file, "animations").as<rt::ArrayBase>()) << c.name;
  }
  // A player without a file shows the plain face over the grid.
  editor->_song->set("player1", "nobody");
  editor->updateJsonData();
  EXPECT_EQ(editor->characterData->get("iconP1").toText(), rt::String("face"));
  EXPECT_EQ(editor->characterData->get("vocalsP1").toText(), rt::String(""));
}

TEST_F(ChartEditor, SavingSortsTheEventsAndProposesTheSongPathName) {
  open([](const rt::Ref<rt::Record>& song) {
    song->set("song", "Dad's Song: Remix");
    song->set("events", parse(R"([[3000, [["Hey!", "", ""]]], [1000, [["A", "1", ""]]], [2000, [["B", "", ""]]],
                                  [1000, [["C", "", ""]]]])"));
  });
  std::vector<prism::FileDialogRequest> asked;
  prism::FileReference::setProviderForTesting([&](const prism::FileDialogRequest& r) -> std::optional<prism::FileDialogAnswer> {
    asked.push_back(r);
    return prism::FileDialogAnswer{prism::FileDialogAnswer::Outcome::Cancel, "", ""};
  });
  editor->saveLevel();
  vxtest::runFrames(1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].save);
  EXPECT_EQ(asked[0].proposedName, "dads-song--remix.json");
  std::vector<double> times;
  std::vector<std::string> names;
  for (const rt::Value& e : *editor->_song->get("events").as<rt::DynArray>()) {
    times.push_back(chart::at(e, 0).toFloat());
    names.push_back(chart::at(chart::at(chart::at(e, 1), 0), 0).toText().text());
  }
  EXPECT_EQ(times, (std::vector<double>{1000, 1000, 2000, 3000}));
  EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "B", "Hey!"}));
  EXPECT_FALSE(editor->_file);  // the dialog's end lets it go

  editor->saveEvents();
  vxtest::runFrames(1);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].proposedName, "events.json");
}

// The chart file is named after the song alone, whichever difficulty is edited; the
// dialog is held until its outcome arrives.
TEST_F(ChartEditor, TheChartFileNameCarriesNoDifficulty) {
  open([](const rt::Ref<rt::Record>& song) { song->set("song", "Test Song"); });
  std::vector<std::string> proposed;
  prism::FileReference::setProviderForTesting([&](const prism::FileDialogRequest& r) -> std::optional<prism::FileDialogAnswer> {
    proposed.push_back(r.proposedName);
    return prism::FileDialogAnswer{prism::FileDialogAnswer::Outcome::Cancel, "", ""};
  });
  for (int32_t difficulty : {0, 1, 2}) {
    PlayState::storyDifficulty = difficulty;
    editor->saveLevel();
    EXPECT_TRUE(editor->_file) << difficulty;
    vxtest::runFrames(1);
    EXPECT_FALSE(editor->_file) << difficulty;
  }
  EXPECT_EQ(proposed, (std::vector<std::string>{"test-song.json", "test-song.json", "test-song.json"}));
}

TEST_F(ChartEditor, TheSavedFileHoldsTheChartUnderSongTabIndented) {
  open();
  const std::string path = (folder.path() / "saved-chart.json").string();
  prism::FileReference::setProviderForTesting([&](const prism::FileDialogRequest&) -> std::optional<prism::FileDialogAnswer> {
    return prism::FileDialogAnswer{prism::FileDialogAnswer::Outcome::Select, path, ""};
  });
  editor->saveLevel();
  vxtest::runFrames(1);
  const std::string text = folder.read("saved-chart.json");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.substr(0, 10), "{\n\t\"song\":");
  const rt::Value back = rt::Json::parse(rt::String(text));
  EXPECT_EQ(rt::Reflect::field(rt::Reflect::field(back, "song"), "song").toText(), rt::String("Chart Test"));
  EXPECT_EQ(rt::Reflect::field(rt::Reflect::field(back, "song"), "notes").as<rt::ArrayBase>()->length(), 4);
}

// The events file holds the events alone under "song", and each outcome of the dialog is
// told in the log as the chart's own is.
TEST_F(ChartEditor, TheEventsFileHoldsOnlyTheEventsAndEachOutcomeIsLogged) {
  open([](const rt::Ref<rt::Record>& song) { song->set("events", parse("[]")); });
  const std::string path = (folder.path() / "events.json").string();
  prism::FileDialogAnswer::Outcome outcome = prism::FileDialogAnswer::Outcome::Select;
  prism::FileReference::setProviderForTesting([&](const prism::FileDialogRequest&) -> std::optional<prism::FileDialogAnswer> {
    return prism::FileDialogAnswer{outcome, path, ""};
  });
  {
    vxtest::LogCapture log;
    editor->saveEvents();
    vxtest::runFrames(1);
    EXPECT_EQ(folder.read("events.json"), "{\n\t\"song\": {\n\t\t\"events\": []\n\t}\n}");
    EXPECT_TRUE(log.saw("Successfully saved LEVEL DATA."));
  }
  editor->_song->remove("events");
  editor->saveEvents();
  vxtest::runFrames(1);
  EXPECT_EQ(folder.read("events.json"), "{\n\t\"song\": {\n\t\t\"events\": null\n\t}\n}");

  for (auto [answer, line] : {std::pair{prism::FileDialogAnswer::Outcome::Error, "Problem saving Level data"},
                              std::pair{prism::FileDialogAnswer::Outcome::Cancel, ""}}) {
    outcome = answer;
    vxtest::LogCapture log;
    editor->saveLevel();
    vxtest::runFrames(1);
    if (*line) {
      EXPECT_TRUE(log.saw(line));
    } else {
      EXPECT_TRUE(log.texts.empty()) << "a cancelled dialog says nothing";
    }
    EXPECT_FALSE(editor->_file);
  }
}

TEST_F(ChartEditor, AutosaveStoresTheChartOnOneLine) {
  open();
  editor->autosaveSong();
  const rt::String saved = rt::Reflect::field(vexel::VxG::save->data, "autosave").toText();
  EXPECT_EQ(saved.indexOf("\n"), -1);
  EXPECT_EQ(rt::Reflect::field(rt::Reflect::field(rt::Json::parse(saved), "song"), "bpm").toFloat(), 120);
}

// ---- waveform ----

class Waveform : public ChartEditor {};

TEST_F(Waveform, RowsHoldEachStretchsPeaksOfBothSignsPerChannel) {
  open();
  // Stereo at 1000 Hz: 1 ms is one frame. Left rises, right falls.
  std::vector<float> samples;
  for (int i = 0; i < 40; ++i) {
    samples.push_back(static_cast<float>(i) / 64);
    samples.push_back(-static_cast<float>(i) / 64);
  }
  auto sound = rt::make<prism::Sound>();
  sound->buffer = gale::AudioBuffer::fromSamples(1000, 2, samples);
  auto buffer = sound->get_sampleBuffer();
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->sampleRate, 1000);
  EXPECT_EQ(buffer->channels, 2);
  ASSERT_EQ(buffer->data->length(), 40 * 2 * 2);
  // Frame 1 left: 1/64 × 32767 rounded = 512, little-endian.
  EXPECT_EQ(buffer->data->data()[4], 0x00);
  EXPECT_EQ(buffer->data->data()[5], 0x02);

  auto rows = editor->waveformData(buffer, buffer->data, 0, 40, 1, nullptr, 4);
  auto leftMax = rows->get(0)->get(1), rightMin = rows->get(1)->get(0), leftMin = rows->get(0)->get(0);
  // A row ends at every 10th frame from frame 0, whose row adds to the list's first 0.
  ASSERT_GE(leftMax->length(), 4);
  EXPECT_DOUBLE_EQ(leftMax->get(0), 0);
  EXPECT_DOUBLE_EQ(leftMax->get(1), 5120.0 / 65535);   // frame 10: 10/64 × 32767
  EXPECT_DOUBLE_EQ(leftMax->get(2), 10240.0 / 65535);  // frame 20
  EXPECT_DOUBLE_EQ(leftMin->get(1), 0);
  // -5120 stored as 0xEC00 reads back as 60416 − 65535.
  EXPECT_DOUBLE_EQ(rightMin->get(1), 5119.0 / 65535);
}

TEST_F(Waveform, SamplesAreSixteenBitsShiftedBySixtyFiveThousandFiveHundredThirtyFive) {
  open();
  auto buffer = rt::make<prism::SampleBuffer>();
  buffer->sampleRate = 1000;
  buffer->channels = 2;
  // Frame 0: 0x7FFF, 0x8001; frame 1: 0xFFFF, 0xFFFF.
  for (uint8_t b : {0xFF, 0x7F, 0x01, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}) buffer->data->data().push_back(b);
  auto rows = editor->waveformData(buffer, buffer->data, 0, 2, 1, nullptr, 2);
  auto at = [&](int channel, int kind) { return rows->get(channel)->get(kind); };
  ASSERT_GE(at(0, 1)->length(), 2);
  EXPECT_DOUBLE_EQ(at(0, 1)->get(0), 32767.0 / 65535);
  EXPECT_DOUBLE_EQ(at(1, 0)->get(0), 32766.0 / 65535);
  for (int channel = 0; channel < 2; ++channel)
    for (int kind = 0; kind < 2; ++kind) EXPECT_DOUBLE_EQ(at(channel, kind)->get(1), 0) << channel << kind;
  // Multiply scales every value; a mono track gives channel 1 channel 0's peaks.
  buffer->channels = 1;
  rows = editor->waveformData(buffer, buffer->data, 0, 2, 2, nullptr, 2);
  EXPECT_DOUBLE_EQ(at(0, 1)->get(0), 2 * 32767.0 / 65535);
  EXPECT_DOUBLE_EQ(at(1, 1)->get(0), 2 * 32767.0 / 65535);
  // No buffer: the four lists hold one 0 each.
  rows = editor->waveformData(nullptr, nullptr, 0, 2);
  EXPECT_EQ(at(1, 0)->length(), 1);
}

TEST_F(Waveform, ASectionOfTwoSecondsOnSixHundredFortyRowsTakes137FramesARow) {
  open();
  auto buffer = rt::make<prism::SampleBuffer>();
  buffer->sampleRate = 44100;
  buffer->channels = 1;
  auto& bytes = buffer->data->data();
  bytes.assign(88200 * 2, 0);
  bytes[137 * 2 + 1] = 0x10;  // the last frame of row 1
  bytes[275 * 2 + 1] = 0x20;  // the first frame of row 3
  auto rows = editor->waveformData(buffer, buffer->data, 0, 2000, 1, nullptr, 640);
  auto leftMax = rows->get(0)->get(1);
  // At most 641 rows: the walk ends once a row past the 640th has closed.
  EXPECT_EQ(leftMax->length(), 641);
  EXPECT_DOUBLE_EQ(leftMax->get(1), 0x1000 / 65535.0);
  EXPECT_DOUBLE_EQ(leftMax->get(2), 0);
  EXPECT_DOUBLE_EQ(leftMax->get(3), 0x2000 / 65535.0);
}

// Each track gets its own level (the player's vocals mono at 16000, the opponent's stereo at
// 8000 on the left only, the instrumental silent), each sample alternating in sign; a row's
// peaks say which track was read.
class WaveformTracks : public Waveform {
 protected:
  static constexpr double kVocals = 16000.0 / 65535, kOpponent = 8000.0 / 65535;
  static rt::Ref<rt::Record> saved() { return vexel::VxG::save->data.as<rt::Record>(); }
  static void choose(bool inst, bool voices, bool opp) {
    saved()->set("chart_waveformInst", inst);
    saved()->set("chart_waveformVoices", voices);
    saved()->set("chart_waveformOppVoices", opp);
  }
  void TearDown() override {
    choose(false, false, false);
    Waveform::TearDown();
  }
  void openWithTracks() {
    open();
    std::vector<float> vocals, opponent, silence(4000 * 2, 0);
    for (int i = 0; i < 4000; ++i) {
      const float sign = i % 2 ? -1.0f : 1.0f;
      vocals.push_back(sign * 16000.0f / 32767);
      opponent.push_back(sign * 8000.0f / 32767);
      opponent.push_back(0);
    }
    editor->vocals->_sound->buffer = gale::AudioBuffer::fromSamples(1000, 1, vocals);
    editor->opponentVocals->_sound->buffer = gale::AudioBuffer::fromSamples(1000, 2, opponent);
    vexel::VxG::sound->music->_sound->buffer = gale::AudioBuffer::fromSamples(1000, 2, silence);
  }
  // Where row 5's bar starts and ends in the picture, or {-1, -1} when the row is empty.
  std::pair<int, int> barOfRow5() const {
    auto pixels = editor->waveformSprite->get_pixels();
    int first = -1, last = -1;
    for (int x = 0; x < pixels->pixelWidth(); ++x)
      if (static_cast<uint32_t>(pixels->getPixel32(x, 5)) == 0xFF0000FFu) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }
};

TEST_F(WaveformTracks, ThePlayersVocalsWinOverTheOpponentsAndEitherOverTheInstrumental) {
  openWithTracks();
  struct Case {
    bool inst, voices, opp;
    double leftMin, leftMax, rightMax;  // row 5's peaks
    std::pair<int, int> bar;
  };
  // A negative sample is shifted by 65535: -16000 reads as 15999. One channel's arm is its
  // peak × 320 / 1.12 × 0.5 pixels from the centre line at 160, and a mono track counts its
  // peaks for both channels: 2 × 34.88 = 69.75 to the left and 69.76 to the right, cut to
  // x 90 and width 139; the opponent's left channel alone gives 17.44 and 17.44, x 142 and
  // width 34.
  const double vocalsMin = 15999.0 / 65535, opponentMin = 7999.0 / 65535;
  const Case cases[] = {
      {false, true, true, vocalsMin, kVocals, kVocals, {90, 228}},
      {true, true, false, vocalsMin, kVocals, kVocals, {90, 228}},
      {true, false, true, opponentMin, kOpponent, 0, {142, 175}},
      {true, false, false, 0, 0, 0, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "inst " << c.inst << ", voices " << c.voices << ", opponent " << c.opp);
    choose(c.inst, c.voices, c.opp);
    rt::Reflect::callNamed(rt::Value(editor), "updateWaveform", {});
    EXPECT_TRUE(editor->waveformPrinted);
    EXPECT_DOUBLE_EQ(editor->wavData->get(0)->get(0)->get(5), c.leftMin);
    EXPECT_DOUBLE_EQ(editor->wavData->get(0)->get(1)->get(5), c.leftMax);
    EXPECT_DOUBLE_EQ(editor->wavData->get(1)->get(1)->get(5), c.rightMax);
    EXPECT_EQ(barOfRow5(), c.bar);
  }
}

// Turned off, the picture is cleared and nothing is read; the bitmap follows a change of the
// grid's height only on the redraw after the one that drew into it again.
TEST_F(WaveformTracks, OffClearsThePictureAndTheBitmapFollowsTheGridOneRedrawLate) {
  openWithTracks();
  choose(false, true, false);
  editor->updateWaveform();
  ASSERT_NE(barOfRow5().first, -1);
  choose(false, false, false);
  editor->updateWaveform();
  EXPECT_FALSE(editor->waveformPrinted);
  EXPECT_EQ(barOfRow5().first, -1);

  editor->curZoom = editor->zoomList->indexOf(2.0);
  editor->updateZoom();
  ASSERT_EQ(editor->gridBG->get_height(), 1280);
  choose(false, true, false);
  editor->updateWaveform();
  EXPECT_EQ(editor->waveformSprite->get_pixels()->pixelHeight(), 640);
  EXPECT_NE(barOfRow5().first, -1);
  editor->updateWaveform();
  EXPECT_EQ(editor->waveformSprite->get_pixels()->pixelHeight(), 1280);
  EXPECT_EQ(editor->lastWaveformHeight, 1280);
}

// Changing or resetting the section redraws the picture from that section's stretch: here
// the player's vocals sound through the first section only.
TEST_F(WaveformTracks, ASectionChangeOrResetRedrawsTheSectionsOwnStretch) {
  openWithTracks();
  std::vector<float> firstOnly(4000, 0);
  for (int i = 0; i < 2000; ++i) firstOnly[i] = (i % 2 ? -1.0f : 1.0f) * 16000.0f / 32767;
  editor->vocals->_sound->buffer = gale::AudioBuffer::fromSamples(1000, 1, firstOnly);
  choose(false, true, false);
  editor->updateWaveform();
  ASSERT_EQ(barOfRow5(), std::make_pair(90, 228));
  editor->changeSection(1);
  EXPECT_EQ(barOfRow5(), std::make_pair(-1, -1));
  ChartingState::curSec = 0;
  editor->resetSection();
  EXPECT_EQ(barOfRow5(), std::make_pair(90, 228));
}

// The peak lists written away by name (null, or a channel missing) are made anew by the
// next redraw instead of failing it.
TEST_F(WaveformTracks, PeakListsWrittenAwayByNameAreMadeAnew) {
  openWithTracks();
  choose(false, true, false);
  for (const char* written : {"null", "[]", "[[[0], [0]]]"}) {
    SCOPED_TRACE(written);
    rt::Reflect::setField(rt::Value(editor), "wavData", rt::Json::parse(written));
    EXPECT_NO_THROW(rt::Reflect::callNamed(rt::Value(editor), "updateWaveform", {}));
    EXPECT_TRUE(editor->waveformPrinted);
    ASSERT_TRUE(editor->wavData && editor->wavData->get(1));
    EXPECT_DOUBLE_EQ(editor->wavData->get(1)->get(1)->get(5), kVocals);
    EXPECT_NE(barOfRow5().first, -1);
  }
}

TEST_F(Waveform, TheInstrumentalsLoudBeatsShowAsBlueRowsAndItsSilentOnesDoNot) {
  vexel::VxG::save->data.as<rt::Record>()->set("chart_waveformInst", true);
  open();
  show();
  vexel::VxG::save->data.as<rt::Record>()->set("chart_waveformInst", false);
  // Beat 0 (rows 0 to 159) is loud, beat 1 (160 to 319) silent; the bar is centred on
  // the middle of the eight lanes (world x 40 + 160).
  int loud = 0, silent = 0;
  for (int y = 20; y < 140; y += 10) {
    const auto p = worldPixel(200, y);
    loud += p.b > 200 && p.r < 80 && p.g < 80;
  }
  for (int y = 180; y < 300; y += 10) {
    const auto p = worldPixel(200, y);
    silent += p.b > 200 && p.r < 80 && p.g < 80;
  }
  EXPECT_GE(loud, 10);
  EXPECT_EQ(silent, 0);
}

}  // namespace
