/*
 * Tells whether a gamepad's stick has just moved or just been released, by asking for the button
 * state of its axes. A named getter passes a stick id to checkX, checkY or checkXY, which look the
 * stick up in the gamepad's mapping and hand its raw axis codes to checkRaw. VxGamepadAnalogList
 * builds two such state lists, which differ only in their status, and a value list beside them. No
 * result is stored, so each query reads the gamepad afresh.
 */
#include "vexel/input/gamepad/lists/VxGamepadAnalogList.h"

#include "vexel/input/VxInput.h"
#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/lists/VxGamepadValueLists.h"

namespace vexel::input::gamepad::lists {

using ID = VxGamepadInputID;

RT_REGISTER(VxGamepadAnalogStateList)
void VxGamepadAnalogStateList::bind(rt::ClassBuilder<VxGamepadAnalogStateList>& c) {
  using Self = VxGamepadAnalogStateList;
  c.field("gamepad", &Self::gamepad);
  c.field("status", &Self::status);
  c.readOnly("LEFT_STICK", &Self::get_LEFT_STICK);
  c.readOnly("LEFT_STICK_X", &Self::get_LEFT_STICK_X);
  c.readOnly("LEFT_STICK_Y", &Self::get_LEFT_STICK_Y);
  c.readOnly("RIGHT_STICK", &Self::get_RIGHT_STICK);
  c.readOnly("RIGHT_STICK_X", &Self::get_RIGHT_STICK_X);
  c.readOnly("RIGHT_STICK_Y", &Self::get_RIGHT_STICK_Y);
  c.method("checkRaw", &Self::checkRaw, {"RawID", "Status"});
  c.method("checkX", &Self::checkX, {"RawID"});
  c.method("checkY", &Self::checkY, {"RawID"});
  c.method("checkXY", &Self::checkXY, {"RawID"});
  c.method("get_LEFT_STICK", &Self::get_LEFT_STICK);
  c.method("get_LEFT_STICK_X", &Self::get_LEFT_STICK_X);
  c.method("get_LEFT_STICK_Y", &Self::get_LEFT_STICK_Y);
  c.method("get_RIGHT_STICK", &Self::get_RIGHT_STICK);
  c.method("get_RIGHT_STICK_X", &Self::get_RIGHT_STICK_X);
  c.method("get_RIGHT_STICK_Y", &Self::get_RIGHT_STICK_Y);
  c.constructor<int32_t, rt::Ref<VxGamepad>>({"status", "gamepad"});
}

// The strong reference passed in ends up in a weak one, so the list does not keep its gamepad
// alive.
void VxGamepadAnalogStateList::construct(int32_t s, rt::Ref<VxGamepad> pad) {
  status = s;
  gamepad = std::move(pad);
}

// Takes the state as an argument instead of using the status field, because checkXY also has to
// ask for RELEASED.
bool VxGamepadAnalogStateList::checkRaw(int32_t rawID, int32_t state) const {
  auto pad = gamepad.lock();
  return pad && pad->checkStatusRaw(rawID, state);
}

// Looked up on each call, so a change of mapping counts from the next query. Null when the gamepad
// is gone; a live gamepad must have a mapping, as only the gamepad is tested here.
rt::Ref<VxGamepadAnalogStick> VxGamepadAnalogStateList::stick(int32_t stickID) const {
  auto pad = gamepad.lock();
  return pad ? pad->readingMapping()->getAnalogStick(stickID) : nullptr;
}

// A stick the mapping does not give answers false, the same as one in another state.
bool VxGamepadAnalogStateList::checkX(int32_t stickID) const {
  auto s = stick(stickID);
  return s && checkRaw(s->x, status);
}

bool VxGamepadAnalogStateList::checkY(int32_t stickID) const {
  auto s = stick(stickID);
  return s && checkRaw(s->y, status);
}

// Treats the two axes as one stick. For JUST_PRESSED, x just pressed with y released gives true,
// but x just pressed while y is already held gives false, since the stick had left its dead zone
// before. For JUST_RELEASED, x just released while y is still held gives false: the stick is not
// back yet.
bool VxGamepadAnalogStateList::checkXY(int32_t stickID) const {
  auto s = stick(stickID);
  if (!s) return false;
  const bool xState = checkRaw(s->x, status);
  const bool yState = checkRaw(s->y, status);
  if (xState && yState) return true;
  // One axis alone counts while the other is inside the dead zone (released covers
  // just released too).
  if (xState) return checkRaw(s->y, InputStatus::RELEASED);
  // Reached only when x is not in the wanted state, so this is the mirror of the case above.
  if (yState) return checkRaw(s->x, InputStatus::RELEASED);
  return false;
}

// The ids here are mapped input ids, not raw codes; stick() turns them into the controller's own
// axes.
bool VxGamepadAnalogStateList::get_LEFT_STICK() const { return checkXY(ID::LEFT_ANALOG_STICK); }
bool VxGamepadAnalogStateList::get_LEFT_STICK_X() const { return checkX(ID::LEFT_ANALOG_STICK); }
bool VxGamepadAnalogStateList::get_LEFT_STICK_Y() const { return checkY(ID::LEFT_ANALOG_STICK); }
bool VxGamepadAnalogStateList::get_RIGHT_STICK() const { return checkXY(ID::RIGHT_ANALOG_STICK); }
bool VxGamepadAnalogStateList::get_RIGHT_STICK_X() const { return checkX(ID::RIGHT_ANALOG_STICK); }
bool VxGamepadAnalogStateList::get_RIGHT_STICK_Y() const { return checkY(ID::RIGHT_ANALOG_STICK); }

RT_REGISTER(VxGamepadAnalogList)
void VxGamepadAnalogList::bind(rt::ClassBuilder<VxGamepadAnalogList>& c) {
  c.field("value", &VxGamepadAnalogList::value);
  c.field("justMoved", &VxGamepadAnalogList::justMoved);
  c.field("justReleased", &VxGamepadAnalogList::justReleased);
  c.constructor<rt::Ref<VxGamepad>>({"gamepad"});
}

// The gamepad is passed on three times, so it is copied rather than moved; a move into the first
// list would leave the others without it.
void VxGamepadAnalogList::construct(rt::Ref<VxGamepad> pad) {
  value = rt::make<VxGamepadAnalogValueList>(pad);
  // Moving out of the dead zone is read as a press of the axis, coming back as its release.
  justMoved = rt::make<VxGamepadAnalogStateList>(InputStatus::JUST_PRESSED, pad);
  justReleased = rt::make<VxGamepadAnalogStateList>(InputStatus::JUST_RELEASED, pad);
}

}  // namespace vexel::input::gamepad::lists
