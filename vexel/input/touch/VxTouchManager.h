#pragma once
#include "vexel/input/InputManagerShells.h"

namespace vexel::input::touch {

class VxTouchManager : public VxInputManagerBase {
  RT_CLASS(VxTouchManager, rt::Object, "vexel.input.touch.VxTouchManager")
};

}  // namespace vexel::input::touch
