#pragma once
// Moves an object through a list of points joined by straight segments, at an even pace
// along the whole path: the tween's progress is the share of the length covered.
#include "runtime/Array.h"
#include "vexel/math/VxPoint.h"
#include "vexel/tweens/motion/Motion.h"

namespace vexel::tweens::motion {

class LinearPath : public Motion {
  RT_CLASS(LinearPath, Motion, "vexel.tweens.motion.LinearPath")
 public:
  using PointList = rt::Array<math::VxPoint>;
  using FloatList = rt::Array<double>;

  double distance = 0;
  rt::Ref<PointList> points = rt::make<PointList>();  // owned: pooled points, put back by destroy
  rt::Ref<FloatList> _pointD = FloatList::of({0});    // length from the first point to point i
  rt::Ref<FloatList> _pointT = FloatList::of({0});    // _pointD[i] / distance
  double _speed = 0;
  int32_t _index = 0;
  math::VxPoint _last;
  math::VxPoint _prevPoint;
  math::VxPoint _nextPoint;

  void construct(rt::Ref<rt::Record> options = nullptr, rt::Ref<VxTweenManager> manager = nullptr) {
    Motion::construct(options, manager);
  }

  rt::Ref<LinearPath> addPoint(double x = 0, double y = 0);
  math::VxPoint getPoint(int32_t index = 0);
  rt::Ref<LinearPath> setMotion(double durationOrSpeed, bool useDuration = true);
  // Throws with fewer than two points; recomputes the fractions after new points.
  void updatePath();
  rt::Ref<VxTween> start() override;
  void update(double elapsed) override;
  void destroy() override;
};

}  // namespace vexel::tweens::motion
