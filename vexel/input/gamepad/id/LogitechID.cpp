/*
 * Creates the two Logitech stick descriptions during static initialisation and registers the class
 * by name. Other static initialisers should not rely on the sticks existing yet.
 */
#include "vexel/input/gamepad/id/LogitechID.h"

namespace vexel::input::gamepad::id {

// Axes 0 and 1, with raw codes 24 to 27 for the digital directions. Threshold and mode are not
// given, so they stay 0.5 and BOTH.
rt::Ref<VxGamepadAnalogStick> LogitechID::LEFT_ANALOG_STICK =
    rt::make<VxGamepadAnalogStick>(0, 1, VxGamepadAnalogStick::Settings{.up = 24, .down = 25, .left = 26, .right = 27});
// Codes 28 to 31 follow on from the left stick's, so a raw code identifies both stick and
// direction.
rt::Ref<VxGamepadAnalogStick> LogitechID::RIGHT_ANALOG_STICK =
    rt::make<VxGamepadAnalogStick>(2, 3, VxGamepadAnalogStick::Settings{.up = 28, .down = 29, .left = 30, .right = 31});

RT_REGISTER(LogitechID)
void LogitechID::bind(rt::ClassBuilder<LogitechID>& c) {
  // The raw codes are listed by name but not readable there; the sticks are.
  c.listedStatic("ONE");
  c.listedStatic("TWO");
  c.listedStatic("THREE");
  c.listedStatic("FOUR");
  c.listedStatic("FIVE");
  c.listedStatic("SIX");
  c.listedStatic("SEVEN");
  c.listedStatic("EIGHT");
  c.listedStatic("NINE");
  c.listedStatic("TEN");
  c.listedStatic("LEFT_STICK_CLICK");
  c.listedStatic("RIGHT_STICK_CLICK");
  c.listedStatic("DPAD_UP");
  c.listedStatic("DPAD_DOWN");
  c.listedStatic("DPAD_LEFT");
  c.listedStatic("DPAD_RIGHT");
  c.listedStatic("LOGITECH");
  c.staticField("LEFT_ANALOG_STICK", &LogitechID::LEFT_ANALOG_STICK);
  c.staticField("RIGHT_ANALOG_STICK", &LogitechID::RIGHT_ANALOG_STICK);
}

}  // namespace vexel::input::gamepad::id
