#pragma once
#include "runtime/Reflect.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel::input {

// What the input front end drives on every registered manager.
class IVxInputManager : public util::IVxDestroyable {
  RT_INTERFACE(IVxInputManager, "vexel.input.IVxInputManager")
 public:
  virtual void reset() = 0;
  virtual void update() = 0;
  virtual void onFocus() = 0;
  virtual void onFocusLost() = 0;
};

}  // namespace vexel::input
