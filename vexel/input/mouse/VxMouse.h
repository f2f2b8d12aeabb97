#pragma once
#include "platform/prism/DisplayObject.h"
#include "vexel/input/InputManagerShells.h"

namespace vexel::input::mouse {

class VxMouse : public VxInputManagerBase {
  RT_CLASS(VxMouse, rt::Object, "vexel.input.mouse.VxMouse")
 public:
  // The layer that holds the cursor: the game object's input container.
  rt::Ref<prism::DisplayObjectContainer> cursorContainer;
  void construct(rt::Ref<prism::DisplayObjectContainer> container) { cursorContainer = std::move(container); }
  void destroy() override { cursorContainer = nullptr; }
};

}  // namespace vexel::input::mouse
