#pragma once
// The mapping of PS4 controllers; the analog triggers are read by id but not reported back.
#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel::input::gamepad::mappings {

class PS4Mapping : public VxGamepadMapping {
  RT_CLASS(PS4Mapping, VxGamepadMapping, "vexel.input.gamepad.mappings.PS4Mapping")
 public:
  void initValues() override;
  int32_t getID(int32_t rawID) const override;
  int32_t getRawID(int32_t id) const override;
  rt::String getInputLabel(int32_t id) const override;

  // The model's inputs, as data.
  static const VxGamepadTable& table();
};

}  // namespace vexel::input::gamepad::mappings
