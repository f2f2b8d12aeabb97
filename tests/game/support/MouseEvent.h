#pragma once
// The mouse as real window events: a point of the game (its coordinates, whatever the
// window's scale) pushed to the window and polled; the kit's mouse reads it next frame.
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>

#include "platform/prism/Stage.h"
#include "support/Headless.h"
#include "vexel/VxG.h"

namespace gametest {

inline void mouseEvent(uint32_t type, double x, double y, uint8_t button = SDL_BUTTON_LEFT) {
  const double scale = vxtest::stage().stageHeight() / static_cast<double>(vexel::VxG::height);
  SDL_Event e{};
  e.type = type;
  const auto wx = static_cast<int32_t>(std::floor(x * scale)), wy = static_cast<int32_t>(std::floor(y * scale));
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = wx;
    e.motion.y = wy;
  } else {
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = wx;
    e.button.y = wy;
  }
  SDL_PushEvent(&e);
  vxtest::app().poll();
}

}  // namespace gametest
