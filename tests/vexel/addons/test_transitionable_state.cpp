/*
 * Checks how a state plays a transition when it appears and when it is left. create requests a
 * Transition sub-state for transIn, and startOutro requests one for transOut, calling its callback
 * only when that transition has finished; the engine's state switch waits for this callback.
 * Default descriptions and skip flags are statics shared between states, read when a state is made
 * or when a transition is about to play. Without a playable description both ways must complete at
 * once, or a switch would hang.
 */
#include <gtest/gtest.h>

#include "vexel/addons/TransitionFixture.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/addons/transition/Transition.h"
#include "vexel/addons/transition/TransitionFade.h"

using namespace vexel;
using namespace vexel::addons::transition;
using vxtest::game;

namespace {

class TransitionableState : public vxtest::TransitionTest {
 protected:
  // Looks at the request and not at the open sub-state, because a requested sub-state is opened
  // only later. The result is empty if there is none or if it is no Transition.
  static rt::Ref<Transition> requested(const rt::Ref<VxState>& s) { return rt::dynamicCast<Transition>(s->_requestedSubState); }
  static rt::Ref<TransitionData> typed(const rt::String& type) {
    auto d = fade();
    // The type is written after construction because the constructor turns a null type into
    // "fade", and the null case would be lost.
    d->type = type;
    return d;
  }
};

}  // namespace

TEST_F(TransitionableState, WithoutDescriptionsNothingIsRequestedAndEveryOutroCompletesAtOnce) {
  auto s = rt::make<VxTransitionableState>();
  s->create();
  EXPECT_FALSE(s->_requestedSubState);
  EXPECT_FALSE(s->_requestSubStateReset);
  EXPECT_FALSE(s->get_hasTransIn());
  EXPECT_FALSE(s->get_hasTransOut());
  int calls = 0;
  s->startOutro(counter(calls));
  EXPECT_EQ(calls, 1);
  // The second call must also go through: an outro with nothing to play leaves _exiting unset, so
  // it does not block later ones.
  s->startOutro(counter(calls));
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(s->_exiting);
  // The callback is called unconditionally: a null one is the caller's error.
  EXPECT_EQ(vxtest::thrownValueText([&] { s->startOutro(rt::Value()); }), "Null Function Pointer");
  EXPECT_EQ(vxtest::thrownValueText([&] { s->transitionOut(); }), "Null Function Pointer");
}

TEST_F(TransitionableState, TheEngineSwitchesOnlyWhenTheOutFadeHasCoveredTheScreen) {
  auto s = rt::make<VxTransitionableState>(nullptr, fade(0.1));
  makeCurrent(s);
  auto next = rt::make<vxtest::ProbeState>();
  VxG::switchState(NextState::fromState(next));
  EXPECT_TRUE(s->_exiting);
  auto trans = requested(s);
  ASSERT_TRUE(trans);
  // The next state is not handed to the game yet. That happens in the outro's callback, once the
  // fade has covered the screen.
  EXPECT_TRUE(game()._nextState.isNull());
  // A second outro is dropped: no new sub-state, and its callback never runs.
  int late = 0;
  // While _exiting is set, another outro would replace the running fade and break the pending
  // switch, so it is ignored together with its callback.
  s->startOutro(counter(late));
  EXPECT_EQ(requested(s), trans);

  int steps = stepsUntil([&] { return game()._state == rt::Ref<VxState>(next); });
  EXPECT_GE(steps, 6);  // 0.1 s of fixed 1/60 s steps, then the finish timer
  EXPECT_TRUE(s->transOutFinished);
  EXPECT_EQ(late, 0);
  // The covering sub-state stayed open until the state was replaced.
  EXPECT_FALSE(s->transIn);
  EXPECT_FALSE(s->transOut);
}

TEST_F(TransitionableState, SkippingTheOutTransitionFinishesWithinTheCallButStillStartsTheSubState) {
  auto s = rt::make<VxTransitionableState>(nullptr, fade());
  VxTransitionableState::skipNextTransOut = true;
  int calls = 0;
  s->startOutro(counter(calls));
  // The callback has already run when startOutro returns, with no game step in between, and the
  // flag is used up by this one skip.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(s->transOutFinished);
  EXPECT_FALSE(VxTransitionableState::skipNextTransOut);
  ASSERT_TRUE(requested(s));
  // The sub-state is still requested and its effect started, even though the finish was reported
  // early.
  EXPECT_TRUE(requested(s)->_effect->_started);
}

TEST_F(TransitionableState, SkippingTheInTransitionIsConsumedOnlyByAStateThatHasOne) {
  VxTransitionableState::skipNextTransIn = true;
  auto without = rt::make<VxTransitionableState>();
  without->create();
  // The flag waits for the next state that really has an in transition, so a state without one in
  // between does not use it up.
  EXPECT_TRUE(VxTransitionableState::skipNextTransIn);
  EXPECT_FALSE(without->_requestSubStateReset);

  auto with = rt::make<VxTransitionableState>(fade());
  with->create();
  EXPECT_FALSE(VxTransitionableState::skipNextTransIn);
  EXPECT_FALSE(with->_requestedSubState);
  EXPECT_TRUE(with->_requestSubStateReset);  // finishTransIn asked for a close
}

TEST_F(TransitionableState, AnInFadeStartsCoveredAndClosesItsSubStateWhenUncovered) {
  VxTransitionableState::defaultTransIn = fade(0.1);
  auto s = rt::make<VxTransitionableState>();
  EXPECT_EQ(s->transIn, VxTransitionableState::defaultTransIn);
  makeCurrent(s);
  auto trans = rt::dynamicCast<Transition>(s->subState);
  ASSERT_TRUE(trans);
  auto effect = rt::dynamicCast<TransitionFade>(trans->_effect);
  ASSERT_TRUE(effect);
  // Appearing plays the effect with status OUT: it begins covered and ends in EMPTY.
  EXPECT_EQ(effect->_endStatus, TransitionStatus::EMPTY);
  // The limit of 0.8 leaves room for one step: a 0.1 s fade has six, so alpha may already be 5/6,
  // about 0.83.
  EXPECT_GT(effect->back->alpha, 0.8);
  int steps = stepsUntil([&] { return !s->subState; });
  EXPECT_GE(steps, 6);
  EXPECT_TRUE(effect->finished);
  EXPECT_FALSE(trans->_effect);  // destroyed with its sub-state
}

TEST_F(TransitionableState, DefaultsAreReadWhenAStateIsMadeOnly) {
  auto s = rt::make<VxTransitionableState>();
  // The defaults change after the first state was made, and it must not pick them up.
  VxTransitionableState::defaultTransIn = fade();
  VxTransitionableState::defaultTransOut = fade();
  EXPECT_FALSE(s->transIn);
  EXPECT_FALSE(s->transOut);
  auto own = fade();
  auto t = rt::make<VxTransitionableState>(own);
  EXPECT_EQ(t->transIn, own);
  // Each side falls back by itself: the state given only an in description still takes the default
  // for the way out.
  EXPECT_EQ(t->transOut, VxTransitionableState::defaultTransOut);
}

TEST_F(TransitionableState, TransitionOutCalledDirectlyClosesTheSubStateAndCallsBack) {
  auto s = rt::make<VxTransitionableState>();
  makeCurrent(s);
  s->transOut = fade(0.05);
  int calls = 0;
  // Called directly and not through an outro, the finish also closes the sub-state. During a
  // switch it stays open, so that the old state does not flash up before it is replaced.
  s->transitionOut(counter(calls));
  EXPECT_EQ(calls, 0);
  ASSERT_GT(stepsUntil([&] { return calls > 0; }), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(s->transOutFinished);
  // Closing is only a request at first, so one more step is needed before subState is empty.
  vxtest::step(17);
  EXPECT_FALSE(s->subState);
}

TEST_F(TransitionableState, DescriptionsOfOtherTypesPlayNothingAndStallNoSwitch) {
  // Only "none" counts as having no transition. A null or unknown type counts as having one, yet
  // createTransition makes nothing for it, so both create and the outro have to handle an empty
  // result.
  struct Case {
    const char* type;  // null: a null type
    bool present;
  } cases[] = {{"none", false}, {nullptr, true}, {"wipe", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type ? c.type : "null");
    auto d = typed(c.type ? rt::String(c.type) : rt::String());
    auto s = rt::make<VxTransitionableState>(d, d);
    EXPECT_EQ(s->get_hasTransIn(), c.present);
    EXPECT_EQ(s->get_hasTransOut(), c.present);
    EXPECT_FALSE(s->createTransition(d));
    VxTransitionableState::skipNextTransIn = true;
    s->create();
    EXPECT_FALSE(s->_requestSubStateReset);
    // With nothing to play there is nothing to skip, so the flag stays set. It is static and is
    // put back by hand, or it would reach into the next case.
    EXPECT_TRUE(VxTransitionableState::skipNextTransIn);
    VxTransitionableState::skipNextTransIn = false;

    VxTransitionableState::skipNextTransOut = true;
    int calls = 0;
    s->startOutro(counter(calls));
    // The callback must run at once even though get_hasTransOut is true; otherwise a misspelt type
    // would stall the switch.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(s->_requestSubStateReset);
    EXPECT_TRUE(VxTransitionableState::skipNextTransOut);
    VxTransitionableState::skipNextTransOut = false;
  }
}

TEST_F(TransitionableState, DestroyDropsTheStatesReferencesOnly) {
  VxTransitionableState::defaultTransIn = fade();
  auto shared = VxTransitionableState::defaultTransIn;
  auto s = rt::make<VxTransitionableState>(nullptr, fade());
  int calls = 0;
  s->_onExit = counter(calls);
  // The default description is shared, so the state lets go of its reference without destroying
  // the object. Destroying it would clear its region and spoil it for the states made later, as
  // the last check confirms.
  s->destroy();
  EXPECT_FALSE(s->transIn);
  EXPECT_FALSE(s->transOut);
  EXPECT_TRUE(s->_onExit.isNull());
  EXPECT_EQ(shared->type, "fade");
  EXPECT_TRUE(shared->region);
  EXPECT_EQ(rt::make<VxTransitionableState>()->transIn, shared);
}

TEST_F(TransitionableState, StaticsWrittenByNameConvert) {
  const auto& cls = VxTransitionableState::staticClass();
  // A value that is no TransitionData leaves the static empty instead of throwing, while the
  // number 1 is converted to true for a flag.
  rt::Reflect::setStatic(cls, "defaultTransIn", rt::Value(3));
  EXPECT_FALSE(VxTransitionableState::defaultTransIn);
  auto d = fade();
  rt::Reflect::setStatic(cls, "defaultTransOut", rt::Value(d));
  EXPECT_EQ(VxTransitionableState::defaultTransOut, d);
  rt::Reflect::setStatic(cls, "skipNextTransIn", rt::Value(1));
  EXPECT_TRUE(VxTransitionableState::skipNextTransIn);
  EXPECT_EQ(cls.staticNames(),
            (std::vector<rt::String>{"defaultTransIn", "defaultTransOut", "skipNextTransIn", "skipNextTransOut"}));
  // A state made by name without arguments must go through the same defaults as one made directly.
  auto s = rt::Type::createInstance(&cls, {}).as<VxTransitionableState>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->transOut, d);
  EXPECT_EQ(rt::Reflect::getProperty(rt::Value(s), "hasTransOut").toBool(), true);
}
