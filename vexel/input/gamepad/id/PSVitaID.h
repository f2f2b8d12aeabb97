/*
 * Names the PS Vita's raw codes as compile-time numbers and declares its two sticks as shared
 * objects.
 */
#pragma once
// Raw codes of the PS Vita's controls: no analog triggers, stick clicks or guide button.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel::input::gamepad::id {

class PSVitaID : public rt::Object {
  RT_CLASS(PSVitaID, rt::Object, "vexel.input.gamepad.id.PSVitaID")
 public:
  static constexpr int32_t X = 6;
  static constexpr int32_t CIRCLE = 7;
  static constexpr int32_t SQUARE = 8;
  static constexpr int32_t TRIANGLE = 9;
  static constexpr int32_t SELECT = 10;
  // 11 is left out between SELECT and START, and 13 and 14 after it. The numbers are not
  // consecutive, so a loop from 6 to 20 also meets codes without a control.
  static constexpr int32_t START = 12;
  static constexpr int32_t L = 15;
  static constexpr int32_t R = 16;
  static constexpr int32_t DPAD_UP = 17;
  static constexpr int32_t DPAD_DOWN = 18;
  static constexpr int32_t DPAD_LEFT = 19;
  static constexpr int32_t DPAD_RIGHT = 20;
  static rt::Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
  static rt::Ref<VxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace vexel::input::gamepad::id
