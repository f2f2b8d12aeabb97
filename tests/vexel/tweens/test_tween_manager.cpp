/*
 * Checks how a tween manager steps its list: a walk updates the tweens and notes those that ended,
 * and their finishes run after the walk. Callbacks may add, cancel or throw in the middle of this,
 * and the tests pin down what the rest of the list then sees. Further tests end, remove or look up
 * tweens by object and field path, and add them by name. The last ones follow managers through
 * state switches, where they share the engine's plugin list and signals with other tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Record.h"
#include "support/ProcessorTime.h"
#include "support/ScriptCall.h"
#include "support/ThrownText.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/frontEnds/PluginFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/tweens/TweenTarget.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxTimer.h"

using namespace rt;
using vexel::tweens::VxTween;
using vexel::tweens::VxTweenManager;
using vexel::tweens::misc::NumTween;
using vxtest::TweenTarget;
using vxtest::Tweens;

namespace {
// The function is copied into the closure, but what it captured by reference is not, so those
// locals must live as long as the tween can call back.
Ref<Record> withCallback(const char* key, std::function<void(Ref<VxTween>)> f, int32_t type = 8) {
  return record({{"type", type}, {key, closure([f](Args a) { f(a[0].as<VxTween>()); return Value(); })}});
}
Ref<Array<String>> paths(std::initializer_list<String> p) { return make<Array<String>>(p); }
}  // namespace

TEST(VxTweenManager, TweensMadeDuringThePassRunInItOnlyBeforeTheFinishes) {
  Tweens m;
  Ref<NumTween> fromUpdate, fromComplete;
  m.manager->num(0, 1, 2, withCallback("onStart", [&](Ref<VxTween>) {
    if (!fromUpdate) fromUpdate = m.manager->num(0, 1, 1);
  }));
  m.manager->num(0, 1, 0.5, withCallback("onComplete", [&](Ref<VxTween>) {
    fromComplete = m.manager->num(0, 1, 1);
  }));
  m.step(0.5);
  EXPECT_DOUBLE_EQ(fromUpdate->value, 0.5);  // updated with the whole step
  ASSERT_TRUE(fromComplete);
  // Made while the finishes ran, after the walk was over, so its first update waits for the next
  // step.
  EXPECT_EQ(fromComplete->value, 0);
}

// A tween whose start makes another like it would keep one pass going for ever: the pass
// steps 1000 past the length it began with, says so once, and the rest run from the next.
TEST(VxTweenManager, TweensMadeDuringThePassRunInItUpToItsBound) {
  vxtest::game();
  Tweens m;
  vxtest::LogCapture log;
  int started = 0;
  // Refers to itself by reference, and each call makes one tween; the next call comes from that
  // tween's onStart, inside the manager's pass, so the calls do not nest endlessly here.
  std::function<void()> spawn = [&] {
    m.manager->num(0, 1, 2, withCallback("onStart", [&](Ref<VxTween>) {
                     ++started;
                     spawn();
                   }));
  };
  spawn();
  m.step(0.5);
  // The pass began with 1 tween and may step 1000 more, so 1001 started; each of them made
  // another, which with the first makes 1002 in the list.
  EXPECT_EQ(started, 1001);
  EXPECT_EQ(m.size(), 1002);
  EXPECT_TRUE(log.saw("VxTweenManager.update: stopped"));
  // Drops the tweens while `started` and `spawn`, which their callbacks refer to, still exist;
  // both go away before `m`.
  m.manager->clear();
}

TEST(VxTweenManager, TweenCancellingItselfSkipsTheOneMovedIntoItsSlot) {
  Tweens m;
  // The cancel empties slot 0 and the second tween moves into it, while the walk goes on to slot 1
  // and finds nothing there.
  auto self = m.manager->num(0, 1, 2, withCallback("onUpdate", [](Ref<VxTween> t) { t->cancel(); }));
  auto moved = m.manager->num(0, 1, 2);
  m.step(0.5);
  EXPECT_EQ(moved->value, 0);  // now in the walked slot
  EXPECT_EQ(m.size(), 1);
  m.step(0.5);
  // 0.5 of 2 s: the step it was skipped in is not made up for.
  EXPECT_DOUBLE_EQ(moved->value, 0.25);
}

// No script is on the stack in the manager's pass to take what a tween's step throws: a
// callback, an ease or a number function that fails, in an update or in a finish, ends that
// tween alone (cancelled in its step, as by a callback of its own), said in one line with
// where a script made it, and the pass goes on with the rest.
TEST(VxTweenManager, AStepThatThrowsEndsThatTweenAloneWithItsLine) {
  vexel::boot();
  const Value fails = closure([](Args) -> Value { rt::throwError("boom"); });
  struct Case {
    const char* what;
    std::function<Ref<VxTween>(VxTweenManager&)> make;
  };
  const Case cases[] = {
      {"onStart", [&](VxTweenManager& m) { return m.num(0, 1, 1, record({{"onStart", fails}})); }},
      {"onUpdate", [&](VxTweenManager& m) { return m.num(0, 1, 1, record({{"onUpdate", fails}})); }},
      {"ease", [&](VxTweenManager& m) { return m.num(0, 1, 1, record({{"ease", fails}})); }},
      {"a number function", [&](VxTweenManager& m) { return m.num(0, 1, 1, nullptr, fails); }},
      {"onComplete of a loop",
       [&](VxTweenManager& m) { return m.num(0, 1, 1, record({{"onComplete", fails}, {"type", VxTween::LOOPING}})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tweens m;
    int updates = 0;
    // A bystander of 2 s, which must get both steps and be the one tween left, whatever the other
    // one throws.
    m.manager->num(0, 1, 2, withCallback("onUpdate", [&](Ref<VxTween>) { ++updates; }));
    Ref<VxTween> failing;
    {
      // Lasts only while the tween is made. The steps run after it has ended, so the place in the
      // log line must have been kept from the making.
      const vxtest::ScriptCall call("mods/m/scripts/s.hx", 12);
      failing = c.make(*m.manager);
    }
    vxtest::LogCapture log;
    EXPECT_EQ(vxtest::thrownText([&] {
                m.step(0.5);
                // Takes the elapsed time to 1.1 s, past the 1 s run, which is where the loop's
                // onComplete throws; the other cases failed in the first step, and this one shows
                // they do not fail twice.
                m.step(0.6);
              }),
              "(nothing thrown)");
    EXPECT_TRUE(log.saw("A tween stopped: boom (made at mods/m/scripts/s.hx:12)")) << ::testing::PrintToString(log.texts);
    EXPECT_EQ(log.texts.size(), 1u);
    EXPECT_FALSE(failing->active);
    EXPECT_EQ(m.size(), 1);
    EXPECT_EQ(updates, 2);
  }
  // One the engine made says no place.
  Tweens m;
  m.manager->num(0, 1, 1, record({{"onStart", fails}}));
  vxtest::LogCapture log;
  m.step(0.5);
  EXPECT_TRUE(log.saw("A tween stopped: boom"));
  EXPECT_FALSE(log.saw("made at"));
  EXPECT_EQ(m.size(), 0);
}

TEST(VxTweenManager, FinishesRunInWalkOrderEvenForACancelledSecond) {
  Tweens m;
  std::vector<std::string> order;
  // Declared ahead of the first tween because that one's callback reaches it by reference; it is
  // filled in before the step that uses it.
  Ref<NumTween> second;
  auto first = m.manager->num(0, 1, 1, withCallback("onComplete", [&](Ref<VxTween>) {
    order.push_back("first");
    second->cancel();
  }));
  second = m.manager->num(0, 1, 1, withCallback("onComplete", [&](Ref<VxTween>) { order.push_back("second"); }));
  // Both tweens reach their end in the walk, before either callback runs, so the cancel comes too
  // late to withdraw the second one's finish or its end value.
  m.step(1);
  EXPECT_EQ(order, std::vector<std::string>{"first"});
  EXPECT_EQ(second->executions, 1);  // its finish still ran, with its callbacks cleared
  EXPECT_EQ(first->value, 1);
  EXPECT_EQ(second->value, 1);
}

TEST(VxTweenManager, CompleteAllEndsOneShotsAtOnceAndLeavesLoopsAlone) {
  Tweens m;
  int completed = 0;
  auto once = m.manager->num(0, 10, 5, withCallback("onComplete", [&](Ref<VxTween>) { ++completed; }));
  auto loop = m.manager->num(0, 10, 5, record({{"type", VxTween::LOOPING}}));
  auto idle = m.manager->num(0, 10, 5);
  idle->set_active(false);
  // Puts the running one-shot on its end value right away but leaves its finish, and so its
  // callback, to the next step, however short. A loop has no last run to jump to, and an inactive
  // tween is passed over.
  m.manager->completeAll();
  EXPECT_EQ(once->value, 10);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(loop->value, 0);
  EXPECT_EQ(idle->value, 0);
  m.step(0.01);
  EXPECT_EQ(completed, 1);
  // The loop and the idle tween remain.
  EXPECT_EQ(m.size(), 2);
}

TEST(VxTweenManager, RemoveWithoutDestroyKeepsTheTweenReusable) {
  Tweens m;
  int completed = 0;
  auto t = m.manager->num(0, 1, 1, withCallback("onComplete", [&](Ref<VxTween>) { ++completed; }));
  // With false the tween is stopped and taken off the list but keeps its callbacks, so adding it
  // again gives a full run that still completes.
  m.manager->remove(t, false);
  EXPECT_FALSE(t->active);
  EXPECT_EQ(m.size(), 0);
  m.manager->add(t, true);
  m.step(1);
  EXPECT_EQ(completed, 1);
  // Neither call throws on null; both give back an empty result.
  EXPECT_FALSE(m.manager->add(Ref<VxTween>(), true));
  EXPECT_FALSE(m.manager->remove(nullptr));
}

// A step in which a great many tweens end takes each off at its place, not after a search
// along the list.
TEST(VxTweenManager, AStepEndingManyTweensTakesEachOffAtItsPlace) {
  Tweens m;
  constexpr int kTweens = 300000;
  int completed = 0;
  // One record serves all the tweens, so making them does not pay for a closure each time, which
  // would loosen the time limit below.
  const Ref<Record> options = withCallback("onComplete", [&](Ref<VxTween>) { ++completed; });
  using Clock = vxtest::ThreadTime;  // the work's own time, whatever else runs
  const auto made = Clock::now();
  for (int i = 0; i < kTweens; ++i) m.manager->num(0, 1, 0.5, options);
  // Ends the first measurement and begins the second. The limit is a ratio of the two, so it does
  // not depend on how fast the machine is.
  const auto ended = Clock::now();
  m.step(1);
  EXPECT_EQ(completed, kTweens);
  EXPECT_EQ(m.size(), 0);
  // Against making them: a search from the front for each takes some hundred times longer.
  EXPECT_LT(Clock::now() - ended, 20 * (ended - made));
}

TEST(VxTweenManager, PerObjectOperationsFollowFieldPaths) {
  Tweens m;
  auto sprite = make<TweenTarget>();
  auto ofScale = m.manager->tween(Value(sprite), Value(record({{"scale.x", 2}})), 1);
  auto ofX = m.manager->tween(Value(sprite), Value(record({{"x", 2}})), 1);
  auto other = m.manager->tween(Value(make<TweenTarget>()), Value(record({{"x", 2}})), 1);

  EXPECT_TRUE(m.manager->containsTweensOf(Value(sprite), paths({"scale.x"})));
  EXPECT_FALSE(m.manager->containsTweensOf(Value(sprite), paths({"label.x"})));  // null middle: skipped
  // The path is followed from the sprite to its `scale`, so the tween of that object's x is
  // cancelled while the one of the sprite's own x runs on.
  m.manager->cancelTweensOf(Value(sprite), paths({"scale.x"}));
  EXPECT_FALSE(ofScale->active);
  EXPECT_TRUE(ofX->active);
  // Without paths it takes what is left on this sprite, but not the same field on another object.
  m.manager->cancelTweensOf(Value(sprite));
  EXPECT_FALSE(ofX->active);
  EXPECT_TRUE(other->active);
  EXPECT_EQ(m.size(), 1);

  // The three share one check, so the lookups also speak of cancelling in their message.
  for (auto call : std::vector<std::function<void()>>{
           [&] { m.manager->cancelTweensOf(Value()); },
           [&] { m.manager->containsTweensOf(Value(), paths({"x"})); },
           [&] { m.manager->isFlickering(nullptr); },
       })
    EXPECT_EQ(vxtest::thrownText(call), "Cannot cancel tween variables of an object that is null.");
}

TEST(VxTweenManager, ContainsSeesEndedPersistTweensAndCompleteTweensOfEndsThem) {
  Tweens m;
  auto sprite = make<TweenTarget>();
  auto kept = m.manager->tween(Value(sprite), Value(record({{"x", 4}})), 1, record({{"type", VxTween::PERSIST}}));
  m.step(1);
  EXPECT_FALSE(kept->active);
  // An ended persist tween is still in the list, and the search does not ask whether a tween is
  // active.
  EXPECT_TRUE(m.manager->containsTweensOf(Value(sprite)));

  auto running = m.manager->tween(Value(sprite), Value(record({{"alpha", 0}})), 4);
  m.step(1);
  m.manager->completeTweensOf(Value(sprite), paths({"alpha"}));
  EXPECT_EQ(sprite->alpha, 0);
  // Marked as finished by the call itself, without waiting for another step.
  EXPECT_TRUE(running->finished);
}

TEST(VxTweenManager, ByNameAddUnderEveryTweenClassName) {
  Tweens m;
  // Built directly rather than through the manager's `num`, so it is not in the list until the
  // call by name adds it.
  auto t = make<NumTween>(nullptr, m.manager);
  t->tween(0, 1, 1);
  const Value args[] = {Value(t)};
  Value got = Reflect::callNamed(Value(m.manager), "add_vexel_tweens_misc_NumTween", Args(args));
  EXPECT_EQ(got.as<NumTween>(), t);
  EXPECT_EQ(m.size(), 1);
  EXPECT_TRUE(Reflect::field(Value(m.manager), "add_vexel_tweens_motion_QuadPath").isFunction());
  EXPECT_TRUE(Type::resolveClass("vexel.tweens.VxTweenManager")->canCreate());
}

TEST(VxTweenManager, GlobalManagerFollowsTheTimerManagerAndEmptiesOnStateSwitch) {
  vxtest::resetLoop();
  using vexel::VxG;
  auto list = VxG::plugins->list;
  ASSERT_GE(list->length(), 2);
  // The cast makes both sides pointers to the base class that the plugin list holds.
  EXPECT_EQ(list->get(1).get(), static_cast<vexel::VxBasic*>(VxTween::globalManager.get()));
  EXPECT_FALSE(VxTween::globalManager->visible);

  int completed = 0;
  // Far shorter than the 17 ms frame, so one frame of the real loop both starts and completes it.
  auto a = VxTween::num(0, 1, 0.001, withCallback("onComplete", [&](Ref<VxTween>) { ++completed; }));
  vxtest::frame(17);
  EXPECT_EQ(completed, 1);

  auto b = VxTween::num(0, 1, 10, withCallback("onComplete", [&](Ref<VxTween>) { ++completed; }));
  auto queued = VxTween::num(0, 1, 1);
  b->then(queued);
  // The reset destroys b rather than completing it: its callback stays silent, the count remains
  // 1, and the queued tween is not started.
  vxtest::resetLoop();
  EXPECT_EQ(VxTween::globalManager->_tweens->length(), 0);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(queued->active);
}

TEST(VxTweenManager, ListensToTheStateSwitchSignalOnlyUntilDestroyed) {
  vxtest::game();
  auto live = make<VxTweenManager>();
  auto gone = make<VxTweenManager>();
  int completed = 0;
  auto dropped = live->num(0, 1, 1, withCallback("onComplete", [&](Ref<VxTween>) { ++completed; }));
  auto kept = gone->num(0, 1, 1);
  gone->destroy();
  // Sent by hand, so the managers' listeners are tested without a real state switch.
  vexel::VxG::signals->preStateSwitch->dispatch0();
  EXPECT_EQ(live->_tweens->length(), 0);
  EXPECT_FALSE(dropped->active);
  EXPECT_TRUE(dropped->onComplete.isNull());  // destroyed without running
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(gone->_tweens->length(), 1);  // a destroyed manager keeps its list
  // The signal outlives this test, so the manager has to stop listening before it goes.
  live->destroy();
}
