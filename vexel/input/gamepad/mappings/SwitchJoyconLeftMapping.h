#pragma once
// The mapping of A single left Joy-Con as a small controller of its own.
#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel::input::gamepad::mappings {

class SwitchJoyconLeftMapping : public VxGamepadMapping {
  RT_CLASS(SwitchJoyconLeftMapping, VxGamepadMapping, "vexel.input.gamepad.mappings.SwitchJoyconLeftMapping")
 public:
  void initValues() override;
  int32_t getID(int32_t rawID) const override;
  int32_t getRawID(int32_t id) const override;
  rt::String getInputLabel(int32_t id) const override;

  // The model's inputs, as data.
  static const VxGamepadTable& table();
};

}  // namespace vexel::input::gamepad::mappings
