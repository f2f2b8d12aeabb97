/*
 * Drives object flickering through a hand-stepped timer manager and checks toggles, visibility and
 * callbacks. The fixture swaps its own manager and step length into the globals, and each test
 * moves time on with step(), so nothing depends on a real clock. A flicker is bound to its object
 * in a map that outlives a single test, so every object a test asks for is recorded and stopped at
 * teardown. Restarting, stopping, pooling and the state-switch signal are checked through that
 * same binding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/Function.h"
#include "support/ThrownText.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/effects/VxFlicker.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxSignal.h"
#include "vexel/util/VxTimer.h"

using namespace rt;
using vexel::VxG;
using vexel::VxObject;
using vexel::effects::VxFlicker;
using vexel::util::VxTimer;
using vexel::util::VxTimerManager;

namespace {

// Flickers run on the global timer manager: each test gets a fresh one, and its own
// step length.
class Flicker : public testing::Test {
 protected:
  void SetUp() override {
    // The game starts before the globals are read, so the values saved here, and put back by
    // TearDown, are those its start leaves behind.
    vxtest::game();
    savedManager = VxTimer::globalManager;
    savedElapsed = VxG::elapsed;
    savedRate = VxG::updateFramerate;
    VxTimer::globalManager = timers;
    VxG::elapsed = 1.0 / 60;
    VxG::updateFramerate = 60;
  }
  void TearDown() override {
    // Stopping comes first, while the test's manager is still in place: the bindings are static
    // and would otherwise carry these objects into the next test.
    for (auto& o : made) VxFlicker::stopFlickering(o);
    timers->destroy();
    VxTimer::globalManager = savedManager;
    VxG::elapsed = savedElapsed;
    VxG::updateFramerate = savedRate;
  }
  Ref<VxObject> object() {
    made.push_back(make<VxObject>());
    return made.back();
  }
  void step(double seconds = 1.0 / 60, int times = 1) {
    for (int i = 0; i < times; ++i) timers->update(seconds);
  }
  // Counts the calls it gets.
  static Value counter(int& calls) {
    // The closure holds the caller's int by reference, so that int has to outlive the flicker it
    // is given to.
    return closure([&calls](Args) {
      ++calls;
      return Value();
    });
  }

  Ref<VxTimerManager> timers = make<VxTimerManager>();
  std::vector<Ref<VxObject>> made;

 private:
  Ref<VxTimerManager> savedManager;
  double savedElapsed = 0;
  int32_t savedRate = 60;
};

}  // namespace

TEST_F(Flicker, DefaultsToggleTwentyFiveTimesAndEndVisible) {
  auto obj = object();
  int toggles = 0, completions = 0;
  VxFlicker::flicker(obj, 1, 0.04, true, true, counter(completions), counter(toggles));
  bool sawHidden = false;
  // 1 / 0.04 gives 25 loops. Eighty steps of 1/60 s cover about 1.33 s, enough for the one second,
  // and the bound makes an endless flicker fail instead of hang.
  for (int i = 0; i < 80 && VxFlicker::isFlickering(obj); ++i) {
    step();
    sawHidden = sawHidden || !obj->visible;
  }
  EXPECT_TRUE(sawHidden);
  EXPECT_EQ(toggles, 25);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(VxFlicker::isFlickering(obj));
  EXPECT_TRUE(obj->visible);
}

TEST_F(Flicker, LoopCountIsTheTruncatedRatioAndTogglesAtMostOncePerUpdate) {
  auto obj = object();
  EXPECT_EQ(VxFlicker::flicker(obj, 0.3, 0.1)->timer->loops, 2);  // 0.3 / 0.1 is just below 3
  VxFlicker::stopFlickering(obj);
  int toggles = 0;
  VxFlicker::flicker(obj, 0.5, 0.0625, false, true, {}, counter(toggles));  // eight loops, four per update
  step(0.25);
  EXPECT_EQ(toggles, 1);
  EXPECT_FALSE(obj->visible);
  // This completes the eight loops. Two toggles alone would leave the object visible, so finding
  // it hidden below shows that the end visibility is applied after the last toggle.
  step(0.25);
  EXPECT_EQ(toggles, 2);
  EXPECT_FALSE(VxFlicker::isFlickering(obj));
  EXPECT_FALSE(obj->visible);  // the end visibility asked for
}

TEST_F(Flicker, AnIntervalOfNoLengthTakesTheStepOrOneUpdateAtTheCurrentRate) {
  struct Case { double interval, elapsed, want; };
  // Before the first step (or at time scale 0) the elapsed time is 0: a timer of no
  // length would never complete, so one update at 60 per second stands in.
  for (Case c : {Case{0, 0.02, 0.02}, Case{-1, 0.02, 0.02}, Case{0, 0, 1.0 / 60},
                 Case{std::numeric_limits<double>::quiet_NaN(), 0, 1.0 / 60}}) {
    auto obj = object();
    VxG::elapsed = c.elapsed;
    auto f = VxFlicker::flicker(obj, 0.1, c.interval);
    EXPECT_DOUBLE_EQ(f->interval, c.want) << c.interval << " " << c.elapsed;
    EXPECT_DOUBLE_EQ(f->timer->time, c.want);
    // Zero loops would mean blinking without end, as the next test shows, so the replaced interval
    // must still yield a positive count.
    EXPECT_GT(f->timer->loops, 0);
    step(c.want, f->timer->loops);
    EXPECT_FALSE(VxFlicker::isFlickering(obj)) << c.interval << " " << c.elapsed;
  }
}

TEST_F(Flicker, AShortOrZeroDurationBlinksUntilStopped) {
  for (double duration : {0.0, 0.02}) {
    auto obj = object();
    int completions = 0;
    // 0.02 / 0.04 is 0.5, which truncates to zero loops just as a zero duration does; thirty
    // intervals later the flicker must still run.
    VxFlicker::flicker(obj, duration, 0.04, false, true, counter(completions));
    step(0.04, 30);
    EXPECT_TRUE(VxFlicker::isFlickering(obj)) << duration;
    VxFlicker::stopFlickering(obj);
    EXPECT_TRUE(obj->visible);  // stopping shows it, whatever the end visibility
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(VxFlicker::isFlickering(obj));
  }
}

TEST_F(Flicker, FlickeringAgainKeepsOrRestartsTheRunningOne) {
  auto obj = object();
  int first = 0;
  auto running = VxFlicker::flicker(obj, 1, 0.04, true, true, counter(first));
  // The fifth argument, false, asks not to restart: the running flicker comes back with its own
  // duration, interval and callback, and the new values are ignored.
  EXPECT_EQ(VxFlicker::flicker(obj, 5, 0.5, false, false), running);
  EXPECT_EQ(running->duration, 1);
  EXPECT_EQ(running->interval, 0.04);
  EXPECT_FALSE(running->completionCallback.isNull());

  step(0.04);
  EXPECT_FALSE(obj->visible);
  auto restarted = VxFlicker::flicker(obj, 1, 0.5);
  EXPECT_TRUE(obj->visible);  // the old one is stopped first
  EXPECT_EQ(restarted->interval, 0.5);
  EXPECT_TRUE(VxFlicker::isFlickering(obj));
  step(0.5);
  EXPECT_FALSE(obj->visible);  // the new one toggles from there
  EXPECT_EQ(first, 0);
}

TEST_F(Flicker, ACompletionCallbackMayStartTheNextFlickerOfItsObject) {
  auto obj = object();
  int again = 0;
  Value restart = closure([&](Args a) {
    // The finished flicker still holds its object while its callback runs. The count limits this
    // to one restart, so the second run does not chain a third.
    if (again++ == 0) VxFlicker::flicker(a[0].as<VxFlicker>()->object, 1, 0.1);
    return Value();
  });
  VxFlicker::flicker(obj, 0.08, 0.04, true, true, restart);
  step(0.04, 2);
  EXPECT_EQ(again, 1);
  EXPECT_TRUE(VxFlicker::isFlickering(obj));  // not undone by the finished run's release
  // The map must now hold the new run; its interval of 0.1 tells it from the finished one with
  // 0.04.
  auto next = VxFlicker::_boundObjects()->get(obj);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->interval, 0.1);
  step(0.1, 3);
  EXPECT_TRUE(VxFlicker::isFlickering(obj));
}

TEST_F(Flicker, AProgressCallbackMayStopItsFlicker) {
  auto obj = object();
  int completions = 0;
  Value stopper = closure([&](Args) {
    VxFlicker::stopFlickering(obj);
    return Value();
  });
  // Duration and interval are equal, so the single loop is also the last. A stop from inside its
  // progress callback must win over completion: no callback, and the hidden end state is not
  // applied.
  VxFlicker::flicker(obj, 0.04, 0.04, false, true, counter(completions), stopper);
  step(0.04);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(obj->visible);
  EXPECT_FALSE(VxFlicker::isFlickering(obj));
}

TEST_F(Flicker, FinishedFlickersAreReusedFromThePool) {
  auto obj = object();
  auto f = VxFlicker::flicker(obj, 0.04, 0.04);
  step(0.04);
  EXPECT_FALSE(f->object);  // cleared on its way into the pool
  EXPECT_FALSE(f->timer);
  EXPECT_EQ(VxFlicker::flicker(object(), 1, 0.04), f);
  VxFlicker::stopFlickering(make<VxObject>());  // not flickering: nothing happens
  EXPECT_EQ(vxtest::thrownText([] { VxFlicker::flicker(nullptr); }), "Null Object Reference");
}

TEST_F(Flicker, AStateSwitchStopsEveryFlickerWithItsTimer) {
  auto obj = object();
  int completions = 0;
  // A flicker on another object first, so that whatever listener flickering adds is already
  // counted below.
  VxFlicker::flicker(object(), 1);
  const int32_t listeners = VxG::signals->preStateSwitch->handlers->length();
  VxFlicker::flicker(obj, 1, 0.04, false, true, counter(completions));
  EXPECT_EQ(VxG::signals->preStateSwitch->handlers->length(), listeners);  // listening once
  step(0.04);
  EXPECT_FALSE(obj->visible);
  VxG::signals->preStateSwitch->dispatch0();
  EXPECT_FALSE(VxFlicker::isFlickering(obj));
  EXPECT_TRUE(obj->visible);
  EXPECT_EQ(completions, 0);
  // Without a forced restart, a leftover binding would be returned here; a live timer and a
  // working toggle show the binding was removed.
  auto again = VxFlicker::flicker(obj, 1, 0.04, true, false);  // a new one, not a dead one handed back
  EXPECT_TRUE(again->timer);
  step(0.04);
  EXPECT_FALSE(obj->visible);
}
