#pragma once
// The play state switched to for real: a chart (the generated "prelude" unless a test
// sets one), the game's own set-up, the engine's timers and tweens stepped by hand, and
// pixels read back in game coordinates. Songs play forward in real frames on the test
// clock with the mixer mixed by hand, so a song runs faster than real time and the same
// way every run. Timers, tweens, the sounds, the mixer and the screen are put back on
// the way out.
#include <algorithm>
#include <cmath>
#include <functional>

#include "game/support/AchievementsState.h"
#include "game/support/GameHarness.h"
#include "game/support/ScriptTest.h"
#include "platform/gale/AudioDevice.h"
#include "platform/prism/Sound.h"
#include "platform/prism/Stage.h"
#include "source/backend/Song.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/util/VxTimer.h"

namespace gametest {

class PlayStateTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    PlayState::instance = nullptr;
    cursorShown_ = vexel::VxG::mouse->visible;
    vexel::VxG::mouse->set_visible(false);
    // The songs' audio; it moves only with the frames a test plays.
    libraries.addShipped("songs");
    gale::AudioDevice::setManualForTesting(true);
  }
  void TearDown() override {
    // A notice a song's end unlocked stays over every screen until it ends.
    AchievementsState::clearPopups();
    vexel::util::VxTimer::globalManager->clear();
    vexel::tweens::VxTween::globalManager->clear();
    switchTo(rt::make<vexel::VxState>());
    vexel::VxG::sound->destroy(true);
    gale::AudioDevice::setManualForTesting(false);
    vexel::VxG::mouse->set_visible(cursorShown_);
    ScriptTest::TearDown();
  }
  using PlayState = states::PlayState;

  // The generated chart of that song, which a test may change before play().
  static rt::Ref<rt::Record> chart(const char* song = "prelude") {
    PlayState::SONG = backend::Song::loadFromJson(song, song);
    return PlayState::SONG;
  }
  // Switches into a new play state (no fade over the pixels); it becomes `game`.
  void play() {
    game = rt::make<PlayState>();
    vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
    switchTo(game);
  }
  static void tick(double seconds) {
    vexel::util::VxTimer::globalManager->update(seconds);
    vexel::tweens::VxTween::globalManager->update(seconds);
  }

  // ---- real frames on the test clock ----
  // The kit's clock (which the mixer reads) moves on by ms and the mixer mixes the audio
  // heard over that time; no game step runs. A key event pushed after this arrives
  // between frames, at that clock time.
  static void passTime(double ms) {
    vxtest::clock().advance(ms);
    gale::AudioDevice::advanceForTesting(ms);
  }
  // One frame: one fixed step of time passes for the audio, then the game runs its step
  // (the engine's elapsed is that fixed step; timers and tweens move with it).
  void frame() {
    const double stepMs = vexel::VxG::game->_stepMS;
    passTime(stepMs - sincePreviousFrame_);
    sincePreviousFrame_ = 0;
    frameClock_ += stepMs;
    const auto wholeMs = static_cast<int32_t>(std::llround(frameClock_));
    step(wholeMs - framesStepped_);
    framesStepped_ = wholeMs;
  }
  // Key events between frames: time passes for the audio up to the next frame, no further.
  void passTimeInFrame(double ms) {
    const double left = vexel::VxG::game->_stepMS - sincePreviousFrame_;
    ms = std::min(ms, left);
    passTime(ms);
    sincePreviousFrame_ += ms;
  }
  // Frames for ms of time (the nearest whole number of frames, at least one).
  void playFor(double ms) {
    const auto frames = std::max<int64_t>(1, std::llround(ms / vexel::VxG::game->_stepMS));
    for (int64_t i = 0; i < frames; ++i) frame();
  }
  // Frames until done() holds after one (checked before the first too); false when the
  // limit in ms of play passed first.
  bool runUntil(const std::function<bool()>& done, double limitMs = 20000) {
    const double stepMs = vexel::VxG::game->_stepMS;
    for (double played = 0; !done(); played += stepMs) {
      if (played > limitMs) return false;
      frame();
    }
    return true;
  }
  // Where the music is being heard at the kit's clock now (the mixer's position between
  // its blocks), -1 when no music plays.
  static double musicPosition() {
    auto& music = vexel::VxG::sound->music;
    return music && music->_channel ? music->_channel->get_position() : -1;
  }

  static void show() {
    step(0);
    vxtest::stage().render();
  }
  static vxtest::Rgba pixel(double x, double y) {
    const double scale = vxtest::stage().stageHeight() / static_cast<double>(vexel::VxG::height);
    return vxtest::readPixel(static_cast<int32_t>(std::floor(x * scale)), static_cast<int32_t>(std::floor(y * scale)));
  }

 private:
  bool cursorShown_ = true;
  double frameClock_ = 0;       // ms of frames played
  int32_t framesStepped_ = 0;   // the whole ms of them the game's clock was moved by
  double sincePreviousFrame_ = 0;  // audio time passed in the frame under way
};

}  // namespace gametest
