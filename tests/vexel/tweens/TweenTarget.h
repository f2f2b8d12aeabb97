#pragma once
// A small registered object shaped like a sprite, for tweens that work by name, and a
// manager of its own per test.
#include <algorithm>

#include "runtime/Reflect.h"
#include "vexel/math/VxPoint.h"
#include "vexel/tweens/VxTween.h"

namespace vxtest {

class TweenTarget : public rt::Object {
  RT_CLASS(TweenTarget, rt::Object, "vxtest.TweenTarget")
 public:
  double x = 0;
  int32_t count = 0;
  double alpha = 1;
  double angle = 0;
  int32_t color = 0;
  double width = 0;
  double height = 0;
  rt::Value label;
  rt::Ref<vexel::math::VxBasePoint> offset = vexel::math::VxPoint::get(0, 0).ref();
  rt::Ref<vexel::math::VxBasePoint> scale = vexel::math::VxPoint::get(1, 1).ref();
  int angleWrites = 0;

  double set_alpha(double v) { return alpha = std::clamp(v, 0.0, 1.0); }
  double set_angle(double v) { ++angleWrites; return angle = v; }
};

struct Tweens {
  rt::Ref<vexel::tweens::VxTweenManager> manager = rt::make<vexel::tweens::VxTweenManager>();
  ~Tweens() { manager->destroy(); }
  void step(double seconds) { manager->update(seconds); }
  int32_t size() const { return manager->_tweens->length(); }
};

}  // namespace vxtest
