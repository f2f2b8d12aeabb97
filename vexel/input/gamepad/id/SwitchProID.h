/*
 * Names a Switch Pro controller's raw codes as compile-time numbers and declares its two sticks as
 * shared objects.
 */
#pragma once
// Raw codes of Switch Pro controllers, named after the controller's own buttons.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel::input::gamepad::id {

class SwitchProID : public rt::Object {
  RT_CLASS(SwitchProID, rt::Object, "vexel.input.gamepad.id.SwitchProID")
 public:
  static constexpr int32_t ZL = 4;
  static constexpr int32_t ZR = 5;
  // The letters do not match XInputID number for number: 6 is B here and A there, and 8 is Y here
  // and X there. Compare codes with the class of the controller they came from.
  static constexpr int32_t B = 6;
  static constexpr int32_t A = 7;
  static constexpr int32_t Y = 8;
  static constexpr int32_t X = 9;
  static constexpr int32_t MINUS = 10;
  static constexpr int32_t HOME = 11;
  static constexpr int32_t PLUS = 12;
  static constexpr int32_t LEFT_STICK_CLICK = 13;
  static constexpr int32_t RIGHT_STICK_CLICK = 14;
  static constexpr int32_t L = 15;
  static constexpr int32_t R = 16;
  static constexpr int32_t DPAD_UP = 17;
  static constexpr int32_t DPAD_DOWN = 18;
  static constexpr int32_t DPAD_LEFT = 19;
  static constexpr int32_t DPAD_RIGHT = 20;
  // The highest button code; the stick directions begin right above it.
  static constexpr int32_t CAPTURE = 21;
  static rt::Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
  static rt::Ref<VxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace vexel::input::gamepad::id
