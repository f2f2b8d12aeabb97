// The song played in real frames: the clock before and after the music starts, notes
// joining play through the spawn window, a start part-way in, and the audio kept in
// step with the song clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/PlayStateTest.h"
#include "source/backend/Conductor.h"

namespace {

using backend::Conductor;
using gametest::PlayStateTest;
using objects::Note;
using states::PlayState;

class SongClock : public PlayStateTest {
 protected:
  void TearDown() override {
    PlayState::startOnTime = 0;
    PlayStateTest::TearDown();
  }
  bool musicStarted() const { return !game->startingSong; }
  static double position(const rt::Ref<vexel::sound::VxSound>& sound) {
    return sound && sound->_channel ? sound->_channel->get_position() : -1;
  }
  // The clock is held where a test puts it: the frame's advance is skipped while paused.
  void holdClockAt(double ms) {
    game->paused = true;
    Conductor::songPosition = ms;
  }
  int32_t spawnedCount() const { return game->notes->length; }
};

TEST_F(SongClock, TheMusicStartsAtTheSongsZeroAndKeepsPaceWithTheClock) {
  chart();
  play();
  const double step = vexel::VxG::elapsed * 1000;
  EXPECT_LT(Conductor::songPosition, -4 * Conductor::crochet);
  ASSERT_TRUE(runUntil([&] { return musicStarted(); }));
  EXPECT_GE(Conductor::songPosition, 0);
  EXPECT_LT(Conductor::songPosition, step);
  EXPECT_DOUBLE_EQ(musicPosition(), 0);
  EXPECT_NEAR(game->songLength, 4000, 50);
  playFor(1000);
  EXPECT_NEAR(musicPosition(), 1000, step);
  // The clock may run up to one frame ahead: it passed zero within the frame in which
  // the music started at its beginning. That is within what the step hook tolerates.
  EXPECT_NEAR(Conductor::songPosition, musicPosition(), step + 1e-6);
  EXPECT_NEAR(position(game->vocals), musicPosition(), 1);
  EXPECT_NEAR(game->songPercent, Conductor::songPosition / game->songLength, 1e-9);
}

TEST_F(SongClock, NotesJoinPlayOnlyInsideTheSpawnWindow) {
  struct Case { double songSpeed, multSpeed, window; };
  chart();
  play();
  for (const Case& c : {Case{1, 1, 2000}, Case{2, 1, 2000}, Case{0.5, 1, 4000}, Case{0.5, 0.5, 8000}}) {
    game->songSpeed = c.songSpeed;
    ASSERT_GT(game->unspawnNotes->length(), 0);
    rt::Ref<Note> first = game->unspawnNotes->get(0);
    first->multSpeed = c.multSpeed;
    const int32_t before = spawnedCount();
    holdClockAt(first->strumTime - c.window);
    gametest::step(17);
    EXPECT_EQ(spawnedCount(), before) << "a note exactly the window ahead waits, speed " << c.songSpeed;
    holdClockAt(first->strumTime - c.window + 0.5);
    gametest::step(17);
    EXPECT_GT(spawnedCount(), before) << c.songSpeed << " x " << c.multSpeed;
    EXPECT_TRUE(first->spawned);
    EXPECT_NE(game->notes->members->indexOf(first), -1);
    EXPECT_EQ(game->unspawnNotes->indexOf(first), -1);
  }
}

TEST_F(SongClock, NotesEnteringTogetherSpawnInTimeOrderEachAtTheFrontAndTellTheScripts) {
  writeFile("mods/scripts/spawns.lua",
            "seen = ''\nfunction onSpawnNote(i, lane, kind, sustain, time)"
            " seen = seen .. i .. ':' .. time .. ';' end\nfunction spawns() return seen end");
  writeFile("mods/scripts/spawns.hx", "var seen = 0; function onSpawnNote(n) { seen += 1; }"
                                      " function spawns() { return seen; }");
  auto notes = rt::make<rt::DynArray>();
  for (double t : {1000.0, 1250.0, 1500.0})
    notes->push(rt::Value(rt::DynArray::of({rt::Value::exactFloat(t), rt::Value(0), rt::Value(0)})));
  auto section = rt::make<rt::Record>();
  section->set("sectionNotes", rt::Value(notes));
  section->set("mustHitSection", true);
  chart()->set("notes", rt::Value(rt::DynArray::of({rt::Value(section)})));
  play();
  holdClockAt(0);
  gametest::step(17);
  ASSERT_EQ(spawnedCount(), 3);
  std::vector<double> order;
  for (const auto& member : game->notes->members->items()) order.push_back(rt::dynamicCast<Note>(member)->strumTime);
  EXPECT_EQ(order, (std::vector<double>{1500, 1250, 1000}));
  EXPECT_EQ(game->luaArray->get(0)->call("spawns"), rt::Value("0:1000;0:1250;0:1500;"));
  EXPECT_EQ(game->hscriptArray->get(0)->call("spawns")->returnValue, rt::Value(3));
}

TEST_F(SongClock, AStartTimeSkipsTheCountdownAndStartsTheMusicThere) {
  // The first frame's hook sees the clock the countdown set, before the frame moves it.
  writeFile("mods/scripts/start.lua", "first = nil\nfunction onUpdate() if first == nil then"
                                      " first = getSongPosition() end end\nfunction firstSeen() return first end");
  chart();
  PlayState::startOnTime = 2000;
  play();
  EXPECT_EQ(game->luaArray->get(0)->call("firstSeen"), rt::Value(1650));
  EXPECT_FALSE(game->startTimer);
  EXPECT_TRUE(game->skipArrowStartTween);
  // The music starts in that frame and moves the clock to 500 ms early.
  EXPECT_TRUE(musicStarted());
  EXPECT_DOUBLE_EQ(Conductor::songPosition, 1500);
  EXPECT_DOUBLE_EQ(PlayState::startOnTime, 0);
  EXPECT_DOUBLE_EQ(musicPosition(), 1500);
  for (const auto& note : game->unspawnNotes->items()) EXPECT_GE(note->strumTime, 2000);
  frame();
  EXPECT_NEAR(musicPosition(), 1500 + vexel::VxG::elapsed * 1000, 0.5);
  EXPECT_NEAR(Conductor::songPosition, musicPosition(), 0.5);
}

TEST_F(SongClock, AudioDriftingBeyondTheToleranceIsRealignedOnTheNextStep) {
  struct Case { double rate, drift; bool realigned; };
  for (const Case& c : {Case{1, 19.5, false}, Case{1, 20.5, true}, Case{2, 39.5, false}, Case{2, 40.5, true}}) {
    chart();
    play();
    game->set_playbackRate(c.rate);
    // Steps above 0 have the hook.
    ASSERT_TRUE(runUntil([&] { return game->curStep >= 1; }));
    auto untilNextStep = [&] {
      const int32_t stepNow = game->curStep;
      ASSERT_TRUE(runUntil([&] { return game->curStep != stepNow; }));
    };
    // Far off first: the next step re-aligns within its frame, which then moves the
    // clock on by one frame's advance.
    Conductor::songPosition += 100;
    untilNextStep();
    const double advance = vexel::VxG::elapsed * 1000 * c.rate;
    ASSERT_NEAR(Conductor::songPosition - game->vocals->get_time(), advance, 0.5);
    Conductor::songPosition += c.drift;
    untilNextStep();
    const double off = Conductor::songPosition - game->vocals->get_time() - advance;
    EXPECT_NEAR(off, c.realigned ? 0 : c.drift, 0.5) << "rate " << c.rate << ", drift " << c.drift;
  }
}

}  // namespace
