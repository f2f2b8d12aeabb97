#pragma once
// Transition tests run the real game loop: the class-wide transition settings are put
// back, and a current state that would play an out transition is stripped of it, so
// the loop's own switches stay immediate.
#include <gtest/gtest.h>

#include <functional>

#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/EngineImages.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

namespace vxtest {

class TransitionTest : public ::testing::Test {
 protected:
  using State = vexel::addons::transition::VxTransitionableState;
  using Data = vexel::addons::transition::TransitionData;

  // The diagonal gradient of the fade is an engine picture.
  EngineImages images_{"vexel/images/transitions/diagonal_gradient.png"};

  void SetUp() override {
    game();
    resetLoop();
    vexel::VxG::cameras->reset();
  }
  void TearDown() override {
    State::defaultTransIn = nullptr;
    State::defaultTransOut = nullptr;
    State::skipNextTransIn = false;
    State::skipNextTransOut = false;
    if (auto current = rt::dynamicCast<State>(game()._state)) current->transOut = nullptr;
    resetLoop();
    vexel::VxG::cameras->reset();
  }

  // A fade description: black, over the given seconds, in the given direction.
  static rt::Ref<Data> fade(double duration = 0.1, double dx = 0, double dy = 0) {
    return rt::make<Data>("fade", static_cast<int32_t>(0xFF000000u), duration, vexel::math::VxPoint::get(dx, dy));
  }
  // Makes the state the game's current one (created in the step that switches to it).
  static void makeCurrent(const rt::Ref<vexel::VxState>& state) {
    vexel::VxG::switchState(vexel::NextState::fromState(state));
    step(17);
    ASSERT_EQ(game()._state, state);
  }
  // Fixed steps until the test holds; the number of steps taken, or -1 after max.
  static int stepsUntil(const std::function<bool()>& done, int max = 240) {
    for (int n = 1; n <= max; ++n) {
      step(17);
      if (done()) return n;
    }
    return -1;
  }
  // A callback that counts its calls.
  static rt::Value counter(int& calls) {
    return rt::closure([&calls](rt::Args) {
      ++calls;
      return rt::Value();
    });
  }
};

}  // namespace vxtest
