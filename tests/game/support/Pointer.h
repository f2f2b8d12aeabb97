#pragma once
// The left mouse button and the pointer in game coordinates (the game area scaled to the
// window's height), as real SDL window events.
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>

#include "support/Headless.h"
#include "support/SdlEvents.h"
#include "vexel/VxG.h"

namespace gametest {

// type: SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN or SDL_MOUSEBUTTONUP.
inline void mouseEvent(double x, double y, uint32_t type) {
  const double scale = vxtest::stage().stageHeight() / static_cast<double>(vexel::VxG::height);
  const auto wx = static_cast<int32_t>(std::floor(x * scale)), wy = static_cast<int32_t>(std::floor(y * scale));
  if (type == SDL_MOUSEMOTION) vxtest::pushMotion(wx, wy);
  else vxtest::pushButton(type, SDL_BUTTON_LEFT, wx, wy);
}

}  // namespace gametest
