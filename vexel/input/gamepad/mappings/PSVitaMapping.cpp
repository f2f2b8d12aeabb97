#include "vexel/input/gamepad/mappings/PSVitaMapping.h"

#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/id/PSVitaID.h"

namespace vexel::input::gamepad::mappings {

using ID = VxGamepadInputID;
using Raw = id::PSVitaID;

RT_REGISTER(PSVitaMapping)
void PSVitaMapping::bind(rt::ClassBuilder<PSVitaMapping>& c) {
  c.constructor<std::optional<VxGamepadAttachment>>({{"attachment", rt::Value()}});
}

const VxGamepadTable& PSVitaMapping::table() {
  static constexpr VxGamepadRow rows[] = {
      {ID::A, Raw::X},
      {ID::B, Raw::CIRCLE},
      {ID::X, Raw::SQUARE},
      {ID::Y, Raw::TRIANGLE},
      {ID::LEFT_SHOULDER, Raw::L},
      {ID::RIGHT_SHOULDER, Raw::R},
      {ID::BACK, Raw::SELECT},
      {ID::START, Raw::START},
      {ID::DPAD_UP, Raw::DPAD_UP},
      {ID::DPAD_DOWN, Raw::DPAD_DOWN},
      {ID::DPAD_LEFT, Raw::DPAD_LEFT},
      {ID::DPAD_RIGHT, Raw::DPAD_RIGHT},
  };
  static constexpr VxGamepadLabel labels[] = {
      {ID::A, "x"},
      {ID::B, "circle"},
      {ID::X, "square"},
      {ID::Y, "triangle"},
      {ID::LEFT_SHOULDER, "l1"},
      {ID::RIGHT_SHOULDER, "r1"},
      {ID::BACK, "select"},
      {ID::LEFT_TRIGGER, "l2"},
      {ID::RIGHT_TRIGGER, "r2"},
  };
  static const VxGamepadTable t{rows, labels};
  return t;
}

void PSVitaMapping::initValues() {
  leftStick = Raw::LEFT_ANALOG_STICK;
  rightStick = Raw::RIGHT_ANALOG_STICK;
}

int32_t PSVitaMapping::getID(int32_t rawID) const { return idFrom(table(), rawID, leftStick, rightStick); }

int32_t PSVitaMapping::getRawID(int32_t id) const {
  return rawIDFrom(table(), id, Raw::LEFT_ANALOG_STICK, Raw::RIGHT_ANALOG_STICK);
}

bool PSVitaMapping::isAxisFlipped(int32_t axisID) const {
  return axisID == Raw::LEFT_ANALOG_STICK->y || axisID == Raw::RIGHT_ANALOG_STICK->y;
}

rt::String PSVitaMapping::getInputLabel(int32_t id) const { return labelFrom(table(), id); }

}  // namespace vexel::input::gamepad::mappings
