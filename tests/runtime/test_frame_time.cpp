// A frame's account of a script's calls on the driven clock: calls that nest on one account
// (a script and the interpreters it made, calling each other) count once, from the
// outermost call's start, whoever's look reads the clock.
#include <gtest/gtest.h>

#include <memory>

#include "runtime/FrameTime.h"
#include "runtime/ScriptClock.h"
#include "support/DrivenScriptClock.h"

namespace {

using Clock = rt::ScriptClock;

TEST(FrameTime, CallsNestedOnOneAccountCountOnceFromTheOutermostStart) {
  const vxtest::DrivenScriptClock clock;
  rt::FrameTime::beginFrame();
  auto account = std::make_shared<rt::FrameTime>();
  account->start(Clock::now());
  clock.advance(0.5);
  // A call inside it, with a look of its own.
  account->start(Clock::now());
  clock.advance(0.4);
  EXPECT_FALSE(account->pastAt(Clock::now(), 1.0));
  EXPECT_FALSE(account->end(1.0));
  clock.advance(0.05);
  EXPECT_FALSE(account->end(1.0));
  // The inner look saw 0.9 s of the outer call: the next call past 0.1 s is past.
  account->start(Clock::now());
  clock.advance(0.2);
  EXPECT_TRUE(account->pastAt(Clock::now(), 1.0));
  account->end(1.0);
  EXPECT_TRUE(account->past());
}

// A look of a call that starts inside another sees the time since the outer one started:
// the outer call's own looks never came (a few instructions calling a long one).
TEST(FrameTime, AnInnerLookSeesTheOuterCallsTime) {
  const vxtest::DrivenScriptClock clock;
  rt::FrameTime::beginFrame();
  rt::FrameTime account;
  account.start(Clock::now());
  for (int inner = 0; inner < 6; ++inner) {
    account.start(Clock::now());
    clock.advance(0.3);
    const bool past = account.pastAt(Clock::now(), 1.0);
    EXPECT_EQ(past, inner >= 3) << inner;
    account.end(1.0);
  }
  EXPECT_TRUE(account.end(1.0));
}

// A new interpreter takes the account of the script whose call runs, else one of its own.
TEST(FrameTime, ANewInterpreterTakesTheRunningScriptsAccount) {
  auto maker = std::make_shared<rt::FrameTime>();
  std::shared_ptr<rt::FrameTime> made;
  {
    const rt::FrameTime::Running running(maker.get());
    made = rt::FrameTime::forNew();
    {
      const rt::FrameTime::Running none(nullptr);
      EXPECT_NE(rt::FrameTime::forNew(), maker);
    }
  }
  EXPECT_EQ(made, maker);
  EXPECT_NE(rt::FrameTime::forNew(), maker);
}

}  // namespace
