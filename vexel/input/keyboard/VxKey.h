#pragma once
// Key codes and their names. A key is a plain Int code (the display kit's key codes
// after the keyboard's correction); every Int is a valid key, 101 of them have names.
#include <cstdint>

#include "runtime/Map.h"
#include "runtime/Reflect.h"

// The named keys in table order, split where the key lists order them differently.
#define VX_KEYS_MAIN(VXK)                                                                                         \
  VXK(A, 65) VXK(B, 66) VXK(C, 67) VXK(D, 68) VXK(E, 69) VXK(F, 70) VXK(G, 71) VXK(H, 72) VXK(I, 73) VXK(J, 74) VXK(K, 75) VXK(L, 76)   \
  VXK(M, 77) VXK(N, 78) VXK(O, 79) VXK(P, 80) VXK(Q, 81) VXK(R, 82) VXK(S, 83) VXK(T, 84) VXK(U, 85) VXK(V, 86) VXK(W, 87) VXK(X, 88)   \
  VXK(Y, 89) VXK(Z, 90) VXK(ZERO, 48) VXK(ONE, 49) VXK(TWO, 50) VXK(THREE, 51) VXK(FOUR, 52) VXK(FIVE, 53) VXK(SIX, 54)           \
  VXK(SEVEN, 55) VXK(EIGHT, 56) VXK(NINE, 57) VXK(PAGEUP, 33) VXK(PAGEDOWN, 34) VXK(HOME, 36) VXK(END, 35) VXK(INSERT, 45)      \
  VXK(ESCAPE, 27) VXK(MINUS, 189) VXK(PLUS, 187) VXK(DELETE, 46) VXK(BACKSPACE, 8) VXK(LBRACKET, 219) VXK(RBRACKET, 221)      \
  VXK(BACKSLASH, 220) VXK(CAPSLOCK, 20) VXK(SCROLL_LOCK, 145) VXK(NUMLOCK, 144) VXK(SEMICOLON, 186) VXK(QUOTE, 222)         \
  VXK(ENTER, 13) VXK(SHIFT, 16) VXK(COMMA, 188) VXK(PERIOD, 190) VXK(SLASH, 191) VXK(GRAVEACCENT, 192) VXK(CONTROL, 17)       \
  VXK(ALT, 18) VXK(SPACE, 32) VXK(UP, 38) VXK(DOWN, 40) VXK(LEFT, 37) VXK(RIGHT, 39) VXK(TAB, 9) VXK(WINDOWS, 15) VXK(MENU, 302)  \
  VXK(PRINTSCREEN, 301) VXK(BREAK, 19) VXK(F1, 112) VXK(F2, 113) VXK(F3, 114) VXK(F4, 115) VXK(F5, 116) VXK(F6, 117)           \
  VXK(F7, 118) VXK(F8, 119) VXK(F9, 120) VXK(F10, 121) VXK(F11, 122) VXK(F12, 123)
#define VX_KEYS_NUMPAD_ZERO(VXK) VXK(NUMPADZERO, 96)
#define VX_KEYS_NUMPAD_DIGITS(VXK)                                                                              \
  VXK(NUMPADONE, 97) VXK(NUMPADTWO, 98) VXK(NUMPADTHREE, 99) VXK(NUMPADFOUR, 100) VXK(NUMPADFIVE, 101)                  \
  VXK(NUMPADSIX, 102) VXK(NUMPADSEVEN, 103) VXK(NUMPADEIGHT, 104) VXK(NUMPADNINE, 105)
#define VX_KEYS_NUMPAD_OPERATORS(VXK) \
  VXK(NUMPADMINUS, 109) VXK(NUMPADPLUS, 107) VXK(NUMPADPERIOD, 110) VXK(NUMPADMULTIPLY, 106) VXK(NUMPADSLASH, 111)
// Every name except ANY and NONE, in the key table's order.
#define VX_KEYS_NAMED(VXK) VX_KEYS_MAIN(VXK) VX_KEYS_NUMPAD_ZERO(VXK) VX_KEYS_NUMPAD_DIGITS(VXK) VX_KEYS_NUMPAD_OPERATORS(VXK)

namespace vexel::input::keyboard {

class VxKey : public rt::Object {
  RT_CLASS(VxKey, rt::Object, "vexel.input.keyboard.VxKey")
 public:
  static constexpr int32_t ANY = -2;
  static constexpr int32_t NONE = -1;
#define VX_KEY_CONSTANT(name, code) static constexpr int32_t name = code;
  VX_KEYS_NAMED(VX_KEY_CONSTANT)
#undef VX_KEY_CONSTANT

  // Name to code (every name but NONE) and back; made once, never changed.
  static const rt::Ref<rt::StringMap<int32_t>>& fromStringMap();
  static const rt::Ref<rt::IntMap<rt::String>>& toStringMap();

  // The code of a name in any letter case; NONE for a name outside the table.
  static int32_t fromString(rt::String name);
  // The name of a code; a null String for codes without one (NONE included).
  static rt::String toString(int32_t key);
};

}  // namespace vexel::input::keyboard
