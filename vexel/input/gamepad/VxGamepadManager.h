#pragma once
#include "vexel/input/InputManagerShells.h"

namespace vexel::input::gamepad {

class VxGamepadManager : public VxInputManagerBase {
  RT_CLASS(VxGamepadManager, rt::Object, "vexel.input.gamepad.VxGamepadManager")
};

}  // namespace vexel::input::gamepad
