/*
 * Runs a chain of screens in which each state updates and draws itself, then passes the same call
 * to the sub-state in its slot. Requests to open or close only leave a flag and a pending
 * reference behind. The state's tryUpdate does the swap after its own update, so the slot keeps
 * its sub-state while that update runs. A sub-state closes itself through the parent that opened
 * it, and paints its background before its members.
 */
#include "vexel/VxState.h"

#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/VxSubState.h"
#include "vexel/system/VxBGSprite.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/InputFrontEnd.h"
#include "vexel/util/VxSignal.h"

namespace vexel {

RT_REGISTER(VxState)
void VxState::bind(rt::ClassBuilder<VxState>& c) {
  c.field("persistentUpdate", &VxState::persistentUpdate);
  c.field("persistentDraw", &VxState::persistentDraw);
  c.field("destroySubStates", &VxState::destroySubStates);
  c.property("bgColor", &VxState::get_bgColor, &VxState::set_bgColor);
  c.field("_constructor", &VxState::_constructor);
  c.field("subState", &VxState::subState);
  c.field("_requestedSubState", &VxState::_requestedSubState);
  c.field("_requestSubStateReset", &VxState::_requestSubStateReset);
  c.readOnly("subStateOpened", &VxState::get_subStateOpened);
  c.readOnly("subStateClosed", &VxState::get_subStateClosed);
  c.field("_subStateOpened", &VxState::_subStateOpened);
  c.field("_subStateClosed", &VxState::_subStateClosed);
  c.method("create", &VxState::create);
  c.method("openSubState", &VxState::openSubState, {"subState"});
  c.method("closeSubState", &VxState::closeSubState);
  c.method("startOutro", &VxState::startOutro, {"onOutroComplete"});
  c.method("onFocusLost", &VxState::onFocusLost);
  c.method("onFocus", &VxState::onFocus);
  c.method("onResize", &VxState::onResize, {"width", "height"});
  c.method("get_bgColor", &VxState::get_bgColor);
  c.method("set_bgColor", &VxState::set_bgColor, {"value"});
  c.method("tryUpdate", &VxState::tryUpdate, {"elapsed"});
  c.method("resetSubState", &VxState::resetSubState);
  c.method("switchTo", &VxState::switchTo, {"nextState"});
  c.method("get_subStateOpened", &VxState::get_subStateOpened);
  c.method("get_subStateClosed", &VxState::get_subStateClosed);
  c.method("destroy", &VxState::destroy);
  c.constructor<>();
}

void VxState::construct() {
  VxTypedContainer::construct(0);
  persistentUpdate = false;
  persistentDraw = true;
  destroySubStates = true;
}

namespace {
// The chain of sub-states as the state's update, draw and destroy go up it: a sub-state met
// again (a script's own loop) or past the walks' depth is not entered.
rt::WalkPath& updateChain() { return rt::threadWalk<"VxState.tryUpdate">(); }
// Each walk has a path of its own, so a state in the middle of its update can still be entered by
// a draw or destroy started from there.
rt::WalkPath& drawChain() { return rt::threadWalk<"VxState.draw">(); }
rt::WalkPath& destroyChain() { return rt::threadWalk<"VxState.destroy">(); }
}  // namespace

// With persistentUpdate off and a sub-state open, this state's own update is skipped but its
// pending swap is still handled. A sub-state requested during update is opened and given its first
// tryUpdate within this same call.
void VxState::tryUpdate(double elapsed) {
  const rt::WalkStep step(updateChain(), this);
  if (!step.entered()) return;
  if (persistentUpdate || !subState) update(elapsed);
  if (_requestSubStateReset) {
    // Cleared before the swap, because create or an open callback run by it may ask for another
    // one. Clearing afterwards would drop that request; this way it waits for the next tryUpdate.
    _requestSubStateReset = false;
    resetSubState();
  }
  // The temporary reference keeps the sub-state alive through its own update, even if that update
  // empties the slot.
  if (subState) rt::Ref<VxSubState>(subState)->tryUpdate(elapsed);
}

void VxState::draw() {
  const rt::WalkStep step(drawChain(), this);
  if (!step.entered()) return;
  // Drawn before the sub-state, which therefore appears on top.
  if (persistentDraw || !subState) VxTypedContainer::draw();
  if (subState) rt::Ref<VxSubState>(subState)->draw();
}

// A second request before the swap replaces the first. A null request closes the open sub-state
// and puts nothing in its place.
void VxState::openSubState(rt::Ref<VxSubState> requested) {
  _requestSubStateReset = true;
  _requestedSubState = std::move(requested);
}

// Leaves a pending request alone: openSubState(b) followed by closeSubState() before the swap
// still opens b. With nothing pending, the slot ends up empty.
void VxState::closeSubState() { _requestSubStateReset = true; }

// The old sub-state's close callback and the closed signal run while it still fills the slot and
// before it is discarded, so listeners get it intact.
void VxState::resetSubState() {
  if (rt::Ref<VxSubState> old = subState) {
    if (!old->closeCallback.isNull()) rt::call(old->closeCallback, {});
    if (_subStateClosed) _subStateClosed->dispatch1(rt::Value(old));
    if (destroySubStates) util::VxDestroyUtil::discard(old);
  }
  subState = _requestedSubState;
  _requestedSubState = nullptr;
  if (rt::Ref<VxSubState> opened = subState) {
    if (!persistentUpdate) VxG::inputs->onStateSwitch();
    // Set after the slot is filled and before create runs, so close() already works from create
    // and from the open callback.
    opened->_parentState = rt::Ref<VxState>(this);
    // A sub-state kept by destroySubStates being false can be opened again; create runs only on
    // its first opening.
    if (!opened->_created) {
      opened->_created = true;
      opened->create();
    }
    if (!opened->openCallback.isNull()) rt::call(opened->openCallback, {});
    if (_subStateOpened) _subStateOpened->dispatch1(rt::Value(opened));
  }
}

void VxState::startOutro(rt::Value onOutroComplete) { rt::call(onOutroComplete, {}); }

int32_t VxState::get_bgColor() { return VxG::cameras->get_bgColor(); }
int32_t VxState::set_bgColor(int32_t value) { return VxG::cameras->set_bgColor(value); }

rt::Ref<VxState> VxState::openAbove() const { return subState; }

// Made at first read. The swap tests the field itself, so a state whose signals nobody asks for
// makes none.
rt::Ref<util::VxSignal1> VxState::get_subStateOpened() {
  if (!_subStateOpened) _subStateOpened = rt::make<util::VxSignal1>();
  return _subStateOpened;
}

rt::Ref<util::VxSignal1> VxState::get_subStateClosed() {
  if (!_subStateClosed) _subStateClosed = rt::make<util::VxSignal1>();
  return _subStateClosed;
}

void VxState::destroy() {
  // From here on, using the stored maker raises an error instead of building a state.
  _constructor = NextState::fromMaker(rt::closure([](rt::Args) -> rt::Value {
    rt::throwError("Attempting to resetState while the current state is destroyed");
  }));
  if (_subStateOpened) _subStateOpened->destroy();
  if (_subStateClosed) _subStateClosed->destroy();
  if (subState) {
    const rt::WalkStep step(destroyChain(), this);
    if (step.entered()) subState->destroy();
    subState = nullptr;
  }
  VxTypedContainer::destroy();
}

RT_REGISTER(VxSubState)
void VxSubState::bind(rt::ClassBuilder<VxSubState>& c) {
  c.field("openCallback", &VxSubState::openCallback);
  c.field("closeCallback", &VxSubState::closeCallback);
  c.field("_bgSprite", &VxSubState::_bgSprite);
  c.field("_parentState", &VxSubState::_parentState);
  c.field("_bgColor", &VxSubState::_bgColor);
  c.field("_created", &VxSubState::_created);
  c.method("close", &VxSubState::close);
  c.constructor<int32_t>({{"BGColor", 0}});
}

void VxSubState::construct(int32_t bgColor) {
  _created = false;
  VxState::construct();
  closeCallback = nullptr;
  openCallback = nullptr;
  // Has to exist before set_bgColor below, which writes the colour into its graphic.
  if (VxG::renderTile) _bgSprite = rt::make<system::VxBGSprite>();
  set_bgColor(bgColor);
}

// Does nothing unless this sub-state is the one in its parent's slot, so a late call from one
// already replaced cannot close its successor.
void VxSubState::close() {
  rt::Ref<VxState> parent = _parentState.lock();
  if (parent && parent->subState.get() == this) parent->closeSubState();
}

void VxSubState::draw() {
  if (VxG::renderBlit) {
    CameraList cams = getCamerasLegacy();
    for (int32_t i = 0; i < cams->length(); ++i)
      if (auto cam = cams->get(i)) cam->fill(_bgColor);
  } else if (_bgSprite) {
    _bgSprite->draw();  // every frame, a clear colour too
  }
  VxState::draw();
}

// Unlike the state's setter, this leaves the cameras' background colour alone. Tile rendering
// shows the colour through the sprite's pixel, while blit rendering reads _bgColor at each draw.
int32_t VxSubState::set_bgColor(int32_t value) {
  if (VxG::renderTile) {
    auto bg = rt::dynamicCast<VxSprite>(_bgSprite);
    if (bg && bg->graphic) bg->graphic->bitmap->setPixel32(0, 0, value);
  }
  return _bgColor = value;
}

void VxSubState::destroy() {
  VxState::destroy();
  closeCallback = nullptr;
  openCallback = nullptr;
  _parentState = nullptr;
  // Its unique graphic would otherwise stay in use in the cache for good. A background a
  // script linked by name back to this sub-state, or into a loop, is destroyed once.
  const rt::WalkStep step(rt::threadWalk<"VxSubState.destroy's background">(), this);
  if (_bgSprite && step.entered()) _bgSprite->destroy();
  _bgSprite = nullptr;
}

}  // namespace vexel
