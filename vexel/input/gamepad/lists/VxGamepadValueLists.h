#pragma once
// The analog values of one gamepad by name: sticks, triggers and pointer (the value
// list), pointer alone and tilt (each only where the model reports it).
#include <cstdint>

#include "runtime/Reflect.h"

namespace vexel::input::gamepad {
class VxGamepad;
}

namespace vexel::input::gamepad::lists {

class VxGamepadAnalogValueList : public rt::Object {
  RT_CLASS(VxGamepadAnalogValueList, rt::Object, "vexel.input.gamepad.lists.VxGamepadAnalogValueList")
 public:
  rt::WeakRef<VxGamepad> gamepad;  // the gamepad owns its lists; a list it has dropped answers as an empty one

  void construct(rt::Ref<VxGamepad> gamepad);

  double getAxis(int32_t inputID) const;
  double getXAxis(int32_t stickID) const;
  double getYAxis(int32_t stickID) const;
  double get_LEFT_STICK_X() const;
  double get_LEFT_STICK_Y() const;
  double get_RIGHT_STICK_X() const;
  double get_RIGHT_STICK_Y() const;
  double get_LEFT_TRIGGER() const;
  double get_RIGHT_TRIGGER() const;
  double get_POINTER_X() const;
  double get_POINTER_Y() const;
};

class VxGamepadPointerValueList : public rt::Object {
  RT_CLASS(VxGamepadPointerValueList, rt::Object, "vexel.input.gamepad.lists.VxGamepadPointerValueList")
 public:
  rt::WeakRef<VxGamepad> gamepad;  // the gamepad owns its lists; a list it has dropped answers as an empty one

  void construct(rt::Ref<VxGamepad> gamepad);

  double getAxis(int32_t inputID) const;
  double get_X() const;
  double get_Y() const;
  bool get_isSupported() const;
};

class VxGamepadMotionValueList : public rt::Object {
  RT_CLASS(VxGamepadMotionValueList, rt::Object, "vexel.input.gamepad.lists.VxGamepadMotionValueList")
 public:
  rt::WeakRef<VxGamepad> gamepad;  // the gamepad owns its lists; a list it has dropped answers as an empty one

  void construct(rt::Ref<VxGamepad> gamepad);

  double getAxis(int32_t inputID) const;
  double get_TILT_PITCH() const;
  double get_TILT_ROLL() const;
  bool get_isSupported() const;
};

}  // namespace vexel::input::gamepad::lists
