/*
 * Describes a single right Joy-Con as one table of rows and one of labels, which the inherited
 * lookup helpers search for each query. initValues supplies the stick that getID needs for
 * direction codes, so it has to run before the first translation.
 */
#include "vexel/input/gamepad/mappings/SwitchJoyconRightMapping.h"

#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/id/SwitchJoyconRightID.h"

namespace vexel::input::gamepad::mappings {

using ID = VxGamepadInputID;
using Raw = id::SwitchJoyconRightID;

RT_REGISTER(SwitchJoyconRightMapping)
void SwitchJoyconRightMapping::bind(rt::ClassBuilder<SwitchJoyconRightMapping>& c) {
  c.constructor<std::optional<VxGamepadAttachment>>({{"attachment", rt::Value()}});
}

const VxGamepadTable& SwitchJoyconRightMapping::table() {
  // B and X trade places: getRawID(B) gives Raw::X and getRawID(X) gives Raw::B. The labels follow
  // the raw side, so B is shown as "x".
  static constexpr VxGamepadRow rows[] = {
      {ID::A, Raw::A},
      {ID::B, Raw::X},
      {ID::X, Raw::B},
      {ID::Y, Raw::Y},
      {ID::LEFT_SHOULDER, Raw::SL},
      {ID::RIGHT_SHOULDER, Raw::SR},
      {ID::START, Raw::PLUS},
      {ID::LEFT_STICK_CLICK, Raw::LEFT_STICK_CLICK},
      {ID::GUIDE, Raw::HOME},
      {ID::RIGHT_TRIGGER, Raw::ZR},
      {ID::EXTRA_0, Raw::R},
  };
  static constexpr VxGamepadLabel labels[] = {
      {ID::A, "a"},
      {ID::B, "x"},
      {ID::X, "b"},
      {ID::Y, "y"},
      {ID::LEFT_SHOULDER, "sl"},
      {ID::RIGHT_SHOULDER, "sr"},
      {ID::START, "plus"},
      {ID::GUIDE, "home"},
      {ID::RIGHT_TRIGGER, "zr"},
      {ID::EXTRA_0, "r"},
  };
  static const VxGamepadTable t{rows, labels};
  return t;
}

void SwitchJoyconRightMapping::initValues() {
  // The controller's one stick is kept as the left stick, although this is the right Joy-Con.
  leftStick = Raw::LEFT_ANALOG_STICK;
  supportsMotion = true;
}

int32_t SwitchJoyconRightMapping::getID(int32_t rawID) const { return idFrom(table(), rawID, leftStick, nullptr); }

int32_t SwitchJoyconRightMapping::getRawID(int32_t id) const {
  // With null for the right stick, a right-stick direction id gives -1.
  return rawIDFrom(table(), id, Raw::LEFT_ANALOG_STICK, nullptr);
}

rt::String SwitchJoyconRightMapping::getInputLabel(int32_t id) const { return labelFrom(table(), id); }

}  // namespace vexel::input::gamepad::mappings
