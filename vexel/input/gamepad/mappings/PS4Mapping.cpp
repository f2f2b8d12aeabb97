#include "vexel/input/gamepad/mappings/PS4Mapping.h"

#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/id/PS4ID.h"

namespace vexel::input::gamepad::mappings {

using ID = VxGamepadInputID;
using Raw = id::PS4ID;

RT_REGISTER(PS4Mapping)
void PS4Mapping::bind(rt::ClassBuilder<PS4Mapping>& c) {
  c.constructor<std::optional<VxGamepadAttachment>>({{"attachment", rt::Value()}});
}

const VxGamepadTable& PS4Mapping::table() {
  static constexpr VxGamepadRow rows[] = {
      {ID::A, Raw::X},
      {ID::B, Raw::CIRCLE},
      {ID::X, Raw::SQUARE},
      {ID::Y, Raw::TRIANGLE},
      {ID::LEFT_SHOULDER, Raw::L1},
      {ID::RIGHT_SHOULDER, Raw::R1},
      {ID::BACK, Raw::SHARE},
      {ID::START, Raw::OPTIONS},
      {ID::LEFT_STICK_CLICK, Raw::LEFT_STICK_CLICK},
      {ID::RIGHT_STICK_CLICK, Raw::RIGHT_STICK_CLICK},
      {ID::GUIDE, Raw::PS},
      {ID::DPAD_UP, Raw::DPAD_UP},
      {ID::DPAD_DOWN, Raw::DPAD_DOWN},
      {ID::DPAD_LEFT, Raw::DPAD_LEFT},
      {ID::DPAD_RIGHT, Raw::DPAD_RIGHT},
      {ID::LEFT_TRIGGER, Raw::L2, false},
      {ID::RIGHT_TRIGGER, Raw::R2, false},
  };
  static constexpr VxGamepadLabel labels[] = {
      {ID::A, "x"},
      {ID::B, "circle"},
      {ID::X, "square"},
      {ID::Y, "triangle"},
      {ID::LEFT_SHOULDER, "l1"},
      {ID::RIGHT_SHOULDER, "r1"},
      {ID::BACK, "share"},
      {ID::START, "options"},
      {ID::GUIDE, "ps"},
      {ID::LEFT_TRIGGER, "l2"},
      {ID::RIGHT_TRIGGER, "r2"},
  };
  static const VxGamepadTable t{rows, labels};
  return t;
}

void PS4Mapping::initValues() {
  leftStick = Raw::LEFT_ANALOG_STICK;
  rightStick = Raw::RIGHT_ANALOG_STICK;
  supportsMotion = true;
  supportsPointer = true;
}

int32_t PS4Mapping::getID(int32_t rawID) const { return idFrom(table(), rawID, leftStick, rightStick); }

int32_t PS4Mapping::getRawID(int32_t id) const {
  return rawIDFrom(table(), id, Raw::LEFT_ANALOG_STICK, Raw::RIGHT_ANALOG_STICK);
}

rt::String PS4Mapping::getInputLabel(int32_t id) const { return labelFrom(table(), id); }

}  // namespace vexel::input::gamepad::mappings
