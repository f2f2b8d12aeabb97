/*
 * Turns a button's events into a state, a press position with its tick, and a swipe on release.
 * The stage's events press or release the underlying input between steps, and update, called by
 * the mouse after it has sampled the pointer, acts on the state that results.
 */
#include "vexel/input/mouse/VxMouseButton.h"

#include "platform/prism/MouseEvent.h"
#include "runtime/Error.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/VxSwipe.h"
#include "vexel/input/mouse/VxMouse.h"

namespace vexel::input::mouse {

RT_REGISTER(VxMouseButton)
void VxMouseButton::bind(rt::ClassBuilder<VxMouseButton>& c) {
  c.field("justPressedPosition", &VxMouseButton::justPressedPosition);
  c.field("justPressedTimeInTicks", &VxMouseButton::justPressedTimeInTicks);
  c.method("onUp", &VxMouseButton::onUp, {"event"});
  c.method("onDown", &VxMouseButton::onDown, {"event"});
  c.method("update", &VxMouseButton::update);
  c.method("destroy", &VxMouseButton::destroy);
  c.staticMethod("getByID", &VxMouseButton::getByID, {"id"});
  c.constructor<int32_t>({"ID"});
}

// A tick of -1 stands until the first press is seen by update.
void VxMouseButton::construct(int32_t id) {
  justPressedTimeInTicks = -1;
  justPressedPosition = math::VxPoint::get();
  VxInput::construct(rt::Value(id));
}

namespace {
bool mouseEnabled() {
  if (!VxG::mouse) rt::throwNullObject();
  return VxG::mouse->enabled;
}
}  // namespace

// The enabled flag is checked when the event arrives, so a press made while it is false is dropped
// and not delayed.
void VxMouseButton::onDown(rt::Ref<prism::MouseEvent>) {
  if (mouseEnabled()) press();
}

void VxMouseButton::onUp(rt::Ref<prism::MouseEvent>) {
  if (mouseEnabled()) release();
}

void VxMouseButton::update() {
  // The base input advances first; the state tested below is the one for this step.
  VxInput::update();
  // State 2 is a fresh press, and -1 below is a fresh release.
  if (current == 2) {
    if (!VxG::mouse || !VxG::game) rt::throwNullObject();
    justPressedPosition.set_x(VxG::mouse->screenX);
    justPressedPosition.set_y(VxG::mouse->screenY);
    justPressedTimeInTicks = VxG::game->ticks;
  } else if (current == -1) {
    if (!VxG::mouse) rt::throwNullObject();
    // The swipe gets its own start point, because justPressedPosition is overwritten by the next
    // press. Pressing at (10, 20) and releasing at (60, 20) gives exactly those two ends.
    math::VxPoint start = math::VxPoint::get();
    start.set_x(justPressedPosition->x);
    start.set_y(justPressedPosition->y);
    math::VxPoint end = VxG::mouse->getScreenPosition();
    VxG::swipes->push(rt::Value(rt::make<VxSwipe>(ID.toInt(), start, end, justPressedTimeInTicks)));
  }
}

void VxMouseButton::destroy() {
  // The point goes back through put() and the reference is cleared, so a second destroy does not
  // hand it back twice.
  if (justPressedPosition) justPressedPosition.put();
  justPressedPosition = nullptr;
}

rt::Ref<VxMouseButton> VxMouseButton::getByID(int32_t id) {
  if (!VxG::mouse) rt::throwNullObject();
  switch (id) {
    case LEFT: return VxG::mouse->_leftButton;
    case MIDDLE: return VxG::mouse->_middleButton;
    case RIGHT: return VxG::mouse->_rightButton;
    default: return nullptr;
  }
}

}  // namespace vexel::input::mouse
