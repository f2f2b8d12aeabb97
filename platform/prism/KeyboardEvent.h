#pragma once
// Key presses and typed text, dispatched on the stage. Key codes are the kit's own
// numbers: letters and digits their upper-case character code, the other keys the
// common virtual-key numbers (Enter 13, Shift 16, arrows 37 to 40, F1 112...).
#include <cstdint>

#include "platform/gale/Input.h"
#include "platform/prism/Event.h"

namespace prism {

enum class KeyLocation : uint32_t { Standard = 0, Left = 1, Right = 2, NumPad = 3 };

class KeyboardEvent : public Event {
 public:
  static constexpr const char* KEY_DOWN = "keyDown";
  static constexpr const char* KEY_UP = "keyUp";

  KeyboardEvent(rt::String type, bool bubbles = true, bool cancelable = false, int32_t charCode = 0,
                int32_t keyCode = 0, KeyLocation keyLocation = KeyLocation::Standard, bool ctrlKey = false,
                bool altKey = false, bool shiftKey = false, bool commandKey = false)
      : Event(std::move(type), bubbles, cancelable), charCode(charCode), keyCode(keyCode),
        keyLocation(keyLocation), ctrlKey(ctrlKey), altKey(altKey), shiftKey(shiftKey), commandKey(commandKey) {}

  int32_t charCode;  // the character the key types (0 for none)
  int32_t keyCode;
  KeyLocation keyLocation;
  bool ctrlKey, altKey, shiftKey, commandKey;

  // The event for one native key happening; the key code is 0 for keys the kit has no
  // number for.
  static rt::Ref<KeyboardEvent> fromNative(const gale::KeyInput& key);
  static int32_t keyCodeOf(int32_t sdlKeycode, int32_t sdlScancode);
};

// Text typed into the window (after the keyboard layout and input method).
class TextEvent : public Event {
 public:
  static constexpr const char* TEXT_INPUT = "textInput";
  TextEvent(rt::String type, bool bubbles = true, bool cancelable = false, rt::String text = "")
      : Event(std::move(type), bubbles, cancelable), text(std::move(text)) {}
  rt::String text;
};

}  // namespace prism
