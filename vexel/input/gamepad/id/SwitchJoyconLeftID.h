#pragma once
// Raw codes of a single left Joy-Con held sideways: its arrows are the face buttons.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel::input::gamepad::id {

class SwitchJoyconLeftID : public rt::Object {
  RT_CLASS(SwitchJoyconLeftID, rt::Object, "vexel.input.gamepad.id.SwitchJoyconLeftID")
 public:
  static constexpr int32_t ZL = 4;
  static constexpr int32_t DOWN = 6;
  static constexpr int32_t RIGHT = 7;
  static constexpr int32_t LEFT = 8;
  static constexpr int32_t UP = 9;
  static constexpr int32_t L = 10;
  static constexpr int32_t MINUS = 12;
  static constexpr int32_t LEFT_STICK_CLICK = 13;
  static constexpr int32_t SL = 15;
  static constexpr int32_t SR = 16;
  static constexpr int32_t CAPTURE = 21;
  static rt::Ref<VxGamepadAnalogStick> LEFT_ANALOG_STICK;
};

}  // namespace vexel::input::gamepad::id
