#pragma once
// The mouse as real window events: a point of the game (its coordinates, whatever the
// window's scale) pushed to the window and polled; the kit's mouse reads it next frame.
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdint>

#include "platform/prism/Stage.h"
#include "support/Headless.h"
#include "support/SdlEvents.h"
#include "vexel/VxG.h"

namespace gametest {

inline void mouseEvent(uint32_t type, double x, double y, uint8_t button = SDL_BUTTON_LEFT) {
  const double scale = vxtest::stage().stageHeight() / static_cast<double>(vexel::VxG::height);
  const double wx = std::floor(x * scale), wy = std::floor(y * scale);
  if (type == SDL_MOUSEMOTION) vxtest::mouseMotion(wx, wy);
  else vxtest::pushButton(type, button, static_cast<int32_t>(wx), static_cast<int32_t>(wy));
}

// A left click at a point of the game: the move, the press and the release, each followed
// by `frame`, which moves the game on by one frame.
template <class Frame>
void clickAt(double x, double y, Frame frame) {
  mouseEvent(SDL_MOUSEMOTION, x, y);
  frame();
  mouseEvent(SDL_MOUSEBUTTONDOWN, x, y);
  frame();
  mouseEvent(SDL_MOUSEBUTTONUP, x, y);
  frame();
}

}  // namespace gametest
