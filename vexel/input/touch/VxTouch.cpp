/*
 * Follows one finger: position updates turn stage coordinates into the game's own, and the
 * per-step update notes where and when a press began and turns the release into a swipe. The press
 * state itself lives in the input object, which recycle resets so that the same touch can serve
 * another finger. Placing a touch, and so constructing one, needs the game to exist.
 */
#include "vexel/input/touch/VxTouch.h"

#include "platform/prism/MouseEvent.h"
#include "runtime/Error.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/VxSwipe.h"

namespace vexel::input::touch {

RT_REGISTER(VxTouch)
void VxTouch::bind(rt::ClassBuilder<VxTouch>& c) {
  c.readOnly("touchPointID", &VxTouch::get_touchPointID);
  c.field("pressure", &VxTouch::pressure);
  c.readOnly("justReleased", &VxTouch::get_justReleased);
  c.readOnly("released", &VxTouch::get_released);
  c.readOnly("pressed", &VxTouch::get_pressed);
  c.readOnly("justPressed", &VxTouch::get_justPressed);
  c.field("input", &VxTouch::input);
  c.field("flashPoint", &VxTouch::flashPoint);
  c.field("justPressedPosition", &VxTouch::justPressedPosition);
  c.field("justPressedTimeInTicks", &VxTouch::justPressedTimeInTicks);
  c.method("setXY", &VxTouch::setXY, {"X", "Y"});
  c.method("recycle", &VxTouch::recycle, {"x", "y", "pointID", "pressure"});
  c.method("update", &VxTouch::update);
  c.method("destroy", &VxTouch::destroy);
  c.method("get_touchPointID", &VxTouch::get_touchPointID);
  c.method("get_justReleased", &VxTouch::get_justReleased);
  c.method("get_released", &VxTouch::get_released);
  c.method("get_pressed", &VxTouch::get_pressed);
  c.method("get_justPressed", &VxTouch::get_justPressed);
  c.constructor<int32_t, int32_t, int32_t, double>({{"x", 0}, {"y", 0}, {"pointID", 0}, {"pressure", 0}});
}

void VxTouch::construct(int32_t x, int32_t y, int32_t pointID, double p) {
  justPressedTimeInTicks = -1;
  justPressedPosition = math::VxPoint::get(0, 0);
  flashPoint = rt::make<prism::Point>(0, 0);
  input = rt::make<VxInput>(rt::Value(pointID));
  setXY(x, y);
  pressure = p;
}

// The start position and time of the previous press stay in place until update sees the next one.
void VxTouch::recycle(int32_t x, int32_t y, int32_t pointID, double p) {
  setXY(x, y);
  input->ID = rt::Value(pointID);
  input->reset();
  pressure = p;
}

void VxTouch::setXY(int32_t stageX, int32_t stageY) {
  if (!VxG::game) rt::throwNullObject();
  double lx, ly;
  prism::globalToLocal(*VxG::game, stageX, stageY, lx, ly);
  // A new point is made each time, so code still holding the earlier one keeps the old
  // coordinates.
  flashPoint = rt::make<prism::Point>(lx, ly);
  setGlobalScreenPositionUnsafe(flashPoint->x, flashPoint->y);
}

void VxTouch::update() {
  // The press state has to advance before it is read below.
  input->update();
  if (input->get_justPressed()) {
    if (!VxG::game) rt::throwNullObject();
    justPressedPosition.set_x(screenX);
    justPressedPosition.set_y(screenY);
    justPressedTimeInTicks = VxG::game->ticks;
  } else if (input->get_justReleased()) {
    // The start is copied into a point of its own, because justPressedPosition is overwritten by
    // the next press. A press at (100, 200) on tick 3000 released at (180, 200) gives a swipe
    // between those points with start tick 3000; a release without movement is pushed too.
    math::VxPoint start = math::VxPoint::get();
    start.set_x(justPressedPosition->x);
    start.set_y(justPressedPosition->y);
    VxG::swipes->push(rt::Value(rt::make<VxSwipe>(get_touchPointID(), start, getScreenPosition(), justPressedTimeInTicks)));
  }
}

void VxTouch::destroy() {
  input = nullptr;
  // The point goes back to its pool and is then forgotten, so a second destroy does not return it
  // twice.
  if (justPressedPosition) justPressedPosition.put();
  justPressedPosition = nullptr;
  flashPoint = nullptr;
}

}  // namespace vexel::input::touch
