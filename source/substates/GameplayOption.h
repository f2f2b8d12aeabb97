#pragma once
// One row of the gameplay modifiers menu: a name bound to one key of the preferences'
// gameplay settings, read and written there directly, with its kind, limits, step and
// the text that shows its value.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "source/objects/Alphabet.h"

namespace substates {

class GameplayOption : public rt::Object {
  RT_CLASS(GameplayOption, rt::Object, "substates.GameplayOption")
 public:
  // The default a row made without one starts from, replaced by its kind's own.
  static constexpr const char* kNoDefault = "null variable value";

  rt::Ref<objects::Alphabet> child;
  rt::Value onChange;
  rt::String type = "bool";
  bool showRadoruriv = false;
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
  rt::String name = "Unknown";

  void construct(const rt::String& name, const rt::String& variable, const rt::String& type = "bool",
                 rt::Value defaultValue = rt::Value(kNoDefault), rt::Ref<rt::Array<rt::String>> options = nullptr);

  void change();
  rt::Value getValue() const;
  void setValue(const rt::Value& value);
  void setChild(rt::Ref<objects::Alphabet> child);
  rt::String get_text() const;
  rt::String set_text(const rt::String& value = "");
  // The kind, with its spelling variants folded; stored back.
  rt::String get_type();
};

}  // namespace substates
