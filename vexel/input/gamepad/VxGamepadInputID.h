#pragma once
// Device-independent gamepad input ids: plain Ints with names. The models' mappings
// translate them to and from the raw control codes of each controller model.
#include <cstdint>

#include "runtime/Map.h"
#include "runtime/Reflect.h"

// The named inputs in declaration order, ANY and NONE aside; 22 to 25 have no name.
#define VX_GAMEPAD_INPUTS(VXG)                                                                               \
  VXG(A, 0) VXG(B, 1) VXG(X, 2) VXG(Y, 3) VXG(LEFT_SHOULDER, 4) VXG(RIGHT_SHOULDER, 5) VXG(BACK, 6)           \
  VXG(START, 7) VXG(LEFT_STICK_CLICK, 8) VXG(RIGHT_STICK_CLICK, 9) VXG(GUIDE, 10) VXG(DPAD_UP, 11)             \
  VXG(DPAD_DOWN, 12) VXG(DPAD_LEFT, 13) VXG(DPAD_RIGHT, 14) VXG(LEFT_TRIGGER_BUTTON, 15)                     \
  VXG(RIGHT_TRIGGER_BUTTON, 16) VXG(LEFT_TRIGGER, 17) VXG(RIGHT_TRIGGER, 18) VXG(LEFT_ANALOG_STICK, 19)      \
  VXG(RIGHT_ANALOG_STICK, 20) VXG(DPAD, 21) VXG(TILT_PITCH, 26) VXG(TILT_ROLL, 27) VXG(POINTER_X, 28)          \
  VXG(POINTER_Y, 29) VXG(EXTRA_0, 30) VXG(EXTRA_1, 31) VXG(EXTRA_2, 32) VXG(EXTRA_3, 33)                     \
  VXG(LEFT_STICK_DIGITAL_UP, 34) VXG(LEFT_STICK_DIGITAL_RIGHT, 35) VXG(LEFT_STICK_DIGITAL_DOWN, 36)          \
  VXG(LEFT_STICK_DIGITAL_LEFT, 37) VXG(RIGHT_STICK_DIGITAL_UP, 38) VXG(RIGHT_STICK_DIGITAL_RIGHT, 39)        \
  VXG(RIGHT_STICK_DIGITAL_DOWN, 40) VXG(RIGHT_STICK_DIGITAL_LEFT, 41)

namespace vexel::input::gamepad {

class VxGamepadInputID : public rt::Object {
  RT_CLASS(VxGamepadInputID, rt::Object, "vexel.input.gamepad.VxGamepadInputID")
 public:
  // In a state query: some button, respectively no button, of the gamepad.
  static constexpr int32_t ANY = -2;
  static constexpr int32_t NONE = -1;
#define VX_GAMEPAD_INPUT_CONSTANT(name, id) static constexpr int32_t name = id;
  VX_GAMEPAD_INPUTS(VX_GAMEPAD_INPUT_CONSTANT)
#undef VX_GAMEPAD_INPUT_CONSTANT

  // Name to id (every name but NONE) and back; made once, never changed.
  static const rt::Ref<rt::StringMap<int32_t>>& fromStringMap();
  static const rt::Ref<rt::IntMap<rt::String>>& toStringMap();

  // The id of a name in any letter case; NONE for a name outside the table.
  static int32_t fromString(rt::String name);
  // The name of an id; null for ids without one (NONE included).
  static rt::String toString(int32_t id);
};

}  // namespace vexel::input::gamepad
