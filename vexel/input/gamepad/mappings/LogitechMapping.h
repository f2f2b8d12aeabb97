#pragma once
// The mapping of Logitech controllers, labelled by their button numbers.
#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel::input::gamepad::mappings {

class LogitechMapping : public VxGamepadMapping {
  RT_CLASS(LogitechMapping, VxGamepadMapping, "vexel.input.gamepad.mappings.LogitechMapping")
 public:
  void initValues() override;
  int32_t getID(int32_t rawID) const override;
  int32_t getRawID(int32_t id) const override;
  rt::String getInputLabel(int32_t id) const override;

  // The model's inputs, as data.
  static const VxGamepadTable& table();
};

}  // namespace vexel::input::gamepad::mappings
