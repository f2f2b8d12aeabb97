/*
 * Turns a controller's readings into button states and answers queries by raw or input id. update
 * copies the device's controls into the button table, lets stick movement press or release
 * direction buttons, then advances the buttons. Button queries read that table as the last update
 * left it, while the analog getters read the device at the moment of the call. Input ids are
 * translated through readingMapping, so presses, sticks, flips and labels agree on one layout.
 * construct must run first, since it makes the tables and the mapping the other methods rely on.
 */
#include "vexel/input/gamepad/VxGamepad.h"

#include <cmath>

#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/gamepad/lists/VxGamepadAnalogList.h"
#include "vexel/input/gamepad/lists/VxGamepadButtonList.h"
#include "vexel/input/gamepad/lists/VxGamepadValueLists.h"
#include "vexel/input/gamepad/mappings/LogitechMapping.h"
#include "vexel/input/gamepad/mappings/MFiMapping.h"
#include "vexel/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "vexel/input/gamepad/mappings/OUYAMapping.h"
#include "vexel/input/gamepad/mappings/PS4Mapping.h"
#include "vexel/input/gamepad/mappings/PSVitaMapping.h"
#include "vexel/input/gamepad/mappings/SwitchJoyconLeftMapping.h"
#include "vexel/input/gamepad/mappings/SwitchJoyconRightMapping.h"
#include "vexel/input/gamepad/mappings/SwitchProMapping.h"
#include "vexel/input/gamepad/mappings/WiiRemoteMapping.h"
#include "vexel/input/gamepad/mappings/XInputMapping.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::input::gamepad {

using ID = VxGamepadInputID;
using ButtonTable = rt::Array<rt::Ref<VxGamepadButton>>;

RT_REGISTER(VxGamepadButton)
void VxGamepadButton::bind(rt::ClassBuilder<VxGamepadButton>& c) {
  c.field("value", &VxGamepadButton::value);
  c.constructor<int32_t>({"ID"});
}

void VxGamepadButton::construct(int32_t rawID) {
  // value keeps the last reading, which update hands to handleAxisMove as the old value. Starting
  // at 0 makes the first reading count as a move from the centre.
  value = 0;
  VxInput::construct(rawID);
}

RT_REGISTER(VxGamepad)
void VxGamepad::bind(rt::ClassBuilder<VxGamepad>& c) {
  c.field("id", &VxGamepad::id);
  c.readOnly("name", &VxGamepad::get_name);
  // Reads go to the field but writes go through set_model, so a model set by name also gets its
  // mapping. attachment below works the same way; a plain C++ assignment to either field leaves
  // the mapping as it was.
  c.field("model", &VxGamepad::model).property(nullptr, &VxGamepad::set_model);
  c.field("detectedModel", &VxGamepad::detectedModel);
  c.field("mapping", &VxGamepad::mapping);
  c.field("connected", &VxGamepad::connected);
  c.field("attachment", &VxGamepad::attachment).property(nullptr, &VxGamepad::set_attachment);
  c.property("deadZone", &VxGamepad::get_deadZone, &VxGamepad::set_deadZone);
  c.field("deadZoneMode", &VxGamepad::deadZoneMode);
  c.field("pressed", &VxGamepad::pressed);
  c.field("released", &VxGamepad::released);
  c.field("justPressed", &VxGamepad::justPressed);
  c.field("justReleased", &VxGamepad::justReleased);
  c.field("analog", &VxGamepad::analog);
  c.field("motion", &VxGamepad::motion);
  c.field("pointer", &VxGamepad::pointer);
  c.field("axis", &VxGamepad::axis);
  c.field("axisActive", &VxGamepad::axisActive);
  c.field("manager", &VxGamepad::manager);
  c.field("_deadZone", &VxGamepad::_deadZone);
  c.field("_device", &VxGamepad::_device);
  c.field("buttons", &VxGamepad::buttons);
  c.method("set_model", &VxGamepad::set_model, {"model"});
  c.method("createMappingForModel", &VxGamepad::createMappingForModel, {"model"});
  c.method("set_attachment", &VxGamepad::set_attachment, {"attachment"});
  c.method("get_name", &VxGamepad::get_name);
  c.method("get_deadZone", &VxGamepad::get_deadZone);
  c.method("set_deadZone", &VxGamepad::set_deadZone, {"value"});
  c.method("update", &VxGamepad::update);
  c.method("reset", &VxGamepad::reset);
  c.method("destroy", &VxGamepad::destroy);
  c.method("getButton", &VxGamepad::getButton, {"RawID"});
  c.method("checkStatus", &VxGamepad::checkStatus, {"ID", "status"});
  c.method("checkStatusRaw", &VxGamepad::checkStatusRaw, {"RawID", "status"});
  c.method("anyButton", &VxGamepad::anyButton, {{"state", 1}});
  c.method("anyInput", &VxGamepad::anyInput);
  c.method("checkButtonArrayState", &VxGamepad::checkButtonArrayState, {"IDs", "state"});
  c.method("checkButtonArrayStateRaw", &VxGamepad::checkButtonArrayStateRaw, {"IDs", "state"});
  c.method("anyPressed", &VxGamepad::anyPressed, {"IDs"});
  c.method("anyJustPressed", &VxGamepad::anyJustPressed, {"IDs"});
  c.method("anyJustReleased", &VxGamepad::anyJustReleased, {"IDs"});
  c.method("anyPressedRaw", &VxGamepad::anyPressedRaw, {"RawIDs"});
  c.method("anyJustPressedRaw", &VxGamepad::anyJustPressedRaw, {"RawIDs"});
  c.method("anyJustReleasedRaw", &VxGamepad::anyJustReleasedRaw, {"RawIDs"});
  c.method("firstPressedRawID", &VxGamepad::firstPressedRawID);
  c.method("firstJustPressedRawID", &VxGamepad::firstJustPressedRawID);
  c.method("firstJustReleasedRawID", &VxGamepad::firstJustReleasedRawID);
  c.method("firstPressedID", &VxGamepad::firstPressedID);
  c.method("firstJustPressedID", &VxGamepad::firstJustPressedID);
  c.method("firstJustReleasedID", &VxGamepad::firstJustReleasedID);
  c.method("getInputLabel", &VxGamepad::getInputLabel, {"id"});
  c.method("toString", &VxGamepad::toString);
  c.method("getAxisValue", &VxGamepad::getAxisValue, {"AxisID"});
  c.method("getAxisRaw", &VxGamepad::getAxisRaw, {"RawAxisID"});
  c.method("getAxis", &VxGamepad::getAxis, {"AxisButtonID"});
  c.method("applyAxisFlip", &VxGamepad::applyAxisFlip, {"axisValue", "axisID"});
  c.method("getAnalogAxisValueIndependent", &VxGamepad::getAnalogAxisValueIndependent, {"AxisID"});
  c.method("getAnalogAxisValueCircular", &VxGamepad::getAnalogAxisValueCircular, {"stick", "axisID"});
  c.method("getAnalogXAxisValue", &VxGamepad::getAnalogXAxisValue, {"stick"});
  c.method("getAnalogYAxisValue", &VxGamepad::getAnalogYAxisValue, {"stick"});
  c.method("getXAxisRaw", &VxGamepad::getXAxisRaw, {"Stick"});
  c.method("getYAxisRaw", &VxGamepad::getYAxisRaw, {"Stick"});
  c.method("getXAxis", &VxGamepad::getXAxis, {"AxesButtonID"});
  c.method("getYAxis", &VxGamepad::getYAxis, {"AxesButtonID"});
  c.method("getAnalogAxes", &VxGamepad::getAnalogAxes, {"AxesButtonID"});
  c.method("isAxisForAnalogStick", &VxGamepad::isAxisForAnalogStick, {"AxisIndex"});
  c.method("getAnalogStickByAxis", &VxGamepad::getAnalogStickByAxis, {"AxisIndex"});
  c.method("handleAxisMove", &VxGamepad::handleAxisMove, {"Axis", "NewValue", "OldValue"});
  c.method("handleAxisMoveSub", &VxGamepad::handleAxisMoveSub,
           {"Stick", "Axis", "Value", "OldValue", {"Sign", 1.0}});
  c.constructor<int32_t, rt::Ref<VxGamepadManager>, std::optional<VxGamepadModel>>(
      {"ID", "Manager", {"Model", rt::Value()}});
}

void VxGamepad::construct(int32_t gamepadID, rt::Ref<VxGamepadManager> owner, std::optional<VxGamepadModel> m) {
  buttons = rt::make<ButtonTable>();
  _deadZone = 0.15;
  axisActive = false;
  axis = rt::make<rt::Array<double>>(std::vector<double>(6, 0.0));
  deadZoneMode = VxGamepadDeadZoneMode::INDEPENDENT_AXES;
  connected = true;
  id = gamepadID;
  manager = std::move(owner);
  // The numbers passed to the four button lists are the states they ask for: 1 pressed, 0
  // released, 2 just pressed, -1 just released. The any... helpers use the same 1, 2 and -1.
  rt::Ref<VxGamepad> self(this);
  pressed = rt::make<lists::VxGamepadButtonList>(1, self);
  released = rt::make<lists::VxGamepadButtonList>(0, self);
  justPressed = rt::make<lists::VxGamepadButtonList>(2, self);
  justReleased = rt::make<lists::VxGamepadButtonList>(-1, self);
  analog = rt::make<lists::VxGamepadAnalogList>(self);
  motion = rt::make<lists::VxGamepadMotionValueList>(self);
  pointer = rt::make<lists::VxGamepadPointerValueList>(self);
  // detectedModel keeps the model given here; a later set_model changes model and mapping but not
  // this record.
  detectedModel = set_model(m.value_or(VxGamepadModel::XINPUT));
}

VxGamepadModel VxGamepad::set_model(VxGamepadModel m) {
  model = m;
  // The new object also tells readingMapping that its cached standard layout is out of date.
  mapping = createMappingForModel(m);
  return m;
}

rt::Ref<mappings::VxGamepadMapping> VxGamepad::createMappingForModel(VxGamepadModel m) const {
  using namespace mappings;
  // The current attachment goes into whichever mapping is made, so it survives a change of model.
  // XINPUT and values without a case of their own share the default.
  switch (m) {
    case VxGamepadModel::LOGITECH: return rt::make<LogitechMapping>(attachment);
    case VxGamepadModel::OUYA: return rt::make<OUYAMapping>(attachment);
    case VxGamepadModel::PS4: return rt::make<PS4Mapping>(attachment);
    case VxGamepadModel::PSVITA: return rt::make<PSVitaMapping>(attachment);
    case VxGamepadModel::MAYFLASH_WII_REMOTE: return rt::make<MayflashWiiRemoteMapping>(attachment);
    case VxGamepadModel::WII_REMOTE: return rt::make<WiiRemoteMapping>(attachment);
    case VxGamepadModel::MFI: return rt::make<MFiMapping>(attachment);
    case VxGamepadModel::SWITCH_PRO: return rt::make<SwitchProMapping>(attachment);
    case VxGamepadModel::SWITCH_JOYCON_LEFT: return rt::make<SwitchJoyconLeftMapping>(attachment);
    case VxGamepadModel::SWITCH_JOYCON_RIGHT: return rt::make<SwitchJoyconRightMapping>(attachment);
    default: return rt::make<XInputMapping>(attachment);
  }
}

// Cleared (null), the mapping goes back to a remote alone, as a fresh mapping reads.
std::optional<VxGamepadAttachment> VxGamepad::set_attachment(std::optional<VxGamepadAttachment> a) {
  // The field keeps null as null, while the mapping is given NONE in its place. The stored value
  // is what the next createMappingForModel call passes on.
  attachment = a;
  if (mapping) mapping->set_attachment(a.value_or(VxGamepadAttachment::NONE));
  return attachment;
}

// Returns the model's mapping unless the device has the standard layout. The wrapper for that case
// is kept in standard_ and rebuilt when the mapping object or the model differs, as this is called
// several times for a single control during update.
rt::Ref<mappings::VxGamepadMapping> VxGamepad::readingMapping() const {
  if (!_device || !_device->standardLayout() || !mapping) return mapping;
  if (!standard_ || standard_->modelMapping != mapping || standard_->model != model)
    standard_ = rt::make<mappings::StandardLayoutMapping>(model, mapping);
  return standard_;
}

rt::String VxGamepad::get_name() const { return _device ? _device->name() : rt::String(); }

// A global dead zone on the manager overrides the gamepad's own. With _deadZone 0.15 and a global
// 0.3 this returns 0.3, and set_deadZone has no visible effect until the global value is null
// again or the manager is gone.
double VxGamepad::get_deadZone() const {
  auto owner = manager.lock();
  if (owner && !owner->globalDeadZone.isNull()) return owner->globalDeadZone.toFloat();
  return _deadZone;
}

double VxGamepad::set_deadZone(double value) {
  _deadZone = value;
  return value;
}

void VxGamepad::update() {
  // Without a device the buttons are not advanced either, so their states stay as they were.
  if (!_device) return;
  const int32_t n = _device->numControls();
  for (int32_t i = 0; i < n; ++i) {
    auto control = _device->getControlAt(i);
    rt::Ref<VxGamepadButton> button = getButton(i);
    const double v = control ? control->value() : 0.0;
    // This must come before value is overwritten: the button still holds the previous reading, and
    // handleAxisMove needs both to notice a threshold being crossed.
    if (isAxisForAnalogStick(i)) handleAxisMove(i, v, button->value);
    button->value = v;
    const double a = std::fabs(v);
    const double d = get_deadZone();
    // A reading equal to the dead zone changes nothing. At 0.15, a reading of 0.1 releases, -0.3
    // presses because the size counts, and exactly 0.15 leaves the button as it was. A missing
    // control reads 0.
    if (d > a) button->release();
    else if (a > d) button->press();
  }
  // A separate pass, so that presses and releases from the whole device, including those
  // handleAxisMove made on other buttons, are in place before the buttons advance. The first loop
  // may also add entries to the table.
  for (const auto& button : *buttons)
    if (button) button->update();
}

void VxGamepad::reset() {
  for (const auto& button : *buttons)
    if (button) button->reset();
  for (int32_t i = 0; i < axis->length(); ++i) axis->set(i, 0);
}

// The button and axis tables are dropped here, so update, reset and the button queries are for use
// before this call.
void VxGamepad::destroy() {
  connected = false;
  buttons = nullptr;
  axis = nullptr;
  manager = nullptr;
}

rt::Ref<VxGamepadButton> VxGamepad::getButton(int32_t rawID) {
  if (rawID == -1) return nullptr;
  // Such an id cannot index the table, so the caller gets a fresh button that is not stored;
  // pressing it affects no later query.
  if (rawID < -1) return rt::make<VxGamepadButton>(rawID);
  rt::Ref<VxGamepadButton> button = buttons->get(rawID);
  if (!button) {
    button = rt::make<VxGamepadButton>(rawID);
    buttons->set(rawID, button);
  }
  return button;
}

bool VxGamepad::checkStatusRaw(int32_t rawID, int32_t state) const {
  // Looks without creating, unlike getButton. An id that has no button yet is false for any state,
  // even 0 for released.
  if (rawID < 0 || rawID >= buttons->length()) return false;
  const auto& button = (*buttons)[rawID];
  return button && button->hasState(state);
}

bool VxGamepad::checkStatus(int32_t inputID, int32_t state) const {
  if (inputID == ID::ANY) return anyButton(state);
  // NONE is the exact opposite of ANY for the same state: with state 2 it is true when no button
  // was just pressed, even if one is being held.
  if (inputID == ID::NONE) return !anyButton(state);
  return checkStatusRaw(readingMapping()->getRawID(inputID), state);
}

// The table holds axes and stick directions as well as buttons, so a stick pushed past the dead
// zone makes state 1 true.
bool VxGamepad::anyButton(int32_t state) const {
  for (const auto& button : *buttons)
    if (button && button->hasState(state)) return true;
  return false;
}

bool VxGamepad::anyInput() const {
  if (anyButton(1)) return true;
  for (double v : *axis)
    if (v != 0) return true;
  return false;
}

// True as soon as one id is in the state; a null or empty list gives false. ANY and NONE keep
// their special meaning here, which they do not have in the raw variant below.
bool VxGamepad::checkButtonArrayState(const rt::Ref<rt::Array<int32_t>>& ids, int32_t state) const {
  if (!ids) return false;
  for (int32_t inputID : *ids)
    if (checkStatus(inputID, state)) return true;
  return false;
}

bool VxGamepad::checkButtonArrayStateRaw(const rt::Ref<rt::Array<int32_t>>& rawIDs, int32_t state) const {
  if (!rawIDs) return false;
  for (int32_t rawID : *rawIDs)
    if (checkStatusRaw(rawID, state)) return true;
  return false;
}

int32_t VxGamepad::firstPressedRawID() const { return firstIDInState(*buttons, InputStatus::PRESSED); }
int32_t VxGamepad::firstJustPressedRawID() const { return firstIDInState(*buttons, InputStatus::JUST_PRESSED); }
int32_t VxGamepad::firstJustReleasedRawID() const { return firstIDInState(*buttons, InputStatus::JUST_RELEASED); }

// A negative raw id becomes -1 without asking the mapping, so a search that found no button stays
// recognisable after translation.
int32_t VxGamepad::idOfRaw(int32_t rawID) const { return rawID >= 0 ? readingMapping()->getID(rawID) : -1; }
int32_t VxGamepad::firstPressedID() const { return idOfRaw(firstPressedRawID()); }
int32_t VxGamepad::firstJustPressedID() const { return idOfRaw(firstJustPressedRawID()); }
int32_t VxGamepad::firstJustReleasedID() const { return idOfRaw(firstJustReleasedRawID()); }

rt::String VxGamepad::getInputLabel(int32_t inputID) const { return readingMapping()->getInputLabel(inputID); }

rt::String VxGamepad::toString() const {
  using util::LabelValuePair;
  return util::VxStringUtil::getDebugString({LabelValuePair::weak("id", id),
                                             LabelValuePair::weak("model", rt::enumValue(model)),
                                             LabelValuePair::weak("deadZone", get_deadZone())});
}

// ---- analog ----

double VxGamepad::getAxisValue(int32_t axisID) const {
  if (axisID == -1) return 0;
  double v = 0;
  // An absent or disabled device, or an index outside its controls, reads as 0.
  if (_device && _device->enabled && axisID >= 0 && axisID <= _device->numControls() - 1) {
    auto control = _device->getControlAt(axisID);
    v = control ? control->value() : 0.0;
  }
  // The flip is limited to stick axes, so a trigger keeps its sign. Callers get the final sign and
  // must not apply applyAxisFlip again, or a flipped 0.4 would turn from -0.4 back to 0.4.
  if (isAxisForAnalogStick(axisID) && readingMapping()->isAxisFlipped(axisID)) v = -v;
  return v;
}

double VxGamepad::getAxisRaw(int32_t rawAxisID) const {
  const double v = getAxisValue(rawAxisID);
  // Readings past the dead zone are passed on unscaled: at 0.15, a reading of 0.15 gives 0 and
  // 0.16 gives 0.16.
  return std::fabs(v) > get_deadZone() ? v : 0.0;
}

double VxGamepad::getAxis(int32_t inputID) const { return getAxisRaw(readingMapping()->getRawID(inputID)); }

double VxGamepad::applyAxisFlip(double axisValue, int32_t axisID) const {
  return readingMapping()->isAxisFlipped(axisID) ? -axisValue : axisValue;
}

double VxGamepad::getAnalogAxisValueIndependent(int32_t axisID) const { return getAxisRaw(axisID); }

// Tests the length of the whole stick but returns one axis. At a dead zone of 0.15, x = 0.12 and y
// = 0.12 have length about 0.17, so both come through, where the independent test would give 0 for
// each.
double VxGamepad::getAnalogAxisValueCircular(const Stick& stick, int32_t axisID) const {
  if (!stick) return 0;
  const double x = getAxisValue(stick->x);
  const double y = getAxisValue(stick->y);
  return std::sqrt(x * x + y * y) > get_deadZone() ? getAxisValue(axisID) : 0.0;
}

double VxGamepad::getAnalogXAxisValue(const Stick& stick) const {
  if (!stick) return 0;
  // Any mode other than CIRCULAR tests the axis alone.
  return deadZoneMode == VxGamepadDeadZoneMode::CIRCULAR ? getAnalogAxisValueCircular(stick, stick->x)
                                                         : getAnalogAxisValueIndependent(stick->x);
}

double VxGamepad::getAnalogYAxisValue(const Stick& stick) const {
  if (!stick) return 0;
  return deadZoneMode == VxGamepadDeadZoneMode::CIRCULAR ? getAnalogAxisValueCircular(stick, stick->y)
                                                         : getAnalogAxisValueIndependent(stick->y);
}

double VxGamepad::getXAxis(int32_t inputID) const {
  return getAnalogXAxisValue(readingMapping()->getAnalogStick(inputID));
}
double VxGamepad::getYAxis(int32_t inputID) const {
  return getAnalogYAxisValue(readingMapping()->getAnalogStick(inputID));
}

math::VxPoint VxGamepad::getAnalogAxes(int32_t inputID) const {
  // One lookup serves both axes. If the id has no stick, both readings are 0 and the caller still
  // gets a point.
  Stick stick = readingMapping()->getAnalogStick(inputID);
  return math::VxPoint::get(getAnalogXAxisValue(stick), getAnalogYAxisValue(stick));
}

bool VxGamepad::isAxisForAnalogStick(int32_t axisIndex) const { return getAnalogStickByAxis(axisIndex) != nullptr; }

VxGamepad::Stick VxGamepad::getAnalogStickByAxis(int32_t axisIndex) const {
  // Holding the mapping here keeps the stick references below valid. The left stick is tested
  // first, so it wins if the two share an axis.
  const auto reading = readingMapping();
  const Stick& left = reading->leftStick;
  if (left && (axisIndex == left->x || axisIndex == left->y)) return left;
  const Stick& right = reading->rightStick;
  if (right && (axisIndex == right->x || axisIndex == right->y)) return right;
  return nullptr;
}

void VxGamepad::handleAxisMove(int32_t axisIndex, double newValue, double oldValue) {
  // Both readings are flipped together, as update passes them straight from the device; flipping
  // one would look like a jump across the centre.
  if (readingMapping()->isAxisFlipped(axisIndex)) {
    newValue = -newValue;
    oldValue = -oldValue;
  }
  Stick stick = getAnalogStickByAxis(axisIndex);
  if (!stick) return;
  if (stick->mode == VxAnalogToDigitalMode::ONLY_DIGITAL || stick->mode == VxAnalogToDigitalMode::BOTH) {
    // The two directions are checked separately, so a jump across the centre is handled in one
    // step. At threshold 0.5, going from 0.8 to -0.8 on x releases rawRight in the first call and
    // presses rawLeft in the second.
    handleAxisMoveSub(stick, axisIndex, newValue, oldValue, 1.0);
    handleAxisMoveSub(stick, axisIndex, newValue, oldValue, -1.0);
  }
}

void VxGamepad::handleAxisMoveSub(const Stick& stick, int32_t axisIndex, double value, double oldValue, double sign) {
  if (!stick) return;
  // Stays -1 if the axis is not one of the stick's own; getButton then returns null and nothing is
  // pressed.
  int32_t direction = -1;
  if (axisIndex == stick->x) direction = sign < 0 ? stick->rawLeft : stick->rawRight;
  else if (axisIndex == stick->y) direction = sign < 0 ? stick->rawUp : stick->rawDown;
  const double t = stick->digitalThreshold;
  // Multiplying by sign makes the watched direction positive, so one comparison serves both. For
  // left, with sign -1, a reading of -0.8 becomes 0.8.
  const double v = value * sign;
  const double o = oldValue * sign;
  // Acts on the crossing, not on the position. At threshold 0.5, 0.4 to 0.6 presses, 0.6 to 0.9
  // does nothing, and 0.9 to 0.5 releases, since a value equal to the threshold counts as below
  // it.
  if (v > t && o <= t) {
    if (auto button = getButton(direction)) button->press();
  } else if (v <= t && o > t) {
    if (auto button = getButton(direction)) button->release();
  }
}

}  // namespace vexel::input::gamepad
