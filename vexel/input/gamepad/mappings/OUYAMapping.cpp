#include "vexel/input/gamepad/mappings/OUYAMapping.h"

#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/id/OUYAID.h"

namespace vexel::input::gamepad::mappings {

using ID = VxGamepadInputID;
using Raw = id::OUYAID;

RT_REGISTER(OUYAMapping)
void OUYAMapping::bind(rt::ClassBuilder<OUYAMapping>& c) {
  c.constructor<std::optional<VxGamepadAttachment>>({{"attachment", rt::Value()}});
}

const VxGamepadTable& OUYAMapping::table() {
  static constexpr VxGamepadRow rows[] = {
      {ID::A, Raw::O},
      {ID::B, Raw::A},
      {ID::X, Raw::U},
      {ID::Y, Raw::Y},
      {ID::LEFT_SHOULDER, Raw::LB},
      {ID::RIGHT_SHOULDER, Raw::RB},
      {ID::LEFT_STICK_CLICK, Raw::LEFT_STICK_CLICK},
      {ID::RIGHT_STICK_CLICK, Raw::RIGHT_STICK_CLICK},
      {ID::GUIDE, Raw::HOME},
      {ID::DPAD_UP, Raw::DPAD_UP},
      {ID::DPAD_DOWN, Raw::DPAD_DOWN},
      {ID::DPAD_LEFT, Raw::DPAD_LEFT},
      {ID::DPAD_RIGHT, Raw::DPAD_RIGHT},
      {ID::LEFT_TRIGGER, Raw::LEFT_TRIGGER},
      {ID::RIGHT_TRIGGER, Raw::RIGHT_TRIGGER},
  };
  static constexpr VxGamepadLabel labels[] = {
      {ID::A, "o"},
      {ID::B, "a"},
      {ID::X, "u"},
      {ID::Y, "y"},
      {ID::GUIDE, "home"},
  };
  static const VxGamepadTable t{rows, labels};
  return t;
}

void OUYAMapping::initValues() {
  leftStick = Raw::LEFT_ANALOG_STICK;
  rightStick = Raw::RIGHT_ANALOG_STICK;
}

int32_t OUYAMapping::getID(int32_t rawID) const { return idFrom(table(), rawID, leftStick, rightStick); }

int32_t OUYAMapping::getRawID(int32_t id) const {
  return rawIDFrom(table(), id, Raw::LEFT_ANALOG_STICK, Raw::RIGHT_ANALOG_STICK);
}

rt::String OUYAMapping::getInputLabel(int32_t id) const { return labelFrom(table(), id); }

}  // namespace vexel::input::gamepad::mappings
