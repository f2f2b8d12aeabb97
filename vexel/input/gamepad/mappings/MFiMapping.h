#pragma once
// The mapping of MFi controllers; the triggers are read by id but not reported back.
#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel::input::gamepad::mappings {

class MFiMapping : public VxGamepadMapping {
  RT_CLASS(MFiMapping, VxGamepadMapping, "vexel.input.gamepad.mappings.MFiMapping")
 public:
  void initValues() override;
  int32_t getID(int32_t rawID) const override;
  int32_t getRawID(int32_t id) const override;

  // The model's inputs, as data.
  static const VxGamepadTable& table();
};

}  // namespace vexel::input::gamepad::mappings
