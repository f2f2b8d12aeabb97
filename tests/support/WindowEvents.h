#pragma once
// The pointer and the keys as real window events: pushed to SDL and polled, so they reach
// the stage as the window's own would. Positions are window pixels (the stage's, at the
// headless window's size).
#include <SDL2/SDL.h>

#include <cstdint>

#include "support/Headless.h"

namespace vxtest {

inline void pushEvent(SDL_Event e) {
  SDL_PushEvent(&e);
  app().poll();
}

inline void mouseMotion(double x, double y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<int32_t>(x);
  e.motion.y = static_cast<int32_t>(y);
  pushEvent(e);
}

inline void mouseButton(bool down, double x, double y, uint8_t which = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = which;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = static_cast<int32_t>(x);
  e.button.y = static_cast<int32_t>(y);
  pushEvent(e);
}

// The scan code goes with the key, so the key's location (left, right) is known.
inline void keyEvent(bool down, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  pushEvent(e);
}

}  // namespace vxtest
