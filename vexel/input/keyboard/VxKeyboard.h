#pragma once
#include "vexel/input/InputManagerShells.h"

namespace vexel::input::keyboard {

class VxKeyManager : public VxInputManagerBase {
  RT_CLASS(VxKeyManager, rt::Object, "vexel.input.VxKeyManager")
 public:
  // While false the manager ignores key-down and key-up events.
  bool enabled = true;
};

class VxKeyboard : public VxKeyManager {
  RT_CLASS(VxKeyboard, VxKeyManager, "vexel.input.keyboard.VxKeyboard")
};

}  // namespace vexel::input::keyboard
