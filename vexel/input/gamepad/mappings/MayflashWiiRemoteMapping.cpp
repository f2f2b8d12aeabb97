#include "vexel/input/gamepad/mappings/MayflashWiiRemoteMapping.h"

#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/id/MayflashWiiRemoteID.h"
#include "vexel/input/gamepad/mappings/WiiAttachments.h"
#include "vexel/input/gamepad/mappings/WiiRemoteMapping.h"

namespace vexel::input::gamepad::mappings {

using ID = VxGamepadInputID;
using Raw = id::MayflashWiiRemoteID;
using Attachment = VxGamepadAttachment;

RT_REGISTER(MayflashWiiRemoteMapping)
void MayflashWiiRemoteMapping::bind(rt::ClassBuilder<MayflashWiiRemoteMapping>& c) {
  c.method("getIDDefault", &MayflashWiiRemoteMapping::getIDDefault, {"rawID"});
  c.method("getIDNunchuk", &MayflashWiiRemoteMapping::getIDNunchuk, {"rawID"});
  c.method("getIDClassicController", &MayflashWiiRemoteMapping::getIDClassicController, {"rawID"});
  c.method("getRawDefault", &MayflashWiiRemoteMapping::getRawDefault, {"ID"});
  c.method("getRawNunchuk", &MayflashWiiRemoteMapping::getRawNunchuk, {"ID"});
  c.method("getRawClassicController", &MayflashWiiRemoteMapping::getRawClassicController, {"ID"});
  c.constructor<std::optional<VxGamepadAttachment>>({{"attachment", rt::Value()}});
}

const VxGamepadTable& MayflashWiiRemoteMapping::tableDefault() {
  static constexpr VxGamepadRow rows[] = {
      {ID::A, Raw::REMOTE_A}, {ID::B, Raw::REMOTE_B}, {ID::X, Raw::REMOTE_ONE}, {ID::Y, Raw::REMOTE_TWO},
      {ID::BACK, Raw::REMOTE_MINUS}, {ID::START, Raw::REMOTE_PLUS}, {ID::GUIDE, Raw::REMOTE_HOME},
      {ID::DPAD_UP, Raw::REMOTE_DPAD_UP}, {ID::DPAD_DOWN, Raw::REMOTE_DPAD_DOWN},
      {ID::DPAD_LEFT, Raw::REMOTE_DPAD_LEFT}, {ID::DPAD_RIGHT, Raw::REMOTE_DPAD_RIGHT},
  };
  static const VxGamepadTable t{rows};
  return t;
}

// The pointer axes are read by id but never reported back as inputs.
const VxGamepadTable& MayflashWiiRemoteMapping::tableNunchuk() {
  static constexpr VxGamepadRow rows[] = {
      {ID::A, Raw::NUNCHUK_A}, {ID::B, Raw::NUNCHUK_B}, {ID::X, Raw::NUNCHUK_ONE}, {ID::Y, Raw::NUNCHUK_TWO},
      {ID::LEFT_SHOULDER, Raw::NUNCHUK_C}, {ID::BACK, Raw::NUNCHUK_MINUS}, {ID::START, Raw::NUNCHUK_PLUS},
      {ID::GUIDE, Raw::NUNCHUK_HOME}, {ID::DPAD_UP, Raw::NUNCHUK_DPAD_UP}, {ID::DPAD_DOWN, Raw::NUNCHUK_DPAD_DOWN},
      {ID::DPAD_LEFT, Raw::NUNCHUK_DPAD_LEFT}, {ID::DPAD_RIGHT, Raw::NUNCHUK_DPAD_RIGHT},
      {ID::LEFT_TRIGGER, Raw::NUNCHUK_Z},
      {ID::POINTER_X, Raw::NUNCHUK_POINTER_X, false}, {ID::POINTER_Y, Raw::NUNCHUK_POINTER_Y, false},
  };
  static const VxGamepadTable t{rows};
  return t;
}

// The classic controller's 1 and 2 have no code on the adapter (-1), so no rows.
const VxGamepadTable& MayflashWiiRemoteMapping::tableClassicController() {
  static constexpr VxGamepadRow rows[] = {
      {ID::A, Raw::CLASSIC_B}, {ID::B, Raw::CLASSIC_A}, {ID::X, Raw::CLASSIC_Y}, {ID::Y, Raw::CLASSIC_X},
      {ID::LEFT_SHOULDER, Raw::CLASSIC_ZL}, {ID::RIGHT_SHOULDER, Raw::CLASSIC_ZR},
      {ID::BACK, Raw::CLASSIC_SELECT}, {ID::START, Raw::CLASSIC_START}, {ID::GUIDE, Raw::CLASSIC_HOME},
      {ID::DPAD_UP, Raw::CLASSIC_DPAD_UP}, {ID::DPAD_DOWN, Raw::CLASSIC_DPAD_DOWN},
      {ID::DPAD_LEFT, Raw::CLASSIC_DPAD_LEFT}, {ID::DPAD_RIGHT, Raw::CLASSIC_DPAD_RIGHT},
      {ID::LEFT_TRIGGER, Raw::CLASSIC_L}, {ID::RIGHT_TRIGGER, Raw::CLASSIC_R},
  };
  static const VxGamepadTable t{rows};
  return t;
}

void MayflashWiiRemoteMapping::initValues() { supportsPointer = true; }

int32_t MayflashWiiRemoteMapping::getID(int32_t rawID) const { return wii::id(*this, rawID); }

int32_t MayflashWiiRemoteMapping::getRawID(int32_t id) const { return wii::rawID(*this, id); }

int32_t MayflashWiiRemoteMapping::getIDDefault(int32_t rawID) const {
  return idFrom(tableDefault(), rawID, nullptr, nullptr);
}
int32_t MayflashWiiRemoteMapping::getIDNunchuk(int32_t rawID) const {
  return idFrom(tableNunchuk(), rawID, Raw::LEFT_ANALOG_STICK, nullptr);
}
int32_t MayflashWiiRemoteMapping::getIDClassicController(int32_t rawID) const {
  return idFrom(tableClassicController(), rawID, leftStick, rightStick);
}
int32_t MayflashWiiRemoteMapping::getRawDefault(int32_t id) const {
  return rawIDFrom(tableDefault(), id, nullptr, nullptr);
}
int32_t MayflashWiiRemoteMapping::getRawNunchuk(int32_t id) const {
  return rawIDFrom(tableNunchuk(), id, Raw::LEFT_ANALOG_STICK, nullptr);
}
int32_t MayflashWiiRemoteMapping::getRawClassicController(int32_t id) const {
  return rawIDFrom(tableClassicController(), id, Raw::LEFT_ANALOG_STICK, Raw::RIGHT_ANALOG_STICK);
}

VxGamepadAttachment MayflashWiiRemoteMapping::set_attachment(VxGamepadAttachment a) {
  wii::takeSticks<Raw>(*this, a);
  return VxGamepadMapping::set_attachment(a);
}

rt::String MayflashWiiRemoteMapping::getInputLabel(int32_t id) const {
  rt::String label = WiiRemoteMapping::getWiiInputLabel(id, attachment);
  return label.isNull() ? VxGamepadMapping::getInputLabel(id) : label;
}

}  // namespace vexel::input::gamepad::mappings
