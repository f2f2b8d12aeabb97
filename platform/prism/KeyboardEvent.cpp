/*
 * Turns native SDL key input into KeyboardEvent objects. fromNative reads the keycode for the
 * character and key location, and keyCodeOf for the key number. keyCodeOf tries the
 * layout-dependent keycode first and falls back to the physical scancode only when that gives 0.
 * The helpers are pure lookups that share no state, and 0 means no number or no character
 * throughout.
 */
#include "platform/prism/KeyboardEvent.h"

#include <SDL2/SDL.h>

namespace prism {

namespace {

// The range tests rely on SDL numbering these keys consecutively: 'c' (99) becomes 99 - 97 + 65 =
// 67, F5 becomes 116 and keypad 7 becomes 103. Returning 0 is what sends keyCodeOf on to the
// scancode, so a new key needs a nonzero number here.
int32_t fromKeycode(int32_t k) {
  if (k >= SDLK_a && k <= SDLK_z) return k - SDLK_a + 65;
  // SDL's digit keycodes are already the character codes 48 to 57.
  if (k >= SDLK_0 && k <= SDLK_9) return k;
  if (k >= SDLK_F1 && k <= SDLK_F12) return k - SDLK_F1 + 112;
  if (k >= SDLK_F13 && k <= SDLK_F15) return k - SDLK_F13 + 124;
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return k - SDLK_KP_1 + 97;
  switch (k) {
    case SDLK_KP_0: return 96;
    case SDLK_KP_ENTER: case SDLK_RETURN: return 13;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_ESCAPE: return 27;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_SPACE: return 32;
    case SDLK_MINUS: return 189;
    case SDLK_EQUALS: return 187;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_BACKSLASH: return 220;
    case SDLK_SEMICOLON: return 186;
    case SDLK_QUOTE: return 222;
    case SDLK_COMMA: return 188;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_SCROLLLOCK: return 145;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_PAUSE: return 19;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_HOME: return 36;
    case SDLK_END: return 35;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LALT: case SDLK_RALT: return 18;
    case SDLK_LGUI: case SDLK_RGUI: return 15;
    case SDLK_APPLICATION: return 302;
    case SDLK_PRINTSCREEN: return 301;
    default: return 0;
  }
}

// Layouts whose keys type characters outside ASCII still need codes for games bound to
// physical keys: such keys are numbered by their place on a US keyboard.
int32_t fromScancode(int32_t s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return s - SDL_SCANCODE_A + 65;
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return s - SDL_SCANCODE_1 + 49;
  switch (s) {
    // SDL places 0 after 9 in its scancodes, so the range above cannot take it in.
    case SDL_SCANCODE_0: return 48;
    case SDL_SCANCODE_MINUS: return 189;
    case SDL_SCANCODE_EQUALS: return 187;
    case SDL_SCANCODE_LEFTBRACKET: return 219;
    case SDL_SCANCODE_RIGHTBRACKET: return 221;
    case SDL_SCANCODE_BACKSLASH: case SDL_SCANCODE_NONUSBACKSLASH: return 220;
    case SDL_SCANCODE_SEMICOLON: return 186;
    case SDL_SCANCODE_APOSTROPHE: return 222;
    case SDL_SCANCODE_GRAVE: return 192;
    case SDL_SCANCODE_COMMA: return 188;
    case SDL_SCANCODE_PERIOD: return 190;
    case SDL_SCANCODE_SLASH: return 191;
    default: return 0;
  }
}

// Looks at the keycode alone, so both Shift keys share key code 16 and differ only in the location
// reported here.
KeyLocation locationOf(int32_t k) {
  switch (k) {
    case SDLK_LSHIFT: case SDLK_LCTRL: case SDLK_LALT: case SDLK_LGUI: return KeyLocation::Left;
    case SDLK_RSHIFT: case SDLK_RCTRL: case SDLK_RALT: case SDLK_RGUI: return KeyLocation::Right;
    default: break;
  }
  // SDL orders the keypad digits 1 to 9 and then 0, so this one range holds all ten.
  if ((k >= SDLK_KP_1 && k <= SDLK_KP_0) || k == SDLK_KP_ENTER || k == SDLK_KP_PLUS || k == SDLK_KP_MINUS ||
      k == SDLK_KP_MULTIPLY || k == SDLK_KP_DIVIDE || k == SDLK_KP_PERIOD)
    return KeyLocation::NumPad;
  return KeyLocation::Standard;
}

// Keypad keys come first because their keycodes lie far above ASCII and would be dropped by the
// range test below.
int32_t charCodeOf(int32_t k, uint16_t mod) {
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return k - SDLK_KP_1 + '1';
  switch (k) {
    case SDLK_KP_0: return '0';
    case SDLK_KP_ENTER: return 13;
    case SDLK_KP_PLUS: return '+';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_DIVIDE: return '/';
    case SDLK_KP_PERIOD: return '.';
    default: break;
  }
  // Backspace (8), Tab (9), Enter (13) and Escape (27) pass and give their control codes. Delete
  // (127), arrows, function keys and letters outside ASCII give 0.
  if (k < 8 || k >= 127) return 0;
  if (k >= SDLK_a && k <= SDLK_z) {
    // Shift and Caps Lock cancel each other out: 'a' gives 65 with either one and 97 with both or
    // neither.
    const bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
    return upper ? k - 32 : k;
  }
  return k;  // SDL numbers printable keys by the character they type unshifted
}

}  // namespace

// A key typing Cyrillic 'ф' has no entry by keycode, so its place, the US A key, gives 65. Where
// the keycode is known the layout wins, and the scancode is not consulted.
int32_t KeyboardEvent::keyCodeOf(int32_t sdlKeycode, int32_t sdlScancode) {
  const int32_t code = fromKeycode(sdlKeycode);
  return code != 0 ? code : fromScancode(sdlScancode);
}

rt::Ref<KeyboardEvent> KeyboardEvent::fromNative(const gale::KeyInput& key) {
  const uint16_t m = key.modifiers;
  // The event bubbles and cannot be cancelled. Each KMOD mask covers the left and right key, so
  // either side sets the flag.
  return rt::make<KeyboardEvent>(key.down ? KEY_DOWN : KEY_UP, true, false, charCodeOf(key.keycode, m),
                                 keyCodeOf(key.keycode, key.scancode), locationOf(key.keycode),
                                 (m & KMOD_CTRL) != 0, (m & KMOD_ALT) != 0, (m & KMOD_SHIFT) != 0,
                                 (m & KMOD_GUI) != 0);
}

}  // namespace prism
