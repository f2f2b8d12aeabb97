#pragma once
// The parses the helpers of U share (internal to the widget toolkit).
#include <optional>

#include "runtime/String.h"

namespace vexel::addons::ui::parse {

// A leading integer (decimal, or hexadecimal after "0x"); trailing text is ignored.
std::optional<int32_t> integer(const rt::String& text);
// A leading number as the C library converts it; NaN when there is none.
double number(const rt::String& text);
// The first match of the pattern covers the whole text.
bool wholeTextMatch(const char* pattern, const rt::String& text);
// The colour a text names ("0x..", "#..", a colour name), or none.
std::optional<int32_t> colorOf(const rt::String& text);
// Throws "U.parseHex() unable to parse hex String " + text.
[[noreturn]] void badHex(const rt::String& text);

}  // namespace vexel::addons::ui::parse
