// The song played in real frames: the clock before and after the music starts, notes
// joining play through the spawn window, a start part-way in, and the audio kept in
// step with the song clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/support/AcceptKey.h"
#include "game/support/PlayStateTest.h"
#include "runtime/StringTools.h"
#include "runtime/Trace.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "source/backend/Paths.h"
#include "source/backend/DiscordClient.h"
#include "source/veradid/LuaUtils.h"

namespace {

using backend::Conductor;
using gametest::PlayStateTest;
using objects::Note;
using states::PlayState;

// Plays songs frame by frame with the bot on and offers ways to hold the clock, read a track's
// position and write a small chart.
class SongClock : public PlayStateTest {
 protected:
  void SetUp() override {
    PlayStateTest::SetUp();
    // The player's notes play themselves: no run of misses ends the song early.
    backend::ClientPrefs::data->gameplaySettings->set("botplay", true);
  }
  // The start time is static, so a test that set it would make the next song start part-way in.
  void TearDown() override {
    PlayState::startOnTime = 0;
    PlayStateTest::TearDown();
  }
  bool musicStarted() const { return !game->startingSong; }
  // Gives -1 for a missing sound or one without a channel, which cannot be mistaken for a real
  // position at the start.
  static double position(const rt::Ref<vexel::sound::VxSound>& sound) {
    return sound && sound->_channel ? sound->_channel->get_position() : -1;
  }
  // The clock is held where a test puts it: the frame's advance is skipped while paused.
  void holdClockAt(double ms) {
    game->paused = true;
    Conductor::songPosition = ms;
  }
  int32_t spawnedCount() const { return game->notes->length; }
  // One section of the player's notes at these times, all in the first lane.
  void chartOneSection(std::initializer_list<double> times) {
    // Replaces all the chart's sections with a single one. Each note is a time, lane 0 and a
    // sustain length of 0, and the section belongs to the player, so the notes are the player's.
    // It must be called before play().
    auto notes = rt::make<rt::DynArray>();
    for (double t : times)
      notes->push(rt::Value(rt::DynArray::of({rt::Value::exactFloat(t), rt::Value(0), rt::Value(0)})));
    auto section = rt::make<rt::Record>();
    section->set("sectionNotes", rt::Value(notes));
    section->set("mustHitSection", true);
    chart()->set("notes", rt::Value(rt::DynArray::of({rt::Value(section)})));
  }
};

// Follows one song from the countdown into the music. The tolerances are given in frames, as the
// music can only start on a frame.
TEST_F(SongClock, TheMusicStartsAtTheSongsZeroAndKeepsPaceWithTheClock) {
  chart();
  play();
  // One frame in milliseconds, the unit for the tolerances below.
  const double step = vexel::VxG::elapsed * 1000;
  EXPECT_LT(Conductor::songPosition, -4 * Conductor::crochet);
  ASSERT_TRUE(runUntil([&] { return musicStarted(); }));
  EXPECT_GE(Conductor::songPosition, 0);
  // The music starts in the first frame that finds the clock at zero or later, so the clock is
  // past zero by less than one frame, while the music itself is at its beginning.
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

// The window is 2000 ms, divided by the song speed if that is below 1, and again by the note's own
// factor if that is below 1. So speed 2 keeps 2000, speed 0.5 gives 4000, and 0.5 with a factor of
// 0.5 gives 8000.
TEST_F(SongClock, NotesJoinPlayOnlyInsideTheSpawnWindow) {
  struct Case { double songSpeed, multSpeed, window; };
  chart();
  play();
  for (const Case& c : {Case{1, 1, 2000}, Case{2, 1, 2000}, Case{0.5, 1, 4000}, Case{0.5, 0.5, 8000}}) {
    // Writes the speed itself and not through set_songSpeed(), so the setter's other work, such as
    // stretching sustains, stays out of this test.
    game->songSpeed = c.songSpeed;
    ASSERT_GT(game->unspawnNotes->length(), 0);
    rt::Ref<Note> first = game->unspawnNotes->get(0);
    first->multSpeed = c.multSpeed;
    const int32_t before = spawnedCount();
    // The comparison is strict: a note exactly 2000 ms ahead still waits, and half a millisecond
    // later it joins.
    holdClockAt(first->strumTime - c.window);
    gametest::step(17);
    EXPECT_EQ(spawnedCount(), before) << "a note exactly the window ahead waits, speed " << c.songSpeed;
    holdClockAt(first->strumTime - c.window + 0.5);
    gametest::step(17);
    EXPECT_GT(spawnedCount(), before) << c.songSpeed << " x " << c.multSpeed;
    EXPECT_TRUE(first->spawned);
    // Spawning moves the note: it must be among the live notes and gone from the queue.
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
  chartOneSection({1000.0, 1250.0, 1500.0});
  play();
  // With the clock held at 0, all three notes are less than 2000 ms ahead and spawn within a
  // single frame.
  holdClockAt(0);
  gametest::step(17);
  ASSERT_EQ(spawnedCount(), 3);
  std::vector<double> order;
  for (const auto& member : game->notes->members->items()) order.push_back(rt::dynamicCast<Note>(member)->strumTime);
  // Each note is put in front of those already there, so the earliest, spawned first, ends up
  // last. For the same reason each script call reports index 0.
  EXPECT_EQ(order, (std::vector<double>{1500, 1250, 1000}));
  EXPECT_EQ(game->luaArray->get(0)->call("spawns"), rt::Value("0:1000;0:1250;0:1500;"));
  EXPECT_EQ(game->hscriptArray->get(0)->call("spawns")->returnValue, rt::Value(3));
}

// A script told of a spawn that takes the note out of the queue itself: the spawn takes
// out nothing more, and the notes still to come stay, the last among them.
TEST_F(SongClock, ANoteAScriptTookOutOfTheQueueAtItsSpawnIsTheOnlyOneItLoses) {
  writeFile("mods/scripts/spawns.hx", "function onSpawnNote(n) { game.unspawnNotes.remove(n); }");
  // At clock 0 only the notes at 1000 and 1250 are inside the window. If the spawn took out the
  // first entry again after the script had removed its note, one of the later three would be lost.
  chartOneSection({1000.0, 1250.0, 5000.0, 6000.0, 7000.0});
  play();
  holdClockAt(0);
  gametest::step(17);
  ASSERT_EQ(spawnedCount(), 2);
  std::vector<double> queued;
  for (const auto& note : game->unspawnNotes->items()) queued.push_back(note->strumTime);
  EXPECT_EQ(queued, (std::vector<double>{5000, 6000, 7000}));
}

// Two head starts are at work: the countdown sets the clock to 2000 - 350 = 1650, and the start of
// the music then moves it to 2000 - 500 = 1500.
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
  // The start time is used up once the music starts, so it does not apply to the next song.
  EXPECT_DOUBLE_EQ(PlayState::startOnTime, 0);
  EXPECT_DOUBLE_EQ(musicPosition(), 1500);
  // Notes before the start time are dropped although the clock stands 500 ms earlier, which leaves
  // the player a pause before the first one.
  for (const auto& note : game->unspawnNotes->items()) EXPECT_GE(note->strumTime, 2000);
  frame();
  EXPECT_NEAR(musicPosition(), 1500 + vexel::VxG::elapsed * 1000, 0.5);
  EXPECT_NEAR(Conductor::songPosition, musicPosition(), 0.5);
}

// The tolerance is 20 ms times the playback rate, so 19.5 passes and 20.5 is corrected at rate 1,
// and 39.5 against 40.5 at rate 2.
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
    // The frame that corrects the clock also moves it on, so one frame's advance is taken off
    // before comparing. What is left is 0 after a correction, or the whole drift.
    const double off = Conductor::songPosition - game->vocals->get_time() - advance;
    EXPECT_NEAR(off, c.realigned ? 0 : c.drift, 0.5) << "rate " << c.rate << ", drift " << c.drift;
  }
}

// The step hook compares the audio only for a song whose chart says it has voices.
TEST_F(SongClock, ASongThatNeedsNoVoicesIsNeverRealigned) {
  chart()->set("needsVoices", false);
  play();
  ASSERT_TRUE(runUntil([&] { return game->curStep >= 1; }));
  // A gap of 100 ms would be corrected on the next step in a song with voices. Here more than 90
  // ms of it must still be there after that step.
  Conductor::songPosition += 100;
  const int32_t stepNow = game->curStep;
  ASSERT_TRUE(runUntil([&] { return game->curStep != stepNow; }));
  EXPECT_GT(Conductor::songPosition - vexel::VxG::sound->music->get_time(), 90);
}

}  // namespace

namespace {

// Values the scripts were given, read back from a Lua script of the play state.
class PublishedTo : public SongClock {
 protected:
  // Reads from the first Lua script, so the script a test writes has to be the first one loaded.
  rt::Value global(const char* name) const { return game->luaArray->get(0)->readGlobal(name); }
};

// The opponent's track exists but holds no audio. An effect played now must get an object of its
// own, or the track would start to carry the effect's sound.
TEST_F(SongClock, AVoiceTrackWithoutAudioIsNotTakenOverByASoundEffect) {
  chart();
  play();
  ASSERT_FALSE(game->opponentVocals->_sound);  // the song has no opponent voices
  auto effect = vexel::VxG::sound->play(rt::Value(backend::Paths::sound("missnote1")));
  EXPECT_NE(effect, game->opponentVocals);
  EXPECT_DOUBLE_EQ(game->opponentVocals->get_length(), 0);
}

TEST_F(SongClock, MovingTheSongPutsEveryClockThereUnlessTheVocalsEndedBeforeTheOldPosition) {
  chart();
  play();
  ASSERT_TRUE(runUntil([&] { return musicStarted(); }));
  playFor(200);
  // A position before the song is raised to 0, for the clock and the tracks alike.
  game->setSongTime(-200);
  EXPECT_DOUBLE_EQ(Conductor::songPosition, 0);
  EXPECT_DOUBLE_EQ(musicPosition(), 0);
  EXPECT_DOUBLE_EQ(position(game->vocals), 0);
  playFor(100);
  // Past the vocals' end (4 s) the vocals stay where they are; the length test is on
  // the position before the move.
  const double vocalsAt = position(game->vocals);
  // The clock is pushed beyond the vocals before the move. The move to 1000 lies well inside them,
  // but they are skipped because the old position is the one compared.
  Conductor::songPosition = game->vocals->get_length() + 500;
  game->setSongTime(1000);
  EXPECT_DOUBLE_EQ(musicPosition(), 1000);
  EXPECT_DOUBLE_EQ(Conductor::songPosition, 1000);
  EXPECT_DOUBLE_EQ(position(game->vocals), vocalsAt);
  // Re-aligning tests each track against the new position.
  game->resyncVocals();
  EXPECT_DOUBLE_EQ(position(game->vocals), 1000);
  EXPECT_DOUBLE_EQ(Conductor::songPosition, 1000);
}

TEST_F(SongClock, WhileTheSongFinishesNothingIsRealigned) {
  chart();
  play();
  ASSERT_TRUE(runUntil([&] { return musicStarted(); }));
  playFor(100);
  // A finish timer is what marks the song as finishing, and its presence alone is enough. The
  // clock is put at 3000 while the music is near 100, so any realignment would show.
  game->finishTimer = rt::make<vexel::util::VxTimer>();
  Conductor::songPosition = 3000;
  game->resyncVocals();
  EXPECT_DOUBLE_EQ(Conductor::songPosition, 3000);
  game->finishTimer = nullptr;
}

// A rate change has to reach everything that runs by time. At rate 2 sustains are half as tall,
// while pitch, animation time and the safe zone double.
TEST_F(SongClock, ThePlaybackRateReachesTheTracksNotesAnimationsAndSafeZone) {
  chart();
  play();
  ASSERT_TRUE(runUntil([&] { return musicStarted(); }));
  rt::Ref<Note> sustain;
  // Looks for the body of a sustain, as an end piece is not stretched this way. The last match in
  // the queue is kept, and the check after the loop makes sure there was one.
  for (const auto& note : game->unspawnNotes->items())
    if (note->isSustainNote && !rt::endsWith(note->animation->_curAnim->name, "end")) sustain = note;
  ASSERT_TRUE(sustain);
  const double stretch = sustain->scale->y, safeZone = Conductor::safeZoneOffset;
  game->set_playbackRate(2);
  EXPECT_DOUBLE_EQ(sustain->scale->y, stretch / 2);
  for (const auto& track : {vexel::VxG::sound->music, game->vocals, game->opponentVocals})
    EXPECT_DOUBLE_EQ(track->_pitch, 2);
  EXPECT_DOUBLE_EQ(vexel::VxG::animationTimeScale, 2);
  EXPECT_DOUBLE_EQ(Conductor::safeZoneOffset, safeZone * 2);
  // Setting the same rate again must not halve the sustain a second time.
  game->set_playbackRate(2);
  EXPECT_DOUBLE_EQ(sustain->scale->y, stretch / 2);
  // Twice the rate: the music and the clock both run twice as fast, together.
  const double from = musicPosition();
  // 500 ms of real time are 1000 ms of song at this rate. The allowance of 34 ms is one 17 ms
  // frame at double speed.
  playFor(500);
  EXPECT_NEAR(musicPosition() - from, 2 * 500, 2 * 17);
  EXPECT_NEAR(Conductor::songPosition, musicPosition(), 2 * 17);
}

// The scroll speed stretches the other way from the rate: new over old. A script's write
// goes through the setter; before the song is made only the speed is kept.
TEST_F(SongClock, AFasterScrollSpeedLengthensTheSustainsAndAnUnchangedOneStretchesNothing) {
  chart();
  play();
  rt::Ref<Note> sustain;
  for (const auto& note : game->unspawnNotes->items())
    if (note->isSustainNote && !rt::endsWith(note->animation->_curAnim->name, "end")) sustain = note;
  ASSERT_TRUE(sustain);
  const double stretch = sustain->scale->y, speed = game->songSpeed;
  auto lua = script("function faster(s) setProperty('songSpeed', s) end");
  // Doubling the speed doubles the sustain's height. The second call repeats the same speed, so
  // new over old is 1 and the height stays.
  lua->call("faster", std::vector<rt::Value>{rt::Value::exactFloat(speed * 2)});
  EXPECT_DOUBLE_EQ(sustain->scale->y, stretch * 2);
  lua->call("faster", std::vector<rt::Value>{rt::Value::exactFloat(speed * 2)});
  EXPECT_DOUBLE_EQ(sustain->scale->y, stretch * 2);
  // Marks the song as not made yet. The speed is still stored, but the sustain keeps its double
  // height although the speed is halved.
  game->generatedMusic = false;
  lua->call("faster", std::vector<rt::Value>{rt::Value::exactFloat(speed)});
  EXPECT_DOUBLE_EQ(game->songSpeed, speed);
  EXPECT_DOUBLE_EQ(sustain->scale->y, stretch * 2);
  lua->stop();
}

// A step lasts 60000 / BPM / 4 ms, so 100 at 150 BPM and 50 at 300. The other share is 350 /
// speed: 175 at speed 2, 700 at 0.5. At speed 4 it would be 87.5, so the step's 100 wins.
TEST_F(SongClock, TheKillOffsetIsTheLargerOfAStepAndTheScrollSpeedsShare) {
  struct Case { double bpm, speed, offset; };
  for (const Case& c : {Case{150, 2, 175}, Case{300, 2, 175}, Case{150, 4, 100}, Case{150, 0.5, 700}}) {
    // The tempo and rate are set before the speed, because setting the speed is what works out the
    // offset from them.
    Conductor::set_bpm(c.bpm);
    game->playbackRate = 1;
    game->set_songSpeed(c.speed);
    EXPECT_DOUBLE_EQ(game->noteKillOffset, c.offset) << c.bpm << " BPM, speed " << c.speed;
  }
}

TEST_F(SongClock, TheCountdownKeepsPaceWithTheClockAtTwiceTheRate) {
  backend::ClientPrefs::data->gameplaySettings->set("songspeed", 2);
  chart();
  play();
  ASSERT_TRUE(game->startTimer);
  // The timer's interval is one beat in seconds, halved for the rate of 2.
  EXPECT_DOUBLE_EQ(game->startTimer->time, Conductor::crochet / 1000 / 2);
  ASSERT_TRUE(runUntil([&] { return game->startTimer->finished; }, 3000));
  // The fifth tick comes as the clock reaches zero, within a frame of it.
  EXPECT_NEAR(Conductor::songPosition, 0, 2 * 17);
}

TEST_F(SongClock, ASecondStartOnlyAsksTheScriptsAndAStopStillCountsAsStarted) {
  writeFile("mods/scripts/asks.lua", "asked = 0\nfunction onStartCountdown() asked = asked + 1 end");
  chart();
  play();
  ASSERT_TRUE(game->startedCountdown);
  EXPECT_FALSE(game->startCountdown());
  // play() asked once and the call above a second time. A second set of arrows would have made 16
  // instead of the 8 counted next.
  EXPECT_EQ(game->luaArray->get(0)->readGlobal("asked"), rt::Value(2));
  EXPECT_EQ(game->strumLineNotes->length, 8);
}

TEST_F(SongClock, AStoppedCountdownReturnsTrueAndWaitsForTheScripts) {
  // The script returns the text of the stop value, taken from LuaUtils so that it matches what the
  // game compares with.
  writeFile("mods/scripts/stop.lua", std::string("function onStartCountdown() return '") +
                                         veradid::LuaUtils::Function_Stop.toText().text() + "' end");
  chart();
  play();
  // True is returned although nothing starts. Callers can't tell from it that a countdown is
  // running; startedCountdown can.
  EXPECT_TRUE(game->startCountdown());
  EXPECT_FALSE(game->startedCountdown);
  // Waiting, the clock stays five beats before the song's zero.
  playFor(100);
  EXPECT_DOUBLE_EQ(Conductor::songPosition, -5 * Conductor::crochet);
}

// The song is started by hand while the game is paused. The tracks have to be paused with it, or
// they would sound under the pause, yet the song still counts as started.
TEST_F(SongClock, MusicStartedWhilePausedIsPausedAtOnce) {
  chart();
  play();
  game->paused = true;
  game->startSong();
  for (const auto& track : {vexel::VxG::sound->music, game->vocals}) EXPECT_TRUE(track->_paused);
  EXPECT_FALSE(game->startingSong);
}

TEST_F(SongClock, TheMusicsEndFinishesTheSong) {
  chart();
  play();
  ASSERT_TRUE(runUntil([&] { return musicStarted(); }));
  // Either sign will do, since at the end the state may already have been replaced by the time the
  // condition is looked at. The limit of 6000 leaves room for the countdown and the four-second
  // song.
  ASSERT_TRUE(runUntil([&] { return game->endingSong || PlayState::instance != game; }, 6000));
}

TEST_F(SongClock, TheTimeTextCountsDownUpOrIsLeftAlone) {
  struct Case { const char* type; int noteOffset; const char* text; };
  // The text is read at about 1.5 s of a 4 s song: 2.5 s left shows as "0:02" and 1.5 s elapsed as
  // "0:01". An offset of 2000 puts the elapsed time below zero, which shows as "0:00", with the
  // whole "0:04" left.
  for (const Case& c : {Case{"Time Left", 0, "0:02"}, Case{"Time Elapsed", 0, "0:01"},
                        Case{"Time Elapsed", 2000, "0:00"}, Case{"Time Left", 2000, "0:04"},
                        Case{"Song Name", 0, "untouched"}}) {
    backend::ClientPrefs::data->timeBarType = c.type;
    backend::ClientPrefs::data->noteOffset = c.noteOffset;
    chart();
    play();
    ASSERT_TRUE(runUntil([&] { return Conductor::songPosition >= 1500; }));
    // Overwrites the text so that the next frame has to write it again. Only the type "Song Name"
    // leaves the marker in place.
    game->timeTxt->set_text("untouched");
    frame();
    EXPECT_EQ(game->timeTxt->text.text(), c.text) << c.type << " with an offset of " << c.noteOffset;
  }
}

TEST_F(SongClock, TheZoomsEaseBackByTheSameShareEachSecond) {
  chart("kessolin");  // the prelude song tweens the zoom as the camera turns
  play();
  game->camZooming = true;
  // Section bumps are switched off, as they would add to the zooms while these ease back.
  backend::ClientPrefs::data->camZooms = false;
  vexel::VxG::camera->set_zoom(game->defaultCamZoom + 1);
  game->camHUD->set_zoom(2);
  playFor(1000);
  // Both zooms start 1 above their rest. After one second e^-3.125 of that is left, about 0.044,
  // so the game camera nears its default zoom and the HUD nears 1.
  EXPECT_NEAR(vexel::VxG::camera->zoom - game->defaultCamZoom, std::exp(-3.125), 0.002);
  EXPECT_NEAR(game->camHUD->zoom - 1, std::exp(-3.125), 0.002);
}

TEST_F(SongClock, ThePlayerCountsAsIdledFromThreeTwentiethsOfASecondOfIdleOnAndStaysSo) {
  chart();
  play();
  ASSERT_TRUE(runUntil([&] { return musicStarted(); }));
  // Nothing left to sing, and no bot to sing it.
  game->clearNotesBefore(1e9);
  game->cpuControlled = false;
  game->radoruriv->playAnim("idle", true);
  // Frame by frame, idled exactly from the frame that brings the idle time to 0.15 s.
  double idle = 0;
  int frames = 0;
  // The cap of 60 frames keeps the loop from running forever if the flag is never set.
  while (!game->radorurivIdled && frames < 60) {
    EXPECT_LT(idle, 0.15);
    frame();
    idle += vexel::VxG::elapsed;
    ++frames;
    EXPECT_DOUBLE_EQ(game->radorurivIdleTime, idle);
  }
  EXPECT_GE(idle, 0.15);
  EXPECT_LT(idle - vexel::VxG::elapsed, 0.15);
  // The number of frames is 0.15 s divided by the frame time, rounded up; with 17 ms frames that
  // is 8.8, so 9. The small 1e-9 keeps a quotient a hair above a whole number from being rounded
  // up once too often.
  EXPECT_EQ(frames, static_cast<int>(std::ceil(0.15 / vexel::VxG::elapsed - 1e-9)));
  playFor(100);
  EXPECT_TRUE(game->radorurivIdled);
  game->radoruriv->playAnim("singLEFT", true);
  frame();
  // Singing resets the idle time, but the mark that the player once idled is not taken back.
  EXPECT_DOUBLE_EQ(game->radorurivIdleTime, 0);
  EXPECT_TRUE(game->radorurivIdled);
}

TEST_F(SongClock, ThePauseKeyOpensThePauseMenuOnlyOnceTheCountdownRunsAndAScriptAgrees) {
  struct Case { bool countdown; bool scriptStops; bool opens; };
  for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}}) {
    std::string lua;
    // A script that stops the countdown leaves the song waiting, which is the case where the key
    // must do nothing.
    if (!c.countdown) lua += "function onStartCountdown() return '" + veradid::LuaUtils::Function_Stop.toText().text() + "' end\n";
    if (c.scriptStops) lua += "function onPause() return '" + veradid::LuaUtils::Function_Stop.toText().text() + "' end\n";
    // Written in every round, even when empty, so that the script of the previous case does not
    // stay in force.
    writeFile("mods/scripts/pause.lua", lua);
    chart();
    play();
    // The key goes down before the frame that should notice it and up afterwards, so that the next
    // case starts with a fresh press.
    gametest::keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
    frame();
    gametest::keyEvent(SDL_KEYUP, SDLK_ESCAPE);
    EXPECT_EQ(game->paused, c.opens) << c.countdown << c.scriptStops;
    EXPECT_EQ(static_cast<bool>(game->subState), c.opens) << c.countdown << c.scriptStops;
  }
}

TEST_F(SongClock, BothDebugKeysInOneFrameOpenTheChartEditorOnlyWhenAllowedAndNotInACutscene) {
  struct Case { bool allowed, cutscene, charting; };
  for (const Case& c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
    // The mark is static and was set by an earlier case, so it is cleared each time, and again
    // after the loop for the tests that follow.
    PlayState::chartingMode = false;
    chart();
    play();
    ASSERT_TRUE(runUntil([&] { return musicStarted(); }));
    game->allowDebugKeys = c.allowed;
    game->inCutscene = c.cutscene;
    // Both keys are pressed before a single frame runs, so that frame sees them together and has
    // to choose the chart editor.
    gametest::keyEvent(SDL_KEYDOWN, SDLK_7);
    gametest::keyEvent(SDL_KEYDOWN, SDLK_8);
    frame();
    gametest::keyEvent(SDL_KEYUP, SDLK_7);
    gametest::keyEvent(SDL_KEYUP, SDLK_8);
    EXPECT_EQ(PlayState::chartingMode, c.charting) << c.allowed << c.cutscene;
  }
  PlayState::chartingMode = false;
}

TEST_F(SongClock, TheResetKeyEndsTheRunOnlyWhileTheSongPlaysOn) {
  const std::string stop = veradid::LuaUtils::Function_Stop.toText().text();
  // Health and death are listed apart because of practice mode, where the key empties the health
  // but the run goes on.
  struct Case { const char* name; bool noReset, cutscene, practice, ending, countdown, zeroHealth, dead; };
  for (const Case& c : {Case{"playing", false, false, false, false, true, true, true},
                        Case{"no reset", true, false, false, false, true, false, false},
                        Case{"cutscene", false, true, false, false, true, false, false},
                        Case{"practice", false, false, true, false, true, true, false},
                        Case{"song ending", false, false, false, true, true, false, false},
                        Case{"before the countdown", false, false, false, false, false, false, false}}) {
    SCOPED_TRACE(c.name);
    backend::ClientPrefs::data->noReset = c.noReset;
    // An empty file takes the place of the previous case's script, so the countdown is stopped
    // only where the case asks for it.
    writeFile("mods/scripts/wait.lua", c.countdown ? "" : "function onStartCountdown() return '" + stop + "' end");
    chart();
    play();
    if (c.countdown) {
      ASSERT_TRUE(runUntil([&] { return musicStarted(); }));
    }
    game->inCutscene = c.cutscene;
    game->practiceMode = c.practice;
    game->endingSong = c.ending;
    rt::TraceCapture out;
    gametest::keyEvent(SDL_KEYDOWN, SDLK_r);
    frame();
    gametest::keyEvent(SDL_KEYUP, SDLK_r);
    EXPECT_EQ(game->health == 0, c.zeroHealth);
    EXPECT_EQ(game->isDead, c.dead);
    const auto said = out.lines();
    // The reset is written out once whenever it emptied the health, in practice mode too, and not
    // at all when the key was ignored.
    EXPECT_EQ(std::count_if(said.begin(), said.end(), [](const std::string& line) { return line.ends_with("RESET = True"); }),
              c.zeroHealth ? 1 : 0);
  }
}

TEST_F(SongClock, LosingFocusShowsThePausedPresenceUnlessPausedOrDead) {
  using backend::DiscordClient;
  struct Case { bool paused; double health; bool shown; };
  for (const Case& c : {Case{false, 1, true}, Case{true, 1, false}, Case{false, 0, false}}) {
    chart();
    play();
    game->detailsPausedText = "Paused here";
    // A marker, so that a presence left alone can be told from one that was changed.
    DiscordClient::changePresence("before");
    game->paused = c.paused;
    // The field is set directly and no frame runs before the focus is lost, so health 0 is seen
    // without the game over having started.
    game->health = c.health;
    game->onFocusLost();
    EXPECT_EQ(DiscordClient::presence().details.text(), c.shown ? "Paused here" : "before") << c.paused << c.health;
    if (c.shown) {
      EXPECT_EQ(DiscordClient::presence().state.text(), "Prelude (" + game->storyDifficultyText.text() + ")");
      EXPECT_EQ(DiscordClient::presence().endTimestamp, 0);
    }
    // Pause and health are put right first, so that getting the focus back is tested under the
    // same conditions in every case.
    game->paused = false;
    game->health = 1;
    game->onFocus();
    EXPECT_EQ(DiscordClient::presence().details, game->detailsText);
  }
}

TEST_F(PublishedTo, EachFrameTellsTheClockCameraAndBotPlayAndKeepsHealthWithinTheBar) {
  writeFile("mods/scripts/frame.lua", "updates = 0\nfunction onUpdate(e) updates = updates + 1 end\n"
                                      "function onUpdatePost(e) posts = e end");
  chart();
  play();
  ASSERT_TRUE(runUntil([&] { return musicStarted(); }));
  game->set_health(1.5);
  // Written past the setter, so it is the frame that has to bring 3 back down to the bar's top of
  // 2.
  game->health = 3;  // past the bar's top, as a script may leave it
  game->botplayTxt->set_visible(true);
  game->botplaySine = 0;
  frame();
  EXPECT_DOUBLE_EQ(game->health, 2);
  EXPECT_EQ(global("curDecStep"), rt::Value::exactFloat(game->curDecStep));
  EXPECT_EQ(global("curDecBeat"), rt::Value::exactFloat(game->curDecBeat));
  EXPECT_EQ(global("cameraX"), rt::Value::exactFloat(game->camFollow->x));
  EXPECT_EQ(global("cameraY"), rt::Value::exactFloat(game->camFollow->y));
  EXPECT_EQ(global("botPlay"), rt::Value(true));
  // The hook after the update is given the length of the frame in seconds.
  EXPECT_EQ(global("posts"), rt::Value::exactFloat(vexel::VxG::elapsed));
  // The bot-play label blinks: 180 degrees a second through a sine.
  EXPECT_DOUBLE_EQ(game->botplaySine, 180 * vexel::VxG::elapsed);
  EXPECT_NEAR(game->botplayTxt->alpha, 1 - std::sin(M_PI * game->botplaySine / 180), 1e-6);
}

// The guard against telling twice remembers only the last step told. Coming to that very step
// again is silent, coming to any other is told.
TEST_F(PublishedTo, EachStepIsToldOnceAndAStepReachedAgainAfterGoingBackIsNot) {
  writeFile("mods/scripts/steps.lua", "told = ''\nfunction onStepHit() told = told .. curStep .. ';' end");
  chart();
  play();
  ASSERT_TRUE(runUntil([&] { return game->curStep >= 1; }));
  // Back to the song's zero: step 0 has no hook, so step 1 comes again unheard of.
  game->setSongTime(0);
  frame();
  ASSERT_TRUE(runUntil([&] { return game->curStep >= 4; }));
  // Step 1 was told before the move back and is still the last one told, so it appears once
  // although it was reached twice.
  EXPECT_EQ(global("told"), rt::Value("1;2;3;4;"));
  EXPECT_EQ(global("curStep"), rt::Value(4));
  // Further back, later steps are told again.
  game->setSongTime(260);
  frame();
  ASSERT_TRUE(runUntil([&] { return game->curStep >= 3; }));
  EXPECT_EQ(global("told"), rt::Value("1;2;3;4;2;3;"));
}

TEST_F(PublishedTo, ASectionWithATempoChangeSetsTheTempoAndTellsTheScripts) {
  writeFile("mods/scripts/sections.lua", "entered = ''\nfunction onSectionHit() entered = entered .. curSection .. ';' end");
  auto sections = chart()->get("notes").as<rt::DynArray>();
  ASSERT_GE(sections->length(), 2);
  // The change is written into the second section before play(), so that the song is built with
  // it.
  rt::Reflect::setField(sections->get(1), "changeBPM", true);
  rt::Reflect::setField(sections->get(1), "bpm", 150);
  play();
  ASSERT_TRUE(runUntil([&] { return game->curSection >= 1; }));
  EXPECT_DOUBLE_EQ(Conductor::bpm, 150);
  // At 150 BPM a beat lasts 60000 / 150 = 400 ms and a step a quarter of that, 100 ms.
  EXPECT_EQ(global("curBpm"), rt::Value(150));
  EXPECT_EQ(global("crochet"), rt::Value(400));
  EXPECT_EQ(global("stepCrochet"), rt::Value(100));
  EXPECT_EQ(global("mustHitSection"), rt::Reflect::field(sections->get(1), "mustHitSection"));
  EXPECT_EQ(global("gfSection"), rt::Value(false));
  EXPECT_EQ(global("curSection"), rt::Value(1));
  EXPECT_EQ(global("entered"), rt::Value("1;"));
}

TEST_F(PublishedTo, PastTheLastSectionOnlyItsNumberIsTold) {
  writeFile("mods/scripts/sections.lua", "entered = ''\nfunction onSectionHit() entered = entered .. curSection .. ';' end");
  chart();
  play();
  // Zooming is allowed and the camera is below the cap, so a bump would happen if there were a
  // section. That makes the unchanged zoom below mean something.
  game->camZooming = true;
  backend::ClientPrefs::data->camZooms = true;
  vexel::VxG::camera->set_zoom(1);
  // A value no section could give, so that overwriting it would show.
  game->setOnScripts("mustHitSection", "kept");
  const double followX = game->camFollow->x, tempo = Conductor::bpm;
  // The number of sections is one past the last valid index, so there is no section to read.
  game->curSection = PlayState::SONG->get("notes").as<rt::DynArray>()->length();
  game->sectionHit();
  EXPECT_EQ(global("curSection"), rt::Value(game->curSection));
  EXPECT_EQ(global("entered"), rt::Value(rt::String(std::to_string(game->curSection) + ";")));
  EXPECT_EQ(global("mustHitSection"), rt::Value("kept"));
  EXPECT_DOUBLE_EQ(vexel::VxG::camera->zoom, 1);
  EXPECT_DOUBLE_EQ(game->camFollow->x, followX);
  EXPECT_DOUBLE_EQ(Conductor::bpm, tempo);
}

TEST_F(SongClock, EachSectionBumpsTheZoomsOnceWhenZoomsAreOnAndTheCameraIsNotTooClose) {
  struct Case { bool camZooms; double zoom, mult; bool bumps; };
  chart();
  play();
  game->camZooming = true;
  // With the camera held, entering a section must not move it to a character, which would also
  // disturb the comparison of the follow point.
  game->isCameraOnForcedPos = true;
  game->curSection = 0;
  // The bump is 0.015 for the game camera and 0.03 for the HUD, each times the multiplier, so a
  // multiplier of 2 gives 0.03 and 0.06. With the game camera at 1.35 neither moves.
  for (const Case& c : {Case{true, 1, 1, true}, Case{true, 1, 2, true}, Case{false, 1, 1, false},
                        Case{true, 1.35, 1, false}}) {
    backend::ClientPrefs::data->camZooms = c.camZooms;
    game->camZoomingMult = c.mult;
    vexel::VxG::camera->set_zoom(c.zoom);
    game->camHUD->set_zoom(1);
    const double followX = game->camFollow->x;
    game->sectionHit();
    EXPECT_NEAR(vexel::VxG::camera->zoom, c.zoom + (c.bumps ? 0.015 * c.mult : 0), 1e-9) << c.camZooms << c.zoom;
    EXPECT_NEAR(game->camHUD->zoom, 1 + (c.bumps ? 0.03 * c.mult : 0), 1e-9) << c.camZooms << c.zoom;
    EXPECT_DOUBLE_EQ(game->camFollow->x, followX) << "a fixed camera stays";
  }
}

TEST_F(PublishedTo, AnExcludedScriptIsSkippedAndOnlyInterpretedScriptsMarkTheName) {
  writeFile("mods/scripts/a.lua", "function read() return shared end");
  writeFile("mods/scripts/b.lua", "function read() return shared end");
  writeFile("mods/scripts/c.hx", "function read() { return shared; }");
  chart();
  play();
  ASSERT_EQ(game->luaArray->length(), 2);
  // Lua scripts are excluded by their scriptName, HScripts by their origin, as further down.
  auto excluded = rt::make<backend::TextList>();
  excluded->push(game->luaArray->get(0)->scriptName);
  game->setOnScripts("shared", 7, excluded);
  EXPECT_TRUE(game->luaArray->get(0)->readGlobal("shared").isNull());
  EXPECT_EQ(game->luaArray->get(1)->readGlobal("shared"), rt::Value(7));
  EXPECT_EQ(game->hscriptArray->get(0)->call("read")->returnValue, rt::Value(7));
  game->setOnScripts("shared", 8);
  // The name has been set twice by now and must still be listed only once.
  int32_t marks = 0;
  for (const auto& name : game->instancesExclude->items()) marks += name == "shared";
  EXPECT_EQ(marks, 1);
  // Setting a value on the Lua scripts alone does not mark its name.
  game->setOnLuas("luaOnly", 1);
  EXPECT_EQ(game->instancesExclude->indexOf("luaOnly"), -1);
  auto all = rt::make<backend::TextList>();
  all->push(game->hscriptArray->get(0)->origin);
  // With its only HScript excluded the value reaches no interpreted script, so its name is not
  // marked either.
  game->setOnHScript("noneLeft", 1, all);
  EXPECT_EQ(game->instancesExclude->indexOf("noneLeft"), -1);
}

TEST_F(SongClock, ANoteIsDrawnBetweenItsSpawnPlaceAndItsReceptor) {
  chart();
  play();
  ASSERT_TRUE(runUntil([&] { return musicStarted(); }));
  rt::Ref<Note> note;
  // Waits for a player's note, not a sustain, that is between 200 and 500 ms away: far enough to
  // be clear of the receptor and near enough to have left its spawn place.
  ASSERT_TRUE(runUntil([&] {
    for (const auto& member : game->notes->members->items()) {
      auto n = rt::dynamicCast<Note>(member);
      const double ahead = n ? n->strumTime - Conductor::songPosition : 0;
      if (n && n->mustPress && !n->isSustainNote && ahead > 200 && ahead < 500) note = n;
    }
    return note != nullptr;
  }));
  auto strum = rt::dynamicCast<objects::StrumNote>(game->playerStrums->members->get(note->noteData));
  // A note travels 0.45 pixels per millisecond at speed 1, so this is where a note the whole spawn
  // time ahead would be.
  const double spawnY = strum->y + 0.45 * game->spawnTime * game->songSpeed;
  EXPECT_GT(note->y, strum->y + strum->get_height());
  EXPECT_LT(note->y, spawnY);
  const double cx = note->x + note->get_width() / 2, cy = note->y + note->get_height() / 2;
  // The same point is read twice, with the note shown and then hidden. Only the note changes
  // between the two pictures, so a different colour means that it was drawn there.
  show();
  const vxtest::Rgba drawn = pixel(cx, cy);
  note->set_visible(false);
  show();
  EXPECT_NE(pixel(cx, cy), drawn) << "the note's middle shows the note";
}

}  // namespace
