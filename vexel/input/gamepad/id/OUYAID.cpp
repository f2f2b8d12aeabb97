/*
 * Builds the two OUYA sticks and registers the class for reflection.
 */
#include "vexel/input/gamepad/id/OUYAID.h"

namespace vexel::input::gamepad::id {

// Raw axes 0 and 1. The directions take 23 to 26, above the D-pad's 17 to 20, so stick and D-pad
// stay apart.
rt::Ref<VxGamepadAnalogStick> OUYAID::LEFT_ANALOG_STICK =
    rt::make<VxGamepadAnalogStick>(0, 1, VxGamepadAnalogStick::Settings{.up = 23, .down = 24, .left = 25, .right = 26});
// Goes on from the left stick on axes 2 and 3, with 27 to 30. An overlap would give two directions
// one code.
rt::Ref<VxGamepadAnalogStick> OUYAID::RIGHT_ANALOG_STICK =
    rt::make<VxGamepadAnalogStick>(2, 3, VxGamepadAnalogStick::Settings{.up = 27, .down = 28, .left = 29, .right = 30});

RT_REGISTER(OUYAID)
void OUYAID::bind(rt::ClassBuilder<OUYAID>& c) {
  // The raw codes are listed by name but not readable there; the sticks are.
  c.listedStatic("O");
  c.listedStatic("U");
  c.listedStatic("Y");
  c.listedStatic("A");
  c.listedStatic("LB");
  c.listedStatic("RB");
  c.listedStatic("LEFT_STICK_CLICK");
  c.listedStatic("RIGHT_STICK_CLICK");
  c.listedStatic("HOME");
  c.listedStatic("LEFT_TRIGGER");
  c.listedStatic("RIGHT_TRIGGER");
  c.listedStatic("DPAD_LEFT");
  c.listedStatic("DPAD_RIGHT");
  c.listedStatic("DPAD_DOWN");
  c.listedStatic("DPAD_UP");
  c.staticField("LEFT_ANALOG_STICK", &OUYAID::LEFT_ANALOG_STICK);
  c.staticField("RIGHT_ANALOG_STICK", &OUYAID::RIGHT_ANALOG_STICK);
}

}  // namespace vexel::input::gamepad::id
