#include "vexel/input/gamepad/mappings/MFiMapping.h"

#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/id/MFiID.h"

namespace vexel::input::gamepad::mappings {

using ID = VxGamepadInputID;
using Raw = id::MFiID;

RT_REGISTER(MFiMapping)
void MFiMapping::bind(rt::ClassBuilder<MFiMapping>& c) {
  c.constructor<std::optional<VxGamepadAttachment>>({{"attachment", rt::Value()}});
}

const VxGamepadTable& MFiMapping::table() {
  static constexpr VxGamepadRow rows[] = {
      {ID::A, Raw::A},
      {ID::B, Raw::B},
      {ID::X, Raw::X},
      {ID::Y, Raw::Y},
      {ID::LEFT_SHOULDER, Raw::LB},
      {ID::RIGHT_SHOULDER, Raw::RB},
      {ID::BACK, Raw::BACK},
      {ID::START, Raw::START},
      {ID::LEFT_STICK_CLICK, Raw::LEFT_STICK_CLICK},
      {ID::RIGHT_STICK_CLICK, Raw::RIGHT_STICK_CLICK},
      {ID::GUIDE, Raw::GUIDE},
      {ID::DPAD_UP, Raw::DPAD_UP},
      {ID::DPAD_DOWN, Raw::DPAD_DOWN},
      {ID::DPAD_LEFT, Raw::DPAD_LEFT},
      {ID::DPAD_RIGHT, Raw::DPAD_RIGHT},
      {ID::LEFT_TRIGGER, Raw::LEFT_TRIGGER, false},
      {ID::RIGHT_TRIGGER, Raw::RIGHT_TRIGGER, false},
  };
  static const VxGamepadTable t{rows};
  return t;
}

void MFiMapping::initValues() {
  leftStick = Raw::LEFT_ANALOG_STICK;
  rightStick = Raw::RIGHT_ANALOG_STICK;
}

int32_t MFiMapping::getID(int32_t rawID) const { return idFrom(table(), rawID, leftStick, rightStick); }

int32_t MFiMapping::getRawID(int32_t id) const {
  return rawIDFrom(table(), id, Raw::LEFT_ANALOG_STICK, Raw::RIGHT_ANALOG_STICK);
}

}  // namespace vexel::input::gamepad::mappings
