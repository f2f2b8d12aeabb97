#pragma once
// The accept key as real key events: pushed to the window, polled, and read by the
// controls in the next frame of the game.
#include <SDL2/SDL.h>

#include "game/support/GameHarness.h"
#include "support/Headless.h"

namespace gametest {

inline void acceptKey(uint32_t type) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = SDLK_RETURN;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
  vxtest::app().poll();
}

// Accept goes down in one frame of the game and up in the next.
inline void pressAccept() {
  acceptKey(SDL_KEYDOWN);
  step(17);
  acceptKey(SDL_KEYUP);
  step(17);
}

}  // namespace gametest
