/*
 * Names the Mayflash adapter's button and axis codes as compile-time numbers, split by prefix into
 * the remote alone, the nunchuk and the classic controller. The groups overlap, so a raw code can
 * be read only together with the attachment: 12 is REMOTE_MINUS and NUNCHUK_MINUS, but CLASSIC_L.
 * The three sticks are static objects shared by all users, not numbers.
 */
#pragma once
// Raw codes of a Wii remote on the Mayflash adapter, which numbers most buttons the same
// way with every attachment.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel::input::gamepad::id {

class MayflashWiiRemoteID : public rt::Object {
  RT_CLASS(MayflashWiiRemoteID, rt::Object, "vexel.input.gamepad.id.MayflashWiiRemoteID")
 public:
  static constexpr int32_t REMOTE_ONE = 8;
  static constexpr int32_t REMOTE_TWO = 9;
  static constexpr int32_t REMOTE_A = 10;
  static constexpr int32_t REMOTE_B = 11;
  static constexpr int32_t REMOTE_MINUS = 12;
  static constexpr int32_t REMOTE_PLUS = 13;
  static constexpr int32_t REMOTE_HOME = 19;
  // 14 and 15 return as CLASSIC_ZL and CLASSIC_ZR; no REMOTE_ constant uses them.
  static constexpr int32_t NUNCHUK_Z = 14;
  static constexpr int32_t NUNCHUK_C = 15;
  static constexpr int32_t NUNCHUK_DPAD_UP = 4;
  static constexpr int32_t NUNCHUK_DPAD_DOWN = 5;
  static constexpr int32_t NUNCHUK_DPAD_LEFT = 6;
  static constexpr int32_t NUNCHUK_DPAD_RIGHT = 7;
  static constexpr int32_t NUNCHUK_MINUS = 12;
  static constexpr int32_t NUNCHUK_PLUS = 13;
  static constexpr int32_t NUNCHUK_HOME = 19;
  static constexpr int32_t NUNCHUK_A = 10;
  static constexpr int32_t NUNCHUK_B = 11;
  static constexpr int32_t NUNCHUK_ONE = 8;
  static constexpr int32_t NUNCHUK_TWO = 9;
  static constexpr int32_t CLASSIC_Y = 8;
  static constexpr int32_t CLASSIC_X = 9;
  static constexpr int32_t CLASSIC_B = 10;
  static constexpr int32_t CLASSIC_A = 11;
  static constexpr int32_t CLASSIC_L = 12;
  static constexpr int32_t CLASSIC_R = 13;
  static constexpr int32_t CLASSIC_ZL = 14;
  static constexpr int32_t CLASSIC_ZR = 15;
  static constexpr int32_t CLASSIC_SELECT = 16;
  static constexpr int32_t CLASSIC_START = 17;
  static constexpr int32_t CLASSIC_HOME = 19;
  // -1 equals none of the other codes here, which start at 2. WiiRemoteID gives the same two names
  // real codes, 20 and 21.
  static constexpr int32_t CLASSIC_ONE = -1;
  static constexpr int32_t CLASSIC_TWO = -1;
  static constexpr int32_t CLASSIC_DPAD_UP = 4;
  static constexpr int32_t CLASSIC_DPAD_DOWN = 5;
  static constexpr int32_t CLASSIC_DPAD_LEFT = 6;
  static constexpr int32_t CLASSIC_DPAD_RIGHT = 7;
  static constexpr int32_t NUNCHUK_POINTER_X = 2;
  static constexpr int32_t NUNCHUK_POINTER_Y = 3;
  static rt::Ref<VxGamepadAnalogStick> REMOTE_DPAD;
  static rt::Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
  // Directions 30 to 33: codes of its own, after the left stick's, that no control uses.
  static rt::Ref<VxGamepadAnalogStick> RIGHT_ANALOG_STICK;
  // 4 and 5 are also the up and down codes of the nunchuk and classic D-pads, so these cannot be
  // cases of one switch with them.
  static constexpr int32_t LEFT_TRIGGER_FAKE = 4;
  static constexpr int32_t RIGHT_TRIGGER_FAKE = 5;
  // 22 to 25 lie above the highest button code, 19, so a direction of the remote's own D-pad
  // cannot be mistaken for a button.
  static constexpr int32_t REMOTE_DPAD_UP = 22;
  static constexpr int32_t REMOTE_DPAD_DOWN = 23;
  static constexpr int32_t REMOTE_DPAD_LEFT = 24;
  static constexpr int32_t REMOTE_DPAD_RIGHT = 25;
};

}  // namespace vexel::input::gamepad::id
