#pragma once
// A game controller made by SDL itself, for tests that plug one in and pull it out.
#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/prism/GameInput.h"

namespace vxtest {

// Attaches a virtual joystick SDL takes for an "XInput Controller" (6 axes, 15 buttons);
// returns its device index, or -1 with SDL's error set.
inline int attachVirtualController() {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = 6;
  desc.nbuttons = 15;
  desc.name = "XInput Controller";
  return SDL_JoystickAttachVirtualEx(&desc);
}

// The devices the display kit lists; empty positions do not count.
inline int32_t listedDevices() {
  int32_t n = 0;
  for (int32_t i = 0; i < prism::GameInput::numDevices(); ++i) n += prism::GameInput::getDeviceAt(i) ? 1 : 0;
  return n;
}

}  // namespace vxtest
