#pragma once
// Raw codes of OUYA controllers; the home button has a code of its own far above the rest.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel::input::gamepad::id {

class OUYAID : public rt::Object {
  RT_CLASS(OUYAID, rt::Object, "vexel.input.gamepad.id.OUYAID")
 public:
  static constexpr int32_t O = 6;
  static constexpr int32_t U = 8;
  static constexpr int32_t Y = 9;
  static constexpr int32_t A = 7;
  static constexpr int32_t LB = 15;
  static constexpr int32_t RB = 16;
  static constexpr int32_t LEFT_STICK_CLICK = 13;
  static constexpr int32_t RIGHT_STICK_CLICK = 14;
  static constexpr int32_t HOME = 16777234;
  static constexpr int32_t LEFT_TRIGGER = 4;
  static constexpr int32_t RIGHT_TRIGGER = 5;
  static constexpr int32_t DPAD_LEFT = 19;
  static constexpr int32_t DPAD_RIGHT = 20;
  static constexpr int32_t DPAD_DOWN = 18;
  static constexpr int32_t DPAD_UP = 17;
  static rt::Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
  static rt::Ref<VxGamepadAnalogStick> RIGHT_ANALOG_STICK;
};

}  // namespace vexel::input::gamepad::id
