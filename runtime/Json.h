#pragma once
// JSON text to value trees and back.
//
// Reading gives records (keys in file order) for objects, DynArray for arrays, Int for
// integers that fit 32 bits and Float for every other number. Errors are thrown as a
// String naming what went wrong and where.
//
// Writing is compact, or pretty with an indent text per nesting level (the editors
// use one tab): every member and element on a line of its own and one space after
// each colon. Records keep their field order and string-keyed maps their insertion
// order; NaN and the infinities are written as null.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Value.h"

namespace rt {

class Json {
 public:
  // Strict JSON; anything but white space after the value is an error.
  static Value parse(const String& text);
  static Value parse(std::string_view text);
  static Value parse(const char* text) { return parse(String(text)); }
  static Value parse(const std::string& text) { return parse(std::string_view(text)); }

  // An empty indent gives the compact form.
  static String stringify(const Value& value, std::string_view indent = {});
  static void write(std::string& out, const Value& value, std::string_view indent = {});

  // Class instances are written as objects of the fields this returns; nullopt writes
  // null. The default lists the stored fields that reflection knows for the class.
  using InstanceFields = std::optional<std::vector<std::pair<String, Value>>> (*)(const Value& instance);
  static void setInstanceWriter(InstanceFields fn);  // null restores the default
  static std::optional<std::vector<std::pair<String, Value>>> reflectedFields(const Value& instance);

  // A JSON string literal of the text, quotes included.
  static void quote(std::string& out, std::string_view text);
};

namespace detail {
// The reader both JSON front ends share; the tolerant one relaxes the grammar.
struct JsonSyntax {
  bool comments = false;        // // line and /* block */ comments
  bool trailingCommas = false;  // [1,2,] and {"a":1,}
  bool bareKeys = false;        // {key: 1}
  bool singleQuotes = false;    // 'text'
  bool rawControls = false;     // tabs and line breaks inside strings
  bool byteOrderMark = false;   // a leading UTF-8 BOM is skipped
};
Value parseJson(std::string_view text, const JsonSyntax& syntax);
}  // namespace detail

}  // namespace rt
