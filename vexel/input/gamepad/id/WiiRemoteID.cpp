/*
 * Builds the remote's D-pad and the two analog sticks as stick objects and registers the class for
 * reflection. The D-pad and the left stick read the same pair of axes and differ in their
 * direction codes and mode. These statics are made during program start-up, so static initialisers
 * in other source files must not count on them.
 */
#include "vexel/input/gamepad/id/WiiRemoteID.h"

namespace vexel::input::gamepad::id {

// Axes 0 and 1 again serve LEFT_ANALOG_STICK, but the directions here are REMOTE_DPAD_UP to
// REMOTE_DPAD_RIGHT, 22 to 25, and must be kept equal to those constants. It alone sets a mode;
// the two sticks below keep the default of Settings.
rt::Ref<VxGamepadAnalogStick> WiiRemoteID::REMOTE_DPAD =
    rt::make<VxGamepadAnalogStick>(0, 1, VxGamepadAnalogStick::Settings{.up = 22, .down = 23, .left = 24, .right = 25, .mode = VxAnalogToDigitalMode::ONLY_DIGITAL});
// Starts at 28 rather than 26, because 26 and 27 are REMOTE_DPAD_X and REMOTE_DPAD_Y.
rt::Ref<VxGamepadAnalogStick> WiiRemoteID::LEFT_ANALOG_STICK =
    rt::make<VxGamepadAnalogStick>(0, 1, VxGamepadAnalogStick::Settings{.up = 28, .down = 29, .left = 30, .right = 31});
// Axes 2 and 3 are also the numbers of the tilt constants, so what they report depends on the
// attachment.
rt::Ref<VxGamepadAnalogStick> WiiRemoteID::RIGHT_ANALOG_STICK =
    rt::make<VxGamepadAnalogStick>(2, 3, VxGamepadAnalogStick::Settings{.up = 32, .down = 33, .left = 34, .right = 35});

RT_REGISTER(WiiRemoteID)
void WiiRemoteID::bind(rt::ClassBuilder<WiiRemoteID>& c) {
  // The raw codes are listed by name but not readable there; the sticks are.
  c.listedStatic("REMOTE_ONE");
  c.listedStatic("REMOTE_TWO");
  c.listedStatic("REMOTE_A");
  c.listedStatic("REMOTE_B");
  c.listedStatic("REMOTE_PLUS");
  c.listedStatic("REMOTE_MINUS");
  c.listedStatic("REMOTE_HOME");
  c.listedStatic("NUNCHUK_A");
  c.listedStatic("NUNCHUK_B");
  c.listedStatic("NUNCHUK_C");
  c.listedStatic("NUNCHUK_Z");
  c.listedStatic("NUNCHUK_ONE");
  c.listedStatic("NUNCHUK_TWO");
  c.listedStatic("NUNCHUK_PLUS");
  c.listedStatic("NUNCHUK_MINUS");
  c.listedStatic("NUNCHUK_HOME");
  c.listedStatic("NUNCHUK_DPAD_UP");
  c.listedStatic("NUNCHUK_DPAD_DOWN");
  c.listedStatic("NUNCHUK_DPAD_LEFT");
  c.listedStatic("NUNCHUK_DPAD_RIGHT");
  c.listedStatic("CLASSIC_A");
  c.listedStatic("CLASSIC_B");
  c.listedStatic("CLASSIC_Y");
  c.listedStatic("CLASSIC_X");
  c.listedStatic("CLASSIC_L");
  c.listedStatic("CLASSIC_R");
  c.listedStatic("CLASSIC_ZL");
  c.listedStatic("CLASSIC_ZR");
  c.listedStatic("CLASSIC_START");
  c.listedStatic("CLASSIC_SELECT");
  c.listedStatic("CLASSIC_HOME");
  c.listedStatic("CLASSIC_ONE");
  c.listedStatic("CLASSIC_TWO");
  c.listedStatic("CLASSIC_DPAD_UP");
  c.listedStatic("CLASSIC_DPAD_DOWN");
  c.listedStatic("CLASSIC_DPAD_LEFT");
  c.listedStatic("CLASSIC_DPAD_RIGHT");
  c.listedStatic("REMOTE_TILT_PITCH");
  c.listedStatic("REMOTE_TILT_ROLL");
  c.listedStatic("NUNCHUK_TILT_PITCH");
  c.listedStatic("NUNCHUK_TILT_ROLL");
  c.listedStatic("REMOTE_NULL_AXIS");
  c.listedStatic("NUNCHUK_NULL_AXIS");
  // Bound as a field like the sticks, since it is an object too; its four direction codes are only
  // listed, further down.
  c.staticField("REMOTE_DPAD", &WiiRemoteID::REMOTE_DPAD);
  c.staticField("LEFT_ANALOG_STICK", &WiiRemoteID::LEFT_ANALOG_STICK);
  c.staticField("RIGHT_ANALOG_STICK", &WiiRemoteID::RIGHT_ANALOG_STICK);
  c.listedStatic("LEFT_TRIGGER_FAKE");
  c.listedStatic("RIGHT_TRIGGER_FAKE");
  c.listedStatic("REMOTE_DPAD_UP");
  c.listedStatic("REMOTE_DPAD_DOWN");
  c.listedStatic("REMOTE_DPAD_LEFT");
  c.listedStatic("REMOTE_DPAD_RIGHT");
  c.listedStatic("REMOTE_DPAD_X");
  c.listedStatic("REMOTE_DPAD_Y");
}

}  // namespace vexel::input::gamepad::id
