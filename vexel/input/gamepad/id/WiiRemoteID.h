/*
 * Names the raw codes of the remote and its attachments as compile-time numbers, grouped by
 * prefix, and declares the D-pad and two sticks as shared objects. Pick the group by attachment
 * before comparing a code: 13 is REMOTE_PLUS, NUNCHUK_ONE or CLASSIC_L.
 */
#pragma once
// Raw codes of a Wii remote alone, with a nunchuk and with a classic controller: one number
// means another control with each attachment.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel::input::gamepad::id {

class WiiRemoteID : public rt::Object {
  RT_CLASS(WiiRemoteID, rt::Object, "vexel.input.gamepad.id.WiiRemoteID")
 public:
  static constexpr int32_t REMOTE_ONE = 9;
  static constexpr int32_t REMOTE_TWO = 10;
  static constexpr int32_t REMOTE_A = 11;
  static constexpr int32_t REMOTE_B = 12;
  static constexpr int32_t REMOTE_PLUS = 13;
  static constexpr int32_t REMOTE_MINUS = 14;
  // Home moves with the attachment: 15 here, 17 with the nunchuk and 19 with the classic
  // controller. 15 is then NUNCHUK_PLUS or CLASSIC_ZL.
  static constexpr int32_t REMOTE_HOME = 15;
  static constexpr int32_t NUNCHUK_A = 9;
  static constexpr int32_t NUNCHUK_B = 10;
  static constexpr int32_t NUNCHUK_C = 11;
  static constexpr int32_t NUNCHUK_Z = 12;
  static constexpr int32_t NUNCHUK_ONE = 13;
  static constexpr int32_t NUNCHUK_TWO = 14;
  static constexpr int32_t NUNCHUK_PLUS = 15;
  static constexpr int32_t NUNCHUK_MINUS = 16;
  static constexpr int32_t NUNCHUK_HOME = 17;
  // The nunchuk and classic groups agree on the D-pad, 5 to 8; the remote alone uses 22 to 25
  // instead.
  static constexpr int32_t NUNCHUK_DPAD_UP = 5;
  static constexpr int32_t NUNCHUK_DPAD_DOWN = 6;
  static constexpr int32_t NUNCHUK_DPAD_LEFT = 7;
  static constexpr int32_t NUNCHUK_DPAD_RIGHT = 8;
  static constexpr int32_t CLASSIC_A = 9;
  static constexpr int32_t CLASSIC_B = 10;
  static constexpr int32_t CLASSIC_Y = 11;
  static constexpr int32_t CLASSIC_X = 12;
  static constexpr int32_t CLASSIC_L = 13;
  static constexpr int32_t CLASSIC_R = 14;
  static constexpr int32_t CLASSIC_ZL = 15;
  static constexpr int32_t CLASSIC_ZR = 16;
  static constexpr int32_t CLASSIC_START = 17;
  static constexpr int32_t CLASSIC_SELECT = 18;
  static constexpr int32_t CLASSIC_HOME = 19;
  static constexpr int32_t CLASSIC_ONE = 20;
  static constexpr int32_t CLASSIC_TWO = 21;
  static constexpr int32_t CLASSIC_DPAD_UP = 5;
  static constexpr int32_t CLASSIC_DPAD_DOWN = 6;
  static constexpr int32_t CLASSIC_DPAD_LEFT = 7;
  static constexpr int32_t CLASSIC_DPAD_RIGHT = 8;
  static constexpr int32_t REMOTE_TILT_PITCH = 2;
  static constexpr int32_t REMOTE_TILT_ROLL = 3;
  // Pitch and roll trade places against the remote alone: pitch is axis 2 there and 3 here, so the
  // two pairs are not interchangeable.
  static constexpr int32_t NUNCHUK_TILT_PITCH = 3;
  static constexpr int32_t NUNCHUK_TILT_ROLL = 2;
  static constexpr int32_t REMOTE_NULL_AXIS = 4;
  static constexpr int32_t NUNCHUK_NULL_AXIS = 4;
  static rt::Ref<VxGamepadAnalogStick> REMOTE_DPAD;
  static rt::Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
  static rt::Ref<VxGamepadAnalogStick> RIGHT_ANALOG_STICK;
  // 4 is also the number of both NULL_AXIS constants, and 5 that of the nunchuk and classic D-pad
  // up, so these names cannot share a switch with them.
  static constexpr int32_t LEFT_TRIGGER_FAKE = 4;
  static constexpr int32_t RIGHT_TRIGGER_FAKE = 5;
  // These four must match the directions REMOTE_DPAD is built with.
  static constexpr int32_t REMOTE_DPAD_UP = 22;
  static constexpr int32_t REMOTE_DPAD_DOWN = 23;
  static constexpr int32_t REMOTE_DPAD_LEFT = 24;
  static constexpr int32_t REMOTE_DPAD_RIGHT = 25;
  // 26 and 27 sit between the D-pad's directions and those of the left stick, which start at 28.
  static constexpr int32_t REMOTE_DPAD_X = 26;
  static constexpr int32_t REMOTE_DPAD_Y = 27;
};

}  // namespace vexel::input::gamepad::id
