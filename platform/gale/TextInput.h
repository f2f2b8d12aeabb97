#pragma once
// The system clipboard's text, and the operating system's text input (keyboard layouts,
// dead keys and input methods turned into typed text): on only while something takes
// typing, with the input method's window placed at a rectangle of the window.
#include <cstdint>
#include <optional>

#include "runtime/String.h"

namespace gale {

class Clipboard {
 public:
  // The clipboard's text; none when it holds no text (or there is no video system).
  static std::optional<rt::String> text();
  // Whether the clipboard took the text.
  static bool setText(const rt::String& text);
  // Tests: while set, the clipboard takes no text (setText answers false).
  static void setRefusingForTesting(bool refusing);
};

struct TextInputRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const TextInputRect&) const = default;
};

class TextInput {
 public:
  // Typed text arrives (as the stage's text events) only between start and stop. The
  // video system turns it on when it starts; the application turns it off at once.
  static void start();
  static void stop();
  static bool active();
  // Where the input method shows what is being composed, in window units; asked of the
  // system only when it changes.
  static void setRect(const TextInputRect& rect);
  static std::optional<TextInputRect> rect();
};

}  // namespace gale
