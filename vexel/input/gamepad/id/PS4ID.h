/*
 * Names the raw codes of a PS4 controller as compile-time numbers and declares its two sticks as
 * shared objects. Axes and buttons share one number space, so a new code must avoid both.
 */
#pragma once
// Raw codes of PS4 controllers: L2 and R2 are the analog axes 4 and 5.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel::input::gamepad::id {

class PS4ID : public rt::Object {
  RT_CLASS(PS4ID, rt::Object, "vexel.input.gamepad.id.PS4ID")
 public:
  static constexpr int32_t X = 6;
  static constexpr int32_t CIRCLE = 7;
  static constexpr int32_t SQUARE = 8;
  static constexpr int32_t TRIANGLE = 9;
  static constexpr int32_t PS = 11;
  static constexpr int32_t OPTIONS = 12;
  static constexpr int32_t LEFT_STICK_CLICK = 13;
  static constexpr int32_t RIGHT_STICK_CLICK = 14;
  static constexpr int32_t L1 = 15;
  static constexpr int32_t R1 = 16;
  static constexpr int32_t SHARE = 10;
  static rt::Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
  static rt::Ref<VxGamepadAnalogStick> RIGHT_ANALOG_STICK;
  // Stands apart from the other buttons, which end at 20, because the sticks' directions take 22
  // to 29.
  static constexpr int32_t TOUCHPAD_CLICK = 30;
  // Below the first button code, 6, and after the sticks' axes 0 to 3.
  static constexpr int32_t L2 = 4;
  static constexpr int32_t R2 = 5;
  static constexpr int32_t DPAD_UP = 17;
  static constexpr int32_t DPAD_DOWN = 18;
  static constexpr int32_t DPAD_LEFT = 19;
  static constexpr int32_t DPAD_RIGHT = 20;
};

}  // namespace vexel::input::gamepad::id
