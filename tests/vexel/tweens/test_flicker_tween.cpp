/*
 * Runs flicker tweens on objects that count their visibility writes, using a private manager
 * stepped by hand so that the time within the blink is known exactly. Tests read the visibility
 * after a step to find the phase, then check what a finished, cancelled or stopped tween leaves
 * behind. The write counter tells an untouched object from one that was given the value it already
 * had.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Record.h"
#include "vexel/VxBasic.h"
#include "vexel/VxG.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/LogCapture.h"
#include "vexel/tweens/TweenTarget.h"
#include "vexel/tweens/misc/FlickerTween.h"

using namespace rt;
using vexel::VxBasic;
using vexel::tweens::VxTween;
using vexel::tweens::misc::FlickerTween;
using vxtest::Tweens;

namespace {
// Counts the visibility writes.
class Blinker : public VxBasic {
 public:
  int writes = 0;
  bool set_visible(bool v) override {
    ++writes;
    return VxBasic::set_visible(v);
  }
};
Ref<Blinker> blinker() { return make<Blinker>(); }
}  // namespace

TEST(FlickerTween, DefaultBlinkStartsHiddenAndEndsShown) {
  Tweens m;
  auto b = blinker();
  m.manager->flicker(b);
  struct Step { double dt; bool visible; };
  // The steps end at 0.02, 0.06 and 0.10 seconds. With a cycle of 0.08 these are the hidden half,
  // the shown half and the hidden half of the second cycle.
  for (Step s : {Step{0.02, false}, Step{0.04, true}, Step{0.04, false}}) {
    m.step(s.dt);
    EXPECT_EQ(b->visible, s.visible);
  }
  m.step(1);
  EXPECT_TRUE(b->visible);
  EXPECT_EQ(m.size(), 0);
}

TEST(FlickerTween, OptionsSetEndVisibilityRatioAndFunction) {
  Tweens m;
  auto hidden = blinker();
  auto t = m.manager->flicker(hidden, 1, 0.08, record({{"endVisibility", false}, {"ratio", 0.9}}));
  EXPECT_EQ(t->ratio, 0.9);
  m.step(0.5);
  // Cancelling must leave the object as endVisibility asks, here hidden, just as running to the
  // end would.
  t->cancel();
  EXPECT_FALSE(hidden->visible);

  auto shown = blinker();
  m.manager->flicker(shown, 1, 0.08, record({{"tweenFunction", closure([](Args) { return Value(true); })}}));
  m.step(0.3);
  m.step(0.3);
  EXPECT_EQ(shown->writes, 0);  // already visible: never written
}

TEST(FlickerTween, StartDelayLeavesVisibilityAlone) {
  Tweens m;
  auto b = blinker();
  m.manager->flicker(b, 1, 0.08, record({{"startDelay", 0.5}}));
  m.step(0.25);
  m.step(0.24);
  EXPECT_EQ(b->writes, 0);
  m.step(0.03);  // 0.02 into the first cycle
  EXPECT_FALSE(b->visible);
}

TEST(FlickerTween, PeriodOfZeroUsesOneStepAndWarnsOnce) {
  vxtest::game();
  // The capture has to exist before the tween is made, since the warning comes from the set-up and
  // not from an update.
  vxtest::LogCapture logged;
  Tweens m;
  auto t = m.manager->flicker(blinker(), 1, 0);
  EXPECT_DOUBLE_EQ(t->period, 1.0 / vexel::VxG::updateFramerate);
  ASSERT_EQ(logged.texts.size(), 1u);
  EXPECT_NE(logged.texts[0].find("Cannot flicker with a period of 0.0 or less, using 1.0 / VxG.updateFramerate, instead"),
            std::string::npos);
  // NaN compares false with everything, so a plain "period <= 0" test would let it through; it
  // must get the same fallback as a negative period.
  for (double period : {-1.0, std::nan("")})
    EXPECT_DOUBLE_EQ(m.manager->flicker(blinker(), 1, period)->period, 1.0 / vexel::VxG::updateFramerate) << period;
}

TEST(FlickerTween, FoundByTheManagersFlickerQueries) {
  Tweens m;
  auto b = blinker();
  auto t = m.manager->flicker(b, 5);
  EXPECT_TRUE(t->isTweenOf(Value(b), "visible"));
  EXPECT_FALSE(t->isTweenOf(Value(b), "alpha"));
  EXPECT_TRUE(m.manager->isFlickering(b));
  // At 0.02 seconds the object is hidden, so finding it visible afterwards proves that stopping
  // restored it.
  m.step(0.02);
  m.manager->stopFlickering(b);
  EXPECT_FALSE(m.manager->isFlickering(b));
  EXPECT_TRUE(b->visible);
}
