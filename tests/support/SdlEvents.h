#pragma once
// Input as real SDL events, each handed to the headless application's loop at once, so it
// reaches the stage as the window's own would. Positions are window pixels (the stage's, at
// the headless window's size).
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>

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

inline void mouseMotion(double x, double y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = static_cast<int32_t>(x);
  e.motion.y = static_cast<int32_t>(y);
  pushEvent(e);
}

inline void mouseButton(bool down, double x, double y, uint8_t which = SDL_BUTTON_LEFT) {
  pushButton(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, which, static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// Positive y turns the wheel away from the user.
inline void mouseWheel(int32_t y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  pushEvent(e);
}

// The scan code goes with the key, so the key's location (left, right) is known.
inline void keyEvent(bool down, SDL_Keycode sym) {
  pushKey(down ? SDL_KEYDOWN : SDL_KEYUP, sym, SDL_GetScancodeFromKey(sym));
}

// One key as the keyboard types it: down with the text it makes (when it makes one), a
// frame, up, a frame. `frame` moves the game on by one frame.
template <class Frame>
void typeKey(SDL_Keycode sym, const char* text, uint16_t mod, Frame frame) {
  pushKey(SDL_KEYDOWN, sym, SDL_GetScancodeFromKey(sym), mod);
  if (text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    pushEvent(e);
  }
  frame();
  pushKey(SDL_KEYUP, sym, SDL_GetScancodeFromKey(sym), mod);
  frame();
}

// Plain ASCII text typed key by key, capitals with the shift key.
template <class Frame>
void typeText(const std::string& text, Frame frame) {
  for (char ch : text) {
    const char typed[2] = {ch, 0};
    const bool upper = ch >= 'A' && ch <= 'Z';
    typeKey(upper ? ch - 'A' + 'a' : ch, typed, upper ? KMOD_LSHIFT : KMOD_NONE, frame);
  }
}

}  // namespace vxtest
