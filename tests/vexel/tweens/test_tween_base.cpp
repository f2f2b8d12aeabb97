/*
 * Runs tweens on a manager of the test's own, in hand-picked steps of seconds, and checks value,
 * callbacks, delays and run counts between steps. Elapsed time first pays for the delay in use and
 * then moves the tween, so each expectation depends on the sum of the steps before it; changing
 * one step shifts the ones after it. Log gathers callbacks as text. The later tests hand tweens
 * from one to the next through chains, and cover destroyed tweens and access by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Record.h"
#include "vexel/tweens/TweenTarget.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/misc/NumTween.h"

using namespace rt;
using vexel::tweens::VxEase;
using vexel::tweens::VxTween;
using vexel::tweens::misc::NumTween;
using vxtest::Tweens;

namespace {

// Records the callbacks of a tween as "start", "update" and "complete".
struct Log {
  std::vector<std::string> events;
  // The closure keeps `this` and the bare pointer, so the Log must stay in place while a tween may
  // still call it, and `what` must be a string that lives on, such as a literal.
  Value note(const char* what) {
    return closure([this, what](Args a) {
      EXPECT_TRUE(a[0].is<VxTween>());
      events.emplace_back(what);
      return Value();
    });
  }
  // The defaults describe a plain tween without delays; 8 is also the kind a tween made without
  // options gets.
  Ref<Record> options(int32_t type = 8, double startDelay = 0, double loopDelay = 0) {
    return record({{"type", type}, {"onStart", note("start")}, {"onUpdate", note("update")},
                   {"onComplete", note("complete")}, {"startDelay", startDelay}, {"loopDelay", loopDelay}});
  }
  // Empties the list as it reads it, so each call reports what happened since the previous one; an
  // empty string means no callback came.
  std::string take() {
    std::string s;
    for (auto& e : events) s += (s.empty() ? "" : " ") + e;
    events.clear();
    return s;
  }
};

}  // namespace

TEST(VxTween, OptionsResolveToDefaultsAndTypesNormalise) {
  auto plain = make<VxTween>();
  EXPECT_EQ(plain->type, 8);
  EXPECT_EQ(plain->manager.lock(), VxTween::globalManager);
  // The minus sign is dropped: -2 is read as a delay of 2.
  auto opts = record({{"startDelay", -2}});
  auto t = make<VxTween>(opts);
  EXPECT_EQ(opts->get("type").toInt(), 8);  // written into the caller's record
  EXPECT_EQ(t->startDelay, 2);
  struct Case { int32_t in, out; bool backward; };
  // 0 falls back to 8 and a bare 16 becomes 17, while 18 and 3 stay as given; the two kinds that
  // contain 16 set `backward`.
  for (Case c : {Case{0, 8, false}, Case{16, 17, true}, Case{18, 18, true}, Case{3, 3, false}}) {
    t->set_type(c.in);
    EXPECT_EQ(t->type, c.out) << c.in;
    EXPECT_EQ(t->backward, c.backward) << c.in;
  }
}

TEST(VxTween, DelayBoundaryAndOneLongStep) {
  Tweens m;
  Log log;
  auto t = m.manager->num(0, 10, 2, log.options(8, 1));
  m.step(1);  // exactly the delay: scale 0, no start (strict), an update
  EXPECT_EQ(log.take(), "update");
  EXPECT_EQ(t->value, 0);
  // 1.5 s less the delay of 1 leaves 0.5 of 2 s, a quarter of the way to 10.
  m.step(0.5);
  EXPECT_EQ(log.take(), "start update");
  EXPECT_DOUBLE_EQ(t->value, 2.5);

  Log other;
  auto eased = m.manager->num(0, 10, 2, other.options(8, 1));
  eased->ease = VxEase::fn(VxEase::expoIn);
  m.step(100);  // covers the rest of both runs in one step
  // The step that ends a run reports "complete" in place of "update", and "start" still comes
  // first when the same step also passed the delay.
  EXPECT_EQ(other.take(), "start complete");
  EXPECT_EQ(eased->value, 10);  // exactly the end, whatever the easing gave
  EXPECT_EQ(t->value, 10);
  EXPECT_EQ(log.take(), "complete");
  EXPECT_EQ(m.size(), 0);
}

TEST(VxTween, ZeroDurationNeverRuns) {
  Tweens m;
  Log log;
  auto t = m.manager->num(0, 1, 0, log.options());
  m.step(1);
  // Without a duration the tween goes inactive but does not count as finished, so the manager does
  // not take it off its list.
  EXPECT_FALSE(t->active);
  EXPECT_FALSE(t->finished);
  EXPECT_EQ(log.take(), "");
  EXPECT_EQ(m.size(), 1);
}

TEST(VxTween, PingPongAlternatesAndWaitsTheLoopDelay) {
  Tweens m;
  std::vector<double> ends;
  auto t = m.manager->num(0, 1, 1, record({{"type", VxTween::PINGPONG}, {"loopDelay", 0.5}}));
  t->onComplete = closure([&](Args a) { ends.push_back(a[0].as<NumTween>()->value); return Value(); });
  m.step(1);     // run 1 ends at 1
  m.step(0.25);  // waiting the loop delay: still at the far end
  EXPECT_EQ(t->value, 1);
  // 1 s since run 1 ended, less the 0.5 s wait, is half of the way back.
  m.step(0.75);  // half of run 2, going back
  EXPECT_DOUBLE_EQ(t->value, 0.5);
  m.step(0.5);
  // Run 2 ended at 0 in the step before; 1.5 s is exactly the next wait plus the whole of run 3.
  m.step(1.5);
  EXPECT_EQ(ends, (std::vector<double>{1, 0, 1}));
  EXPECT_EQ(t->executions, 3);
}

TEST(VxTween, LoopingUsesStartDelayOnceThenLoopDelayWithoutCarryingOvershoot) {
  Tweens m;
  auto t = m.manager->num(0, 1, 1, record({{"type", VxTween::LOOPING}, {"startDelay", 2}, {"loopDelay", 0.5}}));
  m.step(1.5);
  EXPECT_EQ(t->value, 0);
  m.step(1.25);  // 0.75 into run 1
  EXPECT_DOUBLE_EQ(t->value, 0.75);
  // Had the 0.25 s been carried over, the next step of 0.5 would already show 0.25 instead of 0.
  m.step(0.5);  // ends run 1 with 0.25 s over
  EXPECT_EQ(t->executions, 1);
  EXPECT_EQ(t->_secondsSinceStart, 0);
  m.step(0.5);  // the loop delay only
  EXPECT_EQ(t->value, 0);
  m.step(0.25);
  EXPECT_DOUBLE_EQ(t->value, 0.25);
}

TEST(VxTween, DelaySettersKeepTheProgressOfTheRunningRun) {
  Tweens m;
  auto t = m.manager->num(0, 1, 1, record({{"type", VxTween::LOOPING}}));
  // One run has to end first, since the loop delay comes into use only from the second run on.
  m.step(1);
  m.step(0.4);
  EXPECT_DOUBLE_EQ(t->get_percent(), 0.4);
  // The elapsed time is rewritten to fit the new delay: 0.4 of 1 s plus a delay of 1 gives 1.4.
  t->set_loopDelay(1);
  EXPECT_DOUBLE_EQ(t->get_percent(), 0.4);
  EXPECT_DOUBLE_EQ(t->_secondsSinceStart, 1.4);
  EXPECT_EQ(t->_delayToUse, 1);
  t->set_startDelay(3);  // after the first run: neither the delay in use nor the percent
  EXPECT_EQ(t->_delayToUse, 1);
  EXPECT_DOUBLE_EQ(t->get_percent(), 0.4);

  auto fresh = m.manager->num(0, 1, 2);
  fresh->set_loopDelay(1);  // no run ended yet: the field only
  EXPECT_EQ(fresh->_secondsSinceStart, 0);
  fresh->set_startDelay(1);
  // Half of 2 s plus the start delay of 1 is 2: the setter hands back the elapsed seconds, not the
  // percent, while `time` below leaves the delay out.
  EXPECT_EQ(Reflect::setProperty(Value(fresh), "percent", 0.5).toFloat(), 2);
  EXPECT_EQ(fresh->_secondsSinceStart, 2);
  EXPECT_EQ(Reflect::getProperty(Value(fresh), "time").toFloat(), 1);
}

TEST(VxTween, UnknownKindFinishesAgainEveryStep) {
  Tweens m;
  Log log;
  // Kind 3 is neither stopped nor rewound at its end, so the next step finds it past the end and
  // completes it once more, without a second start.
  auto t = m.manager->num(0, 1, 1, log.options(3));
  m.step(1);
  m.step(0.1);
  EXPECT_EQ(log.take(), "start complete complete");
  EXPECT_TRUE(t->active);
  EXPECT_EQ(t->executions, 2);
}

TEST(VxTween, PersistStaysInItsManagerAndRestartsWithTheLoopDelay) {
  Tweens m;
  auto t = m.manager->num(0, 1, 1, record({{"type", VxTween::PERSIST}, {"loopDelay", 1}}));
  m.step(1);
  EXPECT_FALSE(t->active);
  EXPECT_TRUE(t->finished);
  EXPECT_EQ(m.size(), 1);
  // One run is already counted, so this start waits the loop delay: the first step uses it up and
  // the second makes the run.
  t->start();
  m.step(1);
  EXPECT_TRUE(t->active);  // waited the loop delay
  m.step(1);
  EXPECT_EQ(t->executions, 2);
}

TEST(VxTween, RestartWhileInactiveWaitsForSetActive) {
  Tweens m;
  auto t = m.manager->num(0, 1, 1);
  m.step(0.5);
  t->set_active(false);
  // On an inactive tween this only notes the wish and leaves the elapsed time at 0.5; activating
  // it does the rewind.
  t->restart();
  EXPECT_TRUE(t->_waitingForRestart);
  EXPECT_EQ(t->_secondsSinceStart, 0.5);
  t->set_active(true);
  EXPECT_FALSE(t->_waitingForRestart);
  EXPECT_EQ(t->_secondsSinceStart, 0);
}

TEST(VxTween, ChainsRunOneAfterAnother) {
  Tweens m;
  auto a = m.manager->num(0, 1, 1);
  auto b = m.manager->num(0, 1, 1);
  auto c = m.manager->num(0, 1, 1);
  a->then(b)->then(c);
  EXPECT_EQ(m.size(), 1);  // b and c left the manager, not destroyed
  EXPECT_FALSE(b->active);
  EXPECT_TRUE(b->manager.lock());
  m.step(1);  // a ends; b starts in a's manager and takes over c
  EXPECT_EQ(m.manager->_tweens->get(0), b);
  EXPECT_TRUE(b->active);
  EXPECT_EQ(b->_chainedTweens->get(0), c);
  EXPECT_EQ(b->value, 0);  // first updated in the next step
  m.step(1);
  EXPECT_TRUE(c->active);
  m.step(1);
  EXPECT_EQ(c->value, 1);
  EXPECT_EQ(m.size(), 0);
}

TEST(VxTween, CancelContinuesTheChainAndCancelChainStopsIt) {
  Tweens m;
  auto a = m.manager->num(0, 1, 1), b = m.manager->num(0, 1, 1);
  a->then(b);
  // Cancelling hands over to the chain at once, without a step: a leaves the list and b enters it,
  // so the size is still 1.
  a->cancel();
  EXPECT_TRUE(b->active);
  EXPECT_EQ(m.size(), 1);
  EXPECT_TRUE(a->manager.expired());  // removed and destroyed

  auto c = m.manager->num(0, 1, 1), d = m.manager->num(0, 1, 1);
  c->then(d);
  c->cancelChain();
  EXPECT_FALSE(d->active);
  EXPECT_EQ(m.size(), 1);  // only b
}

TEST(VxTween, WaitQueuesAPauseInTheChain) {
  Tweens m;
  auto saved = VxTween::globalManager;
  // Swapped while the chain is built and put back before the ASSERT, which would leave the test
  // early on failure and keep this manager as the global one.
  VxTween::globalManager = m.manager;
  auto a = m.manager->num(0, 1, 1);
  auto b = m.manager->num(0, 1, 1);
  a->wait(0.5)->then(b);
  VxTween::globalManager = saved;
  // `wait` returns a itself, so the pause and b both queue in a's own list.
  ASSERT_EQ(a->_chainedTweens->length(), 2);
  m.step(1);   // a ends, the pause starts
  m.step(0.5); // the pause ends, b starts
  EXPECT_TRUE(b->active);
  m.step(0.5);
  EXPECT_DOUBLE_EQ(b->value, 0.5);
}

TEST(VxTween, DestroyedTweenStillInTheListRunsWithoutCallbacks) {
  Tweens m;
  Log log;
  auto t = m.manager->num(0, 10, 2, log.options(VxTween::LOOPING));
  // Destroyed directly rather than removed through the manager, so the list still holds it; the
  // two steps make up its 2 s run, which is counted and loops on.
  t->destroy();
  m.step(1);
  m.step(1);
  EXPECT_EQ(log.take(), "");
  EXPECT_EQ(t->executions, 1);
  EXPECT_TRUE(t->active);
}

TEST(VxTween, ReflectionListsTheFieldsInOrder) {
  auto names = VxTween::staticClass().fieldNames();
  std::vector<std::string> got;
  for (auto& n : names) got.push_back(n.text());
  std::vector<std::string> want = {"manager", "active", "duration", "type", "percent", "finished", "scale",
                                   "backward", "time", "executions", "startDelay", "loopDelay",
                                   "_secondsSinceStart", "_delayToUse", "_running", "_waitingForRestart",
                                   "_chainedTweens", "_nextTweenInChain"};
  EXPECT_EQ(got, want);
  auto t = make<VxTween>();
  // Goes through the setter, which turns 16 into 17 as a direct call does.
  Reflect::setProperty(Value(t), "type", 16);
  EXPECT_EQ(t->type, 17);
  // A value that is no manager leaves the field empty instead of throwing.
  Reflect::setField(Value(t), "manager", 5);
  EXPECT_FALSE(t->manager.lock());
  EXPECT_TRUE(Type::resolveClass("vexel.tweens.VxTween"));
}

TEST(VxTween, EndedOneShotCanStillBeQueued) {
  Tweens m;
  auto a = m.manager->num(0, 1, 1);
  auto ended = m.manager->num(0, 1, 1);
  m.step(1);
  ASSERT_TRUE(ended->manager.expired());  // destroyed when it ended
  auto next = m.manager->num(0, 1, 1);
  // Queuing needs no manager on the queued tween; starting it later gives it one and rewinds it,
  // hence 0.5 after half a second below.
  next->then(ended);
  EXPECT_EQ(next->_chainedTweens->length(), 1);
  m.step(1);  // next ends; the queued tween starts in next's manager
  EXPECT_TRUE(ended->active);
  ASSERT_EQ(m.size(), 1);
  EXPECT_EQ(m.manager->_tweens->get(0), ended);
  m.step(0.5);
  EXPECT_DOUBLE_EQ(ended->value, 0.5);
  (void)a;
}
