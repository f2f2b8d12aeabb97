#pragma once
// Keys as real key events: pushed to the window, polled, and read by the controls in the
// next frame of the game.
#include <SDL2/SDL.h>

#include "game/support/GameHarness.h"
#include "support/Headless.h"

namespace gametest {

inline void keyEvent(uint32_t type, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
  vxtest::app().poll();
}

inline void acceptKey(uint32_t type) { keyEvent(type, SDLK_RETURN); }

// The key goes down in one frame of the game and up in the next.
inline void pressKey(SDL_Keycode sym) {
  keyEvent(SDL_KEYDOWN, sym);
  step(17);
  keyEvent(SDL_KEYUP, sym);
  step(17);
}

inline void pressAccept() { pressKey(SDLK_RETURN); }

}  // namespace gametest
