/*
 * Keeps a number clamped between two bounds and rewrites a text field whenever the number, its
 * bounds or its format needs it. Button presses and typed text arrive through closures hung on the
 * child widgets, pass through set_value, and are then announced by _doCallback, so listeners see
 * the clamped number. The setters called from code take the same path but skip the announcement.
 * Setters test for missing children because they can run before construct has made them, and
 * set_stack places the buttons once all three exist.
 */
#include "vexel/addons/ui/VxUINumericStepper.h"

#include <algorithm>
#include <cmath>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIInputText.h"

namespace vexel::addons::ui {

RT_REGISTER(VxUINumericStepper)
void VxUINumericStepper::bind(rt::ClassBuilder<VxUINumericStepper>& c) {
  using C = VxUINumericStepper;
  // The builder is handed addresses, so the constants are copied into function statics that
  // outlive this call.
  static int32_t vertical = STACK_VERTICAL, horizontal = STACK_HORIZONTAL;
  static rt::String click = CLICK_EVENT, edit = EDIT_EVENT, change = CHANGE_EVENT;
  c.staticField("STACK_VERTICAL", &vertical);
  c.staticField("STACK_HORIZONTAL", &horizontal);
  c.staticField("CLICK_EVENT", &click);
  c.staticField("EDIT_EVENT", &edit);
  c.staticField("CHANGE_EVENT", &change);
  c.field("button_plus", &C::button_plus);
  c.field("button_minus", &C::button_minus);
  c.field("text_field", &C::text_field);
  c.field("stepSize", &C::stepSize);
  c.field("decimals", &C::decimals).property(nullptr, &C::set_decimals);
  c.field("min", &C::min).property(nullptr, &C::set_min);
  c.field("max", &C::max).property(nullptr, &C::set_max);
  c.field("value", &C::value).property(nullptr, &C::set_value);
  c.field("stack", &C::stack).property(nullptr, &C::set_stack);
  c.field("isPercent", &C::isPercent).property(nullptr, &C::set_isPercent);
  c.field("params", &C::params).property(nullptr, &C::set_params);
  c.field("skipButtonUpdate", &C::skipButtonUpdate).property(nullptr, &C::set_skipButtonUpdate);
  c.method("set_value", &C::set_value, {"f"});
  c.method("set_min", &C::set_min, {"f"});
  c.method("set_max", &C::set_max, {"f"});
  c.method("set_decimals", &C::set_decimals, {"i"});
  c.method("set_isPercent", &C::set_isPercent, {"b"});
  c.method("set_stack", &C::set_stack, {"s"});
  c.method("set_params", &C::set_params, {"p"});
  c.method("set_skipButtonUpdate", &C::set_skipButtonUpdate, {"b"});
  c.method("set_color", &C::set_color, {"Value"});
  c.method("decimalize", &C::decimalize, {"f", "digits"});
  c.method("_onPlus", &C::_onPlus);
  c.method("_onMinus", &C::_onMinus);
  c.method("_onInputTextEvent", &C::_onInputTextEvent, {"text", "action"});
  c.method("_doCallback", &C::_doCallback, {"event_name"});
  c.constructor<double, double, double, double, double, double, int32_t, int32_t, text::VxText::Ref, StepButton::Ref,
                StepButton::Ref, bool>({{"X", 0}, {"Y", 0}, {"StepSize", 1}, {"DefaultValue", 0}, {"Min", -999},
                                        {"Max", 999}, {"Decimals", 0}, {"Stack", STACK_HORIZONTAL},
                                        {"TextField", rt::Value()}, {"ButtonPlus", rt::Value()},
                                        {"ButtonMinus", rt::Value()}, {"IsPercent", false}});
}

namespace {
// The number the field shows: rounded half up at the scale, through a 32-bit Int where
// it fits one and in Float beyond, so no conversion is left undefined.
std::string shown(double scaled, double scale) {
  // Half up means towards positive infinity: at scale 1, 2.5 gives 3 and -2.5 gives -2; at scale
  // 10, 1.25 becomes 13 and prints as 1.3.
  double rounded = std::floor(scaled * scale + 0.5);
  // The value is already whole, so these exclusive limits admit exactly the 32-bit range. NaN
  // fails both comparisons and skips the conversion.
  if (rounded > -2147483649.0 && rounded < 2147483648.0) rounded = rt::toInt(rounded);
  return rt::floatToText(rounded / scale);
}
}  // namespace

// The order matters: the text field comes first because the setters write into it, then bounds and
// value, then the buttons, and the layout last because it needs all three.
void VxUINumericStepper::construct(double x, double y, double step, double defaultValue, double low, double high,
                                   int32_t places, int32_t stackMode, text::VxText::Ref textField,
                                   StepButton::Ref plus, StepButton::Ref minus, bool percent) {
  VxTypedUIGroup::construct(x, y);
  if (!textField) textField = rt::make<VxUIInputText>(0, 0, 25);
  textField->set_x(0);
  textField->set_y(0);
  text_field = textField;
  text_field->set_text(rt::floatToText(defaultValue));
  // The closures are owned by children that this stepper owns, so they hold it weakly; a strong
  // reference would form a cycle that never frees.
  rt::WeakRef<VxUINumericStepper> weak(this);
  // A caller may pass a plain VxText, which then just displays the number: no typing callback is
  // attached to it.
  if (auto field = rt::dynamicCast<VxUIInputText>(text_field)) {
    field->set_lines(1);
    field->callback = rt::closure([weak](rt::Args args) {
      if (auto self = weak.lock()) self->_onInputTextEvent(args[0].asString(), args[1].asString());
      return rt::Value();
    });
    // The stepper reports edits under its own event names with its own value, so the child's
    // separate broadcast is turned off, as it is for the buttons below.
    field->broadcastToVxUI = false;
  }
  stepSize = step;
  set_decimals(places);
  set_min(low);
  set_max(high);
  // Must follow the bounds, because the setters above clamp against whatever is stored so far.
  // With bounds 20 to 30, set_min(20) still meets the initial max of 10 and leaves the value at
  // 10; this call brings it into range.
  set_value(defaultValue);
  set_isPercent(percent);
  // Used for buttons made here; set_stack at the end fits both buttons, passed in or made, to the
  // field's height.
  const int32_t size = rt::toInt(text_field->get_height()) + 1;
  button_plus = plus ? plus : makeButton(VxUIAssets::IMG_PLUS, size);
  button_minus = minus ? minus : makeButton(VxUIAssets::IMG_MINUS, size);
  add(text_field);
  add(button_plus);
  add(button_minus);
  button_plus->onUp->callback = rt::closure([weak](rt::Args) {
    if (auto self = weak.lock()) self->_onPlus();
    return rt::Value();
  });
  button_plus->broadcastToVxUI = false;
  button_minus->onUp->callback = rt::closure([weak](rt::Args) {
    if (auto self = weak.lock()) self->_onMinus();
    return rt::Value();
  });
  button_minus->broadcastToVxUI = false;
  set_stack(stackMode);
}

// Builds a square button from the sliced background art, with the mark image as its label. The
// caller adds it to the group and attaches the press handler.
VxUINumericStepper::StepButton::Ref VxUINumericStepper::makeButton(const char* mark, int32_t size) {
  auto button = rt::make<StepButton>(0, 0);
  button->loadGraphicSlice9(rt::newArray<rt::Value>({rt::Value(VxUIAssets::IMG_BUTTON_THIN)}), size, size,
                            rt::newArray<rt::Ref<rt::Array<int32_t>>>(
                                {VxUI9SliceSprite::getRectIntsFromString(VxUIAssets::SLICE9_BUTTON_THIN)}),
                            0, -1, false, VxUIAssets::IMG_BUTTON_SIZE, VxUIAssets::IMG_BUTTON_SIZE);
  button->set_label(rt::make<VxSprite>(0, 0, rt::Value(mark)));
  return button;
}

// ---- the value ----

double VxUINumericStepper::set_value(double v) {
  value = v;
  // The upper bound is tested last and so wins if the bounds cross: min 8 with max 5 gives 5.
  if (min > value) value = min;
  if (value > max) value = max;
  if (!text_field) return value;
  // Rounding touches the text alone; the stored value keeps its full precision. With isPercent and
  // no decimals, 0.126 shows as "13%" but stays 0.126 for the next step.
  const double scale = std::pow(10.0, decimals);
  text_field->set_text(isPercent ? shown(value * 100, scale) + "%" : shown(value, scale));
  return value;
}

// Raising the bound above the value pulls the value up and rewrites the text; otherwise both stay
// as they are. No event is sent.
double VxUINumericStepper::set_min(double m) {
  min = m;
  if (min > value) set_value(min);
  return min;
}

double VxUINumericStepper::set_max(double m) {
  max = m;
  if (value > max) set_value(max);
  return max;
}

// A negative count becomes 0. Setting the value to itself is how the text gets redrawn in the new
// format.
int32_t VxUINumericStepper::set_decimals(int32_t d) {
  decimals = std::max(d, 0);
  set_value(value);
  return decimals;
}

// Value, bounds and step remain plain fractions in percent mode, so a max of 1 is shown as 100%;
// what changes is the text and how typed numbers are read.
bool VxUINumericStepper::set_isPercent(bool b) {
  isPercent = b;
  set_value(value);
  return b;
}

// Adds no percent sign and does not clamp digits as set_decimals does: 1234 with -2 digits is
// rounded to 1200.
rt::String VxUINumericStepper::decimalize(double f, int32_t digits) {
  return shown(f, std::pow(10.0, digits));
}

// ---- input ----

void VxUINumericStepper::_onInputTextEvent(rt::String typed, rt::String) {
  // An emptied field stands for the lower bound, so clearing it sets the value to min and fills
  // the text again.
  const bool emptied = typed == "";
  if (emptied) typed = rt::floatToText(min);
  const std::string& bytes = typed.bytes();
  // Going on would let set_value rewrite "3." as "3", and the decimals could never be typed. No
  // event is sent for this keystroke either.
  if (std::count(bytes.begin(), bytes.end(), '.') == 1 && bytes.back() == '.') return;  // a decimal point just typed
  double typedValue = rt::parseFloatStrtod(bytes);
  // Text that holds no number ("-" on the way to "-5", letters) keeps the value and the text.
  if (std::isnan(typedValue)) return;
  // A percentage is typed as the number shown; the bound that fills an empty field is a value.
  if (isPercent && !emptied) typedValue /= 100;
  // Clamps and rewrites the text as it is typed: 12000 against a max of 999 turns into 999 at
  // once.
  set_value(typedValue);
  _doCallback(EDIT_EVENT);
  _doCallback(CHANGE_EVENT);
}

// Steps from the exact value, not the rounded text: 1.26 shown as 1.3 plus a step of 0.5 gives
// 1.76. At the upper bound the value stays put, yet both events are still sent.
void VxUINumericStepper::_onPlus() {
  set_value(value + stepSize);
  _doCallback(CLICK_EVENT);
  _doCallback(CHANGE_EVENT);
}

void VxUINumericStepper::_onMinus() {
  set_value(value - stepSize);
  _doCallback(CLICK_EVENT);
  _doCallback(CHANGE_EVENT);
}

// With broadcastToVxUI off the stepper changes silently. The event carries the stepper, the
// clamped value and the caller's params.
void VxUINumericStepper::_doCallback(rt::String eventName) {
  if (broadcastToVxUI) VxUI::event(eventName, rt::Value(Ref(this)), rt::Value(value), params);
}

// ---- layout and looks ----

int32_t VxUINumericStepper::set_stack(int32_t s) {
  // The mode is stored even when nothing can be laid out yet. An unknown mode is stored too, but
  // leaves the buttons where they are.
  stack = s;
  if (!text_field || !button_plus || !button_minus || (s != STACK_HORIZONTAL && s != STACK_VERTICAL)) return s;
  const double offset = rt::dynamicCast<VxUIInputText>(text_field) ? 1 : 0;  // the field's border
  const double fieldHeight = text_field->get_height();
  // Both sizes cover the field plus one border pixel above and below. For a field 18 high, one
  // button beside the other is 20, and two stacked are 10 each.
  const int32_t size = s == STACK_HORIZONTAL ? rt::toInt(fieldHeight) + 2 : rt::toInt(fieldHeight / 2) + 1;
  // Height alone decides, so a supplied button that already has the right height keeps its own
  // width.
  for (const auto& button : {button_plus, button_minus})
    if (button->get_height() != size) button->resize(size, size);
  button_plus->set_x(text_field->x + text_field->get_width() + offset);
  button_plus->set_y(text_field->y - offset);
  if (s == STACK_HORIZONTAL) {
    button_minus->set_x(button_plus->x + button_plus->get_width());
    button_minus->set_y(button_plus->y);
  } else {
    button_minus->set_x(button_plus->x);
    // Lines the bottom edge up with the field's lower border. With the field at 0, 18 high and an
    // offset of 1, the button of 10 starts at 9, just where the plus button that began at -1 ends.
    button_minus->set_y(text_field->y + fieldHeight + offset - button_minus->get_height());
  }
  return s;
}

bool VxUINumericStepper::set_skipButtonUpdate(bool b) {
  skipButtonUpdate = b;
  if (button_plus) button_plus->set_skipButtonUpdate(b);
  if (button_minus) button_minus->set_skipButtonUpdate(b);
  return b;
}

int32_t VxUINumericStepper::set_color(int32_t c) {
  color = c;  // the members are not tinted as a group's are
  if (button_plus) button_plus->set_color(c);
  if (button_minus) button_minus->set_color(c);
  // An input field takes the colour on its background, while other text takes it through
  // set_color.
  if (auto field = rt::dynamicCast<VxInputText>(text_field)) field->set_backgroundColor(c);
  else if (text_field) text_field->set_color(c);
  return c;
}

}  // namespace vexel::addons::ui
