#pragma once
// One mouse button: an input fed by the stage's button events that remembers where and
// when it was last pressed and reports a swipe when it is seen released.
#include "vexel/input/VxInput.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/IVxDestroyable.h"

namespace prism { class MouseEvent; }

namespace vexel::input::mouse {

class VxMouseButton : public VxInput, public util::IVxDestroyable {
  RT_CLASS(VxMouseButton, VxInput, "vexel.input.mouse.VxMouseButton")
 public:
  static constexpr int32_t LEFT = -1;
  static constexpr int32_t MIDDLE = -2;
  static constexpr int32_t RIGHT = -3;

  math::VxPoint justPressedPosition;
  int32_t justPressedTimeInTicks = -1;

  void construct(int32_t id);

  // Both follow the enabled flag of VxG.mouse, whichever mouse owns the button.
  void onDown(rt::Ref<prism::MouseEvent> event);
  void onUp(rt::Ref<prism::MouseEvent> event);
  void update() override;
  void destroy() override;

  // The buttons of VxG.mouse: -1 left, -2 middle, -3 right; null for any other id.
  static rt::Ref<VxMouseButton> getByID(int32_t id);
};

}  // namespace vexel::input::mouse
