#pragma once
// Text helpers shared by every layer.
#include <vector>

#include "runtime/String.h"

namespace rt {

// Trimming removes the codes 9 to 13 and 32 at the ends.
String trim(const String& s);
String ltrim(const String& s);
String rtrim(const String& s);
bool startsWith(const String& s, const String& prefix);
bool endsWith(const String& s, const String& suffix);
bool contains(const String& s, const String& part);
// Every occurrence of from replaced by to (an empty from changes nothing).
String replace(const String& s, const String& from, const String& to);
String join(const std::vector<String>& parts, const String& separator);
// Pads with c (repeated whole) on the left / right until the length reaches n.
String lpad(const String& s, const String& c, int32_t n);
String rpad(const String& s, const String& c, int32_t n);
// Upper-case hexadecimal of the 32-bit value, at least digits long.
String hex(int32_t value, int32_t digits = 0);
// Lines of a text file: the whole text trimmed, split at line feeds, each line trimmed
// (so carriage-return line ends are accepted).
std::vector<String> textLines(const String& text);

}  // namespace rt
