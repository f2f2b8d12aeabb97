#pragma once
// The mapping of OUYA controllers; no back or start button.
#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel::input::gamepad::mappings {

class OUYAMapping : public VxGamepadMapping {
  RT_CLASS(OUYAMapping, VxGamepadMapping, "vexel.input.gamepad.mappings.OUYAMapping")
 public:
  void initValues() override;
  int32_t getID(int32_t rawID) const override;
  int32_t getRawID(int32_t id) const override;
  rt::String getInputLabel(int32_t id) const override;

  // The model's inputs, as data.
  static const VxGamepadTable& table();
};

}  // namespace vexel::input::gamepad::mappings
