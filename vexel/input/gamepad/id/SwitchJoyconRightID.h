#pragma once
// Raw codes of a single right Joy-Con held sideways; its one stick is the left stick.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel::input::gamepad::id {

class SwitchJoyconRightID : public rt::Object {
  RT_CLASS(SwitchJoyconRightID, rt::Object, "vexel.input.gamepad.id.SwitchJoyconRightID")
 public:
  static constexpr int32_t ZR = 5;
  static constexpr int32_t A = 6;
  static constexpr int32_t X = 7;
  static constexpr int32_t B = 8;
  static constexpr int32_t Y = 9;
  static constexpr int32_t R = 10;
  static constexpr int32_t HOME = 11;
  static constexpr int32_t PLUS = 12;
  static constexpr int32_t LEFT_STICK_CLICK = 13;
  static constexpr int32_t SL = 15;
  static constexpr int32_t SR = 16;
  static rt::Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
};

}  // namespace vexel::input::gamepad::id
