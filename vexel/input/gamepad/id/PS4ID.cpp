/*
 * Builds the two PS4 sticks and registers the class for reflection, with the button codes as names
 * and the sticks as fields.
 */
#include "vexel/input/gamepad/id/PS4ID.h"

namespace vexel::input::gamepad::id {

// The directions start at 22, past DPAD_RIGHT at 20.
rt::Ref<VxGamepadAnalogStick> PS4ID::LEFT_ANALOG_STICK =
    rt::make<VxGamepadAnalogStick>(0, 1, VxGamepadAnalogStick::Settings{.up = 22, .down = 23, .left = 24, .right = 25});
// 26 to 29 end just below TOUCHPAD_CLICK, which is 30. Moving this block up by one would give
// .right the touchpad's code.
rt::Ref<VxGamepadAnalogStick> PS4ID::RIGHT_ANALOG_STICK =
    rt::make<VxGamepadAnalogStick>(2, 3, VxGamepadAnalogStick::Settings{.up = 26, .down = 27, .left = 28, .right = 29});

RT_REGISTER(PS4ID)
void PS4ID::bind(rt::ClassBuilder<PS4ID>& c) {
  // The raw codes are listed by name but not readable there; the sticks are.
  c.listedStatic("X");
  c.listedStatic("CIRCLE");
  c.listedStatic("SQUARE");
  c.listedStatic("TRIANGLE");
  c.listedStatic("PS");
  c.listedStatic("OPTIONS");
  c.listedStatic("LEFT_STICK_CLICK");
  c.listedStatic("RIGHT_STICK_CLICK");
  c.listedStatic("L1");
  c.listedStatic("R1");
  c.listedStatic("SHARE");
  // Bound by the address of the static, so the definition above must exist for this to link.
  c.staticField("LEFT_ANALOG_STICK", &PS4ID::LEFT_ANALOG_STICK);
  c.staticField("RIGHT_ANALOG_STICK", &PS4ID::RIGHT_ANALOG_STICK);
  c.listedStatic("TOUCHPAD_CLICK");
  c.listedStatic("L2");
  c.listedStatic("R2");
  c.listedStatic("DPAD_UP");
  c.listedStatic("DPAD_DOWN");
  c.listedStatic("DPAD_LEFT");
  c.listedStatic("DPAD_RIGHT");
}

}  // namespace vexel::input::gamepad::id
