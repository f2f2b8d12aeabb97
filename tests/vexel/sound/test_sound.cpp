#include <cmath>
#include <limits>

#include "runtime/Function.h"
#include "vexel/sound/SoundFixture.h"
#include "vexel/VxObject.h"
#include "vexel/tweens/VxTween.h"

using namespace vexel;
using sound::VxSound;
using sound::VxSoundGroup;
using vxtest::SoundTest;

namespace {

rt::Value counter(int& n) {
  return rt::closure([&n](rt::Args) { ++n; return rt::Value(); });
}

}  // namespace

TEST_F(SoundTest, ANewSoundIsEmptyAndDoesNotPlay) {
  auto s = rt::make<VxSound>();
  EXPECT_FALSE(s->exists);
  EXPECT_FALSE(s->active);
  EXPECT_FALSE(s->visible);
  EXPECT_TRUE(s->alive);
  s->play();
  EXPECT_FALSE(s->get_playing());
  EXPECT_TRUE(s->endTime.isNumber());
  EXPECT_EQ(s->get_pan(), 0);
}

// A reset empties the sound for reuse but leaves what its owner set up: persistence,
// pitch and the length of the data last loaded.
TEST_F(SoundTest, AResetEmptiesTheSoundButKeepsPersistencePitchAndLength) {
  auto s = rt::make<VxSound>();
  s->loadEmbedded(rt::Value(tone(500)), true, true);
  s->persist = true;
  s->set_pitch(1.5);
  s->set_volume(0.3);
  s->set_pan(0.5);
  s->setPosition(5, 6);
  s->play(false, 100, 400);
  s->reset();
  EXPECT_FALSE(s->exists);
  EXPECT_FALSE(s->active);
  EXPECT_FALSE(s->get_playing());
  EXPECT_EQ(s->get_time(), 0);
  EXPECT_EQ(s->get_volume(), 1);
  EXPECT_EQ(s->get_pan(), 0);
  EXPECT_EQ(s->x, 0);
  EXPECT_EQ(s->y, 0);
  EXPECT_FALSE(s->looped);
  EXPECT_FALSE(s->autoDestroy);
  ASSERT_TRUE(s->endTime.isNumber());
  EXPECT_EQ(s->endTime.toFloat(), 0);
  EXPECT_TRUE(s->persist);
  EXPECT_EQ(s->get_pitch(), 1.5);
  EXPECT_EQ(s->get_length(), 500);
}

TEST_F(SoundTest, LoadingFromEveryAssetForm) {
  auto s = rt::make<VxSound>();
  s->loadEmbedded(rt::Value(tone(300)));
  EXPECT_TRUE(s->exists);
  EXPECT_EQ(s->get_length(), 300);
  EXPECT_EQ(s->endTime.toFloat(), 300);

  // An absent asset changes nothing, not even a running playback.
  s->play();
  auto channel = s->_channel;
  s->loadEmbedded(rt::Value());
  EXPECT_EQ(s->_channel, channel);
  EXPECT_TRUE(s->get_playing());

  // A missing id: one error, a sound that exists with nothing to play.
  s->loadEmbedded(rt::Value(rt::String("nowhere/missing.ogg")));
  EXPECT_EQ(logged.texts, std::vector<std::string>{"[ERROR] Could not find a Sound asset with an ID of 'nowhere/missing.ogg'."});
  EXPECT_TRUE(s->exists);
  EXPECT_EQ(s->get_length(), 0);
  s->play();
  EXPECT_FALSE(s->get_playing());

  // Any other value loads nothing, silently.
  s->loadEmbedded(rt::Value(42));
  EXPECT_FALSE(s->_sound);
  EXPECT_EQ(logged.texts.size(), 1u);
}

TEST_F(SoundTest, OwnVolumeIsClampedButTheAssignmentYieldsTheValueGiven) {
  auto s = rt::make<VxSound>();
  s->loadEmbedded(rt::Value(tone(100)));
  struct Case { double given, stored; } cases[] = {{2, 1}, {-1, 0}, {0.25, 0.25}};
  for (const Case& c : cases) {
    EXPECT_EQ(rt::Reflect::setProperty(rt::Value(s), "volume", c.given).toFloat(), c.given);
    EXPECT_EQ(s->get_volume(), c.stored);
  }
  s->_volumeAdjust = 0.5;
  EXPECT_EQ(s->getActualVolume(), 0.125);
  s->set_volume(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(std::isnan(s->get_volume()));
}

TEST_F(SoundTest, PlayPauseResumeAndSeek) {
  auto s = listed(40000);
  s->play(false, 0, 30000);
  tick(100);
  EXPECT_NEAR(s->get_time(), 100, 0.05);
  // Playing already: neither position, channel nor end time change.
  auto channel = s->_channel;
  s->play(false, 5000);
  EXPECT_EQ(s->_channel, channel);
  EXPECT_EQ(s->endTime.toFloat(), 30000);

  s->pause();
  EXPECT_FALSE(s->get_playing());
  EXPECT_FALSE(s->active);
  tick(50);
  s->play(false, 5000);  // resumes where it paused, not at 5000
  EXPECT_TRUE(s->endTime.isNull());  // a play without an end time switches the test off
  tick(100);
  EXPECT_NEAR(s->get_time(), 200, 0.05);
  s->endTime = 30000;

  // Seeking a playing sound: a new playback at once, keeping volume, pan and pitch; the
  // old playback sends no completion.
  int completions = 0;
  s->onComplete = counter(completions);
  s->set_volume(0.5);
  s->set_pan(-0.5);
  s->set_pitch(1.5);
  auto old = s->_channel;
  s->set_time(30000 - 10);
  EXPECT_EQ(s->get_time(), 29990);
  EXPECT_TRUE(s->get_playing());
  EXPECT_NE(s->_channel, old);
  EXPECT_EQ(s->_channel->__audioSource->get_pitch(), 1.5);
  EXPECT_EQ(s->_channel->__audioSource->get_gain(), 0.5);
  EXPECT_EQ(s->_channel->__audioSource->get_pan(), -0.5);
  tick(10);  // 15 ms of data at pitch 1.5: past the end time
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(s->get_playing());
  EXPECT_EQ(s->get_time(), 0);

  // Seeking while paused is where resume goes on; while stopped, the next play decides.
  s->play(true, 1000);
  tick(10);
  s->pause();
  s->set_time(20000);
  s->resume();
  EXPECT_NEAR(s->_channel->get_position(), 20000, 0.05);
  s->stop();
  s->set_time(7000);
  s->play(false, 3000);
  EXPECT_EQ(s->get_time(), 3000);

  // Stop on a paused sound clears the pause and rewinds; resume then does nothing.
  s->pause();
  s->stop();
  EXPECT_EQ(s->get_time(), 0);
  s->resume();
  EXPECT_FALSE(s->get_playing());
}

TEST_F(SoundTest, ALoopedSoundWithAnEndTimeCompletesThenRestartsAtItsLoopTime) {
  auto s = listed(2000, true);
  s->loopTime = 100;
  std::vector<double> timesAtCompletion;
  std::vector<bool> playingAtCompletion;
  s->onComplete = rt::closure([&](rt::Args) {
    timesAtCompletion.push_back(s->get_time());
    playingAtCompletion.push_back(s->get_playing());
    return rt::Value();
  });
  s->play(true, 200, 500);
  for (int i = 0; i < 30; ++i) tick(10);  // 300 ms to the end time, 400 per later loop
  ASSERT_EQ(timesAtCompletion.size(), 1u);
  // The end test ran in the step that first saw the end time, before the restart.
  EXPECT_NEAR(timesAtCompletion[0], 500, 0.05);
  EXPECT_TRUE(playingAtCompletion[0]);
  EXPECT_TRUE(s->get_playing());
  EXPECT_EQ(s->endTime.toFloat(), 500);
  // Restarted at the loop time in that same step.
  EXPECT_NEAR(s->_channel->get_position(), 100, 0.05);
  for (int i = 0; i < 40; ++i) tick(10);
  EXPECT_EQ(timesAtCompletion.size(), 2u);
  EXPECT_NEAR(s->_channel->get_position(), 100, 0.05);
}

TEST_F(SoundTest, TheEndOfTheDataCompletesEachLoopOnce) {
  auto s = listed(100, true);
  s->loopTime = 50;
  int completions = 0;
  s->onComplete = counter(completions);
  s->play();
  tick(100);  // the data ends: the channel reports it before the step
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(s->get_playing());
  tick(50);
  EXPECT_EQ(completions, 2);
  EXPECT_NEAR(s->_channel->get_position(), 50, 0.05);
}

TEST_F(SoundTest, HowAOneShotSoundEnds) {
  int completions = 0;
  auto kept = listed(50);
  kept->onComplete = counter(completions);
  kept->play();
  auto emptied = listed(50, false, true);
  emptied->onComplete = counter(completions);
  emptied->play();
  tick(60);
  EXPECT_EQ(completions, 2);
  EXPECT_FALSE(kept->get_playing());
  EXPECT_EQ(kept->get_time(), 0);
  EXPECT_TRUE(kept->exists);
  EXPECT_FALSE(emptied->exists);
  EXPECT_TRUE(emptied->onComplete.isNull());
  EXPECT_FALSE(emptied->_sound);
}

TEST_F(SoundTest, PitchScalesTheAdvanceAndReachesLaterPlaybacks) {
  auto normal = listed(5000);
  auto fast = listed(5000);
  fast->set_pitch(2);  // while stopped: given to the next playback
  normal->play();
  fast->play();
  tick(100);
  EXPECT_NEAR(normal->get_time(), 100, 0.05);
  EXPECT_NEAR(fast->get_time(), 200, 0.05);
  fast->set_pitch(0.5);
  tick(100);
  EXPECT_NEAR(fast->get_time(), 250, 0.05);
  fast->loadEmbedded(rt::Value(tone(100)));
  EXPECT_EQ(fast->get_pitch(), 1);
}

TEST_F(SoundTest, EffectiveVolumeIsTheProductOfMuteGlobalGroupOwnAndProximity) {
  auto group = rt::make<VxSoundGroup>(0.5);
  auto s = VxG::sound->load(rt::Value(tone(5000)), 0.8, false, group);
  VxG::sound->set_volume(0.5);
  s->updateTransform();
  EXPECT_DOUBLE_EQ(s->_transform->volume, 0.5 * 0.5 * 0.8);
  s->play();
  EXPECT_DOUBLE_EQ(s->_channel->__audioSource->get_gain(), 0.2);
  tick(20);
  // The amplitude is the peak divided by the effective volume: the tone's own 0.5.
  EXPECT_NEAR(s->amplitude, 0.5, 0.01);
  VxG::sound->muted = true;
  tick(20);
  EXPECT_EQ(s->_transform->volume, 0);
  EXPECT_EQ(s->_channel->__audioSource->get_gain(), 0);
  EXPECT_EQ(s->amplitude, 0);
  EXPECT_EQ(s->amplitudeLeft, 0);
}

TEST_F(SoundTest, ProximityAttenuatesAndPansByTheTarget) {
  struct Case {
    double radius, targetX, targetY;
    double factor, pan;
  } cases[] = {
      {100, 0, 0, 1, 0},          // on the sound
      {100, 50, 0, 0.5, -0.5},    // half a radius to the right
      {100, 0, 60, 0.4, 0},       // below: no pan
      {100, 100, 0, 0, -1},       // at the radius
      {100, -250, 0, 0, 1},       // far to the left
      {0, 0, 0, 1, 0},            // no radius: heard only on the sound
      {0, 5, 0, 0, -1},
      {0, -5, 0, 0, 1},
  };
  for (const Case& c : cases) {
    auto target = rt::make<VxObject>(c.targetX, c.targetY);
    auto s = listed(5000);
    s->proximity(0, 0, target, c.radius, true);
    s->play();
    tick(10);
    EXPECT_DOUBLE_EQ(s->_volumeAdjust, c.factor) << c.radius << " " << c.targetX << "," << c.targetY;
    EXPECT_DOUBLE_EQ(s->get_pan(), c.pan) << c.radius << " " << c.targetX << "," << c.targetY;
    EXPECT_DOUBLE_EQ(s->_channel->__audioSource->get_gain(), c.factor);
    s->destroy();
  }
}

TEST_F(SoundTest, FocusLossPausesOnlyWhatPlayedAndTheGainResumesIt) {
  auto playing = listed(5000);
  auto paused = listed(5000);
  playing->play();
  paused->play();
  tick(100);
  paused->pause();
  VxG::game->onFocusLost(rt::Value());
  EXPECT_FALSE(playing->get_playing());
  tick(100);  // the game loop stands still; the audio clock goes on
  VxG::game->onFocus(rt::Value());
  EXPECT_TRUE(playing->get_playing());
  EXPECT_FALSE(paused->get_playing());
  EXPECT_NEAR(playing->_channel->get_position(), 100, 0.05);
}

TEST_F(SoundTest, FadesMoveTheOwnVolumeAndANewFadeReplacesTheOld) {
  auto s = listed(10000);
  s->set_volume(0.8);
  s->play();
  int done = 0;
  s->fadeOut(1, 0, counter(done));
  for (int i = 0; i < 30; ++i) tick(1000.0 / 60);
  EXPECT_NEAR(s->get_volume(), 0.4, 1e-9);
  for (int i = 0; i < 31; ++i) tick(1000.0 / 60);
  EXPECT_EQ(s->get_volume(), 0);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(s->get_playing());

  s->fadeIn(1, 0, 1);
  auto first = s->fadeTween;
  tick(1000.0 / 60);
  s->fadeOut(0.5, 0.2);
  EXPECT_NE(s->fadeTween, first);
  EXPECT_FALSE(first->active);
  for (int i = 0; i < 40; ++i) tick(1000.0 / 60);
  EXPECT_NEAR(s->get_volume(), 0.2, 1e-9);
}

TEST_F(SoundTest, AFadeStopsWithTheSoundItBelongedTo) {
  auto s = listed(10000);
  s->play();
  s->fadeOut(1, 0);
  tick(1000.0 / 60);
  // The sound is destroyed by a state switch and handed out again.
  s->destroy();
  auto again = VxG::sound->load(rt::Value(tone(10000)), 0.9);
  ASSERT_EQ(again, s);
  again->play();
  for (int i = 0; i < 70; ++i) tick(1000.0 / 60);
  EXPECT_EQ(again->get_volume(), 0.9);
}

TEST_F(SoundTest, KillStopsAndReviveLeavesItStopped) {
  auto s = listed(1000);
  s->play();
  tick(100);
  s->kill();
  EXPECT_FALSE(s->exists);
  EXPECT_FALSE(s->alive);
  EXPECT_FALSE(s->get_playing());
  EXPECT_EQ(s->get_time(), 0);
  s->revive();
  EXPECT_TRUE(s->exists);
  s->play();
  EXPECT_TRUE(s->get_playing());
}

TEST_F(SoundTest, AStreamTakesItsLengthAndTagsWhenItHasLoaded) {
  const std::string path = vxtest::storageRoot() + "/sound/stream.ogg";
  vxtest::writeOgg(path, vxtest::sineSamples(440, 400), 44100, 2, "Test Title", "Test Artist");
  auto s = rt::make<VxSound>();
  int loaded = 0;
  s->loadStream(rt::String(path), false, false, {}, counter(loaded));
  EXPECT_EQ(s->get_length(), 0);
  EXPECT_EQ(loaded, 0);
  gale::AudioDevice::dispatchEvents();
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(s->get_length(), 400);
  EXPECT_EQ(s->name, "Test Title");
  EXPECT_EQ(s->artist, "Test Artist");
  // A second load before the first finished: only the current one counts.
  s->loadStream(rt::String(path), false, false, {}, counter(loaded));
  s->loadStream(rt::String(path), false, false, {}, counter(loaded));
  gale::AudioDevice::dispatchEvents();
  EXPECT_EQ(loaded, 2);
}

TEST_F(SoundTest, TextForm) {
  auto s = rt::make<VxSound>();
  s->loadEmbedded(rt::Value(tone(250)));
  s->set_volume(0.5);
  EXPECT_EQ(s->toString(), "(playing: false | time: 0 | length: 250 | volume: 0.5)");
}
