/*
 * Names the raw control codes of one controller family as compile-time constants and declares its
 * two sticks as shared static objects.
 */
#pragma once
// Raw codes of Logitech controllers, whose buttons are numbered one to ten.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel::input::gamepad::id {

class LogitechID : public rt::Object {
  RT_CLASS(LogitechID, rt::Object, "vexel.input.gamepad.id.LogitechID")
 public:
  // The names count from one but the codes from zero, so TEN is 9.
  static constexpr int32_t ONE = 0;
  static constexpr int32_t TWO = 1;
  static constexpr int32_t THREE = 2;
  static constexpr int32_t FOUR = 3;
  static constexpr int32_t FIVE = 4;
  static constexpr int32_t SIX = 5;
  static constexpr int32_t SEVEN = 6;
  static constexpr int32_t EIGHT = 7;
  static constexpr int32_t NINE = 8;
  static constexpr int32_t TEN = 9;
  static constexpr int32_t LEFT_STICK_CLICK = 10;
  static constexpr int32_t RIGHT_STICK_CLICK = 11;
  // Codes 12 to 15 have no name in this class.
  static constexpr int32_t DPAD_UP = 16;
  static constexpr int32_t DPAD_DOWN = 17;
  static constexpr int32_t DPAD_LEFT = 18;
  static constexpr int32_t DPAD_RIGHT = 19;
  // Negative, so it cannot coincide with a control code above.
  static constexpr int32_t LOGITECH = -5;
  // One object serves all users, so a changed threshold or mode reaches everyone who reads this
  // stick.
  static rt::Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
  static rt::Ref<VxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace vexel::input::gamepad::id
