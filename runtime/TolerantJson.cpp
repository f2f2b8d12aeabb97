/*
 * Parses JSON with the shared parser, passing it a fixed set of relaxed syntax switches.
 */
#include "runtime/TolerantJson.h"

#include "runtime/Error.h"
#include "runtime/Json.h"

namespace rt {

namespace {
constexpr detail::JsonSyntax kRelaxed{
    .comments = true,
    .trailingCommas = true,
    .bareKeys = true,
    .singleQuotes = true,
    .rawControls = true,
    .byteOrderMark = true,
};
}  // namespace

Value TolerantJson::parse(std::string_view text) { return detail::parseJson(text, kRelaxed); }

Value TolerantJson::parse(const String& text) {
  // Checked first, as view() on a null String would throw "Null Object Reference" instead.
  if (text.isNull()) throwError("Invalid JSON: no text (null)");
  return parse(text.view());
}

}  // namespace rt
