/*
 * Lengths are counted in UTF-8 code points, so that a cut never splits a character.
 */
#include "runtime/LongText.h"

#include "runtime/Trace.h"

namespace rt {

std::string cutNote(int64_t length, int64_t most) {
  return "A text of " + std::to_string(length) + " characters is cut to its first " + std::to_string(most);
}

CharacterPrefix characterPrefix(std::string_view text, int64_t most) {
  CharacterPrefix prefix;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
    // Reached when one character too many starts: for "aéb" and most 2, b starts at byte 3, so
    // bytes is 3.
    if (prefix.characters == most) prefix.bytes = i;
    ++prefix.characters;
  }
  if (prefix.characters <= most) prefix.bytes = text.size();
  return prefix;
}

String cutToLength(const String& text, int32_t most) {
  // A null text comes back null.
  if (text.isNull() || text.length() <= most) return text;
  RT_TRACE(String(cutNote(text.length(), most)));
  return text.substr(0, most);
}

}  // namespace rt
