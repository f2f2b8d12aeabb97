#pragma once
// Keyboard, text and mouse happenings of the application's window, raised by the event
// loop as it reads them. Positions are in window screen units; the display kit scales
// them to its pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gale/Signal.h"

namespace gale {

enum class MouseButton : uint8_t { Left, Middle, Right };

struct KeyInput {
  bool down = false;
  int32_t keycode = 0;   // SDL key code (layout-aware)
  int32_t scancode = 0;  // SDL scan code (physical key)
  uint16_t modifiers = 0;  // SDL modifier mask
  bool repeat = false;
};

class Input {
 public:
  static Input& current();

  Signal<const KeyInput&> onKey;
  Signal<const std::string&> onText;  // UTF-8 text typed
  Signal<MouseButton, bool, double, double> onMouseButton;  // button, down, x, y
  Signal<double, double> onMouseMove;
  Signal<int32_t> onMouseWheel;  // lines scrolled, positive away from the user
  Signal<> onMouseLeave;
  // phase 0 begin, 1 move, 2 end; x and y from 0 to 1 across the window.
  Signal<int32_t, int64_t, double, double, double> onTouch;  // phase, finger, x, y, pressure

  // The event loop hands keys and mouse buttons on through these, which raise onKey and
  // onMouseButton and remember what is held.
  void key(const KeyInput& key);
  void mouseButton(MouseButton button, bool down, double x, double y);
  void mouseMove(double x, double y);

  // While a modal dialog of the kit is open the window takes no key, text, mouse, wheel
  // or touch input and game controllers read at rest.
  void setModal(bool modal) { modal_ = modal; }
  bool modal() const { return modal_; }
  // Raises the release of every key and mouse button held, as losing the focus to
  // another window does; a modal dialog's opening calls it.
  void releaseHeld();

  // The operating system's cursor over the window.
  static void showCursor();
  static void hideCursor();
  static bool cursorVisible();

 private:
  bool modal_ = false;
  std::vector<KeyInput> heldKeys_;
  uint32_t heldButtons_ = 0;
  double mouseX_ = 0, mouseY_ = 0;
};

}  // namespace gale
