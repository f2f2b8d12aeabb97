#pragma once
// The sticks of one gamepad by name: whether a stick has just left or come back into
// its dead zone (state lists over the axes' buttons), and its values.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

namespace vexel::input::gamepad {
class VxGamepad;
}

namespace vexel::input::gamepad::lists {

class VxGamepadAnalogValueList;

class VxGamepadAnalogStateList : public rt::Object {
  RT_CLASS(VxGamepadAnalogStateList, rt::Object, "vexel.input.gamepad.lists.VxGamepadAnalogStateList")
 public:
  rt::WeakRef<VxGamepad> gamepad;  // the gamepad owns its lists; a list it has dropped answers as an empty one
  int32_t status = 0;

  void construct(int32_t status, rt::Ref<VxGamepad> gamepad);

  bool checkRaw(int32_t rawID, int32_t state) const;
  bool checkX(int32_t stickID) const;
  bool checkY(int32_t stickID) const;
  bool checkXY(int32_t stickID) const;
  bool get_LEFT_STICK() const;
  bool get_LEFT_STICK_X() const;
  bool get_LEFT_STICK_Y() const;
  bool get_RIGHT_STICK() const;
  bool get_RIGHT_STICK_X() const;
  bool get_RIGHT_STICK_Y() const;

 private:
  rt::Ref<VxGamepadAnalogStick> stick(int32_t stickID) const;
};

class VxGamepadAnalogList : public rt::Object {
  RT_CLASS(VxGamepadAnalogList, rt::Object, "vexel.input.gamepad.lists.VxGamepadAnalogList")
 public:
  rt::Ref<VxGamepadAnalogValueList> value;
  rt::Ref<VxGamepadAnalogStateList> justMoved;
  rt::Ref<VxGamepadAnalogStateList> justReleased;

  void construct(rt::Ref<VxGamepad> gamepad);
};

}  // namespace vexel::input::gamepad::lists
