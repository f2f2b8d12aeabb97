#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "support/ProcessorTime.h"
#include "support/ScriptCall.h"
#include "support/ThrownText.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/frontEnds/PluginFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxCatchUp.h"
#include "vexel/util/VxTimer.h"

using namespace rt;
using vexel::util::VxTimer;
using vexel::util::VxTimerManager;

namespace {

// A manager of its own, so that tests do not share the global one.
struct Timers {
  Ref<VxTimerManager> manager = make<VxTimerManager>();
  ~Timers() { manager->destroy(); }

  Ref<VxTimer> timer() { return make<VxTimer>(manager); }
  // Counts callbacks and remembers the loops each one saw.
  Value recorder(std::vector<int>& seen) {
    return closure([&seen](Args a) {
      seen.push_back(a[0].as<VxTimer>()->get_elapsedLoops());
      return Value();
    });
  }
  int32_t size() const { return manager->_timers->length(); }
};

}  // namespace

TEST(VxTimer, StartWithoutArgumentsRunsOneSecondOnceAndLeavesTheList) {
  Timers t;
  auto timer = t.timer();
  Reflect::callNamed(Value(timer), "start", {});  // null time and loops take the defaults
  EXPECT_EQ(timer->time, 1);
  EXPECT_EQ(timer->loops, 1);
  EXPECT_TRUE(timer->_inManager);
  ASSERT_EQ(t.size(), 1);
  t.manager->update(0.5);
  EXPECT_FALSE(timer->finished);
  t.manager->update(0.5);
  EXPECT_TRUE(timer->finished);
  EXPECT_FALSE(timer->active);
  EXPECT_FALSE(timer->_inManager);
  EXPECT_EQ(t.size(), 0);

  // A script that passes null for the time and the loop count gets their defaults too.
  const Value nulls[] = {Value(), Value(), Value()};
  timer->time = 7;
  timer->loops = 4;
  Reflect::callNamed(Value(timer), "start", nulls);
  EXPECT_EQ(timer->time, 1);
  EXPECT_EQ(timer->loops, 1);
  timer->cancel();
}

TEST(VxTimer, NegativeTimeAndLoopsRunAsTheirAbsoluteValues) {
  Timers t;
  std::vector<int> seen;
  auto timer = t.timer()->start(-2, t.recorder(seen), -3);
  EXPECT_EQ(timer->time, 2);
  EXPECT_EQ(timer->loops, 3);
  for (int i = 0; i < 3; ++i) t.manager->update(2);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(timer->finished);
}

TEST(VxTimer, OnePassCompletingSeveralLoopsCallsBackOnce) {
  struct Case { int loops; int seenLoops; bool finished; double left; };
  for (Case c : {Case{5, 3, false, 0.05}, Case{2, 2, true, 0.15}}) {
    SCOPED_TRACE(c.loops);
    Timers t;
    std::vector<int> seen;
    auto timer = t.timer()->start(0.1, t.recorder(seen), c.loops);
    t.manager->update(0.35);
    EXPECT_EQ(seen, std::vector<int>{c.seenLoops});
    EXPECT_EQ(timer->finished, c.finished);
    EXPECT_EQ(t.size(), c.finished ? 0 : 1);
    EXPECT_NEAR(timer->_timeCounter, c.left, 1e-9);
  }
}

TEST(VxTimer, EndlessTimerCallsBackEveryLoopingPassAndCountsPastItsLoops) {
  Timers t;
  std::vector<int> seen;
  auto timer = t.timer()->start(1, t.recorder(seen), 0);
  t.manager->update(0.5);
  t.manager->update(0.6);
  t.manager->update(2.0);
  EXPECT_EQ(seen, (std::vector<int>{1, 3}));
  EXPECT_FALSE(timer->finished);
  EXPECT_EQ(timer->get_loopsLeft(), -3);
}

TEST(VxTimer, ZeroLengthTimers) {
  Timers t;
  std::vector<int> seen;
  auto finite = t.timer()->start(0, t.recorder(seen), 4);
  t.manager->update(0.016);
  EXPECT_EQ(seen, std::vector<int>{4});  // all loops in one update
  EXPECT_TRUE(finite->finished);
  EXPECT_EQ(finite->get_progress(), 0);

  seen.clear();
  auto endless = t.timer()->start(0, t.recorder(seen), 0);
  t.manager->update(0.016);  // must return
  t.manager->update(0.016);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_FALSE(endless->finished);
}

// Times and steps no update can count out one loop at a time (a script's number): an
// update counts at most the most steps an update takes, drops the time past them and
// calls back once; one that counts no loop leaves the timer for a later update.
TEST(VxTimer, AnUpdateCountsAtMostTheMostLoopsWhateverTheNumbers) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr int32_t most = vexel::util::catchup::kMostSteps;
  const struct {
    double time, elapsed;
    int32_t loops, counted;
  } cases[] = {
      {1e-300, 0.016, 0, most}, {5e-324, 0.016, 0, most},
      {1e-300, 0.016, 5, 5},  // no more than it has left
      {1, 1e300, 0, most},      {1, std::numeric_limits<double>::infinity(), 0, most},
      {1, kNaN, 0, 0},          {1, -1e300, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.time) + " s, an update of " + std::to_string(c.elapsed));
    Timers t;
    std::vector<int> seen;
    auto timer = t.timer()->start(c.time, t.recorder(seen), c.loops);
    t.manager->update(c.elapsed);
    EXPECT_EQ(timer->get_elapsedLoops(), c.counted);
    EXPECT_EQ(seen.size(), c.counted > 0 ? 1u : 0u);
    if (c.counted == most) {
      EXPECT_LT(timer->_timeCounter, c.time);
    }
  }
  // A counter given a time no subtraction changes drops it all.
  Timers t;
  auto timer = t.timer()->start(1, Value(), 0);
  timer->_timeCounter = 1e300;
  t.manager->update(0.016);
  EXPECT_EQ(timer->get_elapsedLoops(), most);
  EXPECT_LT(timer->_timeCounter, 1);
}

TEST(VxTimer, LoopReportsOnlyTheLoopsReachedPerPass) {
  Ref<VxTimerManager> saved = VxTimer::globalManager;
  Timers t;
  VxTimer::globalManager = t.manager;
  std::vector<int> seen;
  auto timer = VxTimer::loop(0.1, closure([&](Args a) { seen.push_back(a[0].toInt()); return Value(); }), 5);
  int waited = 0;
  auto once = VxTimer::wait(0.2, closure([&](Args a) { waited += 1 + static_cast<int>(a.size()); return Value(); }));
  VxTimer::globalManager = saved;
  t.manager->update(0.35);
  EXPECT_EQ(seen, std::vector<int>{3});
  EXPECT_EQ(waited, 1);  // called with no arguments
  EXPECT_TRUE(once->finished);
}

TEST(VxTimer, CallbacksCanRestartOrCancelTheirTimers) {
  Timers t;
  int calls = 0;
  auto restarting = t.timer();
  restarting->start(1, closure([&](Args a) {
    if (++calls == 1) a[0].as<VxTimer>()->reset();
    return Value();
  }));
  auto other = t.timer()->start(5);
  t.manager->update(1);
  ASSERT_EQ(t.size(), 2);
  EXPECT_EQ(t.manager->_timers->get(1), restarting);  // back at the end of the list
  EXPECT_FALSE(restarting->finished);
  EXPECT_EQ(restarting->_timeCounter, 0);
  t.manager->update(1);
  EXPECT_EQ(calls, 2);

  int looping = 0;
  auto cancelled = t.timer()->start(1, closure([&](Args a) {
    ++looping;
    a[0].as<VxTimer>()->cancel();
    return Value();
  }), 0);
  t.manager->update(1);
  t.manager->update(1);
  EXPECT_EQ(looping, 1);
  EXPECT_FALSE(cancelled->_inManager);
  (void)other;
}

TEST(VxTimer, CallbackOfAnEarlierTimerCancellingALaterOneInTheSamePass) {
  Timers t;
  std::vector<std::string> order;
  auto later = t.timer();
  auto earlier = t.timer()->start(1, closure([&](Args) {
    order.push_back("earlier");
    later->cancel();
    return Value();
  }), 0);
  later->start(1, closure([&](Args) { order.push_back("later"); return Value(); }), 0);
  t.manager->update(1);
  EXPECT_EQ(order, (std::vector<std::string>{"earlier", "later"}));
  t.manager->update(1);
  EXPECT_EQ(order.size(), 3u);

  // A destroyed timer keeps counting but calls nothing.
  earlier->destroy();
  t.manager->update(1);
  EXPECT_EQ(order.size(), 3u);
  EXPECT_EQ(earlier->get_elapsedLoops(), 3);
}

// No script is on the stack in the manager's pass to take what a callback throws: that
// timer alone ends (an endless one too), said in one line with where a script made it, and
// the later timers of the pass still call back.
TEST(VxTimer, ACallbackThatThrowsEndsThatTimerAloneWithItsLine) {
  vexel::boot();
  Timers t;
  Ref<VxTimer> failing;
  {
    const vxtest::ScriptCall call("mods/m/scripts/s.lua", 4);
    failing = t.timer();
  }
  failing->start(1, closure([](Args) -> Value { rt::throwError("boom"); }), 0);
  std::vector<int> seen;
  t.timer()->start(1, t.recorder(seen), 0);
  vxtest::LogCapture log;
  EXPECT_EQ(vxtest::thrownText([&] { t.manager->update(1); }), "(nothing thrown)");
  EXPECT_TRUE(log.saw("A timer stopped: boom (made at mods/m/scripts/s.lua:4)")) << ::testing::PrintToString(log.texts);
  EXPECT_TRUE(failing->finished);
  EXPECT_FALSE(failing->active);
  EXPECT_EQ(t.size(), 1);
  t.manager->update(1);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(log.texts.size(), 1u);
}

TEST(VxTimer, TimerStartedFromACallbackRunsFromTheNextPass) {
  Timers t;
  auto late = t.timer();
  t.timer()->start(1, closure([&](Args) { late->start(0.5); return Value(); }));
  t.manager->update(1);
  EXPECT_EQ(late->_timeCounter, 0);
  t.manager->update(0.25);
  EXPECT_EQ(late->_timeCounter, 0.25);
}

TEST(VxTimer, ResetKeepsOrReplacesTheTime) {
  Timers t;
  std::vector<int> seen;
  auto timer = t.timer()->start(2, t.recorder(seen), 4);
  t.manager->update(2.5);
  timer->reset();
  EXPECT_EQ(timer->time, 2);
  EXPECT_EQ(timer->loops, 4);
  EXPECT_EQ(timer->_loopsCounter, 0);
  EXPECT_EQ(timer->_timeCounter, 0);
  timer->reset(3);
  EXPECT_EQ(timer->time, 3);
  EXPECT_EQ(t.size(), 1);  // never added twice
}

// A script handing a timer something that is no function (a table, a text, or nothing
// where a function is due) fails that call; nothing is kept to fail in a later frame.
TEST(VxTimer, ACallbackThatIsNoFunctionIsRefusedWhereItIsGiven) {
  Ref<VxTimerManager> saved = VxTimer::globalManager;
  Timers t;
  VxTimer::globalManager = t.manager;
  for (const Value& wrong : {Value("abc"), Value(make<DynArray>()), Value(3)}) {
    EXPECT_EQ(vxtest::thrownValueText([&] { t.timer()->start(1, wrong); }), "Null Function Pointer");
    EXPECT_EQ(vxtest::thrownValueText([&] { VxTimer::wait(1, wrong); }), "Null Function Pointer");
    EXPECT_EQ(vxtest::thrownValueText([&] { VxTimer::loop(1, wrong, 2); }), "Null Function Pointer");
  }
  EXPECT_EQ(vxtest::thrownValueText([&] { VxTimer::wait(1, Value()); }), "Null Function Pointer");
  EXPECT_EQ(t.size(), 0);
  t.timer()->start(1, Value());  // a timer of its own may call back nothing
  EXPECT_NO_THROW(t.manager->update(2));
  VxTimer::globalManager = saved;
}

TEST(VxTimer, ReadOnlyPropertiesByName) {
  Timers t;
  auto timer = t.timer()->start(2, {}, 3);
  t.manager->update(2.5);
  Value v(timer);
  EXPECT_DOUBLE_EQ(Reflect::getProperty(v, "timeLeft").toFloat(), 1.5);
  EXPECT_DOUBLE_EQ(Reflect::getProperty(v, "elapsedTime").toFloat(), 0.5);
  EXPECT_EQ(Reflect::getProperty(v, "loopsLeft").toInt(), 2);
  EXPECT_EQ(Reflect::getProperty(v, "elapsedLoops").toInt(), 1);
  EXPECT_DOUBLE_EQ(Reflect::getProperty(v, "progress").toFloat(), 0.25);
  EXPECT_EQ(vxtest::thrownText([&] { Reflect::setProperty(v, "progress", 1); }).rfind("Invalid field:", 0), 0u);
}

TEST(VxTimerManager, CompleteAllRunsFiniteRunningTimersToTheirEnd) {
  Timers t;
  std::vector<int> seen, endless, paused;
  auto finite = t.timer()->start(1, t.recorder(seen), 3);
  auto forever = t.timer()->start(1, t.recorder(endless), 0);
  auto held = t.timer()->start(1, t.recorder(paused), 3);
  t.manager->update(1);
  held->active = false;
  seen.clear();
  endless.clear();
  paused.clear();
  t.manager->completeAll();
  EXPECT_EQ(seen, (std::vector<int>{2, 3}));
  EXPECT_TRUE(finite->finished);
  EXPECT_FALSE(finite->_inManager);
  EXPECT_TRUE(endless.empty());
  EXPECT_EQ(forever->_loopsCounter, 1);
  EXPECT_TRUE(paused.empty());
  EXPECT_EQ(held->_loopsCounter, 1);
  EXPECT_EQ(t.size(), 2);
}

TEST(VxTimerManager, CompleteAllEndsWhenACallbackRestartsItsTimer) {
  Timers t;
  int calls = 0;
  t.timer()->start(1, closure([&](Args a) { ++calls; a[0].as<VxTimer>()->reset(); return Value(); }), 2);
  t.manager->completeAll();
  EXPECT_EQ(calls, 2);
}

TEST(VxTimerManager, PausedTimerIsSkippedAndKeepsItsCounters) {
  Timers t;
  auto timer = t.timer()->start(1, {}, 2);
  t.manager->update(0.4);
  timer->active = false;
  t.manager->update(5);
  EXPECT_EQ(timer->_timeCounter, 0.4);
  EXPECT_EQ(timer->_loopsCounter, 0);
  timer->active = true;
  t.manager->update(0.6);
  EXPECT_EQ(timer->_loopsCounter, 1);
}

TEST(VxTimerManager, RemovalMovesTheLastTimerIntoTheGap) {
  Timers t;
  auto a = t.timer()->start(), b = t.timer()->start(), c = t.timer()->start(), d = t.timer()->start();
  b->cancel();
  EXPECT_EQ(t.manager->_timers->items(), (std::vector<Ref<VxTimer>>{a, d, c}));
  t.manager->remove(b);  // absent: nothing changes
  EXPECT_EQ(t.size(), 3);
}

// A pass in which a great many timers end (callbacks that each start two more double them
// a pass) takes each off at its place, not after a search along the list; a list reordered
// by name behind the manager's back still loses the right timer.
TEST(VxTimerManager, APassEndingManyTimersTakesEachOffAtItsPlace) {
  Timers t;
  constexpr int kTimers = 300000;
  using Clock = vxtest::ThreadTime;  // the work's own time, whatever else runs
  const auto made = Clock::now();
  for (int i = 0; i < kTimers; ++i) t.timer()->start(0.5);
  const auto ended = Clock::now();
  t.manager->update(1);
  EXPECT_EQ(t.size(), 0);
  // Against making them: a search from the front for each takes some hundred times longer.
  EXPECT_LT(Clock::now() - ended, 20 * (ended - made));

  auto a = t.timer()->start(), b = t.timer()->start(), c = t.timer()->start();
  auto& items = t.manager->_timers->mutableItems();
  std::reverse(items.begin(), items.end());
  a->cancel();
  c->cancel();
  EXPECT_EQ(t.manager->_timers->items(), (std::vector<Ref<VxTimer>>{b}));
  b->cancel();
  EXPECT_EQ(t.size(), 0);
}

TEST(VxTimerManager, ForEachVisitsEveryTimerAndNullFunctionFails) {
  Timers t;
  auto a = t.timer()->start(), b = t.timer()->start();
  std::vector<Ref<VxTimer>> visited;
  t.manager->forEach(closure([&](Args x) { visited.push_back(x[0].as<VxTimer>()); return Value(); }));
  EXPECT_EQ(visited, (std::vector<Ref<VxTimer>>{a, b}));
  EXPECT_EQ(vxtest::thrownText([&] { t.manager->forEach(Value()); }), "Null Function Pointer");
}

TEST(VxTimerManager, TimerWithoutManagerNeverJoinsAList) {
  Ref<VxTimerManager> saved = VxTimer::globalManager;
  VxTimer::globalManager = nullptr;
  auto timer = make<VxTimer>();
  VxTimer::globalManager = saved;
  timer->start(1);
  EXPECT_FALSE(timer->_inManager);
  EXPECT_TRUE(timer->active);
}

TEST(VxTimerManager, GlobalManagerIsTheFirstPluginAndRunsEveryStep) {
  vxtest::resetLoop();
  using vexel::VxG;
  ASSERT_TRUE(VxTimer::globalManager);
  EXPECT_EQ(VxG::plugins->list->get(0).get(), static_cast<vexel::VxBasic*>(VxTimer::globalManager.get()));
  EXPECT_FALSE(VxTimer::globalManager->visible);
  auto timer = make<VxTimer>()->start(1.0 / 120);
  vxtest::frame(17);
  EXPECT_TRUE(timer->finished);
}

TEST(VxTimerManager, StateSwitchDropsTimersButKeepsTheirFlags) {
  vxtest::resetLoop();
  auto kept = make<VxTimer>()->start(10);
  vxtest::resetLoop();
  EXPECT_EQ(VxTimer::globalManager->_timers->length(), 0);
  EXPECT_TRUE(kept->_inManager);
  EXPECT_TRUE(kept->active);
  kept->start(10);  // still believes it is in the list
  EXPECT_EQ(VxTimer::globalManager->_timers->length(), 0);
  kept->cancel();
  kept->start(10);
  EXPECT_EQ(VxTimer::globalManager->_timers->length(), 1);
  kept->cancel();
}

TEST(VxTimerManager, ListensForStateSwitchesUntilDestroyed) {
  vxtest::resetLoop();
  auto& signal = vexel::VxG::signals->preStateSwitch;
  const int32_t listeners = signal->handlers->length();
  auto manager = make<VxTimerManager>();
  EXPECT_EQ(signal->handlers->length(), listeners + 1);
  EXPECT_TRUE(signal->has(Reflect::getProperty(Value(manager), "clear")));
  make<VxTimer>(manager)->start(10);
  signal->dispatch0();
  EXPECT_EQ(manager->_timers->length(), 0);
  manager->destroy();
  EXPECT_EQ(signal->handlers->length(), listeners);
  signal->dispatch0();  // a destroyed manager is no longer called
}

TEST(VxTimer, StaticsByName) {
  const ClassInfo& cls = VxTimer::staticClass();
  Ref<VxTimerManager> saved = VxTimer::globalManager;
  Timers t;
  Reflect::setStatic(cls, "globalManager", Value(t.manager));
  int called = 0;
  const Value args[] = {Value(0.5), closure([&](Args) { ++called; return Value(); })};
  Value timer = call(*Reflect::getStatic(cls, "wait"), Args(args));
  Reflect::setStatic(cls, "globalManager", Value(saved));
  EXPECT_EQ(VxTimer::globalManager, saved);
  ASSERT_TRUE(timer.is<VxTimer>());
  t.manager->update(0.5);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(Type::resolveClass("vexel.util.VxTimerManager")->canCreate());
}
