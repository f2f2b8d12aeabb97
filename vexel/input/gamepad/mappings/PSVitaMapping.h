#pragma once
// The mapping of The PS Vita's own controls; both sticks report their vertical axis inverted.
#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel::input::gamepad::mappings {

class PSVitaMapping : public VxGamepadMapping {
  RT_CLASS(PSVitaMapping, VxGamepadMapping, "vexel.input.gamepad.mappings.PSVitaMapping")
 public:
  void initValues() override;
  int32_t getID(int32_t rawID) const override;
  int32_t getRawID(int32_t id) const override;
  bool isAxisFlipped(int32_t axisID) const override;
  rt::String getInputLabel(int32_t id) const override;

  // The model's inputs, as data.
  static const VxGamepadTable& table();
};

}  // namespace vexel::input::gamepad::mappings
