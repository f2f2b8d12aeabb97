/*
 * Fills a popup layout with caller-supplied texts and turns a button press into one answer for the
 * screen beneath. quickSetup merely stores the texts, and create loads the layout and then writes
 * them into its widgets, so quickSetup has to come before the popup opens. Presses come in through
 * getEvent, which works out the button's number, reports it to the parent state or, failing that,
 * through VxUI::event, and closes the popup. Flags for the standard words are answered by
 * myGetTextFallback.
 */
#include "vexel/addons/ui/VxUIPopup.h"

#include <cmath>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/interfaces/IVxUIState.h"
#include "vexel/text/VxText.h"

namespace vexel::addons::ui {

using rt::String;

RT_REGISTER(VxUIPopup)
void VxUIPopup::bind(rt::ClassBuilder<VxUIPopup>& c) {
  using C = VxUIPopup;
  static String clickEvent = CLICK_EVENT;
  c.staticField("CLICK_EVENT", &clickEvent);
  c.field("name", &C::name);
  c.field("broadcastToVxUI", &C::broadcastToVxUI);
  c.field("immovable", &C::immovable).property(nullptr, &C::set_immovable);
  c.field("angle", &C::angle).property(nullptr, &C::set_angle);
  c.field("facing", &C::facing).property(nullptr, &C::set_facing);
  c.field("moves", &C::moves).property(nullptr, &C::set_moves);
  c.field("offset", &C::offset).property(nullptr, &C::set_offset);
  c.field("origin", &C::origin).property(nullptr, &C::set_origin);
  c.field("scale", &C::scale).property(nullptr, &C::set_scale);
  c.field("velocity", &C::velocity);
  c.field("maxVelocity", &C::maxVelocity);
  c.field("acceleration", &C::acceleration);
  c.field("drag", &C::drag);
  c.field("scrollFactor", &C::scrollFactor).property(nullptr, &C::set_scrollFactor);
  c.field("x", &C::x).property(nullptr, &C::set_x);
  c.field("y", &C::y).property(nullptr, &C::set_y);
  c.field("params", &C::params);
  c.field("alpha", &C::alpha).property(nullptr, &C::set_alpha);
  c.field("_width", &C::_width);
  c.field("_height", &C::_height);
  c.field("_quickSetupParams", &C::_quickSetupParams);
  c.property("width", &C::get_width, &C::set_width);
  c.property("height", &C::get_height, &C::set_height);
  c.method("quickSetup", &C::quickSetup, {"title", "body", "button_labels"});
  c.method("create", &C::create);
  c.method("getEvent", &C::getEvent, {"id", "sender", "data", "params"});
  c.method("myGetTextFallback", &C::myGetTextFallback, {"flag", "context", "safe"});
  c.method("castParent", &C::castParent);
  c.method("_doQuickSetup", &C::_doQuickSetup);
  c.method("_doQuickSetupButtons", &C::_doQuickSetupButtons);
  c.method("setPosition", &C::setPosition, {{"X", 0}, {"Y", 0}});
  c.method("reset", &C::reset, {"X", "Y"});
  c.constructor<int32_t>({{"BGColor", 0}});
}

void VxUIPopup::construct(int32_t bgColor) {
  VxUISubState::construct(bgColor);
  x = y = _width = _height = 0;
  alpha = 1;
  params = nullptr;
  _quickSetupParams = nullptr;
  broadcastToVxUI = true;
}

// Nothing is shown yet: the texts wait in a record until create reads them. A second call before
// that replaces the first.
void VxUIPopup::quickSetup(String title, String body, LabelList buttonLabels) {
  _quickSetupParams = rt::Record::withCapacity(3);
  _quickSetupParams->set("title", rt::Value(title));
  _quickSetupParams->set("body", rt::Value(body));
  _quickSetupParams->set("button_labels", rt::Value(buttonLabels));
}

void VxUIPopup::create() {
  // The default applies when no layout id has been set, so a subclass picks its own by assigning
  // _xml_id before calling this.
  if (_xml_id.isNull() || _xml_id.empty()) _xml_id = DEFAULT_LAYOUT;
  scrollFactor = math::VxPoint::get(0, 0);
  rt::WeakRef<VxUIPopup> weak(this);
  // Installed ahead of the base create so that it is ready for flags met while the layout is
  // built. The popup owns the closure, hence the weak reference; once the popup is gone the flag
  // itself is returned.
  getTextFallback = rt::closure([weak](rt::Args args) {
    auto self = weak.lock();
    auto arg = [&](size_t i) { return i < args.size() ? args[i] : rt::Value(); };
    if (!self) return arg(0);
    return rt::Value(self->myGetTextFallback(arg(0).asString(), arg(1).asString(), arg(2).toBool()));
  });
  VxUISubState::create();
  // Has to wait for the base create, since the texts are written into widgets found through _ui.
  if (_quickSetupParams) _doQuickSetup();
  scrollFactor.set(0, 0);
  forceScrollFactor(0, 0);
}

String VxUIPopup::myGetTextFallback(String flag, String, bool) {
  static const struct {
    const char* flag;
    const char* text;
  } texts[] = {
      {"$POPUP_YES", "Yes"},
      {"$POPUP_NO", "No"},
      {"$POPUP_OK", "Ok"},
      {"$POPUP_CANCEL", "Cancel"},
      {"$POPUP_TITLE_DEFAULT", "Alert!"},
      {"$POPUP_BODY_DEFAULT",
       "Lorem ipsum dolor sit amet, consectetur adipiscing elit. Aliquam consectetur vehicula pellentesque. "
       "Phasellus at blandit augue. Suspendisse vel leo ut elit imperdiet eleifend ut quis purus. Quisque imperdiet "
       "turpis vitae justo hendrerit molestie. Quisque tempor ante eget posuere viverra."},
  };
  // An unknown flag comes back unchanged, so a missing text shows up as its own flag name.
  for (const auto& entry : texts)
    if (flag == entry.flag) return entry.text;
  return flag;
}

rt::Ref<VxState> VxUIPopup::castParent() {
  // Null when the parent is gone or is not a UI state; getEvent then takes its other route.
  auto parent = _parentState.lock();
  return parent && interfaces::IVxUIState::of(parent.get()) ? parent : nullptr;
}

void VxUIPopup::_doQuickSetup() {
  auto setText = [&](const char* widget, const char* field) {
    // A custom layout may lack a title or body widget, in which case that text is dropped.
    if (!_ui->hasAsset(widget)) return;
    if (auto text = rt::dynamicCast<text::VxText>(_ui->getAsset(widget)))
      text->set_text(_quickSetupParams->get(field).asString());
  };
  setText("title", "title");
  setText("body", "body");
  _doQuickSetupButtons();
  _quickSetupParams->set("button_labels", rt::Value());
  // create tests this record, so releasing it keeps a later create from filling the widgets again
  // with old texts.
  _quickSetupParams = nullptr;
}

void VxUIPopup::_doQuickSetupButtons() {
  static const char* const names[] = {"btn0", "btn1", "btn2"};
  auto labels = _quickSetupParams->get("button_labels").as<rt::Array<String>>();
  const int32_t count = labels ? labels->length() : 0;
  // Other counts leave the layout's mode alone. With no labels the buttons keep their own texts,
  // and with five the first three are still used.
  if (count >= 1 && count <= 3) _ui->setMode(String(count == 1 ? "1btn" : count == 2 ? "2btn" : "3btn"));
  for (int32_t i = 0; i < 3; ++i) {
    if (!_ui->hasAsset(names[i]) || i >= count) continue;
    String label = labels->get(i);
    if (label == "<cancel>" || label == "<no>" || label == "<yes>") {
      // Strips the brackets and builds the flag: "<yes>" gives "YES", which is looked up as
      // "$POPUP_YES". If the lookup yields nothing, the button reads "YES".
      const String word = label.substr(1, label.length() - 2).toUpperCase();
      const String local = _ui->getText("$POPUP_" + word, "ui", false);
      label = local.isNull() || local.empty() ? word : local;
    }
    U::setButtonLabel(rt::Value(_ui->getAsset(names[i])), label);
  }
}

namespace {
// Which presses answer the popup, and with which number: a numbered button (the built-in
// layout's) with its number, or one of the three words, "affirm" 0, "alt" 1, "cancel" 2,
// in the order of the three-button layout's Yes, No and Cancel.
bool pressedButton(const rt::Value& first, int32_t& number) {
  if (first.isNumber()) {
    const double value = first.toFloat();
    // NaN and infinity have no integer form, so they are refused before the conversion. Finite
    // numbers are not limited to the three built-in buttons.
    if (!std::isfinite(value)) return false;
    number = rt::toInt(value);
    return true;
  }
  const String word = first.isString() ? first.asString() : String("");
  static const char* const words[] = {"affirm", "alt", "cancel"};
  for (int32_t i = 0; i < 3; ++i)
    if (word == words[i]) {
      number = i;
      return true;
    }
  return false;
}
}  // namespace

void VxUIPopup::getEvent(String id, rt::Value sender, rt::Value data, ParamList received) {
  // The joining below walks this list, so a null one is replaced by an empty one first.
  if (!received && params) received = rt::make<rt::DynArray>();
  if (params) {
    // Joins into a new array, leaving the sender's list and the popup's own unchanged. The
    // sender's values go first because the button is identified by element 0: a press with [1] and
    // popup params [9] give [1, 9].
    auto joined = rt::make<rt::DynArray>();
    for (const auto& value : *received) joined->push(value);
    for (const auto& value : *params) joined->push(value);
    received = joined;
  }
  int32_t number = 0;
  if (id == "click_button" && received && pressedButton(received->length() > 0 ? received->get(0) : rt::Value(), number)) {
    // This value also holds a reference to the popup until the block ends, which covers both the
    // handler and close.
    const rt::Value self(rt::Ref<VxUIPopup>(this));
    // The direct call reaches the screen that opened the popup, with the button number as the
    // event's data.
    if (auto parent = castParent()) interfaces::IVxUIState::of(parent.get())->getEvent(CLICK_EVENT, self, number, received);
    else VxUI::event(CLICK_EVENT, self, number, received);
    // Comes after the report, so the handler runs before the popup is asked to close.
    close();
  }
  // The base class gets the event as well, answered or not, along with the joined params.
  VxUISubState::getEvent(id, sender, data, received);
}

}  // namespace vexel::addons::ui
