#pragma once
// Follows every finger the stage reports: one touch per active finger, kept in the order
// the fingers went down; lifted touches are kept for reuse.
#include "platform/prism/TouchEvent.h"
#include "runtime/Array.h"
#include "runtime/Map.h"
#include "vexel/input/IVxInputManager.h"
#include "vexel/input/touch/VxTouch.h"

namespace vexel::input::touch {

class VxTouchManager : public rt::Object, public IVxInputManager {
  RT_CLASS(VxTouchManager, rt::Object, "vexel.input.touch.VxTouchManager")
 public:
  using TouchArray = rt::Array<rt::Ref<VxTouch>>;

  static int32_t maxTouchPoints;

  rt::Ref<TouchArray> list;
  rt::Ref<TouchArray> _inactiveTouches;  // a stack
  rt::Ref<rt::IntMap<rt::Ref<VxTouch>>> _touchesCache;

  void construct();

  rt::Ref<VxTouch> getByID(int32_t touchPointID);
  rt::Ref<VxTouch> getFirst();
  // Refill the given array when there is one, so that callers need not make one each step.
  rt::Ref<TouchArray> justStarted(rt::Ref<TouchArray> touchArray = nullptr) { return collect(std::move(touchArray), 2); }
  rt::Ref<TouchArray> justReleased(rt::Ref<TouchArray> touchArray = nullptr) { return collect(std::move(touchArray), -1); }
  rt::Ref<VxTouch> add(rt::Ref<VxTouch> touch);
  rt::Ref<VxTouch> recycle(int32_t x, int32_t y, int32_t pointID, double pressure);

  void handleTouchBegin(rt::Ref<prism::TouchEvent> event);
  void handleTouchMove(rt::Ref<prism::TouchEvent> event);
  void handleTouchEnd(rt::Ref<prism::TouchEvent> event);

  void update() override;
  void reset() override;
  void onFocus() override {}
  void onFocusLost() override { reset(); }
  void destroy() override;

 private:
  rt::Ref<TouchArray> collect(rt::Ref<TouchArray> into, int32_t state);
};

}  // namespace vexel::input::touch
