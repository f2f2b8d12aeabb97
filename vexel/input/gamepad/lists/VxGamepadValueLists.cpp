#include "vexel/input/gamepad/lists/VxGamepadValueLists.h"

#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"

namespace vexel::input::gamepad::lists {

using ID = VxGamepadInputID;

RT_REGISTER(VxGamepadAnalogValueList)
void VxGamepadAnalogValueList::bind(rt::ClassBuilder<VxGamepadAnalogValueList>& c) {
  using Self = VxGamepadAnalogValueList;
  c.field("gamepad", &Self::gamepad);
  c.readOnly("LEFT_STICK_X", &Self::get_LEFT_STICK_X);
  c.readOnly("LEFT_STICK_Y", &Self::get_LEFT_STICK_Y);
  c.readOnly("RIGHT_STICK_X", &Self::get_RIGHT_STICK_X);
  c.readOnly("RIGHT_STICK_Y", &Self::get_RIGHT_STICK_Y);
  c.readOnly("LEFT_TRIGGER", &Self::get_LEFT_TRIGGER);
  c.readOnly("RIGHT_TRIGGER", &Self::get_RIGHT_TRIGGER);
  c.readOnly("POINTER_X", &Self::get_POINTER_X);
  c.readOnly("POINTER_Y", &Self::get_POINTER_Y);
  c.method("getAxis", &Self::getAxis, {"id"});
  c.method("getXAxis", &Self::getXAxis, {"id"});
  c.method("getYAxis", &Self::getYAxis, {"id"});
  c.method("get_LEFT_STICK_X", &Self::get_LEFT_STICK_X);
  c.method("get_LEFT_STICK_Y", &Self::get_LEFT_STICK_Y);
  c.method("get_RIGHT_STICK_X", &Self::get_RIGHT_STICK_X);
  c.method("get_RIGHT_STICK_Y", &Self::get_RIGHT_STICK_Y);
  c.method("get_LEFT_TRIGGER", &Self::get_LEFT_TRIGGER);
  c.method("get_RIGHT_TRIGGER", &Self::get_RIGHT_TRIGGER);
  c.method("get_POINTER_X", &Self::get_POINTER_X);
  c.method("get_POINTER_Y", &Self::get_POINTER_Y);
  c.constructor<rt::Ref<VxGamepad>>({"gamepad"});
}

void VxGamepadAnalogValueList::construct(rt::Ref<VxGamepad> pad) { gamepad = std::move(pad); }

double VxGamepadAnalogValueList::getAxis(int32_t inputID) const {
  auto pad = gamepad.lock();
  return pad ? pad->getAxis(inputID) : 0.0;
}
double VxGamepadAnalogValueList::getXAxis(int32_t stickID) const {
  auto pad = gamepad.lock();
  return pad ? pad->getXAxis(stickID) : 0.0;
}
double VxGamepadAnalogValueList::getYAxis(int32_t stickID) const {
  auto pad = gamepad.lock();
  return pad ? pad->getYAxis(stickID) : 0.0;
}
double VxGamepadAnalogValueList::get_LEFT_STICK_X() const { return getXAxis(ID::LEFT_ANALOG_STICK); }
double VxGamepadAnalogValueList::get_LEFT_STICK_Y() const { return getYAxis(ID::LEFT_ANALOG_STICK); }
double VxGamepadAnalogValueList::get_RIGHT_STICK_X() const { return getXAxis(ID::RIGHT_ANALOG_STICK); }
double VxGamepadAnalogValueList::get_RIGHT_STICK_Y() const { return getYAxis(ID::RIGHT_ANALOG_STICK); }
double VxGamepadAnalogValueList::get_LEFT_TRIGGER() const { return getAxis(ID::LEFT_TRIGGER); }
double VxGamepadAnalogValueList::get_RIGHT_TRIGGER() const { return getAxis(ID::RIGHT_TRIGGER); }
double VxGamepadAnalogValueList::get_POINTER_X() const { return getAxis(ID::POINTER_X); }
double VxGamepadAnalogValueList::get_POINTER_Y() const { return getAxis(ID::POINTER_Y); }

RT_REGISTER(VxGamepadPointerValueList)
void VxGamepadPointerValueList::bind(rt::ClassBuilder<VxGamepadPointerValueList>& c) {
  using Self = VxGamepadPointerValueList;
  c.field("gamepad", &Self::gamepad);
  c.readOnly("isSupported", &Self::get_isSupported);
  c.readOnly("X", &Self::get_X);
  c.readOnly("Y", &Self::get_Y);
  c.method("getAxis", &Self::getAxis, {"id"});
  c.method("get_X", &Self::get_X);
  c.method("get_Y", &Self::get_Y);
  c.method("get_isSupported", &Self::get_isSupported);
  c.constructor<rt::Ref<VxGamepad>>({"gamepad"});
}

void VxGamepadPointerValueList::construct(rt::Ref<VxGamepad> pad) { gamepad = std::move(pad); }

double VxGamepadPointerValueList::getAxis(int32_t inputID) const {
  auto pad = gamepad.lock();
  return pad && get_isSupported() ? pad->getAxis(inputID) : 0.0;
}
double VxGamepadPointerValueList::get_X() const { return getAxis(ID::POINTER_X); }
double VxGamepadPointerValueList::get_Y() const { return getAxis(ID::POINTER_Y); }
bool VxGamepadPointerValueList::get_isSupported() const {
  auto pad = gamepad.lock();
  return pad && pad->readingMapping()->supportsPointer;
}

RT_REGISTER(VxGamepadMotionValueList)
void VxGamepadMotionValueList::bind(rt::ClassBuilder<VxGamepadMotionValueList>& c) {
  using Self = VxGamepadMotionValueList;
  c.field("gamepad", &Self::gamepad);
  c.readOnly("isSupported", &Self::get_isSupported);
  c.readOnly("TILT_PITCH", &Self::get_TILT_PITCH);
  c.readOnly("TILT_ROLL", &Self::get_TILT_ROLL);
  c.method("getAxis", &Self::getAxis, {"id"});
  c.method("get_TILT_PITCH", &Self::get_TILT_PITCH);
  c.method("get_TILT_ROLL", &Self::get_TILT_ROLL);
  c.method("get_isSupported", &Self::get_isSupported);
  c.constructor<rt::Ref<VxGamepad>>({"gamepad"});
}

void VxGamepadMotionValueList::construct(rt::Ref<VxGamepad> pad) { gamepad = std::move(pad); }

double VxGamepadMotionValueList::getAxis(int32_t inputID) const {
  auto pad = gamepad.lock();
  return pad && get_isSupported() ? pad->getAxis(inputID) : 0.0;
}
double VxGamepadMotionValueList::get_TILT_PITCH() const { return getAxis(ID::TILT_PITCH); }
double VxGamepadMotionValueList::get_TILT_ROLL() const { return getAxis(ID::TILT_ROLL); }
bool VxGamepadMotionValueList::get_isSupported() const {
  auto pad = gamepad.lock();
  return pad && pad->readingMapping()->supportsMotion;
}

}  // namespace vexel::input::gamepad::lists
