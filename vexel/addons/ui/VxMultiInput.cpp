/*
 * Answers whether a key, gamepad button or stick direction is pressed, just pressed or just
 * released, optionally depending on other codes being held (combos) or not held (forbiddens). The
 * base class joins the conditions, while its subclasses read the device through the check methods.
 * Keys are looked up in the global keyboard and buttons and sticks in the gamepad given to the
 * object; without that device the input counts as inactive. A stick direction is described by a
 * record of id, axis and sign, which getStickInput builds from a name and which is read again at
 * each query.
 */
#include "vexel/addons/ui/VxMultiInput.h"

#include "runtime/EnumClass.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/LayoutEnums.h"
#include "vexel/input/VxInput.h"
#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/keyboard/VxKeyboard.h"

namespace vexel::addons::ui {

using input::InputStatus;
using input::gamepad::VxGamepadInputID;

namespace {

// Null or not given takes the default.
std::optional<bool> optionalFlag(const rt::Value& v) {
  // An empty optional lets passCombosAndForbiddens apply its own defaults, true for combos and
  // false for forbiddens.
  if (v.isNull()) return std::nullopt;
  return v.toBool();
}

// Every code of mine somewhere in theirs; both null counts as contained.
bool contained(const VxBaseMultiInput::Codes& mine, const VxBaseMultiInput::Codes& theirs) {
  // A non-null list of mine needs a non-null list of theirs, which equals checks before calling.
  // Order does not matter: 1, 2 is contained in 2, 1.
  if (!mine) return true;
  for (int32_t code : *mine)
    if (theirs->indexOf(code) < 0) return false;
  return true;
}

bool keyInState(int32_t code, int32_t state) { return VxG::keys && VxG::keys->checkStatus(code, state); }

bool anyKeyInState(const VxBaseMultiInput::Codes& codes, int32_t state) {
  // One code in the state is enough. A null list, an empty list or no keyboard gives false.
  if (!codes || !VxG::keys) return false;
  for (int32_t code : *codes)
    if (VxG::keys->checkStatus(code, state)) return true;
  return false;
}

}  // namespace

// ---- the base ----

RT_REGISTER(VxBaseMultiInput)
void VxBaseMultiInput::bind(rt::ClassBuilder<VxBaseMultiInput>& c) {
  c.field("input", &VxBaseMultiInput::input);
  c.field("combos", &VxBaseMultiInput::combos);
  c.field("forbiddens", &VxBaseMultiInput::forbiddens);
  c.method("equals", &VxBaseMultiInput::equals, {"other"});
  c.method("destroy", &VxBaseMultiInput::destroy);
  c.method("pressed", &VxBaseMultiInput::pressed);
  c.method("justPressed", &VxBaseMultiInput::justPressed);
  c.method("justReleased", &VxBaseMultiInput::justReleased);
  c.method("checkCombos", &VxBaseMultiInput::checkCombos, {"value"});
  c.method("checkForbiddens", &VxBaseMultiInput::checkForbiddens, {"value"});
  c.method("checkJustPressed", &VxBaseMultiInput::checkJustPressed);
  c.method("checkJustReleased", &VxBaseMultiInput::checkJustReleased);
  c.method("checkPressed", &VxBaseMultiInput::checkPressed);
  // Callers by name reach the version taking plain values, where null stands for an argument left
  // out.
  c.method("passCombosAndForbiddens", &VxBaseMultiInput::passByName, {"value", "value2"});
  c.constructor<>();
}

void VxBaseMultiInput::destroy() {
  combos = nullptr;
  forbiddens = nullptr;
}

// The main input is tested first, so combos and forbiddens are looked at only when it is active.
bool VxBaseMultiInput::pressed() { return checkPressed() && passCombosAndForbiddens(); }

bool VxBaseMultiInput::justPressed() { return checkJustPressed() && passCombosAndForbiddens(); }

// Combos are not asked for on release: with Ctrl as a combo for S, letting go of both at once
// still counts as a release of S. A held forbidden code does block it.
bool VxBaseMultiInput::justReleased() {
  if (!checkJustReleased()) return false;
  return !forbiddens || checkForbiddens(false);
}

// A null list sets no condition. By default at least one combo, not all of them, must be held and
// no forbidden code may be. For keys, a combo list that is empty but not null has nothing to hold,
// so it fails the default test.
bool VxBaseMultiInput::passCombosAndForbiddens(std::optional<bool> combosHeld, std::optional<bool> forbiddensHeld) {
  const bool combosPass = !combos || checkCombos(combosHeld.value_or(true));
  const bool forbiddensPass = !forbiddens || checkForbiddens(forbiddensHeld.value_or(false));
  return combosPass && forbiddensPass;
}

bool VxBaseMultiInput::passByName(rt::Value combosHeld, rt::Value forbiddensHeld) {
  return passCombosAndForbiddens(optionalFlag(combosHeld), optionalFlag(forbiddensHeld));
}

bool VxBaseMultiInput::equals(const Ref& other) const {
  if (!other || other->getClass() != getClass()) return false;
  if (input != other->input) return false;
  // Both lists must be null or both present on the two sides; this also keeps contained from
  // reading a null list.
  if (!combos != !other->combos || !forbiddens != !other->forbiddens) return false;
  return contained(combos, other->combos) && contained(forbiddens, other->forbiddens);
}

// ---- keys ----

RT_REGISTER(VxMultiKey)
void VxMultiKey::bind(rt::ClassBuilder<VxMultiKey>& c) {
  c.constructor<int32_t, Codes, Codes>({{"input", 0}, "combos", "forbiddens"});
}

void VxMultiKey::construct(int32_t in, Codes comboCodes, Codes forbiddenCodes) {
  input = in;
  combos = std::move(comboCodes);
  forbiddens = std::move(forbiddenCodes);
}

bool VxMultiKey::checkJustPressed() { return keyInState(input, InputStatus::JUST_PRESSED); }
bool VxMultiKey::checkJustReleased() { return keyInState(input, InputStatus::JUST_RELEASED); }
bool VxMultiKey::checkPressed() { return keyInState(input, InputStatus::PRESSED); }
// The value tells which answer is wanted: true passes when at least one of the codes is held,
// false when none is.
bool VxMultiKey::checkCombos(bool value) { return anyKeyInState(combos, InputStatus::PRESSED) == value; }
bool VxMultiKey::checkForbiddens(bool value) { return anyKeyInState(forbiddens, InputStatus::PRESSED) == value; }

// ---- gamepad buttons ----

RT_REGISTER(VxMultiGamepad)
void VxMultiGamepad::bind(rt::ClassBuilder<VxMultiGamepad>& c) {
  c.field("gamepad", &VxMultiGamepad::gamepad);
  c.constructor<Gamepad, int32_t, Codes, Codes>({"gamepad", {"input", 0}, "combos", "forbiddens"});
}

void VxMultiGamepad::construct(Gamepad pad, int32_t in, Codes comboCodes, Codes forbiddenCodes) {
  gamepad = std::move(pad);
  input = in;
  combos = std::move(comboCodes);
  forbiddens = std::move(forbiddenCodes);
}

// Only lets go of the reference; the gamepad itself is not destroyed. Queries afterwards give
// false.
void VxMultiGamepad::destroy() {
  VxBaseMultiInput::destroy();
  gamepad = nullptr;
}

bool VxMultiGamepad::checkJustPressed() { return gamepad && gamepad->checkStatus(input, InputStatus::JUST_PRESSED); }
bool VxMultiGamepad::checkJustReleased() { return gamepad && gamepad->checkStatus(input, InputStatus::JUST_RELEASED); }
bool VxMultiGamepad::checkPressed() { return gamepad && gamepad->checkStatus(input, InputStatus::PRESSED); }
// The comparison binds tighter than the and, so without a gamepad this is false for either value,
// even when asking that nothing be held.
bool VxMultiGamepad::checkCombos(bool value) { return gamepad && anyHeld(combos) == value; }
bool VxMultiGamepad::checkForbiddens(bool value) { return gamepad && anyHeld(forbiddens) == value; }

// Uses the gamepad without a null test, so callers must check it first, as the two above do.
bool VxMultiGamepad::anyHeld(const Codes& codes) const {
  return gamepad->checkButtonArrayState(codes, InputStatus::PRESSED);
}

// ---- stick directions ----

RT_REGISTER(VxMultiGamepadAnalogStick)
void VxMultiGamepadAnalogStick::bind(rt::ClassBuilder<VxMultiGamepadAnalogStick>& c) {
  c.field("sInput", &VxMultiGamepadAnalogStick::sInput);
  c.staticMethod("getStickInput", &VxMultiGamepadAnalogStick::getStickInput, {"name"});
  c.constructor<Gamepad, rt::Value, Codes, Codes>({"gamepad", "stickInput", "combos", "forbiddens"});
}

void VxMultiGamepadAnalogStick::construct(Gamepad pad, rt::Value stickRecord, Codes comboCodes, Codes forbiddenCodes) {
  sInput = std::move(stickRecord);
  // The record's id also becomes the base's input code; a null record or an id that is not a
  // number gives 0. Combos and forbiddens stay button codes, checked by the inherited methods.
  const rt::Value id = sInput.isNull() ? rt::Value() : rt::Reflect::field(sInput, "id");
  VxMultiGamepad::construct(std::move(pad), id.isNumber() ? id.toInt() : 0, std::move(comboCodes),
                            std::move(forbiddenCodes));
}

// The field names must match those that stick and beyondDeadZone read back.
rt::Ref<rt::Record> VxMultiGamepadAnalogStick::stickDirection(int32_t id, bool xAxis, bool positive) {
  return rt::make<rt::Record>(std::initializer_list<rt::Record::Field>{
      {"id", rt::Value(id)}, {"axis", rt::enumValue(xAxis ? XY::X : XY::Y)}, {"positive", rt::Value(positive)}});
}

// Letter case is ignored. "LEFT_ANALOG_STICK_X_MINUS" matches the left prefix, "x" and "minus",
// giving the left stick's id, the X axis and positive false. A null or unknown name gives null.
rt::Value VxMultiGamepadAnalogStick::getStickInput(rt::String name) {
  if (name.isNull()) return rt::Value();
  const rt::String lower = name.toLowerCase();
  for (const auto& [prefix, id] : {std::pair{"left_analog_stick_", VxGamepadInputID::LEFT_ANALOG_STICK},
                                   std::pair{"right_analog_stick_", VxGamepadInputID::RIGHT_ANALOG_STICK}})
    for (const char* axis : {"x", "y"})
      for (const char* sign : {"minus", "plus"})
        if (lower == rt::String(std::string(prefix) + axis + "_" + sign))
          return rt::Value(stickDirection(id, axis[0] == 'x', sign[0] == 'p'));
  return rt::Value();
}

void VxMultiGamepadAnalogStick::destroy() {
  VxMultiGamepad::destroy();
  sInput = rt::Value();
}

// Reads the record anew at each call, and gives None after destroy has cleared it. An axis other
// than X is taken as Y.
VxMultiGamepadAnalogStick::Stick VxMultiGamepadAnalogStick::stick() const {
  if (sInput.isNull()) return Stick::None;
  const rt::Value id = rt::Reflect::field(sInput, "id");
  if (!id.isNumber()) return Stick::None;
  const bool xAxis = rt::enumFrom<XY>(rt::Reflect::field(sInput, "axis")) == XY::X;
  switch (id.toInt()) {
    case VxGamepadInputID::LEFT_ANALOG_STICK: return xAxis ? Stick::LeftX : Stick::LeftY;
    case VxGamepadInputID::RIGHT_ANALOG_STICK: return xAxis ? Stick::RightX : Stick::RightY;
    default: return Stick::None;
  }
}

namespace {
// The getter of a list for one stick axis.
template <class List>
auto axisOf(const List& list, VxMultiGamepadAnalogStick::Stick s) {
  using Stick = VxMultiGamepadAnalogStick::Stick;
  switch (s) {
    case Stick::LeftX: return list->get_LEFT_STICK_X();
    case Stick::LeftY: return list->get_LEFT_STICK_Y();
    case Stick::RightX: return list->get_RIGHT_STICK_X();
    case Stick::RightY: return list->get_RIGHT_STICK_Y();
    case Stick::None: break;
  }
  // The zero value of whatever type the list's getters return, so the same code serves the analog
  // values and the true or false lists.
  return decltype(list->get_LEFT_STICK_X()){};
}
}  // namespace

bool VxMultiGamepadAnalogStick::beyondDeadZone(Stick s) const {
  const double deadZone = gamepad->get_deadZone();
  const double v = axisOf(gamepad->analog->value, s);
  return rt::Reflect::field(sInput, "positive").toBool() ? v > deadZone : v < -deadZone;
}

bool VxMultiGamepadAnalogStick::checkPressed() {
  if (!gamepad) return false;
  const Stick s = stick();
  return s != Stick::None && beyondDeadZone(s);
}

bool VxMultiGamepadAnalogStick::checkJustPressed() {
  if (!gamepad) return false;
  const Stick s = stick();
  // The just-moved flag belongs to the axis as a whole, so the dead zone test decides whether the
  // move went in this object's direction.
  return s != Stick::None && axisOf(gamepad->analog->justMoved, s) && beyondDeadZone(s);
}

bool VxMultiGamepadAnalogStick::checkJustReleased() {
  if (!gamepad) return false;
  const Stick s = stick();
  // Goes by the axis alone without looking at the sign, so the objects for its plus and minus
  // directions both report the release.
  return s != Stick::None && axisOf(gamepad->analog->justReleased, s);
}

}  // namespace vexel::addons::ui
