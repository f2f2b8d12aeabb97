/*
 * Builds the two PS Vita sticks and registers the class for reflection.
 */
#include "vexel/input/gamepad/id/PSVitaID.h"

namespace vexel::input::gamepad::id {

// Directions start at 21, right after DPAD_RIGHT at 20 and one lower than in PS4ID, so direction
// codes cannot be carried over between the two classes.
rt::Ref<VxGamepadAnalogStick> PSVitaID::LEFT_ANALOG_STICK =
    rt::make<VxGamepadAnalogStick>(0, 1, VxGamepadAnalogStick::Settings{.up = 21, .down = 22, .left = 23, .right = 24});
// 25 to 28 follow the left stick's 21 to 24 without a gap or an overlap.
rt::Ref<VxGamepadAnalogStick> PSVitaID::RIGHT_ANALOG_STICK =
    rt::make<VxGamepadAnalogStick>(2, 3, VxGamepadAnalogStick::Settings{.up = 25, .down = 26, .left = 27, .right = 28});

RT_REGISTER(PSVitaID)
void PSVitaID::bind(rt::ClassBuilder<PSVitaID>& c) {
  // The raw codes are listed by name but not readable there; the sticks are.
  c.listedStatic("X");
  c.listedStatic("CIRCLE");
  c.listedStatic("SQUARE");
  c.listedStatic("TRIANGLE");
  c.listedStatic("SELECT");
  c.listedStatic("START");
  c.listedStatic("L");
  c.listedStatic("R");
  c.listedStatic("DPAD_UP");
  c.listedStatic("DPAD_DOWN");
  c.listedStatic("DPAD_LEFT");
  c.listedStatic("DPAD_RIGHT");
  c.staticField("LEFT_ANALOG_STICK", &PSVitaID::LEFT_ANALOG_STICK);
  c.staticField("RIGHT_ANALOG_STICK", &PSVitaID::RIGHT_ANALOG_STICK);
}

}  // namespace vexel::input::gamepad::id
