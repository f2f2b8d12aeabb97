/*
 * Records the held keys and mouse buttons and the last mouse position, then dispatches each event
 * to the signals. The record changes before the dispatch, so a handler that calls back in finds it
 * current, and releaseHeld replays it as releases. Cursor visibility is kept apart, in one flag
 * shared by the whole process.
 */
#include "platform/gale/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace gale {

namespace {
// SDL answers queries only with a video system up; the kit keeps its own record.
bool gCursorVisible = true;
}

Input& Input::current() {
  static Input input;
  return input;
}

namespace {
// A key is its physical key; one the driver cannot place goes by its code.
bool sameKey(const KeyInput& a, const KeyInput& b) {
  return a.scancode != 0 || b.scancode != 0 ? a.scancode == b.scancode : a.keycode == b.keycode;
}
}  // namespace

void Input::key(const KeyInput& key) {
  auto held = std::find_if(heldKeys_.begin(), heldKeys_.end(), [&](const KeyInput& k) { return sameKey(k, key); });
  // A repeated press is not stored twice and an unmatched release removes nothing, yet both are
  // still dispatched.
  if (key.down && held == heldKeys_.end()) heldKeys_.push_back(key);
  if (!key.down && held != heldKeys_.end()) heldKeys_.erase(held);
  onKey.dispatch(key);
}

void Input::mouseButton(MouseButton button, bool down, double x, double y) {
  // One bit per button: Right is 2, so its bit is 4.
  const uint32_t bit = 1u << static_cast<uint32_t>(button);
  heldButtons_ = down ? (heldButtons_ | bit) : (heldButtons_ & ~bit);
  mouseX_ = x;
  mouseY_ = y;
  onMouseButton.dispatch(button, down, x, y);
}

void Input::mouseMove(double x, double y) {
  mouseX_ = x;
  mouseY_ = y;
  onMouseMove.dispatch(x, y);
}

void Input::releaseHeld() {
  // Taken out before dispatching, so a handler that presses or releases keys cannot disturb this
  // loop.
  const std::vector<KeyInput> keys = std::move(heldKeys_);
  heldKeys_.clear();
  for (KeyInput released : keys) {
    released.down = false;
    released.repeat = false;
    onKey.dispatch(released);
  }
  const uint32_t buttons = heldButtons_;
  heldButtons_ = 0;
  for (MouseButton b : {MouseButton::Left, MouseButton::Middle, MouseButton::Right})
    if (buttons & (1u << static_cast<uint32_t>(b))) onMouseButton.dispatch(b, false, mouseX_, mouseY_);
}

void Input::showCursor() {
  gCursorVisible = true;
  SDL_ShowCursor(SDL_ENABLE);
}

void Input::hideCursor() {
  gCursorVisible = false;
  SDL_ShowCursor(SDL_DISABLE);
}

bool Input::cursorVisible() { return gCursorVisible; }

}  // namespace gale
