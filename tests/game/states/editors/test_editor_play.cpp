// The chart editor's test play opened for real over the editor on the generated
// "chart-test" song (four 2000 ms sections at 120 bpm, one player note a section at
// 250 ms into it): the notes made from the editor's position, the lead-in, hits and
// misses by SDL key events and a virtual gamepad on the hand-driven mixer, the score
// line and pop-ups, the receptors and a scrolling note read back as pixels, and the
// hand-back to the editor.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/support/AcceptKey.h"
#include "game/support/PanelTexts.h"
#include "game/support/PlayStateTest.h"
#include "runtime/Json.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Controls.h"
#include "source/backend/DiscordClient.h"
#include "source/backend/Song.h"
#include "source/states/editors/ChartingState.h"
#include "source/states/editors/EditorPlayState.h"
#include "support/VirtualController.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/sound/VxSound.h"
#include "vexel/sound/VxSoundGroup.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxTimer.h"

namespace {

using backend::ClientPrefs;
using backend::Conductor;
using gametest::keyEvent;
using gametest::PlayStateTest;
using objects::Note;
using states::editors::ChartingState;
using states::editors::EditorPlayState;

class EditorPlay : public PlayStateTest {
 protected:
  rt::Ref<ChartingState> editor;
  rt::Ref<EditorPlayState> test;
  double openRate = 1;  // the editor's playback rate the test play opens at

  void SetUp() override {
    PlayStateTest::SetUp();
    ChartingState::curSec = 0;
    ChartingState::lastSong = "";
    ChartingState::vortex = false;
    // Keys, not a gamepad, and none held: an earlier test may have left either.
    backend::Controls::instance->controllerMode = false;
    vexel::VxG::keys->reset();
  }
  void TearDown() override {
    test = nullptr;
    editor = nullptr;
    PlayState::SONG = nullptr;
    PlayStateTest::TearDown();
  }

  // The editor on "chart-test" after the change, moved on by `sections`, then Escape
  // into the test play.
  void openTestPlay(int sections = 0, const std::function<void(const rt::Ref<rt::Record>&)>& change = nullptr) {
    // Each opening starts from the editor's first section of a song it has not shown.
    ChartingState::curSec = 0;
    ChartingState::lastSong = "";
    auto song = chart("chart-test");
    if (change) change(song);
    PlayState::SONG = song;
    editor = rt::make<ChartingState>();
    vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
    gametest::switchTo(editor);
    gametest::step(17);
    editor->playbackSpeed = openRate;
    for (int i = 0; i < sections; ++i) gametest::pressKey(SDLK_d);
    gametest::pressKey(SDLK_ESCAPE);
    test = rt::dynamicCast<EditorPlayState>(editor->subState);
    ASSERT_TRUE(test);
  }
  // Section 1's notes (from 2000 ms, where openTestPlay(1) opens) replaced by these entries.
  static std::function<void(const rt::Ref<rt::Record>&)> sectionOne(const char* entries) {
    return [entries](const rt::Ref<rt::Record>& song) {
      rt::Reflect::setField(song->get("notes").as<rt::DynArray>()->get(1), "sectionNotes", rt::Json::parse(entries));
    };
  }
  // Every section's notes replaced by these entries, all in section 0.
  static std::function<void(const rt::Ref<rt::Record>&)> notesOnly(const char* entries) {
    return [entries](const rt::Ref<rt::Record>& song) {
      auto sections = song->get("notes").as<rt::DynArray>();
      for (int32_t s = 0; s < sections->length(); ++s)
        rt::Reflect::setField(sections->get(s), "sectionNotes",
                              s == 0 ? rt::Json::parse(entries) : rt::Value(rt::make<rt::DynArray>()));
    };
  }
  rt::String score() const { return test->scoreTxt->text; }
  // Escape pressed and let go, then the editor's frames in which the test play closes.
  void closeByEscape() {
    keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
    frame();
    keyEvent(SDL_KEYUP, SDLK_ESCAPE);
    gametest::step(17);
  }
  bool runUntilClock(double ms) {
    return runUntil([&] { return Conductor::songPosition >= ms; });
  }
  // The notes made: those in play (the first frame spawns the near ones), then the queue.
  std::vector<rt::Ref<Note>> made() const {
    std::vector<rt::Ref<Note>> all;
    for (const auto& member : test->notes->members->items())
      if (auto note = rt::dynamicCast<Note>(member)) all.push_back(note);
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->strumTime < b->strumTime; });
    all.insert(all.end(), test->unspawnNotes->items().begin(), test->unspawnNotes->items().end());
    return all;
  }
};

TEST_F(EditorPlay, OpensFromTheEditorsPositionWithAScoreLineAtZeroAndALeadInOfOneBeat) {
  openTestPlay(1);  // section 1: 2000 ms
  EXPECT_DOUBLE_EQ(test->startPos, 2000);
  EXPECT_DOUBLE_EQ(test->startOffset, 500);
  EXPECT_EQ(score(), rt::String("Hits: 0 | Misses: 0 | Rating: ?"));
  EXPECT_EQ(test->ratingFC, rt::String("Clear"));
  const auto texts = gametest::panelTexts(test->members);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Press ESC to Go Back to Chart Editor"), texts.end());
  EXPECT_EQ(backend::DiscordClient::presence().details, "Playtesting on Chart Editor");
  EXPECT_EQ(backend::DiscordClient::presence().state, rt::Reflect::field(PlayState::SONG, "song").toText());
  EXPECT_FALSE(vexel::VxG::mouse->visible);
  // The notes of sections 1 to 3, none of section 0.
  std::vector<double> times;
  for (const auto& note : made()) times.push_back(note->strumTime);
  EXPECT_EQ(times, (std::vector<double>{2250, 4250, 6250}));
  for (const auto& note : made()) EXPECT_TRUE(note->mustPress);
  EXPECT_EQ(test->strumLineNotes->members->length(), 8);
  EXPECT_DOUBLE_EQ(test->noteKillOffset, 350);
  // By name the screen is its fields and operations; it has no statics.
  EXPECT_TRUE(rt::Type::getClass(rt::Value(test))->staticNames().empty());
  // The lead-in runs on the clock with the music stopped.
  playFor(250);
  EXPECT_TRUE(test->startingSong);
  EXPECT_LT(test->timerToStart, 500 - 250);
  EXPECT_DOUBLE_EQ(Conductor::songPosition, 2000 - test->timerToStart);
  EXPECT_FALSE(vexel::VxG::sound->music && vexel::VxG::sound->music->get_playing());
  ASSERT_TRUE(runUntil([&] { return !test->startingSong; }, 1000));
  EXPECT_TRUE(vexel::VxG::sound->music->get_playing());
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 2000, 40);
  // The timing read-out: seconds cut to a tenth, the length in full, then the counters.
  playFor(17);
  ASSERT_GT(test->songLength, 0);
  ASSERT_LT(Conductor::songPosition, 2100);
  const std::string gap = "\n\t\t\t\t\t\t\n";
  EXPECT_EQ(test->dataTxt->text.text(), "Time: 2 / " + rt::Value(test->songLength / 1000).toText().text() + gap +
                                            "Section: 1" + gap + "Beat: 4" + gap + "Step: 16");
}

TEST_F(EditorPlay, SongGenerationKeepsNotesFromTheStartSplitsSustainsAndSkipsMalformedEntries) {
  // Step 125 ms at 120 bpm. From 1000 ms: the note at 999 goes with its sustain; lane 5
  // in a must-hit section is the opponent's lane 1; entries with no time or a lane
  // outside 0 to 7 are no notes; a missing sustain is 0.
  PlayState::SONG = chart("chart-test");
  notesOnly("[[999, 0, 500], [1000, 1, 125], [1100, 5, 60], [\"x\", 2, 0], [1200, 8, 0], [1300, -1, 0], [1400, 3]]")(
      PlayState::SONG);
  Conductor::songPosition = 1000;
  Conductor::set_bpm(120);  // a step of 125 ms
  auto made = rt::make<EditorPlayState>(1.0);
  struct Seen {
    double time;
    int lane;
    bool player, sustain;
  };
  std::vector<Seen> seen;
  for (const auto& note : *made->unspawnNotes)
    seen.push_back({note->strumTime, note->noteData, note->mustPress, note->isSustainNote});
  ASSERT_EQ(seen.size(), 5u);
  // Sorted by time: the opponent's 1100 before the second piece.
  const std::vector<double> order = {1000, 1000, 1100, 1125, 1400};
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_DOUBLE_EQ(seen[i].time, order[i]) << i;
  EXPECT_FALSE(seen[2].player);
  EXPECT_EQ(seen[2].lane, 1);
  EXPECT_TRUE(seen[1].sustain && seen[3].sustain);
  EXPECT_EQ(made->unspawnNotes->get(0)->tail->length(), 2);
  made->destroy();
}

// A sustain the chart makes longer than the song ends with it, as in play: its pieces were
// counted from the length as given, billions of them past any 32-bit count.
TEST_F(EditorPlay, ASustainPastTheSongsEndEndsWithTheSong) {
  PlayState::SONG = chart("chart-test");
  notesOnly("[[1000, 0, 1e12]]")(PlayState::SONG);
  Conductor::songPosition = 1000;
  Conductor::set_bpm(120);  // a step of 125 ms
  auto made = rt::make<EditorPlayState>(1.0);
  const double end = made->inst->get_length();
  ASSERT_GT(end, 1000);
  ASSERT_GT(made->unspawnNotes->length(), 0);
  EXPECT_EQ(made->unspawnNotes->length(), 1 + static_cast<int32_t>(backend::Song::sustainPieces(end - 1000, 125)));
  EXPECT_LE(made->unspawnNotes->get(made->unspawnNotes->length() - 1)->strumTime, end);
  made->destroy();
}

TEST_F(EditorPlay, ScrollTypesSetTheSpeed) {
  struct Case {
    const char* type;
    double scrollSpeed, speed;
  };
  auto& settings = *ClientPrefs::data->gameplaySettings;
  const rt::Value savedType = settings.get("scrolltype"), savedSpeed = settings.get("scrollspeed");
  for (const Case& c : {Case{"multiplicative", 0.5, 0.5}, Case{"constant", 2.5, 2.5}, Case{"other", 3, 1}}) {
    SCOPED_TRACE(c.type);
    ClientPrefs::data->gameplaySettings->set("scrolltype", rt::Value(c.type));
    ClientPrefs::data->gameplaySettings->set("scrollspeed", rt::Value::exactFloat(c.scrollSpeed));
    PlayState::SONG = chart("chart-test");
    Conductor::songPosition = 0;
    auto made = rt::make<EditorPlayState>(1.0);
    EXPECT_DOUBLE_EQ(made->songSpeed, c.speed);
    made->destroy();
  }
  settings.set("scrolltype", savedType);
  settings.set("scrollspeed", savedSpeed);
}

TEST_F(EditorPlay, AKeyHitsTheNoteAtItsTimeAndALetPassNoteIsAMiss) {
  openTestPlay(1);
  ASSERT_TRUE(runUntilClock(2250 - 8));
  keyEvent(SDL_KEYDOWN, SDLK_s);
  EXPECT_EQ(score(), rt::String("Hits: 1 | Misses: 0 | Rating: 100% - SFC"));
  EXPECT_EQ(test->combo, 1);
  EXPECT_EQ(test->ratingsData->get(0)->hits, 1);
  EXPECT_EQ(test->ratingsData->get(0)->name, rt::String("sick"));
  // The rating pop-up shows left of the middle, drawn before the receptors.
  ASSERT_TRUE(test->lastRating);
  show();
  const auto& popUp = test->lastRating;
  EXPECT_LT(popUp->x + popUp->get_width() / 2, vexel::VxG::width / 2.0);
  // On the screen whatever the editor's camera looks at.
  EXPECT_GT(gametest::pixelsUnlike(popUp->x, popUp->y, popUp->x + popUp->get_width(), popUp->y + popUp->get_height(),
                                   pixel(5, 300)),
            100);
  keyEvent(SDL_KEYUP, SDLK_s);
  // The note at 4250 passes unplayed.
  ASSERT_TRUE(runUntilClock(4250 + 400));
  EXPECT_EQ(score(), rt::String("Hits: 1 | Misses: 1 | Rating: 50% - SDCB"));
  EXPECT_EQ(test->combo, 0);
  EXPECT_EQ(test->vocals->get_volume(), 0);
  // Escape: back in the editor, its music at its time.
  closeByEscape();
  EXPECT_FALSE(editor->subState);
  EXPECT_FALSE(editor->playtesting);
  EXPECT_TRUE(vexel::VxG::mouse->visible);  // the cursor is back for the editor
  EXPECT_NEAR(vexel::VxG::sound->music->get_time(), 2000, 0.5);
  EXPECT_FALSE(vexel::VxG::sound->music->get_playing());
}

TEST_F(EditorPlay, ALoneMissScoresZeroAndAPressWithNothingToHitIsNoMiss) {
  openTestPlay(1);
  ASSERT_TRUE(runUntilClock(2100));
  keyEvent(SDL_KEYDOWN, SDLK_a);  // lane 0 has no note
  EXPECT_EQ(score(), rt::String("Hits: 0 | Misses: 0 | Rating: ?"));
  EXPECT_EQ(rt::dynamicCast<objects::StrumNote>(test->playerStrums->members->get(0))->animation->get_name(),
            rt::String("pressed"));
  keyEvent(SDL_KEYUP, SDLK_a);
  ASSERT_TRUE(runUntilClock(2250 + 400));
  EXPECT_EQ(score(), rt::String("Hits: 0 | Misses: 1 | Rating: 0% - SDCB"));
}

TEST_F(EditorPlay, APressInTheLeadInIsJudgedOnTheClockNotTheStoppedMusic) {
  // Opened at 2000 with a note right there: the lead-in reaches it before the music starts.
  openTestPlay(1, [](const rt::Ref<rt::Record>& song) {
    rt::Reflect::setField(song->get("notes").as<rt::DynArray>()->get(1), "sectionNotes", rt::Json::parse("[[2000, 2, 0]]"));
  });
  ASSERT_TRUE(runUntilClock(2000 - 40));
  ASSERT_TRUE(test->startingSong);
  keyEvent(SDL_KEYDOWN, SDLK_w);
  EXPECT_EQ(score(), rt::String("Hits: 1 | Misses: 0 | Rating: 100% - SFC"));
  keyEvent(SDL_KEYUP, SDLK_w);
  // A step in the lead-in starts no music.
  test->stepHit();
  EXPECT_TRUE(test->startingSong);
  EXPECT_FALSE(vexel::VxG::sound->music && vexel::VxG::sound->music->get_playing());
}

TEST_F(EditorPlay, AGamepadButtonHitsItsLane) {
  openTestPlay(1);
  auto pad = vxtest::openRestingController();
  if (!pad.pad) GTEST_SKIP() << SDL_GetError();
  vxtest::app().poll();
  frame();
  ASSERT_TRUE(runUntilClock(2250 - 8));
  SDL_JoystickSetVirtualButton(pad.pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);  // note_down
  vxtest::app().poll();
  frame();
  EXPECT_TRUE(backend::Controls::instance->controllerMode);
  EXPECT_EQ(test->songHits, 1);
  SDL_JoystickSetVirtualButton(pad.pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0);
  vxtest::app().poll();
  frame();
  EXPECT_EQ(rt::dynamicCast<objects::StrumNote>(test->playerStrums->members->get(1))->animation->get_name(),
            rt::String("static"));
  pad.remove();
  vxtest::app().poll();
  frame();
  backend::Controls::instance->controllerMode = false;
}

TEST_F(EditorPlay, AHeldKeyHitsEachSustainPieceAndTheRatingPopUpShowsUnderTheReceptors) {
  openTestPlay(1, [](const rt::Ref<rt::Record>& song) {
    rt::Reflect::setField(song->get("notes").as<rt::DynArray>()->get(1), "sectionNotes",
                          rt::Json::parse("[[2250, 1, 250]]"));
  });
  std::vector<rt::Ref<Note>> pieces;
  for (const auto& note : made())
    if (note->isSustainNote) pieces.push_back(note);
  ASSERT_EQ(pieces.size(), 3u);  // 250 ms of 125 ms steps
  ASSERT_TRUE(runUntilClock(2250 - 8));
  keyEvent(SDL_KEYDOWN, SDLK_s);
  ASSERT_TRUE(runUntilClock(2250 + 300));
  for (const auto& piece : pieces) EXPECT_TRUE(piece->wasGoodHit) << piece->strumTime;
  // The head counts as the hit; each piece held lit the receptor and counted no miss.
  EXPECT_EQ(test->songHits, 1);
  EXPECT_EQ(test->songMisses, 0);
  keyEvent(SDL_KEYUP, SDLK_s);
  // The rating sprite sits under the receptors in the drawing order.
  const int32_t strums = test->members->indexOf(test->strumLineNotes);
  ASSERT_GT(strums, 0);
  EXPECT_TRUE(rt::dynamicCast<vexel::VxSprite>(test->members->get(strums - 1)));
  ASSERT_TRUE(runUntilClock(2250 + 1200));
  EXPECT_EQ(test->songMisses, 0);
}

TEST_F(EditorPlay, TheFullComboLabelFollowsTheCounters) {
  openTestPlay(1);
  struct Case {
    int best, second, third, misses;
    const char* label;
  };
  const Case cases[] = {{0, 0, 0, 0, "Clear"}, {3, 0, 0, 0, "SFC"}, {3, 1, 0, 0, "GFC"}, {3, 1, 1, 0, "FC"},
                        {3, 0, 0, 1, "SDCB"}, {3, 0, 0, 9, "SDCB"}, {3, 0, 0, 10, "Clear"}};
  for (const Case& c : cases) {
    test->ratingsData->get(0)->hits = c.best;
    test->ratingsData->get(1)->hits = c.second;
    test->ratingsData->get(2)->hits = c.third;
    test->songMisses = c.misses;
    test->fullComboUpdate();
    EXPECT_EQ(test->ratingFC, rt::String(c.label)) << c.best << c.second << c.third << " " << c.misses;
  }
}

TEST_F(EditorPlay, ComboDigitsAreAtLeastThreeAndTheComboStopsAt9999) {
  openTestPlay(1);
  auto digitsShown = [&] { return test->lastScore->length(); };
  for (auto [combo, digits] : std::vector<std::pair<int, int>>{{5, 3}, {12, 3}, {1234, 4}}) {
    test->combo = combo;
    auto note = rt::make<Note>(Conductor::songPosition, 1);
    test->popUpScore(note);
    EXPECT_EQ(digitsShown(), digits) << combo;
  }
  test->combo = 9999;
  auto note = rt::make<Note>(2250, 1);
  note->mustPress = true;
  test->goodNoteHit(note);
  EXPECT_EQ(test->combo, 9999);
  // The fades take the pop-ups away; those left when the test play closes finish (or
  // end) without it, their second destroy doing nothing.
  const rt::Ref<vexel::VxSprite> rating = test->lastRating;
  for (int i = 0; i < 20; ++i) tick(0.1);
  EXPECT_DOUBLE_EQ(rating->alpha, 0);
  test->popUpScore(rt::make<Note>(Conductor::songPosition, 1));
  test->endSong();
  gametest::step(17);
  ASSERT_FALSE(editor->subState);
  for (int i = 0; i < 20; ++i) tick(0.1);
}

TEST_F(EditorPlay, ANoteOffsetClosesThatLongAfterTheMusicEnds) {
  ClientPrefs::data->noteOffset = 250;
  openTestPlay(1);
  ASSERT_TRUE(runUntil([&] { return !test->startingSong; }, 1000));
  test->finishSong();
  ASSERT_TRUE(test->finishTimer);
  tick(0.24);
  EXPECT_TRUE(test->finishTimer);  // still waiting
  tick(0.02);
  EXPECT_FALSE(test->finishTimer);  // ended
  gametest::step(17);
  EXPECT_FALSE(editor->subState);
  test->endSong();  // a second end changes nothing
  ClientPrefs::data->noteOffset = 0;
}

TEST_F(EditorPlay, EscapeInTheLeadInClosesBeforeTheMusicStarts) {
  openTestPlay(1);
  playFor(100);
  closeByEscape();
  EXPECT_FALSE(editor->subState);
  EXPECT_FALSE(vexel::VxG::sound->music->get_playing());
}

TEST_F(EditorPlay, ReceptorsAndAScrollingNoteAreDrawn) {
  openTestPlay(1);
  // Before the music: the player's receptors in the right half at y 50.
  show();
  const auto receptor = rt::dynamicCast<objects::StrumNote>(test->playerStrums->members->get(1));
  EXPECT_GT(receptor->x, vexel::VxG::width / 2.0);
  const auto background = pixel(5, 300);
  auto differs = [&](const vxtest::Rgba& p) {
    return std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) > 60;
  };
  EXPECT_GT(gametest::pixelsUnlike(receptor->x, receptor->y, receptor->x + receptor->get_width(),
                                   receptor->y + receptor->get_height(), background),
            100);
  // The note at 2250 scrolls up towards its receptor: 250 ms early it is below it.
  ASSERT_TRUE(runUntilClock(2000));
  show();
  auto note = rt::dynamicCast<Note>(test->notes->members->get(0));
  ASSERT_TRUE(note);
  EXPECT_GT(note->y, receptor->y + 50);
  EXPECT_TRUE(differs(pixel(note->x + note->get_width() / 2, note->y + note->get_height() / 2)));
}

}  // namespace

namespace {

TEST_F(EditorPlay, TheEditorBeneathShowsFromItsPictureAsDrawnLiveAndDrawsAgainOnceClosed) {
  openTestPlay(1);
  frame();
  // Left of the player's lanes and under the opponent's receptors: the background and
  // the editor through it.
  auto beneath = [&] {
    std::vector<vxtest::Rgba> seen;
    for (int32_t y : {220, 330, 450})
      for (int32_t x = 4; x < 600; x += 13) seen.push_back(pixel(x, y));
    return seen;
  };
  const auto editorCamera = vexel::VxG::cameras->list->get(0);
  EXPECT_TRUE(editorCamera->pictureFrozen);
  EXPECT_FALSE(editor->persistentDraw);
  show();
  const auto held = beneath();
  EditorPlayState::holdsEditorPicture = false;
  frame();
  EXPECT_FALSE(editorCamera->pictureFrozen);
  EXPECT_TRUE(editor->persistentDraw);
  show();
  const auto live = beneath();
  EditorPlayState::holdsEditorPicture = true;
  EXPECT_EQ(held, live);
  // Taken again after a frame drawn live.
  frame();
  EXPECT_TRUE(editorCamera->pictureFrozen);
  show();
  EXPECT_EQ(beneath(), live);

  closeByEscape();
  ASSERT_FALSE(editor->subState);
  EXPECT_FALSE(editorCamera->pictureFrozen);
  EXPECT_TRUE(editor->persistentDraw);
  EXPECT_EQ(vexel::VxG::cameras->list->length(), 1);
  // The editor itself again, no longer dimmed by the test play.
  show();
  EXPECT_NE(beneath(), held);
}

// Two player notes of one lane less than 1 ms apart are one note: a press hits one and
// takes the other out of play, and let pass the pair costs one miss. At 1 ms apart they
// are two.
TEST_F(EditorPlay, StackedNotesAreOneNoteToHitOrToMiss) {
  struct Case {
    const char* notes;
    bool press;
    int hits, misses;
  } cases[] = {{"[[2250, 1, 0], [2250.5, 1, 0]]", true, 1, 0},
               {"[[2250, 1, 0], [2250.5, 1, 0]]", false, 0, 1},
               {"[[2250, 1, 0], [2251, 1, 0]]", true, 1, 1},
               {"[[2250, 1, 0], [2251, 1, 0]]", false, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.notes) + (c.press ? " pressed" : " let pass"));
    openTestPlay(1, sectionOne(c.notes));
    ASSERT_TRUE(runUntilClock(2250 - 8));
    if (c.press) {
      keyEvent(SDL_KEYDOWN, SDLK_s);
      keyEvent(SDL_KEYUP, SDLK_s);
    }
    ASSERT_TRUE(runUntilClock(2251 + 400));
    EXPECT_EQ(test->songHits, c.hits);
    EXPECT_EQ(test->songMisses, c.misses);
    for (const auto& note : made()) EXPECT_GT(note->strumTime, 4000) << "left in play at " << note->strumTime;
    closeByEscape();
  }
}

// A hurt note hit is a miss: the combo goes, the hit sound plays, a splash shows at the
// receptor and the note leaves play.
TEST_F(EditorPlay, AHurtNoteHitIsAMissWithItsSoundAndASplash) {
  openTestPlay(1, sectionOne("[[2250, 1, 0, \"Hurt Note\"]]"));
  auto hurt = made().front();
  ASSERT_TRUE(hurt->hitCausesMiss);
  auto hitSounds = [] {
    int32_t n = 0;
    for (const auto& member : vexel::VxG::sound->list->members->items()) {
      auto sound = rt::dynamicCast<vexel::sound::VxSound>(member);
      n += sound && sound->alive && sound->get_playing() && sound->get_volume() == 0.5 ? 1 : 0;
    }
    return n;
  };
  ASSERT_TRUE(runUntilClock(2250 - 8));
  const int32_t sounds = hitSounds();
  const int32_t splashes = test->grpNoteSplashes->countLiving();
  test->combo = 7;
  const double hitsoundVolume = ClientPrefs::data->hitsoundVolume;
  ClientPrefs::data->hitsoundVolume = 0.5;
  keyEvent(SDL_KEYDOWN, SDLK_s);
  ClientPrefs::data->hitsoundVolume = hitsoundVolume;
  EXPECT_EQ(test->songMisses, 1);
  EXPECT_EQ(test->songHits, 0);
  EXPECT_EQ(test->combo, 0);
  EXPECT_EQ(test->vocals->get_volume(), 0);
  EXPECT_EQ(hitSounds(), sounds + 1);
  EXPECT_EQ(test->grpNoteSplashes->countLiving(), splashes + 1);
  EXPECT_FALSE(hurt->exists);
  EXPECT_EQ(test->notes->members->indexOf(hurt), -1);
  EXPECT_EQ(score(), rt::String("Hits: 0 | Misses: 1 | Rating: 0% - SDCB"));
  keyEvent(SDL_KEYUP, SDLK_s);
}

// A long note (a head and three pieces) let pass, or hit and let go at once: each piece
// passed is a miss of its own, unless sustains are one note, when a long note let pass
// fades and costs nothing here, and one let go costs one miss for the rest.
TEST_F(EditorPlay, ALongNoteLetPassOrLetGoCostsWhatItsSustainsSay) {
  struct Case {
    bool unified, hitHead;
    int misses;
  } cases[] = {{false, false, 4}, {false, true, 3}, {true, false, 0}, {true, true, 1}};
  const bool savedUnified = ClientPrefs::data->unifiedSustains;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unified ? "one note" : "pieces") + (c.hitHead ? ", let go" : ", let pass"));
    ClientPrefs::data->unifiedSustains = c.unified;
    openTestPlay(1, sectionOne("[[2250, 1, 250]]"));
    rt::Ref<Note> head;
    std::vector<rt::Ref<Note>> pieces;
    for (const auto& note : made()) {
      if (note->strumTime > 3000) continue;  // the notes of sections 2 and 3
      if (note->isSustainNote) pieces.push_back(note);
      else head = note;
    }
    ASSERT_TRUE(head);
    ASSERT_EQ(pieces.size(), 3u);
    ASSERT_TRUE(runUntilClock(2250 - 8));
    if (c.hitHead) {
      keyEvent(SDL_KEYDOWN, SDLK_s);
      keyEvent(SDL_KEYUP, SDLK_s);
    }
    ASSERT_TRUE(runUntilClock(2250 + 250 + 400));
    EXPECT_EQ(test->songHits, c.hitHead ? 1 : 0);
    EXPECT_EQ(test->songMisses, c.misses);
    if (c.unified && !c.hitHead) {
      EXPECT_DOUBLE_EQ(head->alpha, 0.35);
      for (const auto& piece : pieces) EXPECT_TRUE(piece->ignoreNote && piece->missed) << piece->strumTime;
    }
    closeByEscape();
  }
  ClientPrefs::data->unifiedSustains = savedUnified;
}

// The opponent's notes play themselves at their time and cost the player nothing; the
// section that changes the tempo sets it as the clock reaches it.
TEST_F(EditorPlay, AnOpponentNotePlaysItselfAndATempoChangeTakesHoldAtItsSection) {
  openTestPlay(1, [](const rt::Ref<rt::Record>& song) {
    auto sections = song->get("notes").as<rt::DynArray>();
    rt::Reflect::setField(sections->get(1), "mustHitSection", true);
    rt::Reflect::setField(sections->get(1), "sectionNotes", rt::Json::parse("[[2250, 5, 0]]"));
    rt::Reflect::setField(sections->get(2), "changeBPM", true);
    rt::Reflect::setField(sections->get(2), "bpm", 150);
  });
  rt::Ref<Note> theirs;
  for (const auto& note : made())
    if (note->strumTime == 2250) theirs = note;
  ASSERT_TRUE(theirs);
  ASSERT_FALSE(theirs->mustPress);
  ASSERT_EQ(theirs->noteData, 1);
  const auto receptor = rt::dynamicCast<objects::StrumNote>(test->opponentStrums->members->get(1));
  ASSERT_TRUE(receptor);
  ASSERT_TRUE(runUntil([&] { return theirs->hitByOpponent; }));
  EXPECT_EQ(receptor->animation->get_name(), rt::String("confirm"));
  // A step of 125 ms times 1.25, less the frame the receptor has counted down since.
  EXPECT_NEAR(receptor->resetAnim, 125 * 1.25 / 1000, 0.02);
  EXPECT_EQ(test->notes->members->indexOf(rt::Ref<vexel::VxBasic>(theirs)), -1);
  EXPECT_EQ(test->songHits, 0);
  EXPECT_EQ(test->songMisses, 0);
  EXPECT_DOUBLE_EQ(Conductor::bpm, 120);
  ASSERT_TRUE(runUntil([&] { return test->curSection == 2; }));
  EXPECT_DOUBLE_EQ(Conductor::bpm, 150);
  closeByEscape();
}

// At a step the voices are put back on the music when the clock is more than 20 ms
// times the playback rate away from it.
TEST_F(EditorPlay, AudioDriftingBeyondTheToleranceIsRealignedOnTheNextStep) {
  struct Case {
    double rate, drift;
    bool realigned;
  };
  for (const Case& c : {Case{1, 19.5, false}, Case{1, 20.5, true}, Case{2, 39.5, false}, Case{2, 40.5, true}}) {
    SCOPED_TRACE("rate " + std::to_string(c.rate) + ", drift " + std::to_string(c.drift));
    openRate = c.rate;
    openTestPlay(1);
    ASSERT_DOUBLE_EQ(test->playbackRate, c.rate);
    ASSERT_TRUE(runUntil([&] { return !test->startingSong; }, 1000));
    auto untilNextStep = [&] {
      const int32_t stepNow = test->curStep;
      ASSERT_TRUE(runUntil([&] { return test->curStep != stepNow; }, 1000));
    };
    // Far off first, so the voices are in step with the music when the drift starts.
    Conductor::songPosition += 100;
    untilNextStep();
    const double inStep = Conductor::songPosition - test->vocals->get_time();
    ASSERT_NEAR(inStep, 0, 20 * c.rate);
    Conductor::songPosition += c.drift;
    untilNextStep();
    EXPECT_NEAR(Conductor::songPosition - test->vocals->get_time() - inStep, c.realigned ? 0 : c.drift, 0.5);
    closeByEscape();
  }
  openRate = 1;
}

// While the song finishes (its end delayed by the note offset) nothing is realigned.
TEST_F(EditorPlay, WhileTheSongFinishesTheVoicesAreLeftAlone) {
  openTestPlay(1);
  ASSERT_TRUE(runUntil([&] { return !test->startingSong; }, 1000));
  playFor(100);
  test->finishTimer = rt::make<vexel::util::VxTimer>();
  Conductor::songPosition = 3000;
  const double voices = test->vocals->get_time();
  test->resyncVocals();
  EXPECT_DOUBLE_EQ(Conductor::songPosition, 3000);
  EXPECT_DOUBLE_EQ(test->vocals->get_time(), voices);
  test->finishTimer = nullptr;
}

}  // namespace
