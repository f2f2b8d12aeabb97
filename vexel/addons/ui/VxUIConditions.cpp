// VxUI: load tests (aspect ratio, resolution, build defines, variables), conditional
// changes ("locale", "kestreldef", "window" children), failure checks and modes.
#include <cmath>
#include <string>

#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UParse.h"
#include "vexel/addons/ui/VxUI.h"

namespace vexel::addons::ui {

using rt::String;

// ---- load tests ----

bool VxUI::_loadTest(XmlRef data) {
  // Every test has to pass: the element's own, if it is a load_if itself, and each childless
  // load_if directly below it. The first failure ends the search, and a null element fails
  // outright, so a caller needs no check of its own.
  if (!data) return false;
  if (data->nodeName() == "load_if" && !_loadTestSub(data)) return false;
  for (const XmlRef& test : data->elementsNamed("load_if")) {
    // One with any child node is a block of elements, not a test.
    if (test->firstChild()) continue;
    if (!_loadTestSub(test)) return false;
  }
  return true;
}

// One element may carry several kinds of test, and each kind present is compared with "is"
// separately. With is="false" an element that names a resolution and a define therefore passes
// only if neither matches. An element with none of the tests passes whatever "is" says.
bool VxUI::_loadTestSub(XmlRef data) {
  const bool expected = U::xml_bool(data, "is", true);
  const double aspect = U::xml_f(data, "aspect_ratio", -1);
  if (aspect != -1) {
    // The casts keep this from being an integer division: 1280 by 720 has to give 1.78, not 1.
    const double screen = static_cast<double>(VxG::width) / static_cast<double>(VxG::height);
    const double difference = std::abs(screen - aspect);
    bool match = true;
    if (data->exists("tolerance")) {
      // "Not above" the tolerance: an unreadable ratio or tolerance (NaN) is no limit,
      // as with the one-sided tolerances below.
      match = !(difference > U::xml_f(data, "tolerance", 0));
    } else if (data->exists("tolerance_plus") || data->exists("tolerance_minus")) {
      // Plus limits only screens wider than the ratio and minus only narrower ones. For a ratio of
      // 1.5 and a tolerance_plus of 0.1, a 1.78 screen is 0.28 off and does not match, while a
      // 1.33 screen is unlimited as long as tolerance_minus is absent.
      const double plus = U::xml_f(data, "tolerance_plus", -1), minus = U::xml_f(data, "tolerance_minus", -1);
      if (screen > aspect && plus != -1 && difference > plus) match = false;
      if (screen < aspect && minus != -1 && difference > minus) match = false;
    }
    if (match != expected) return false;
  }
  if (math::VxPoint resolution = U::xml_pt(data, "resolution")) {
    // Here the tolerance is read as a point, one allowance per axis, and without it the size must
    // agree exactly. Both points are handed back with put() before the result can leave the
    // method.
    math::VxPoint tolerance = U::xml_pt(data, "tolerance");
    const double tx = tolerance ? tolerance->x : 0, ty = tolerance ? tolerance->y : 0;
    const bool match = std::abs(resolution->x - VxG::width) <= tx && std::abs(resolution->y - VxG::height) <= ty;
    resolution->put();
    if (tolerance) tolerance->put();
    if (match != expected) return false;
  }
  if (const String define = U::xml_str(data, "kestreldef", true); !define.empty()) {
    // The define's state is compared with "value", so value="false" matches when the define is not
    // set. "is" can then invert that result once more.
    const bool match = U::checkKestreldef(define) == U::xml_bool(data, "value", true);
    if (match != expected) return false;
  }
  if (const String variable = U::xml_str(data, "variable"); !variable.empty()) {
    bool match = true;
    if (auto test = parseVarValue(variable)) {
      match = checkVariable(test->get("variable").asString(), test->get("value").asString(),
                            U::xml_str(data, "type", true, "string"), test->get("op").asString());
    }
    if (match != expected) return false;
  }
  return true;
}

rt::Ref<rt::Record> VxUI::parseVarValue(String text) {
  if (text.isNull()) return nullptr;
  // The order matters: a longer operator has to be tried before the shorter ones inside it. If "="
  // came first, "hp<=5" would split into "hp<" and "5". Exactly two parts are required, so
  // "a==b==c" fits no operator and gives null. Blanks around the operator are not removed here.
  for (const char* op : {"!==", "==", "!=", "<=", ">=", "=", "<", ">"}) {
    if (text.indexOf(op) < 0) continue;
    std::vector<String> parts = text.split(op);
    if (parts.size() != 2) continue;
    auto test = rt::Record::withCapacity(3);
    test->set("variable", rt::Value(parts[0]));
    test->set("value", rt::Value(parts[1]));
    test->set("op", rt::Value(String(op)));
    return test;
  }
  return nullptr;
}

bool VxUI::checkVariable(String key, String otherValue, String type, String op, bool recursive) {
  String value = getVariable(key, recursive);
  // A variable that is not set compares as the empty string, so a test can ask for it without a
  // null check.
  return U::compareStringVars(value.isNull() ? String("") : value, otherValue, type, op);
}

// ---- conditional changes ----

VxUI::XmlRef VxUI::applyNodeConditionals(XmlRef data) {
  if (!data) return data;
  const bool locale = data->firstElementNamed("locale") != nullptr;
  const bool define = data->firstElementNamed("kestreldef") != nullptr;
  const bool window = data->firstElementNamed("window") != nullptr;
  // With nothing to apply the caller gets the very same node back, not a copy, so the result must
  // be treated as read-only.
  if (!locale && !define && !window) return data;
  // A copy, so neither the document nor a definition changes.
  XmlRef copy = data->deepCopy();
  // Later passes overwrite earlier ones: if a locale and a window change both set "x", the
  // window's value stays. Which passes run was settled on the source node before any change was
  // applied.
  if (locale) applyNodeChanges(copy, "locale");
  if (define) applyNodeChanges(copy, "kestreldef");
  if (window) applyNodeChanges(copy, "window");
  return copy;
}

VxUI::XmlRef VxUI::applyNodeChanges(XmlRef data, String nodeName) {
  String value;
  if (nodeName == "locale") {
    auto* hub = tongue();
    if (!hub) return data;
    // The locale is in lower case here, so an entry's name has to be in lower case too in order to
    // match.
    value = hub->get_locale().toLowerCase();
  } else if (nodeName == "window") {
    // A window entry is matched by its exact size as text, such as "1280,720"; there is no range
    // or tolerance.
    value = String(std::to_string(VxG::width) + "," + std::to_string(VxG::height));
  }
  for (const XmlRef& child : data->elementsNamed(nodeName)) {
    const String name = U::xml_name(child);
    // A define has no single current value to compare with, so the entry's own name serves as the
    // value when that define is set, which makes the comparison below succeed.
    if (nodeName == "kestreldef") value = U::checkKestreldef(name) ? name : String("");
    if (!(name == value)) continue;
    for (const XmlRef& change : child->elementsNamed("change"))
      for (const auto& [attribute, text] : change->attributes()) data->set(attribute, text);
  }
  return data;
}

// ---- failure checks ----

bool VxUI::_checkFailure(XmlRef data) {
  // True means that the failure condition holds. Only then is failed_by written; a missing widget,
  // an unreadable value or an unknown comparison gives false and leaves the old amount in place.
  const String target = U::xml_str(data, "target", true), property = U::xml_str(data, "property", true);
  const String compare = U::xml_str(data, "compare", true), value = U::xml_str(data, "value", true);
  WidgetRef thing = getAsset(target, true);
  if (!thing) return false;
  const bool horizontal = property == "w" || property == "width", vertical = property == "h" || property == "height";
  const double measured = horizontal ? thing->get_width() : vertical ? thing->get_height() : 0;
  double limit;
  // NaN marks a value that is no percentage. A fraction is taken of the screen along the measured
  // axis: 0.5 for a width on an 800 wide screen gives a limit of 400.
  const double fraction = U::perc_to_float(value);
  if (!std::isnan(fraction)) limit = horizontal ? fraction * screenWidth() : vertical ? fraction * screenHeight() : 0;
  else if (U::isStrNum(value)) limit = parse::number(value);
  else return false;
  bool triggered = false;
  if (compare == "<") triggered = measured < limit;
  else if (compare == "<=") triggered = measured <= limit;
  else if (compare == "=" || compare == "==") triggered = measured == limit;
  else if (compare == ">") triggered = measured > limit;
  else if (compare == ">=") triggered = measured >= limit;
  if (!triggered) return false;
  // Testing the first character covers "<" and "<=" together. The amount is never negative: a
  // width of 300 against "<" 400 fails by 100.
  if (compare.indexOf("<") == 0) failed_by = limit - measured;
  else if (compare.indexOf(">") == 0) failed_by = measured - limit;
  else failed_by = 0;
  return true;
}

// ---- modes ----

void VxUI::setMode(String mode, String target) {
  if (mode == _curr_mode) return;
  XmlRef found = getMode(mode);
  // The mode is recorded even if it is unknown here or meant for a nested UI, so asking for it
  // again returns at the top without doing anything.
  _curr_mode = mode;
  if (!target.isNull() && !target.empty()) {
    if (auto nested = rt::dynamicCast<VxUI>(getAsset(target))) nested->setMode(mode, "");
    return;
  }
  if (!found) return;
  for (const XmlRef& element : found->elements()) {
    XmlRef action = applyNodeConditionals(element);
    const String activeText = U::xml_str(action, "active");
    // A missing "active" stays null rather than false, which tells showThing to leave the widget's
    // active flag alone.
    const rt::Value active = activeText.empty() ? rt::Value() : rt::Value(U::xml_bool(action, "active"));
    if (!_loadTest(action)) continue;
    const String kind = action->nodeName();
    if (kind == "align") _alignThing(action);
    else if (kind == "change") _changeThing(action);
    else if (kind == "hide") showThing(U::xml_name(action), false, active);
    else if (kind == "show") showThing(U::xml_name(action), true, active);
    else if (kind == "position") {
      if (WidgetRef thing = getAsset(U::xml_name(action))) _loadPosition(action, thing);
    }
  }
}

void VxUI::showThing(String name, bool visible, rt::Value active) {
  if (name.isNull()) return;
  if (name == "*") {
    if (!_asset_index) return;
    // The "*" key is left out because it would lead straight back into this branch and recurse
    // without end.
    for (const String& key : _asset_index->keys())
      if (!(key == "*")) showThing(key, visible, active);
    return;
  }
  for (const String& part : name.split(",")) {
    // Each name in the comma list is looked up as a widget first and as a group only if that
    // fails. Unknown names are passed over, so the rest of the list still takes effect.
    rt::Ref<VxBasic> thing = getAsset(part, true);
    if (!thing) thing = getGroup(part, true);
    if (!thing) continue;
    thing->set_visible(visible);
    if (!active.isNull()) thing->set_active(active.toBool());
  }
}

}  // namespace vexel::addons::ui
