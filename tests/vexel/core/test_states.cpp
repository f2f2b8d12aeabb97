/*
 * Tests how sub-states open and close under a parent state, and how the running game switches,
 * resets and replaces its current state. The sub-state tests step a parent by hand through Chain
 * and compare the exact order of logged events. The switching tests use the shared booted game: a
 * request made through VxG is recorded first and carried out by the next frame. Several listeners
 * write to local variables of their test, so they are removed from the global signals before the
 * test returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSubState.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxSignal.h"

using namespace vexel;
using vxtest::frame;
using vxtest::game;
using vxtest::ProbeState;

namespace {

// A sub-state that records what happens to it into a shared log.
class LoggingSubState : public VxSubState {
  RT_CLASS(LoggingSubState, VxSubState, "vxtest.LoggingSubState")
 public:
  // Borrowed, not owned. It must be set before create, update or destroy runs, because each of
  // them writes through it unchecked; sub() does this.
  std::vector<std::string>* log = nullptr;
  std::string name;
  bool closeInUpdate = false;
  void create() override { log->push_back(name + ".create"); }
  void update(double e) override {
    log->push_back(name + ".update");
    if (closeInUpdate) close();
  }
  void destroy() override {
    log->push_back(name + ".destroy");
    VxSubState::destroy();
  }
};

// A parent that logs its updates and can ask for a sub-state from inside one, which is the case
// where the request arrives in the middle of a step.
class LoggingState : public VxState {
  RT_CLASS(LoggingState, VxState, "vxtest.LoggingState")
 public:
  std::vector<std::string>* log = nullptr;
  rt::Ref<VxSubState> openOnUpdate;
  void update(double e) override {
    log->push_back("parent.update");
    // The exchange empties the field as it hands the sub-state over, so the request is made once
    // even if the parent goes on updating.
    if (openOnUpdate) openSubState(std::exchange(openOnUpdate, nullptr));
  }
};

// Builds a sub-state whose two callbacks write to the same log as its methods, so their relative
// order shows. The log is captured by reference and must outlive the sub-state's use; the name is
// copied, so the closures hold no reference back to the sub-state that owns them.
rt::Ref<LoggingSubState> sub(std::vector<std::string>& log, std::string name) {
  auto s = rt::make<LoggingSubState>(0);
  s->log = &log;
  s->name = std::move(name);
  s->openCallback = rt::closure([&log, n = s->name](rt::Args) { log.push_back(n + ".open"); return rt::Value(); });
  s->closeCallback = rt::closure([&log, n = s->name](rt::Args) { log.push_back(n + ".close"); return rt::Value(); });
  return s;
}

struct Chain {
  // Declared before the parent so that it is destroyed after it: members go in reverse order, and
  // the parent and its sub-states point into this log.
  std::vector<std::string> log;
  rt::Ref<LoggingState> parent = rt::make<LoggingState>();
  Chain() {
    vxtest::game();  // the engine is booted
    parent->log = &log;
  }
  // Runs one step and returns only that step's events, since the log is emptied first.
  std::vector<std::string> step() {
    log.clear();
    parent->tryUpdate(0.016);
    return log;
  }
};

using Log = std::vector<std::string>;

}  // namespace

RT_REGISTER(LoggingSubState)
void LoggingSubState::bind(rt::ClassBuilder<LoggingSubState>& c) {}
RT_REGISTER(LoggingState)
void LoggingState::bind(rt::ClassBuilder<LoggingState>& c) {}

// The request made in the parent's update is served later in the same tryUpdate, hence "a.create"
// after "parent.update". By the second step openOnUpdate is empty, and the parent is silent until
// persistentUpdate lets it run ahead of its sub-state.
TEST(SubStates, OpeningDuringTheParentsUpdateCreatesAndStepsInTheSameStep) {
  Chain c;
  c.parent->openOnUpdate = sub(c.log, "a");
  EXPECT_EQ(c.step(), (Log{"parent.update", "a.create", "a.open", "a.update"}));
  EXPECT_EQ(c.step(), (Log{"a.update"}));  // the parent pauses under its sub-state
  c.parent->persistentUpdate = true;
  EXPECT_EQ(c.step(), (Log{"parent.update", "a.update"}));
}

TEST(SubStates, CloseFromTheSubStatesUpdateHappensAtTheParentsNextStep) {
  Chain c;
  auto a = sub(c.log, "a");
  c.parent->openSubState(a);
  c.step();
  // The sub-state logs its update and then calls close(), which only leaves a request, so this
  // step shows no "a.close" yet.
  a->closeInUpdate = true;
  EXPECT_EQ(c.step(), (Log{"a.update"}));
  EXPECT_EQ(c.step(), (Log{"a.close", "a.destroy"}));  // neither updates in the closing step
  EXPECT_FALSE(c.parent->subState);
  EXPECT_EQ(c.step(), (Log{"parent.update"}));
}

// There is one pending request, not a queue. The first open of a is overwritten before any step,
// so a is not created until it is asked for again. In the second half b is open when the step
// begins, so the parent does not update while b gives way to a.
TEST(SubStates, RequestsCollapseToTheLastOpen) {
  Chain c;
  auto a = sub(c.log, "a"), b = sub(c.log, "b");
  c.parent->openSubState(a);
  c.parent->openSubState(b);
  EXPECT_EQ(c.step(), (Log{"parent.update", "b.create", "b.open", "b.update"}));
  c.parent->openSubState(a);
  c.parent->closeSubState();  // a close after an open does not cancel it
  EXPECT_EQ(c.step(), (Log{"b.close", "b.destroy", "a.create", "a.open", "a.update"}));
}

TEST(SubStates, KeptSubStatesReopenWithoutASecondCreate) {
  Chain c;
  // With the flag off, closing runs the close callback but not destroy. The sub-state stays
  // created, so the second open goes straight to "a.open".
  c.parent->destroySubStates = false;
  auto a = sub(c.log, "a");
  c.parent->openSubState(a);
  c.step();
  c.parent->closeSubState();
  EXPECT_EQ(c.step(), (Log{"a.close"}));  // still open when the step began: no parent update
  c.parent->openSubState(a);
  EXPECT_EQ(c.step(), (Log{"parent.update", "a.open", "a.update"}));
}

TEST(SubStates, SignalsExistOnlyOnceAskedForAndSeeTheSubStateAfterItsCallbacks) {
  Chain c;
  // Read from the field on purpose: the getter below is what brings the signal into being.
  EXPECT_FALSE(c.parent->_subStateOpened);
  auto opened = c.parent->get_subStateOpened();
  opened->add(rt::closure([&](rt::Args args) {
    c.log.push_back("signal:" + args[0].as<LoggingSubState>()->name);
    return rt::Value();
  }));
  c.parent->openSubState(sub(c.log, "a"));
  EXPECT_EQ(c.step(), (Log{"parent.update", "a.create", "a.open", "signal:a", "a.update"}));
}

TEST(SubStates, DestroyingAStateDestroysItsOpenChainWhateverTheFlag) {
  Chain c;
  c.parent->destroySubStates = false;
  auto a = sub(c.log, "a");
  // Taken before the destroy, which drops the sprite. Whether there was a background depends on
  // the render mode, so it is compared with renderTile further down instead of being assumed.
  const bool hadBackground = static_cast<bool>(a->_bgSprite);
  c.parent->openSubState(a);
  c.step();
  // destroy() is called outside step(), so the log has to be emptied by hand.
  c.log.clear();
  c.parent->destroy();
  EXPECT_EQ(c.log, (Log{"a.destroy"}));
  EXPECT_FALSE(c.parent->subState);
  // The destroyed sub-state lets go of its callbacks, its parent and its background; it
  // stays created, and a colour given now is only kept.
  EXPECT_TRUE(a->openCallback.isNull());
  EXPECT_TRUE(a->closeCallback.isNull());
  EXPECT_FALSE(a->_parentState.lock());
  EXPECT_EQ(hadBackground, static_cast<bool>(vexel::VxG::renderTile));
  EXPECT_FALSE(a->_bgSprite);
  EXPECT_TRUE(a->_created);
  EXPECT_EQ(a->set_bgColor(0x40000000), 0x40000000);
  EXPECT_EQ(a->get_bgColor(), 0x40000000);
  // A reset from the destroyed state's request fails with the fixed message.
  try {
    // Expected to throw; the FAIL below is reached only if an instance is returned.
    c.parent->_constructor.createInstance();
    FAIL();
  } catch (const rt::Thrown& e) {
    EXPECT_STREQ(e.what(), "Attempting to resetState while the current state is destroyed");
  }
}

// The sub-state was made but never opened, so close() must leave no request on the parent, whose
// next step is an ordinary update.
TEST(SubStates, CloseOnASubStateThatIsNotOpenDoesNothing) {
  Chain c;
  auto a = sub(c.log, "a");
  a->close();
  EXPECT_FALSE(c.parent->_requestSubStateReset);
  EXPECT_EQ(c.step(), (Log{"parent.update"}));
}

// These tests share one game and its globals, so the loop is reset on both sides: a test neither
// inherits a changed state nor leaves one behind.
class StateSwitch : public ::testing::Test {
 protected:
  void SetUp() override { vxtest::resetLoop(); }
  void TearDown() override { vxtest::resetLoop(); }
};

TEST_F(StateSwitch, HappensAtTheNextStepWithTheRequestKeptAndOneFreshCamera) {
  // A second camera makes the effect of the switch visible: the list goes from 2 to 1.
  VxG::cameras->add(rt::make<VxCamera>(), false);
  ASSERT_EQ(VxG::cameras->list->length(), 2);
  auto next = rt::make<ProbeState>();
  std::vector<std::string> seen;
  auto listener = rt::closure([&](rt::Args args) {
    auto s = args[0].as<ProbeState>();
    // Checks identity and timing at once: the signal must carry the new state while its created
    // count is still 0.
    seen.push_back(s == next && s->created == 0 ? "preStateCreate(new, not created)" : "other");
    return rt::Value();
  });
  VxG::signals->preStateCreate->add(listener);
  NextState request = NextState::fromState(next);
  VxG::switchState(request);
  EXPECT_NE(game()._state, rt::Ref<VxState>(next));  // only recorded so far
  frame(17);
  VxG::signals->preStateCreate->remove(listener);
  EXPECT_EQ(game()._state, rt::Ref<VxState>(next));
  EXPECT_EQ(next->created, 1);
  EXPECT_EQ(next->_constructor.get().value, request.value);
  EXPECT_TRUE(game()._nextState.isNull());
  EXPECT_EQ(seen, (std::vector<std::string>{"preStateCreate(new, not created)"}));
  EXPECT_EQ(VxG::cameras->list->length(), 1);
  EXPECT_EQ(VxG::camera->ID, 0);
}

// A script's maker may give anything: the game goes on from its first state, with one line.
TEST_F(StateSwitch, AMakerThatGivesNoStateLeadsBackToTheFirstState) {
  for (const rt::Value& given : {rt::Value(), rt::Value(5), rt::Value(rt::make<VxCamera>())}) {
    SCOPED_TRACE(given.toText().text());
    auto before = rt::make<ProbeState>();
    // Switching to a known state first lets the checks tell a return to the first state from
    // simply staying where the game was.
    VxG::switchState(NextState::fromState(before));
    frame(17);
    vxtest::LogCapture log;
    VxG::switchState(NextState::fromScript(rt::closure([given](rt::Args) { return given; })));
    frame(17);
    ASSERT_TRUE(game()._state);
    EXPECT_NE(game()._state, rt::Ref<VxState>(before));
    EXPECT_TRUE(rt::dynamicCast<ProbeState>(game()._state));  // the harness's first state
    EXPECT_TRUE(log.saw("Cannot switch: the state's maker gave no state"));
    // One more frame shows that the game still runs after the recovery.
    frame(17);
  }
}

TEST_F(StateSwitch, TheRequestIsReachableByNameAndADestroyedStateRefusesAReset) {
  auto next = rt::make<ProbeState>();
  VxG::switchState(NextState::fromState(next));
  frame(17);
  const rt::Value self(next);
  EXPECT_EQ(rt::Reflect::field(self, "_constructor").as<ProbeState>(), next);
  const auto names = rt::Reflect::fields(self);
  EXPECT_NE(std::find(names.begin(), names.end(), rt::String("_constructor")), names.end());

  // Written by name it is the request the next reset builds from.
  auto maker = rt::closure([](rt::Args) { return rt::Value(rt::make<ProbeState>()); });
  // Replaces the stored instance with a maker function, so the reset below has to call it and ends
  // up with a state other than next.
  rt::Reflect::setField(self, "_constructor", maker);
  EXPECT_EQ(next->_constructor.get().value, maker);
  VxG::resetState();
  frame(17);
  EXPECT_NE(game()._state, rt::Ref<VxState>(next));

  auto gone = rt::make<ProbeState>();
  gone->destroy();
  auto request = rt::Reflect::field(rt::Value(gone), "_constructor");
  // After destroy the field still reads as something callable, and the refusal comes only when it
  // is called.
  EXPECT_TRUE(request.isFunction());
  EXPECT_EQ(vxtest::thrownText([&] { rt::call(request, {}); }),
            "Attempting to resetState while the current state is destroyed");
}

// A state made from itself keeps that request, yet is freed when dropped without destroy.
TEST_F(StateSwitch, AStateKeepingItselfAsItsRequestIsFreedOnceDropped) {
  auto next = rt::make<ProbeState>();
  rt::WeakRef<ProbeState> weak(next);
  VxG::switchState(NextState::fromState(next));
  frame(17);
  ASSERT_EQ(game()._state, rt::Ref<VxState>(next));
  EXPECT_EQ(next->_constructor.get().value, rt::Value(next));
  EXPECT_TRUE(next->_constructor.isInstance());
  // Assigned directly instead of switched, so destroy() never runs on the old state and cannot be
  // what releases its request.
  game()._state = rt::make<ProbeState>();
  // Gives up the last outside reference. The weak reference expires only if the state's request
  // for itself does not keep it alive.
  next = nullptr;
  EXPECT_TRUE(weak.expired());
}

// The second request replaces the first before any frame runs, so the first state is never
// created.
TEST_F(StateSwitch, TheLaterOfTwoRequestsWins) {
  auto first = rt::make<ProbeState>(), second = rt::make<ProbeState>();
  VxG::switchState(NextState::fromState(first));
  VxG::switchState(NextState::fromState(second));
  frame(17);
  EXPECT_EQ(game()._state, rt::Ref<VxState>(second));
  EXPECT_EQ(first->created, 0);
}

TEST_F(StateSwitch, ResetStateBuildsAFreshInstanceOfTheSameClass) {
  // Holding the old state keeps its memory in use, so the new instance cannot land at the same
  // address and pass for it.
  auto current = game()._state;
  VxG::resetState();
  frame(17);
  EXPECT_NE(game()._state, current);
  EXPECT_TRUE(rt::dynamicCast<ProbeState>(game()._state));
}

TEST(EngineSignals, TheAliasesAreTheSameSignalsInTheirPlaceOfTheListing) {
  vxtest::game();
  const rt::Value signals(VxG::signals);
  EXPECT_EQ(rt::Reflect::getProperty(signals, "stateSwitched").as<util::VxSignal0>(), VxG::signals->preStateSwitch);
  EXPECT_EQ(rt::Reflect::getProperty(signals, "gameStarted").as<util::VxSignal0>(), VxG::signals->postGameStart);
  EXPECT_EQ(rt::Reflect::callNamed(signals, "get_gameStarted", {}).as<util::VxSignal0>(), VxG::signals->postGameStart);
  std::vector<std::string> names;
  for (const auto& n : rt::Reflect::fields(signals)) names.push_back(n.text());
  // Order counts: each alias is listed right after a post signal, although stateSwitched is the
  // same object as preStateSwitch, not postStateSwitch.
  const std::vector<std::string> expected = {
      "preStateSwitch", "postStateSwitch", "stateSwitched", "preStateCreate", "gameResized", "preGameReset",
      "postGameReset", "preGameStart", "postGameStart", "gameStarted", "preUpdate", "postUpdate", "preDraw",
      "postDraw", "focusGained", "focusLost"};
  EXPECT_EQ(names, expected);
}

TEST_F(StateSwitch, AGameResetRebuildsTheFirstStateWithTheStartSignals) {
  std::vector<std::string> seen;
  auto rec = [&](const char* n) { return rt::closure([&seen, n](rt::Args) { seen.push_back(n); return rt::Value(); }); };
  auto& s = *VxG::signals;
  // Kept in variables because remove needs the same closures that were added.
  rt::Value a = rec("preGameReset"), b = rec("postGameReset"), c = rec("preGameStart"), d = rec("postGameStart");
  s.preGameReset->add(a);
  s.postGameReset->add(b);
  s.preGameStart->add(c);
  s.postGameStart->add(d);
  VxG::resetGame();
  frame(17);
  s.preGameReset->remove(a);
  s.postGameReset->remove(b);
  s.preGameStart->remove(c);
  s.postGameStart->remove(d);
  EXPECT_EQ(seen, (std::vector<std::string>{"preGameReset", "postGameReset", "preGameStart", "postGameStart"}));
  EXPECT_FALSE(game()._resetGame);
  EXPECT_EQ(VxG::worldDivisions, 6);
}

TEST_F(StateSwitch, ALateOutroCompletionIsLoggedAndDropped) {
  // A state whose outro completes only when told to.
  struct Deferred {
    rt::Value completion;
  } deferred;
  // Stores the completion instead of calling it, which leaves the switch waiting for as long as
  // the test likes.
  class SlowState : public ProbeState {
   public:
    Deferred* d = nullptr;
    void startOutro(rt::Value done) override { d->completion = done; }
  };
  auto slow = rt::make<SlowState>();
  slow->d = &deferred;
  VxG::switchState(NextState::fromState(slow));
  frame(17);
  ASSERT_EQ(game()._state, rt::Ref<VxState>(slow));
  VxG::switchState(NextState::fromState(rt::make<ProbeState>()));
  // No frame has run since switchState, so the outro is started by the request itself.
  ASSERT_FALSE(deferred.completion.isNull());
  // With another state in place, the completion called below belongs to a state that is no longer
  // current. It must log the warning and leave no pending state behind.
  game()._state = rt::make<ProbeState>();  // replaced meanwhile
  vxtest::LogCapture warnings;
  rt::call(deferred.completion, {});
  EXPECT_TRUE(game()._nextState.isNull());
  EXPECT_EQ(warnings.texts, (std::vector<std::string>{
                          "[WARNING] `onOutroComplete` was called after the state was switched. This will be ignored"}));
}
