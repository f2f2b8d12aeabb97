#pragma once
// One row of a settings page: a label, a description, a kind of value, the limits and
// steps the page changes it by, the template of its value text, and a reader and writer
// that bind it by name to one field of the preference record. The row draws nothing;
// its value text is the page's, kept in `child`.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "source/objects/Alphabet.h"

namespace options {

class Option : public rt::Object {
  RT_CLASS(Option, rt::Object, "options.Option")
 public:
  rt::Ref<objects::Alphabet> child;
  rt::Value onChange;
  rt::String type = "bool";
  double scrollSpeed = 50;
  rt::String variable;
  rt::Value defaultValue;
  int32_t curOption = 0;
  rt::Ref<rt::Array<rt::String>> options;
  rt::Value changeValue = rt::Value(1);
  rt::Value minValue;
  rt::Value maxValue;
  int32_t decimals = 1;
  rt::String displayFormat = "%v";
  rt::String description = "";
  rt::String name = "Unknown";
  // Key-bind rows: what reset restores, and the pair a capture writes before storing.
  rt::Ref<rt::Record> defaultKeys;
  rt::Ref<rt::Record> keys;
  // The reader and writer: plain function fields a page or a script may replace.
  rt::Value getValue;
  rt::Value setValue;

  void construct(const rt::String& name, const rt::String& description, const rt::String& variable,
                 const rt::String& type = "bool", rt::Ref<rt::Array<rt::String>> options = nullptr);

  // A percent row that moves in tenths: steps of 0.1 from 0 to 1, 1.6 a second held, one
  // decimal kept.
  void stepInTenths();

  // A key-bind pair: the `VxKey` name and the `VxGamepadInputID` name, "NONE" for none.
  static rt::Ref<rt::Record> keyPair(const rt::String& keyboard = "NONE", const rt::String& gamepad = "NONE");

  // Through the function fields, as a call by name does.
  rt::Value readValue() const;
  void writeValue(const rt::Value& value) const;

  void change();
  // The kind, with its spelling variants folded; stored back.
  rt::String get_type();
  rt::String get_text() const;
  rt::String set_text(const rt::String& value);

  // The default reader and writer: the preference field named by `variable`, or for a
  // key-bind row that field's pair on the device in use.
  rt::Value __default_getValue();
  void __default_setValue(const rt::Value& value);

 private:
  // The preference field, resolved once (again only if `variable` changes).
  const rt::Reflect::MemberHandle& preference();
  rt::Reflect::MemberHandle preference_;
};

}  // namespace options
