/*
 * Sets up one settings row by its kind and passes its reads and writes through two replaceable
 * function fields. construct installs the default reader and writer, takes the default value from
 * the preference defaults, fills in what the kind needs, and then reads the current value once,
 * writing the default if there is none. The default reader and writer share a cached handle to the
 * preference field named by variable, and for a key bind they touch only the half of the device in
 * use.
 */
#include "source/options/Option.h"

#include "runtime/Error.h"
#include "runtime/Function.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Controls.h"
#include "source/substates/RowRules.h"

namespace options {

RT_REGISTER(Option)
void Option::bind(rt::ClassBuilder<Option>& c) {
  c.field("child", &Option::child);
  c.field("onChange", &Option::onChange);
  // Reading "type" by name goes through get_type, so it gives the folded kind.
  c.field("type", &Option::type).getter(&Option::get_type);
  c.field("scrollSpeed", &Option::scrollSpeed);
  c.field("variable", &Option::variable);
  c.field("defaultValue", &Option::defaultValue);
  c.field("curOption", &Option::curOption);
  c.field("options", &Option::options);
  c.field("changeValue", &Option::changeValue);
  c.field("minValue", &Option::minValue);
  c.field("maxValue", &Option::maxValue);
  c.field("decimals", &Option::decimals);
  c.field("displayFormat", &Option::displayFormat);
  c.field("description", &Option::description);
  c.field("name", &Option::name);
  c.field("defaultKeys", &Option::defaultKeys);
  c.field("keys", &Option::keys);
  c.field("getValue", &Option::getValue);
  c.field("setValue", &Option::setValue);
  c.property("text", &Option::get_text, &Option::set_text);
  c.method("change", &Option::change);
  c.method("get_type", &Option::get_type);
  c.method("get_text", &Option::get_text);
  c.method("set_text", &Option::set_text, {"value"});
  c.method("__default_getValue", &Option::__default_getValue);
  c.method("__default_setValue", &Option::__default_setValue, {"value"});
  c.constructor<rt::String, rt::String, rt::String, rt::String, rt::Ref<rt::Array<rt::String>>>(
      {"name", {"description", ""}, "variable", {"type", "bool"}, {"options", rt::Value()}});
}

namespace {

using backend::ClientPrefs;

bool controllerMode() { return backend::Controls::instance && backend::Controls::instance->controllerMode; }

const char* deviceField() { return controllerMode() ? "gamepad" : "keyboard"; }

}  // namespace

// Each call makes a new record, so a row's defaultKeys and keys can differ.
rt::Ref<rt::Record> Option::keyPair(const rt::String& keyboard, const rt::String& gamepad) {
  return rt::record({{"keyboard", keyboard}, {"gamepad", gamepad}});
}

void Option::construct(const rt::String& rowName, const rt::String& rowDescription, const rt::String& key,
                       const rt::String& kind, rt::Ref<rt::Array<rt::String>> choices) {
  // Weak: the row holds its own reader and writer.
  getValue = rt::bindWeak(this, &Option::__default_getValue);
  setValue = rt::bindWeak(this, &Option::__default_setValue);
  name = rowName;
  description = rowDescription.isNull() ? rt::String("") : rowDescription;
  variable = key;
  // Keeps the spelling as passed in; the get_type call below overwrites type with the folded one.
  const rt::String given = kind.isNull() ? rt::String("bool") : kind;
  type = given;
  options = std::move(choices);

  // Must follow the setting of variable, which names the field looked up, and come before the
  // branches below, which supply a default only where this one is null.
  if (get_type() != "keybind") defaultValue = preference().get(rt::Value(ClientPrefs::defaultData));

  // The kind's defaults go by the kind exactly as given: an alias gets none of them.
  if (given == "bool") {
    if (defaultValue.isNull()) defaultValue = false;
  } else if (given == "int" || given == "float") {
    if (defaultValue.isNull()) defaultValue = 0;
  } else if (given == "percent") {
    if (defaultValue.isNull()) defaultValue = 1;
    displayFormat = "%v%";
    changeValue = rt::Value::exactFloat(0.01);
    minValue = 0;
    maxValue = 1;
    scrollSpeed = 0.5;
    // Steps of 0.01 need two decimals: 0.36 kept to one would be 0.4.
    decimals = 2;
  } else if (given == "string") {
    if (defaultValue.isNull()) defaultValue = "";
    // No list of choices is the null-object error: a string row needs its choices.
    if (options->length() > 0) defaultValue = options->get(0);
  } else if (given == "keybind") {
    defaultValue = "";
    defaultKeys = keyPair();
    keys = keyPair();
  }

  // A reader or writer that fails here (a name of no preference, as a mod's settings
  // have before the page puts its own in place) leaves the row as it is.
  try {
    // A preference that holds null is given the default, so later reads find a value.
    if (readValue().isNull()) writeValue(defaultValue);
    if (given == "string") {
      const int32_t at = options->indexOf(readValue().toText());
      // Left at its initial 0 when the current text is not among the choices.
      if (at > -1) curOption = at;
    }
  } catch (const rt::Thrown&) {
  }
}

// Call it after construct, whose percent branch would otherwise put the steps of 0.01, the speed
// of 0.5 and the two decimals back.
void Option::stepInTenths() {
  scrollSpeed = 1.6;
  minValue = rt::Value::exactFloat(0);
  maxValue = 1;
  changeValue = rt::Value::exactFloat(0.1);
  decimals = 1;
}

rt::Value Option::readValue() const { return rt::call(getValue, {}); }

void Option::writeValue(const rt::Value& value) const { rt::callWith(setValue, value); }

// Runs the callback and nothing else: a new value must already have gone through writeValue if the
// callback is to see it. A null onChange does nothing.
void Option::change() {
  if (!onChange.isNull()) rt::call(onChange, {});
}

// Not a plain read: it replaces type with the folded spelling, so code that needs the spelling as
// given must keep its own copy, as construct does.
rt::String Option::get_type() {
  type = substates::rowrules::foldKind(type, true);
  return type;
}

rt::String Option::get_text() const { return child ? child->text : rt::String(); }

// A null text becomes an empty one before it reaches the Alphabet, and without a child the text is
// dropped. The result is an empty-constructed string whatever was set, not the new text.
rt::String Option::set_text(const rt::String& value) {
  if (child) child->set_text(value.isNull() ? rt::String("") : value);
  return rt::String();
}

// The handle has no owner before the first call, and its name stops matching once variable is
// reassigned; either case resolves it again, and other calls reuse it.
const rt::Reflect::MemberHandle& Option::preference() {
  if (preference_.owner() == nullptr || preference_.name() != variable)
    preference_ = rt::Reflect::MemberHandle(&backend::SaveVariables::staticClass(), variable, rt::Access::Plain);
  return preference_;
}

rt::Value Option::__default_getValue() {
  const rt::Value value = preference().get(rt::Value(ClientPrefs::data));
  // The preference behind a key bind is a pair, so the caller gets a single name from it.
  if (get_type() == "keybind") return rt::Reflect::field(value, deviceField());
  return value;
}

void Option::__default_setValue(const rt::Value& value) {
  const rt::Value data(ClientPrefs::data);
  // Sets one half inside the pair the preference holds and leaves the other device's bind alone;
  // other kinds replace the whole field.
  if (get_type() == "keybind") rt::Reflect::setField(preference().get(data), deviceField(), value);
  else preference().set(data, value);
}

}  // namespace options
