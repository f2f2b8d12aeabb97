/*
 * Plays a screen's entry and exit transitions as sub-states. create ends by starting the in
 * transition; startOutro starts the out transition, and its end reaches finishTransOut, which
 * calls the stored exit callback so that the caller can go on. A description that plays nothing
 * makes the exit call back at once. The skip flags are static, so they are shared by all these
 * states, and each is cleared by the transition it cuts short.
 */
#include "vexel/addons/transition/VxTransitionableState.h"

namespace vexel::addons::transition {

rt::Ref<TransitionData> VxTransitionableState::defaultTransIn;
rt::Ref<TransitionData> VxTransitionableState::defaultTransOut;
bool VxTransitionableState::skipNextTransIn = false;
bool VxTransitionableState::skipNextTransOut = false;

namespace {
// Weaker than playable: a description of an unknown type is present, so startOutro takes the
// transition path, yet no sub-state is made for it.
bool present(const rt::Ref<TransitionData>& data) { return data && data->type != TransitionType::NONE; }

// Only these make a sub-state; a present description of another type plays nothing, so
// the state neither waits for it nor consumes a skip flag on its account.
bool playable(const rt::Ref<TransitionData>& data) {
  return data && (data->type == TransitionType::FADE || data->type == TransitionType::TILES);
}
}  // namespace

RT_REGISTER(VxTransitionableState)
void VxTransitionableState::bind(rt::ClassBuilder<VxTransitionableState>& c) {
  c.field("transIn", &VxTransitionableState::transIn);
  c.field("transOut", &VxTransitionableState::transOut);
  c.readOnly("hasTransIn", &VxTransitionableState::get_hasTransIn);
  c.readOnly("hasTransOut", &VxTransitionableState::get_hasTransOut);
  c.field("transOutFinished", &VxTransitionableState::transOutFinished);
  c.field("_exiting", &VxTransitionableState::_exiting);
  c.field("_onExit", &VxTransitionableState::_onExit);
  // Bound through the base class, but destroy is virtual, so the call still reaches the override
  // here.
  c.method("destroy", &vexel::VxState::destroy);
  c.method("create", &VxTransitionableState::create);
  c.method("startOutro", &VxTransitionableState::startOutro, {"onOutroComplete"});
  c.method("transitionIn", &VxTransitionableState::transitionIn);
  c.method("transitionOut", &VxTransitionableState::transitionOut, {"OnExit"});
  c.method("createTransition", &VxTransitionableState::createTransition, {"data"});
  c.method("finishTransIn", &VxTransitionableState::finishTransIn);
  c.method("finishTransOut", &VxTransitionableState::finishTransOut);
  c.method("get_hasTransIn", &VxTransitionableState::get_hasTransIn);
  c.method("get_hasTransOut", &VxTransitionableState::get_hasTransOut);
  c.staticField("defaultTransIn", &VxTransitionableState::defaultTransIn);
  c.staticField("defaultTransOut", &VxTransitionableState::defaultTransOut);
  c.staticField("skipNextTransIn", &VxTransitionableState::skipNextTransIn);
  c.staticField("skipNextTransOut", &VxTransitionableState::skipNextTransOut);
  c.constructor<rt::Ref<TransitionData>, rt::Ref<TransitionData>>({"TransIn", "TransOut"});
}

void VxTransitionableState::construct(rt::Ref<TransitionData> in, rt::Ref<TransitionData> out) {
  transOutFinished = false;
  _exiting = false;
  // The defaults are shared by reference, so a change made inside a default description reaches
  // the states that took it.
  transIn = in ? in : defaultTransIn;
  transOut = out ? out : defaultTransOut;
  VxState::construct();
}

void VxTransitionableState::destroy() {
  VxState::destroy();
  transIn = nullptr;
  transOut = nullptr;
  // Drops the callback so that whatever it holds is no longer kept alive by this state.
  _onExit = rt::Value();
}

void VxTransitionableState::create() {
  VxState::create();
  transitionIn();
}

void VxTransitionableState::startOutro(rt::Value onOutroComplete) {
  if (!get_hasTransOut()) {
    rt::call(onOutroComplete, {});
    return;
  }
  // A repeated request during an exit is dropped, and its callback is not called; the first one
  // still stands.
  if (_exiting) return;
  // Must be set before transitionOut, because finishTransOut reads it to decide whether the
  // sub-state is closed.
  _exiting = true;
  transitionOut(onOutroComplete);
  // transitionOut has already called back when the description plays nothing.
  if (skipNextTransOut && playable(transOut)) {
    // The transition has already been opened and started here; the skip only brings its ending
    // forward. The flag is cleared first because the exit callback runs inside finishTransOut and
    // may itself lead to another outro.
    skipNextTransOut = false;
    finishTransOut();
  }
}

void VxTransitionableState::transitionIn() {
  if (!playable(transIn)) return;
  if (skipNextTransIn) {
    skipNextTransIn = false;
    finishTransIn();
    return;
  }
  // The sub-state's callback holds the state weakly: a sub-state that was only requested
  // stays with the state after its destroy and would otherwise keep it alive.
  rt::Ref<Transition> trans = createTransition(transIn);
  // Starts covered, so the new screen is not seen before OUT begins to reveal it.
  trans->setStatus(TransitionStatus::FULL);
  openSubState(trans);
  // Installed before start, so that an ending raised by start itself is not missed.
  trans->set_finishCallback(weakCallback(this, &VxTransitionableState::finishTransIn));
  trans->start(TransitionStatus::OUT);
}

void VxTransitionableState::transitionOut(rt::Value onExit) {
  // Kept in a field because the transition ends in a later call, where finishTransOut picks it up.
  _onExit = std::move(onExit);
  if (playable(transOut)) {
    rt::Ref<Transition> trans = createTransition(transOut);
    // The reverse of the entry: starts bare, and IN then covers the old screen.
    trans->setStatus(TransitionStatus::EMPTY);
    openSubState(trans);
    trans->set_finishCallback(weakCallback(this, &VxTransitionableState::finishTransOut));
    trans->start(TransitionStatus::IN);
  } else {
    // Nothing will finish later, so the callback runs now; transOutFinished stays false on this
    // path.
    rt::call(_onExit, {});
  }
}

rt::Ref<Transition> VxTransitionableState::createTransition(rt::Ref<TransitionData> data) {
  if (!playable(data)) return nullptr;
  return rt::make<Transition>(data);
}

void VxTransitionableState::finishTransIn() { closeSubState(); }

void VxTransitionableState::finishTransOut() {
  transOutFinished = true;
  // During an exit the sub-state stays open, so the old screen remains covered until the switch.
  // After a direct transitionOut the state lives on, and the cover is removed.
  if (!_exiting) closeSubState();
  if (!_onExit.isNull()) rt::call(_onExit, {});
}

bool VxTransitionableState::get_hasTransIn() { return present(transIn); }
bool VxTransitionableState::get_hasTransOut() { return present(transOut); }

}  // namespace vexel::addons::transition
