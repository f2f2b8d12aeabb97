/*
 * Translates the inputs of a Wii remote whose set of controls depends on what is plugged into it.
 * The attachment field steers each query: getID and getRawID go through the wii helpers to the
 * matching table, and labels take the same choice through getWiiInputLabel. set_attachment keeps
 * the stick fields in step with that choice, so attachments should be changed through it. Nothing
 * is cached between queries, so a change takes effect at the next one.
 */
#include "vexel/input/gamepad/mappings/WiiRemoteMapping.h"

#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/id/WiiRemoteID.h"
#include "vexel/input/gamepad/mappings/WiiAttachments.h"

namespace vexel::input::gamepad::mappings {

using ID = VxGamepadInputID;
using Raw = id::WiiRemoteID;
using Attachment = VxGamepadAttachment;

RT_REGISTER(WiiRemoteMapping)
void WiiRemoteMapping::bind(rt::ClassBuilder<WiiRemoteMapping>& c) {
  // Only the methods this class adds are listed; its overrides are reached through the base
  // registration.
  c.method("getIDDefault", &WiiRemoteMapping::getIDDefault, {"rawID"});
  c.method("getIDNunchuk", &WiiRemoteMapping::getIDNunchuk, {"rawID"});
  c.method("getIDClassicController", &WiiRemoteMapping::getIDClassicController, {"rawID"});
  c.method("getRawDefault", &WiiRemoteMapping::getRawDefault, {"ID"});
  c.method("getRawNunchuk", &WiiRemoteMapping::getRawNunchuk, {"ID"});
  c.method("getRawClassicController", &WiiRemoteMapping::getRawClassicController, {"ID"});
  c.staticMethod("getLabelDefault", &WiiRemoteMapping::getLabelDefault, {"id"});
  c.staticMethod("getLabelNunchuk", &WiiRemoteMapping::getLabelNunchuk, {"id"});
  c.staticMethod("getLabelClassicController", &WiiRemoteMapping::getLabelClassicController, {"id"});
  c.staticMethod("getWiiInputLabel", &WiiRemoteMapping::getWiiInputLabel, {"id", "attachment"});
  c.constructor<std::optional<VxGamepadAttachment>>({{"attachment", rt::Value()}});
}

// Tilt axes are read by id but never reported back as inputs.
const VxGamepadTable& WiiRemoteMapping::tableDefault() {
  static constexpr VxGamepadRow rows[] = {
      {ID::A, Raw::REMOTE_A}, {ID::B, Raw::REMOTE_B}, {ID::X, Raw::REMOTE_ONE}, {ID::Y, Raw::REMOTE_TWO},
      {ID::BACK, Raw::REMOTE_MINUS}, {ID::START, Raw::REMOTE_PLUS}, {ID::GUIDE, Raw::REMOTE_HOME},
      {ID::DPAD_UP, Raw::REMOTE_DPAD_UP}, {ID::DPAD_DOWN, Raw::REMOTE_DPAD_DOWN},
      {ID::DPAD_LEFT, Raw::REMOTE_DPAD_LEFT}, {ID::DPAD_RIGHT, Raw::REMOTE_DPAD_RIGHT},
      {ID::TILT_PITCH, Raw::REMOTE_TILT_PITCH, false}, {ID::TILT_ROLL, Raw::REMOTE_TILT_ROLL, false},
  };
  // A and B are missing because the base labels "a" and "b" already fit.
  static constexpr VxGamepadLabel labels[] = {
      {ID::X, "1"}, {ID::Y, "2"}, {ID::BACK, "minus"}, {ID::START, "plus"}, {ID::GUIDE, "home"},
  };
  static const VxGamepadTable t{rows, labels};
  return t;
}

const VxGamepadTable& WiiRemoteMapping::tableNunchuk() {
  static constexpr VxGamepadRow rows[] = {
      {ID::A, Raw::NUNCHUK_A}, {ID::B, Raw::NUNCHUK_B}, {ID::X, Raw::NUNCHUK_ONE}, {ID::Y, Raw::NUNCHUK_TWO},
      {ID::LEFT_SHOULDER, Raw::NUNCHUK_C}, {ID::BACK, Raw::NUNCHUK_MINUS}, {ID::START, Raw::NUNCHUK_PLUS},
      {ID::GUIDE, Raw::NUNCHUK_HOME}, {ID::DPAD_UP, Raw::NUNCHUK_DPAD_UP}, {ID::DPAD_DOWN, Raw::NUNCHUK_DPAD_DOWN},
      {ID::DPAD_LEFT, Raw::NUNCHUK_DPAD_LEFT}, {ID::DPAD_RIGHT, Raw::NUNCHUK_DPAD_RIGHT},
      {ID::LEFT_TRIGGER, Raw::NUNCHUK_Z},
      {ID::TILT_PITCH, Raw::NUNCHUK_TILT_PITCH, false}, {ID::TILT_ROLL, Raw::NUNCHUK_TILT_ROLL, false},
  };
  // Minus, plus and home are not listed, so getLabelNunchuk(START) is null, while getWiiInputLabel
  // answers "plus" before it looks here.
  static constexpr VxGamepadLabel labels[] = {
      {ID::X, "1"}, {ID::Y, "2"}, {ID::LEFT_SHOULDER, "c"}, {ID::LEFT_TRIGGER, "z"},
  };
  static const VxGamepadTable t{rows, labels};
  return t;
}

const VxGamepadTable& WiiRemoteMapping::tableClassicController() {
  // The face buttons cross over, and ZL and ZR act as shoulders while L and R are the triggers.
  // There are no tilt rows, so the tilt ids give -1 with this attachment.
  static constexpr VxGamepadRow rows[] = {
      {ID::A, Raw::CLASSIC_B}, {ID::B, Raw::CLASSIC_A}, {ID::X, Raw::CLASSIC_Y}, {ID::Y, Raw::CLASSIC_X},
      {ID::LEFT_SHOULDER, Raw::CLASSIC_ZL}, {ID::RIGHT_SHOULDER, Raw::CLASSIC_ZR},
      {ID::BACK, Raw::CLASSIC_SELECT}, {ID::START, Raw::CLASSIC_START}, {ID::GUIDE, Raw::CLASSIC_HOME},
      {ID::DPAD_UP, Raw::CLASSIC_DPAD_UP}, {ID::DPAD_DOWN, Raw::CLASSIC_DPAD_DOWN},
      {ID::DPAD_LEFT, Raw::CLASSIC_DPAD_LEFT}, {ID::DPAD_RIGHT, Raw::CLASSIC_DPAD_RIGHT},
      {ID::LEFT_TRIGGER, Raw::CLASSIC_L}, {ID::RIGHT_TRIGGER, Raw::CLASSIC_R},
      {ID::EXTRA_0, Raw::CLASSIC_ONE}, {ID::EXTRA_1, Raw::CLASSIC_TWO},
  };
  static constexpr VxGamepadLabel labels[] = {
      {ID::A, "b"}, {ID::B, "a"}, {ID::X, "y"}, {ID::Y, "x"}, {ID::LEFT_SHOULDER, "zl"},
      {ID::RIGHT_SHOULDER, "zr"}, {ID::LEFT_TRIGGER, "l"}, {ID::RIGHT_TRIGGER, "r"}, {ID::EXTRA_0, "1"},
      {ID::EXTRA_1, "2"},
  };
  static const VxGamepadTable t{rows, labels};
  return t;
}

// Sets no sticks: construct calls this after set_attachment, so a stick assigned here would
// overwrite the one chosen for the attachment.
void WiiRemoteMapping::initValues() { supportsMotion = true; }

int32_t WiiRemoteMapping::getID(int32_t rawID) const { return wii::id(*this, rawID); }

int32_t WiiRemoteMapping::getRawID(int32_t id) const { return wii::rawID(*this, id); }

// Alone, the remote's d-pad codes are rows of the table: no stick is consulted.
int32_t WiiRemoteMapping::getIDDefault(int32_t rawID) const { return idFrom(tableDefault(), rawID, nullptr, nullptr); }
int32_t WiiRemoteMapping::getIDNunchuk(int32_t rawID) const {
  return idFrom(tableNunchuk(), rawID, Raw::LEFT_ANALOG_STICK, nullptr);
}
int32_t WiiRemoteMapping::getIDClassicController(int32_t rawID) const {
  // Uses the stick fields, which hold the classic controller's sticks only after set_attachment
  // was given that attachment. Called directly under another one, it would compare against that
  // attachment's sticks.
  return idFrom(tableClassicController(), rawID, leftStick, rightStick);
}
// Without sticks, LEFT_STICK_DIGITAL_UP gives -1 here, while DPAD_UP gives Raw::REMOTE_DPAD_UP
// from its row.
int32_t WiiRemoteMapping::getRawDefault(int32_t id) const { return rawIDFrom(tableDefault(), id, nullptr, nullptr); }
int32_t WiiRemoteMapping::getRawNunchuk(int32_t id) const {
  return rawIDFrom(tableNunchuk(), id, Raw::LEFT_ANALOG_STICK, nullptr);
}
int32_t WiiRemoteMapping::getRawClassicController(int32_t id) const {
  return rawIDFrom(tableClassicController(), id, Raw::LEFT_ANALOG_STICK, Raw::RIGHT_ANALOG_STICK);
}

bool WiiRemoteMapping::isAxisFlipped(int32_t axisID) const { return axisID == 4; }

bool WiiRemoteMapping::isAxisForMotion(int32_t axisID) const {
  // Axis 2 counts as motion alone or with a nunchuk, but as an ordinary axis with the classic
  // controller.
  return attachment != Attachment::WII_CLASSIC_CONTROLLER && (axisID == 2 || axisID == 3);
}

VxGamepadAttachment WiiRemoteMapping::set_attachment(VxGamepadAttachment a) {
  // Works from the argument, not from the field, which still holds the old attachment at this
  // point. Both sticks are reassigned, so going from the classic controller to a nunchuk clears
  // the right one.
  wii::takeSticks<Raw>(*this, a);
  return VxGamepadMapping::set_attachment(a);
}

rt::String WiiRemoteMapping::getInputLabel(int32_t id) const {
  rt::String label = getWiiInputLabel(id, attachment);
  // The base label appears only if the current attachment has the input. With a nunchuk, DPAD_UP
  // has no label of its own but has a row, so it becomes "up"; LEFT_SHOULDER on the remote alone
  // has neither and stays null.
  return label.isNull() ? VxGamepadMapping::getInputLabel(id) : label;
}

rt::String WiiRemoteMapping::getLabelDefault(int32_t id) { return ownLabel(tableDefault(), id); }
rt::String WiiRemoteMapping::getLabelNunchuk(int32_t id) { return ownLabel(tableNunchuk(), id); }
rt::String WiiRemoteMapping::getLabelClassicController(int32_t id) { return ownLabel(tableClassicController(), id); }

rt::String WiiRemoteMapping::getWiiInputLabel(int32_t id, VxGamepadAttachment a) {
  // These three names hold for every attachment and are settled before a table is consulted; the
  // nunchuk and classic tables do not carry them.
  switch (id) {
    case ID::BACK: return "minus";
    case ID::GUIDE: return "home";
    case ID::START: return "plus";
    default: break;
  }
  switch (a) {
    case Attachment::WII_CLASSIC_CONTROLLER: return getLabelClassicController(id);
    case Attachment::WII_NUNCHUCK: return getLabelNunchuk(id);
    // Covers NONE and any other attachment value, matching the default branch that picks the table
    // for getID and getRawID.
    default: return getLabelDefault(id);
  }
}

}  // namespace vexel::input::gamepad::mappings
