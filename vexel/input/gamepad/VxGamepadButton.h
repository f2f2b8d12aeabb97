#pragma once
// One control of a gamepad (or one digital direction of a stick) as an input state,
// with the control's value of the last update.
#include "vexel/input/VxInput.h"

namespace vexel::input::gamepad {

class VxGamepadButton : public VxInput {
  RT_CLASS(VxGamepadButton, VxInput, "vexel.input.gamepad.VxGamepadButton")
 public:
  double value = 0;

  void construct(int32_t rawID);
};

}  // namespace vexel::input::gamepad
