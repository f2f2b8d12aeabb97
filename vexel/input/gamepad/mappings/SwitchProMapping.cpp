/*
 * Maps a controller with two sticks and a full d-pad onto the shared input ids through a single
 * table. Ids and raw codes are looked up in its rows first, then among the direction codes of both
 * sticks. Labels come from a second list, with the base names filling the gaps.
 */
#include "vexel/input/gamepad/mappings/SwitchProMapping.h"

#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/id/SwitchProID.h"

namespace vexel::input::gamepad::mappings {

using ID = VxGamepadInputID;
using Raw = id::SwitchProID;

RT_REGISTER(SwitchProMapping)
void SwitchProMapping::bind(rt::ClassBuilder<SwitchProMapping>& c) {
  c.constructor<std::optional<VxGamepadAttachment>>({{"attachment", rt::Value()}});
}

const VxGamepadTable& SwitchProMapping::table() {
  // A and B are crossed, and so are X and Y: getRawID(A) gives Raw::B, and getID(Raw::B) leads
  // back to A.
  static constexpr VxGamepadRow rows[] = {
      {ID::A, Raw::B},
      {ID::B, Raw::A},
      {ID::X, Raw::Y},
      {ID::Y, Raw::X},
      {ID::LEFT_SHOULDER, Raw::L},
      {ID::RIGHT_SHOULDER, Raw::R},
      {ID::BACK, Raw::MINUS},
      {ID::START, Raw::PLUS},
      {ID::LEFT_STICK_CLICK, Raw::LEFT_STICK_CLICK},
      {ID::RIGHT_STICK_CLICK, Raw::RIGHT_STICK_CLICK},
      {ID::GUIDE, Raw::HOME},
      {ID::DPAD_UP, Raw::DPAD_UP},
      {ID::DPAD_DOWN, Raw::DPAD_DOWN},
      {ID::DPAD_LEFT, Raw::DPAD_LEFT},
      {ID::DPAD_RIGHT, Raw::DPAD_RIGHT},
      {ID::LEFT_TRIGGER, Raw::ZL},
      {ID::RIGHT_TRIGGER, Raw::ZR},
      {ID::EXTRA_0, Raw::CAPTURE},
  };
  // The stick clicks and d-pad ids are absent, so they get base labels such as "ls-click" and
  // "up".
  static constexpr VxGamepadLabel labels[] = {
      {ID::A, "b"},
      {ID::B, "a"},
      {ID::X, "y"},
      {ID::Y, "x"},
      {ID::LEFT_SHOULDER, "l"},
      {ID::RIGHT_SHOULDER, "r"},
      {ID::BACK, "minus"},
      {ID::START, "plus"},
      {ID::GUIDE, "home"},
      {ID::LEFT_TRIGGER, "zl"},
      {ID::RIGHT_TRIGGER, "zr"},
      {ID::EXTRA_0, "capture"},
  };
  static const VxGamepadTable t{rows, labels};
  return t;
}

void SwitchProMapping::initValues() {
  leftStick = Raw::LEFT_ANALOG_STICK;
  rightStick = Raw::RIGHT_ANALOG_STICK;
  supportsMotion = true;
}

// Reads the stick fields, so direction codes are recognised only once initValues has run; getRawID
// names the sticks directly and does not depend on it.
int32_t SwitchProMapping::getID(int32_t rawID) const { return idFrom(table(), rawID, leftStick, rightStick); }

int32_t SwitchProMapping::getRawID(int32_t id) const {
  return rawIDFrom(table(), id, Raw::LEFT_ANALOG_STICK, Raw::RIGHT_ANALOG_STICK);
}

rt::String SwitchProMapping::getInputLabel(int32_t id) const { return labelFrom(table(), id); }

}  // namespace vexel::input::gamepad::mappings
