#pragma once
// Per-state views of one gamepad's buttons: by input id, by raw id, one read-only Bool
// property per input id, and over the whole button table. Nothing is kept: every
// answer is asked of the gamepad's mapping and buttons at the moment.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/input/VxInputListProperties.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"

namespace vexel::input::gamepad {
class VxGamepad;
}

namespace vexel::input::gamepad::lists {

class VxBaseGamepadList : public rt::Object {
  RT_CLASS(VxBaseGamepadList, rt::Object, "vexel.input.gamepad.lists.VxBaseGamepadList")
 public:
  int32_t status = 0;
  rt::WeakRef<VxGamepad> gamepad;  // the gamepad owns its lists; a list it has dropped answers as an empty one

  void construct(int32_t status, rt::Ref<VxGamepad> gamepad);

  bool check(int32_t inputID) const;
  bool checkRaw(int32_t rawID) const;
  bool get_ANY() const;
  bool get_ALL() const;
  bool get_NONE() const { return !get_ANY(); }
};

class VxGamepadButtonList : public VxBaseGamepadList {
  RT_CLASS(VxGamepadButtonList, VxBaseGamepadList, "vexel.input.gamepad.lists.VxGamepadButtonList")
 public:
  VX_GAMEPAD_INPUTS(VX_LIST_GETTER_DECLARATION)
};

}  // namespace vexel::input::gamepad::lists
