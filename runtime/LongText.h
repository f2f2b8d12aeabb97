#pragma once
// Texts longer than a line can usefully be are cut to their first characters, with a
// diagnostic line saying so: a script or a mod may hand over megabytes where a line is
// meant, and laying it out or writing it every frame would hold the game.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/String.h"

namespace rt {

// Most characters of a diagnostic line written to standard output: a longer one is cut,
// and a second line says so.
inline constexpr int32_t kMostLineCharacters = 16384;

// "A text of <length> characters is cut to its first <most>".
std::string cutNote(int64_t length, int64_t most);
// The bytes of the first `most` characters (UTF-8 code points) of the text, and its
// whole length in characters.
struct CharacterPrefix {
  size_t bytes = 0;
  int64_t characters = 0;
};
CharacterPrefix characterPrefix(std::string_view text, int64_t most);
// The text when it holds at most `most` characters; else its first `most`, and the note
// goes out as a diagnostic line.
String cutToLength(const String& text, int32_t most);

}  // namespace rt
