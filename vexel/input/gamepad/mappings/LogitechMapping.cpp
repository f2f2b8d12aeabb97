#include "vexel/input/gamepad/mappings/LogitechMapping.h"

#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/id/LogitechID.h"

namespace vexel::input::gamepad::mappings {

using ID = VxGamepadInputID;
using Raw = id::LogitechID;

RT_REGISTER(LogitechMapping)
void LogitechMapping::bind(rt::ClassBuilder<LogitechMapping>& c) {
  c.constructor<std::optional<VxGamepadAttachment>>({{"attachment", rt::Value()}});
}

const VxGamepadTable& LogitechMapping::table() {
  static constexpr VxGamepadRow rows[] = {
      {ID::A, Raw::TWO},
      {ID::B, Raw::THREE},
      {ID::X, Raw::ONE},
      {ID::Y, Raw::FOUR},
      {ID::LEFT_SHOULDER, Raw::FIVE},
      {ID::RIGHT_SHOULDER, Raw::SIX},
      {ID::BACK, Raw::NINE},
      {ID::START, Raw::TEN},
      {ID::LEFT_STICK_CLICK, Raw::LEFT_STICK_CLICK},
      {ID::RIGHT_STICK_CLICK, Raw::RIGHT_STICK_CLICK},
      {ID::GUIDE, Raw::LOGITECH},
      {ID::DPAD_UP, Raw::DPAD_UP},
      {ID::DPAD_DOWN, Raw::DPAD_DOWN},
      {ID::DPAD_LEFT, Raw::DPAD_LEFT},
      {ID::DPAD_RIGHT, Raw::DPAD_RIGHT},
      {ID::LEFT_TRIGGER, Raw::SEVEN},
      {ID::RIGHT_TRIGGER, Raw::EIGHT},
  };
  static constexpr VxGamepadLabel labels[] = {
      {ID::A, "2"},
      {ID::B, "3"},
      {ID::X, "1"},
      {ID::Y, "4"},
      {ID::LEFT_SHOULDER, "5"},
      {ID::RIGHT_SHOULDER, "6"},
      {ID::BACK, "9"},
      {ID::START, "10"},
      {ID::GUIDE, "logitech"},
      {ID::LEFT_TRIGGER, "7"},
      {ID::RIGHT_TRIGGER, "8"},
  };
  static const VxGamepadTable t{rows, labels};
  return t;
}

void LogitechMapping::initValues() {
  leftStick = Raw::LEFT_ANALOG_STICK;
  rightStick = Raw::RIGHT_ANALOG_STICK;
}

int32_t LogitechMapping::getID(int32_t rawID) const { return idFrom(table(), rawID, leftStick, rightStick); }

int32_t LogitechMapping::getRawID(int32_t id) const {
  return rawIDFrom(table(), id, Raw::LEFT_ANALOG_STICK, Raw::RIGHT_ANALOG_STICK);
}

rt::String LogitechMapping::getInputLabel(int32_t id) const { return labelFrom(table(), id); }

}  // namespace vexel::input::gamepad::mappings
