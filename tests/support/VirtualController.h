#pragma once
// A game controller made by SDL itself, for tests that plug one in and pull it out.
#include <SDL2/SDL.h>

#include <cstdint>

#include "platform/prism/GameInput.h"

namespace vxtest {

// Attaches a virtual joystick with 6 axes under the name; returns its device index, or -1
// with SDL's error set. As a controller SDL maps it in its standard layout: buttons 0 to
// 14 are SDL's standard buttons in SDL's order, 15 to 19 misc and the four paddles.
// Otherwise SDL leaves it a raw joystick with its buttons and hats.
inline int attachVirtualController(const char* name = "XInput Controller", int buttons = 15, bool controller = true,
                                   int hats = 0) {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
  desc.naxes = 6;
  desc.nbuttons = static_cast<Uint16>(buttons);
  desc.nhats = static_cast<Uint16>(hats);
  if (controller && buttons > 15) desc.button_mask = (1u << buttons) - 1;  // the extras too
  desc.name = name;
  return SDL_JoystickAttachVirtualEx(&desc);
}

// A standard controller attached and opened with its triggers at rest (a virtual axis
// starts at 0, which reads as a half-pulled trigger); a null pad, with SDL's error set,
// when SDL cannot make one. The caller polls to let the game see it come and go.
struct RestingController {
  int device = -1;
  SDL_Joystick* pad = nullptr;
  void remove() {
    if (pad) SDL_JoystickClose(pad);
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    pad = nullptr;
    device = -1;
  }
};
inline RestingController openRestingController() {
  RestingController c;
  c.device = attachVirtualController();
  c.pad = c.device < 0 ? nullptr : SDL_JoystickOpen(c.device);
  if (c.pad)
    for (int axis : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT})
      SDL_JoystickSetVirtualAxis(c.pad, axis, -32768);
  return c;
}

// The devices the display kit lists; empty positions do not count.
inline int32_t listedDevices() {
  int32_t n = 0;
  for (int32_t i = 0; i < prism::GameInput::numDevices(); ++i) n += prism::GameInput::getDeviceAt(i) ? 1 : 0;
  return n;
}

}  // namespace vxtest
