/*
 * Translates between the raw codes of one left Joy-Con and the shared input ids by handing a fixed
 * table to the base class helpers. getID and getRawID read the same rows, so editing a row changes
 * both directions together. The stick's direction ids have no rows and are answered from the stick
 * itself.
 */
#include "vexel/input/gamepad/mappings/SwitchJoyconLeftMapping.h"

#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/id/SwitchJoyconLeftID.h"

namespace vexel::input::gamepad::mappings {

using ID = VxGamepadInputID;
using Raw = id::SwitchJoyconLeftID;

RT_REGISTER(SwitchJoyconLeftMapping)
void SwitchJoyconLeftMapping::bind(rt::ClassBuilder<SwitchJoyconLeftMapping>& c) {
  c.constructor<std::optional<VxGamepadAttachment>>({{"attachment", rt::Value()}});
}

const VxGamepadTable& SwitchJoyconLeftMapping::table() {
  // The direction buttons take the face ids: getRawID(A) gives Raw::DOWN and getID(Raw::DOWN)
  // gives A. The DPAD ids have no row, so they yield -1.
  static constexpr VxGamepadRow rows[] = {
      {ID::A, Raw::DOWN},
      {ID::B, Raw::RIGHT},
      {ID::X, Raw::LEFT},
      {ID::Y, Raw::UP},
      {ID::LEFT_SHOULDER, Raw::SL},
      {ID::RIGHT_SHOULDER, Raw::SR},
      {ID::START, Raw::MINUS},
      {ID::LEFT_STICK_CLICK, Raw::LEFT_STICK_CLICK},
      {ID::LEFT_TRIGGER, Raw::ZL},
      {ID::EXTRA_0, Raw::L},
  };
  // LEFT_STICK_CLICK has a row but no entry here, so its label falls back to the base's
  // "ls-click".
  static constexpr VxGamepadLabel labels[] = {
      {ID::A, "down"},
      {ID::B, "right"},
      {ID::X, "left"},
      {ID::Y, "up"},
      {ID::LEFT_SHOULDER, "sl"},
      {ID::RIGHT_SHOULDER, "sr"},
      {ID::START, "minus"},
      {ID::LEFT_TRIGGER, "zl"},
      {ID::EXTRA_0, "l"},
  };
  static const VxGamepadTable t{rows, labels};
  return t;
}

void SwitchJoyconLeftMapping::initValues() {
  leftStick = Raw::LEFT_ANALOG_STICK;
  supportsMotion = true;
}

int32_t SwitchJoyconLeftMapping::getID(int32_t rawID) const { return idFrom(table(), rawID, leftStick, nullptr); }

int32_t SwitchJoyconLeftMapping::getRawID(int32_t id) const {
  return rawIDFrom(table(), id, Raw::LEFT_ANALOG_STICK, nullptr);
}

rt::String SwitchJoyconLeftMapping::getInputLabel(int32_t id) const { return labelFrom(table(), id); }

}  // namespace vexel::input::gamepad::mappings
