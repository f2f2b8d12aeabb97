#pragma once
// Input as real SDL events, each handed to the headless application's loop at once.
#include <SDL2/SDL.h>

#include <cstdint>

#include "support/Headless.h"

namespace vxtest {

inline void pushEvent(SDL_Event e) {
  SDL_PushEvent(&e);
  app().poll();
}

inline void pushKey(uint32_t type, SDL_Keycode sym, SDL_Scancode scan = SDL_SCANCODE_UNKNOWN, uint16_t mod = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scan;
  e.key.keysym.mod = mod;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  pushEvent(e);
}

inline void pushButton(uint32_t type, uint8_t which, int32_t x, int32_t y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = which;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  pushEvent(e);
}

inline void pushMotion(int32_t x, int32_t y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  pushEvent(e);
}

}  // namespace vxtest
