#pragma once
// The play state switched to for real: a chart (the generated "prelude" unless a test
// sets one), the game's own set-up, the engine's timers and tweens stepped by hand, and
// pixels read back in game coordinates. Timers, tweens, the sounds and the screen are
// put back on the way out.
#include <cmath>

#include "game/support/GameHarness.h"
#include "game/support/ScriptTest.h"
#include "platform/prism/Stage.h"
#include "source/backend/Song.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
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
  }
  void TearDown() override {
    vexel::util::VxTimer::globalManager->clear();
    vexel::tweens::VxTween::globalManager->clear();
    switchTo(rt::make<vexel::VxState>());
    vexel::VxG::sound->destroy(true);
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
};

}  // namespace gametest
