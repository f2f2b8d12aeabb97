/*
 * Supplies the state and lookup code that the controller models share. construct prepares the
 * fields, applies a given attachment and then calls initValues, where a model sets its sticks and
 * flags. Queries then enter through the virtual getID, getRawID and getInputLabel, and a table
 * model passes its table on to idFrom, rawIDFrom or labelFrom. A result of -1 means that there is
 * no such input, and the label lookup relies on that value.
 */
#include "vexel/input/gamepad/mappings/VxGamepadMapping.h"

#include "vexel/input/gamepad/VxGamepadInputID.h"

namespace vexel::input::gamepad::mappings {

using ID = VxGamepadInputID;

RT_REGISTER(VxGamepadMapping)
void VxGamepadMapping::bind(rt::ClassBuilder<VxGamepadMapping>& c) {
  c.field("supportsMotion", &VxGamepadMapping::supportsMotion);
  c.field("supportsPointer", &VxGamepadMapping::supportsPointer);
  c.field("leftStick", &VxGamepadMapping::leftStick);
  c.field("rightStick", &VxGamepadMapping::rightStick);
  // set_attachment is registered along with the field because an override may have more to update:
  // the Wii remote mapping also swaps its sticks. Assigning the member directly in C++ skips that.
  c.field("attachment", &VxGamepadMapping::attachment)
      .property(nullptr, &VxGamepadMapping::set_attachment);
  c.field("manufacturer", &VxGamepadMapping::manufacturer);
  // A call through a pointer to a virtual member reaches the override, so a model need not
  // register these methods again.
  c.method("getID", &VxGamepadMapping::getID, {"rawID"});
  c.method("getRawID", &VxGamepadMapping::getRawID, {"ID"});
  c.method("initValues", &VxGamepadMapping::initValues);
  c.method("isAxisFlipped", &VxGamepadMapping::isAxisFlipped, {"axisID"});
  c.method("isAxisForMotion", &VxGamepadMapping::isAxisForMotion, {"axisID"});
  c.method("getInputLabel", &VxGamepadMapping::getInputLabel, {"id"});
  c.method("getAnalogStick", &VxGamepadMapping::getAnalogStick, {"ID"});
  c.method("set_attachment", &VxGamepadMapping::set_attachment, {"attachment"});
  c.constructor<std::optional<VxGamepadAttachment>>({{"attachment", rt::Value()}});
}

void VxGamepadMapping::construct(std::optional<VxGamepadAttachment> given) {
  attachment = VxGamepadAttachment::NONE;
  supportsMotion = supportsPointer = false;
  if (given) set_attachment(*given);
  // Runs last, so a flag set by a model is not cleared again, and a stick set there replaces one
  // chosen by set_attachment.
  initValues();
}

VxGamepadMapping::Stick VxGamepadMapping::getAnalogStick(int32_t id) const {
  if (id == ID::LEFT_ANALOG_STICK) return leftStick;
  if (id == ID::RIGHT_ANALOG_STICK) return rightStick;
  return nullptr;
}

int32_t VxGamepadMapping::getID(int32_t) const { return -1; }
int32_t VxGamepadMapping::getRawID(int32_t) const { return -1; }
bool VxGamepadMapping::isAxisFlipped(int32_t) const { return false; }
bool VxGamepadMapping::isAxisForMotion(int32_t) const { return false; }

VxGamepadAttachment VxGamepadMapping::set_attachment(VxGamepadAttachment a) {
  attachment = a;
  return a;
}

rt::String VxGamepadMapping::getInputLabel(int32_t id) const {
  // getRawID is virtual, so the model decides whether the input exists.
  return getRawID(id) == -1 ? rt::String() : defaultLabel(id);
}

rt::String VxGamepadMapping::defaultLabel(int32_t id) {
  switch (id) {
    case ID::A: return "a";
    case ID::B: return "b";
    case ID::X: return "x";
    case ID::Y: return "y";
    case ID::LEFT_SHOULDER: return "lb";
    case ID::RIGHT_SHOULDER: return "rb";
    case ID::BACK: return "back";
    case ID::START: return "start";
    case ID::LEFT_STICK_CLICK: return "ls-click";
    case ID::RIGHT_STICK_CLICK: return "rs-click";
    case ID::GUIDE: return "guide";
    case ID::DPAD_UP: return "up";
    case ID::DPAD_DOWN: return "down";
    case ID::DPAD_LEFT: return "left";
    case ID::DPAD_RIGHT: return "right";
    case ID::LEFT_TRIGGER_BUTTON: return "l2-click";
    case ID::RIGHT_TRIGGER_BUTTON: return "r2-click";
    case ID::LEFT_TRIGGER: return "lt";
    case ID::RIGHT_TRIGGER: return "rt";
    case ID::LEFT_ANALOG_STICK: return "ls";
    case ID::RIGHT_ANALOG_STICK: return "rs";
    case ID::DPAD: return "dpad";
    case ID::LEFT_STICK_DIGITAL_UP: return "ls-up";
    case ID::LEFT_STICK_DIGITAL_RIGHT: return "ls-right";
    case ID::LEFT_STICK_DIGITAL_DOWN: return "ls-down";
    case ID::LEFT_STICK_DIGITAL_LEFT: return "ls-left";
    case ID::RIGHT_STICK_DIGITAL_UP: return "rs-up";
    case ID::RIGHT_STICK_DIGITAL_RIGHT: return "rs-right";
    case ID::RIGHT_STICK_DIGITAL_DOWN: return "rs-down";
    case ID::RIGHT_STICK_DIGITAL_LEFT: return "rs-left";
    // EXTRA_0, EXTRA_1 and the tilt ids end here; a model that maps them has a label only if its
    // own table gives one.
    default: return rt::String();
  }
}

// The first row with the id wins. `reversible` is not checked, so a tilt row marked false still
// yields its raw code here, while idFrom skips that row.
int32_t VxGamepadMapping::rawIDFrom(const VxGamepadTable& table, int32_t id, const Stick& left, const Stick& right) {
  for (const auto& row : table.rows)
    if (row.id == id) return row.raw;
  // Stick directions run up, right, down, left from 34 (left stick) and 38 (right stick).
  const Stick& stick = id >= ID::RIGHT_STICK_DIGITAL_UP ? right : left;
  // Ids that are neither in a row nor a stick direction get this far too and end at -1. With a
  // left stick only, 35 gives its rawRight and 39 gives -1.
  if (!stick) return -1;
  switch (id) {
    case ID::LEFT_STICK_DIGITAL_UP: case ID::RIGHT_STICK_DIGITAL_UP: return stick->rawUp;
    case ID::LEFT_STICK_DIGITAL_RIGHT: case ID::RIGHT_STICK_DIGITAL_RIGHT: return stick->rawRight;
    case ID::LEFT_STICK_DIGITAL_DOWN: case ID::RIGHT_STICK_DIGITAL_DOWN: return stick->rawDown;
    case ID::LEFT_STICK_DIGITAL_LEFT: case ID::RIGHT_STICK_DIGITAL_LEFT: return stick->rawLeft;
    default: return -1;
  }
}

// The first match counts: a code used by both a row and a stick gives the row's id, and one shared
// by both sticks gives the left direction.
int32_t VxGamepadMapping::idFrom(const VxGamepadTable& table, int32_t rawID, const Stick& left, const Stick& right) {
  for (const auto& row : table.rows)
    if (row.reversible && row.raw == rawID) return row.id;
  if (left) {
    if (rawID == left->rawUp) return ID::LEFT_STICK_DIGITAL_UP;
    if (rawID == left->rawDown) return ID::LEFT_STICK_DIGITAL_DOWN;
    if (rawID == left->rawLeft) return ID::LEFT_STICK_DIGITAL_LEFT;
    if (rawID == left->rawRight) return ID::LEFT_STICK_DIGITAL_RIGHT;
  }
  if (right) {
    if (rawID == right->rawUp) return ID::RIGHT_STICK_DIGITAL_UP;
    if (rawID == right->rawDown) return ID::RIGHT_STICK_DIGITAL_DOWN;
    if (rawID == right->rawLeft) return ID::RIGHT_STICK_DIGITAL_LEFT;
    if (rawID == right->rawRight) return ID::RIGHT_STICK_DIGITAL_RIGHT;
  }
  return -1;
}

rt::String VxGamepadMapping::ownLabel(const VxGamepadTable& table, int32_t id) {
  for (const auto& l : table.labels)
    if (l.id == id) return l.label;
  return rt::String();
}

rt::String VxGamepadMapping::labelFrom(const VxGamepadTable& table, int32_t id) const {
  rt::String own = ownLabel(table, id);
  // The qualified call bypasses the model's own override, which would otherwise call labelFrom
  // again without end.
  return own.isNull() ? VxGamepadMapping::getInputLabel(id) : own;
}

}  // namespace vexel::input::gamepad::mappings
