/*
 * Creates the two MFi stick descriptions during static initialisation and registers the class by
 * name, with the sticks as its only readable members.
 */
#include "vexel/input/gamepad/id/MFiID.h"

namespace vexel::input::gamepad::id {

// The directions take raw codes 21 to 24 here. These numbers belong to this model: 24 is right on
// this stick but up on the left stick of LogitechID.
rt::Ref<VxGamepadAnalogStick> MFiID::LEFT_ANALOG_STICK =
    rt::make<VxGamepadAnalogStick>(0, 1, VxGamepadAnalogStick::Settings{.up = 21, .down = 22, .left = 23, .right = 24});
// Codes 25 to 28 continue without overlapping the left stick's.
rt::Ref<VxGamepadAnalogStick> MFiID::RIGHT_ANALOG_STICK =
    rt::make<VxGamepadAnalogStick>(2, 3, VxGamepadAnalogStick::Settings{.up = 25, .down = 26, .left = 27, .right = 28});

RT_REGISTER(MFiID)
void MFiID::bind(rt::ClassBuilder<MFiID>& c) {
  // The raw codes are listed by name but not readable there; the sticks are.
  c.listedStatic("A");
  c.listedStatic("B");
  c.listedStatic("X");
  c.listedStatic("Y");
  c.listedStatic("LB");
  c.listedStatic("RB");
  c.listedStatic("BACK");
  c.listedStatic("START");
  c.listedStatic("LEFT_STICK_CLICK");
  c.listedStatic("RIGHT_STICK_CLICK");
  c.listedStatic("GUIDE");
  c.listedStatic("DPAD_UP");
  c.listedStatic("DPAD_DOWN");
  c.listedStatic("DPAD_LEFT");
  c.listedStatic("DPAD_RIGHT");
  // Registered by address, so reading by name reaches the same stick object that the C++ code
  // uses.
  c.staticField("LEFT_ANALOG_STICK", &MFiID::LEFT_ANALOG_STICK);
  c.staticField("RIGHT_ANALOG_STICK", &MFiID::RIGHT_ANALOG_STICK);
  c.listedStatic("LEFT_TRIGGER");
  c.listedStatic("RIGHT_TRIGGER");
}

}  // namespace vexel::input::gamepad::id
