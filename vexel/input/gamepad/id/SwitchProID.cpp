/*
 * Builds the two Switch Pro sticks and registers the class for reflection, with the button codes
 * as names and the sticks as fields.
 */
#include "vexel/input/gamepad/id/SwitchProID.h"

namespace vexel::input::gamepad::id {

// 22 is the first number after CAPTURE, which is 21. Starting at 21, as PSVitaID does, would make
// .up and the capture button one code.
rt::Ref<VxGamepadAnalogStick> SwitchProID::LEFT_ANALOG_STICK =
    rt::make<VxGamepadAnalogStick>(0, 1, VxGamepadAnalogStick::Settings{.up = 22, .down = 23, .left = 24, .right = 25});
// Axes 2 and 3, with 26 to 29 following the left stick's 22 to 25.
rt::Ref<VxGamepadAnalogStick> SwitchProID::RIGHT_ANALOG_STICK =
    rt::make<VxGamepadAnalogStick>(2, 3, VxGamepadAnalogStick::Settings{.up = 26, .down = 27, .left = 28, .right = 29});

RT_REGISTER(SwitchProID)
void SwitchProID::bind(rt::ClassBuilder<SwitchProID>& c) {
  // The raw codes are listed by name but not readable there; the sticks are.
  c.listedStatic("ZL");
  c.listedStatic("ZR");
  c.listedStatic("B");
  c.listedStatic("A");
  c.listedStatic("Y");
  c.listedStatic("X");
  c.listedStatic("MINUS");
  c.listedStatic("HOME");
  c.listedStatic("PLUS");
  c.listedStatic("LEFT_STICK_CLICK");
  c.listedStatic("RIGHT_STICK_CLICK");
  c.listedStatic("L");
  c.listedStatic("R");
  c.listedStatic("DPAD_UP");
  c.listedStatic("DPAD_DOWN");
  c.listedStatic("DPAD_LEFT");
  c.listedStatic("DPAD_RIGHT");
  c.listedStatic("CAPTURE");
  c.staticField("LEFT_ANALOG_STICK", &SwitchProID::LEFT_ANALOG_STICK);
  c.staticField("RIGHT_ANALOG_STICK", &SwitchProID::RIGHT_ANALOG_STICK);
}

}  // namespace vexel::input::gamepad::id
