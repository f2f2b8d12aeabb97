/*
 * Ties a menu row to one key of the gameplay settings and keeps no copy of the value: getValue and
 * setValue go to the map each time. construct settles the default, stores it if the key has no
 * value, and then sets up what the kind needs. The shown text is a separate object given through
 * setChild, and it changes only when set_text is called, so whoever sets a value must also refresh
 * the text and call change.
 */
#include "source/substates/GameplayOption.h"

#include "runtime/Function.h"
#include "source/backend/ClientPrefs.h"
#include "source/substates/RowRules.h"

namespace substates {

RT_REGISTER(GameplayOption)
void GameplayOption::bind(rt::ClassBuilder<GameplayOption>& c) {
  c.field("child", &GameplayOption::child);
  c.field("onChange", &GameplayOption::onChange);
  c.property("text", &GameplayOption::get_text, &GameplayOption::set_text);
  // Reads of the field go through get_type, so they give the folded spelling.
  c.field("type", &GameplayOption::type).getter(&GameplayOption::get_type);
  c.field("showRadoruriv", &GameplayOption::showRadoruriv);
  c.field("scrollSpeed", &GameplayOption::scrollSpeed);
  c.field("variable", &GameplayOption::variable);
  c.field("defaultValue", &GameplayOption::defaultValue);
  c.field("curOption", &GameplayOption::curOption);
  c.field("options", &GameplayOption::options);
  c.field("changeValue", &GameplayOption::changeValue);
  c.field("minValue", &GameplayOption::minValue);
  c.field("maxValue", &GameplayOption::maxValue);
  c.field("decimals", &GameplayOption::decimals);
  c.field("displayFormat", &GameplayOption::displayFormat);
  c.field("name", &GameplayOption::name);
  c.method("change", &GameplayOption::change);
  c.method("getValue", &GameplayOption::getValue);
  c.method("setValue", &GameplayOption::setValue, {"value"});
  c.method("setChild", &GameplayOption::setChild, {"child"});
  c.method("get_text", &GameplayOption::get_text);
  c.method("set_text", &GameplayOption::set_text, {{"value", ""}});
  c.method("get_type", &GameplayOption::get_type);
  c.constructor<rt::String, rt::String, rt::String, rt::Value, rt::Ref<rt::Array<rt::String>>>(
      {"name", "variable", {"type", "bool"}, {"defaultValue", kNoDefault}, {"options", rt::Value()}});
}

namespace {

// Looked up on each call, so rows follow the preferences if their data object or map is replaced.
rt::Ref<rt::StringMap<rt::Value>>& settings() { return backend::ClientPrefs::data->gameplaySettings; }

// The default of a row made without one, by the kind exactly as it was passed.
rt::Value kindDefault(const rt::String& kind, const rt::Ref<rt::Array<rt::String>>& options) {
  if (kind == "bool") return rt::Value(false);
  if (kind == "float" || kind == "int") return rt::Value(0);
  // 1 is the full amount, the upper limit that construct gives a percent row.
  if (kind == "percent") return rt::Value(1);
  if (kind == "string") return options && options->length() > 0 ? rt::Value(options->get(0)) : rt::Value("");
  return rt::Value(GameplayOption::kNoDefault);
}

}  // namespace

void GameplayOption::construct(const rt::String& rowName, const rt::String& key, const rt::String& kind,
                               rt::Value byDefault, rt::Ref<rt::Array<rt::String>> choices) {
  name = rowName;
  variable = key;
  type = kind.isNull() ? rt::String("bool") : kind;
  defaultValue = byDefault.isNull() ? rt::Value(kNoDefault) : std::move(byDefault);
  options = std::move(choices);

  // The kind of value is tested first, so only a text can count as "no default".
  if (defaultValue.isString() && defaultValue.toText() == kNoDefault) defaultValue = kindDefault(type, options);
  // Writes only when the key has no value, so a choice saved earlier survives the making of the
  // row.
  if (getValue().isNull()) setValue(defaultValue);

  const rt::String normal = get_type();
  if (normal == "string") {
    const int32_t at = options ? options->indexOf(getValue().toText()) : -1;
    // A stored text that is not in the list leaves curOption at 0.
    if (at > -1) curOption = at;
  } else if (normal == "percent") {
    // These replace the general settings, so an owner that wants others must set them after
    // construction. At 0.5 per unit of elapsed time, a held key crosses the range from 0 to 1 in
    // 2.
    displayFormat = "%v%";
    changeValue = rt::Value::exactFloat(0.01);
    minValue = rt::Value(0);
    maxValue = rt::Value(1);
    scrollSpeed = 0.5;
    decimals = 2;
  }
}

void GameplayOption::change() {
  if (!onChange.isNull()) rt::call(onChange, {});
}

rt::Value GameplayOption::getValue() const { return settings()->get(variable); }

// Changes the map in memory only; writing the preferences out is left to the menu.
void GameplayOption::setValue(const rt::Value& value) { settings()->set(variable, value); }

void GameplayOption::setChild(rt::Ref<objects::Alphabet> text) { child = std::move(text); }

rt::String GameplayOption::get_text() const { return child ? child->text : rt::String(); }

rt::String GameplayOption::set_text(const rt::String& value) {
  // Rows without a text, such as the bool ones, pass through here with no effect.
  if (child) child->set_text(value);
  return rt::String();
}

// Not const, because the folded kind replaces the stored one.
rt::String GameplayOption::get_type() {
  type = rowrules::foldKind(type, false);
  return type;
}

}  // namespace substates
