/*
 * Names the raw codes of an XInput controller as compile-time numbers and declares its two sticks
 * as shared objects.
 */
#pragma once
// Raw codes of XInput controllers: axes 0 to 5, buttons 6 to 20; no guide button.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel::input::gamepad::id {

class XInputID : public rt::Object {
  RT_CLASS(XInputID, rt::Object, "vexel.input.gamepad.id.XInputID")
 public:
  static constexpr int32_t A = 6;
  static constexpr int32_t B = 7;
  static constexpr int32_t X = 8;
  static constexpr int32_t Y = 9;
  static constexpr int32_t BACK = 10;
  // -1 equals no other code here. 11, which is HOME in SwitchProID, stays free between BACK and
  // START, so the later buttons keep the same numbers as in that class.
  static constexpr int32_t GUIDE = -1;
  static constexpr int32_t START = 12;
  static constexpr int32_t LEFT_STICK_CLICK = 13;
  static constexpr int32_t RIGHT_STICK_CLICK = 14;
  static constexpr int32_t LB = 15;
  static constexpr int32_t RB = 16;
  static constexpr int32_t DPAD_UP = 17;
  static constexpr int32_t DPAD_DOWN = 18;
  static constexpr int32_t DPAD_LEFT = 19;
  static constexpr int32_t DPAD_RIGHT = 20;
  static rt::Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
  static rt::Ref<VxGamepadAnalogStick> RIGHT_ANALOG_STICK;
  // Numbered with the axes, below the first button code, 6, though declared last.
  static constexpr int32_t LEFT_TRIGGER = 4;
  static constexpr int32_t RIGHT_TRIGGER = 5;
};

}  // namespace vexel::input::gamepad::id
