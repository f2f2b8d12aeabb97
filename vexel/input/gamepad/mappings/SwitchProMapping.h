#pragma once
// The mapping of Switch Pro controllers and joined Joy-Con pairs; face labels cross over (A is "b").
#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel::input::gamepad::mappings {

class SwitchProMapping : public VxGamepadMapping {
  RT_CLASS(SwitchProMapping, VxGamepadMapping, "vexel.input.gamepad.mappings.SwitchProMapping")
 public:
  void initValues() override;
  int32_t getID(int32_t rawID) const override;
  int32_t getRawID(int32_t id) const override;
  rt::String getInputLabel(int32_t id) const override;

  // The model's inputs, as data.
  static const VxGamepadTable& table();
};

}  // namespace vexel::input::gamepad::mappings
