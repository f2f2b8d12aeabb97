#pragma once
// Input managers the engine registers at start-up. Their event handling and per-step
// state arrive with the input classes; these bodies are what start-up and the frame
// loop need of them.
#include "runtime/Reflect.h"
#include "vexel/input/IVxInputManager.h"

namespace vexel::input {

class VxInputManagerBase : public rt::Object, public IVxInputManager {
 public:
  void destroy() override {}
  void reset() override {}
  void update() override {}
  void onFocus() override {}
  void onFocusLost() override {}
};

}  // namespace vexel::input
