#pragma once
// The mapping of XInput controllers, and every controller no other model claims.
#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

namespace vexel::input::gamepad::mappings {

class XInputMapping : public VxGamepadMapping {
  RT_CLASS(XInputMapping, VxGamepadMapping, "vexel.input.gamepad.mappings.XInputMapping")
 public:
  void initValues() override;
  int32_t getID(int32_t rawID) const override;
  int32_t getRawID(int32_t id) const override;

  // The model's inputs, as data.
  static const VxGamepadTable& table();
};

}  // namespace vexel::input::gamepad::mappings
