#pragma once
// The relaxed JSON reader for hand-edited data files (weeks, stages, mod packs and
// settings). Beyond strict JSON it accepts // and /* */ comments, trailing commas,
// unquoted keys, single-quoted strings, raw tabs and line breaks inside strings and a
// leading byte-order mark. The value model and the errors are those of Json::parse.
#include <string>
#include <string_view>

#include "runtime/Value.h"

namespace rt {

class TolerantJson {
 public:
  static Value parse(const String& text);
  static Value parse(std::string_view text);
  static Value parse(const char* text) { return parse(String(text)); }
  static Value parse(const std::string& text) { return parse(std::string_view(text)); }
};

}  // namespace rt
