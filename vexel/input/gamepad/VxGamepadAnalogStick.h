#pragma once
// One analog stick of a controller model: its two axes, the raw codes of its four
// digital directions (-1 for none), and from which magnitude it counts as pushed.
#include <cstdint>
#include <optional>

#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "vexel/input/gamepad/VxGamepadEnums.h"

namespace vexel::input::gamepad {

class VxGamepadAnalogStick : public rt::Object {
  RT_CLASS(VxGamepadAnalogStick, rt::Object, "vexel.input.gamepad.VxGamepadAnalogStick")
 public:
  // What a model's raw-code class gives its sticks; a missing entry keeps the default.
  struct Settings {
    std::optional<int32_t> up = {}, down = {}, left = {}, right = {};
    std::optional<double> threshold = {};
    std::optional<VxAnalogToDigitalMode> mode = {};
  };

  int32_t x = 0;
  int32_t y = 0;
  int32_t rawUp = -1;
  int32_t rawDown = -1;
  int32_t rawLeft = -1;
  int32_t rawRight = -1;
  double digitalThreshold = 0.5;
  // Null (written by name) acts as ONLY_ANALOG.
  std::optional<VxAnalogToDigitalMode> mode = VxAnalogToDigitalMode::BOTH;

  void construct(int32_t x, int32_t y, const Settings& settings);
  // By name: a record with the optional fields up, down, left, right, threshold, mode.
  void construct(int32_t x, int32_t y, const rt::Ref<rt::Record>& settings = nullptr);

  rt::String toString() const override;
};

}  // namespace vexel::input::gamepad
