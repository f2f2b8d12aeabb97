#pragma once
// Moves an object through a list of points joined by quadratic Bezier curves, every
// second point being a control point. The pace is even across curves (progress is the
// share of the total length) and follows each curve's own parameter within it.
#include "runtime/Array.h"
#include "vexel/math/VxPoint.h"
#include "vexel/tweens/motion/Motion.h"

namespace vexel::tweens::motion {

class QuadPath : public Motion {
  RT_CLASS(QuadPath, Motion, "vexel.tweens.motion.QuadPath")
 public:
  using PointList = rt::Array<math::VxPoint>;
  using FloatList = rt::Array<double>;

  rt::Ref<PointList> _points = rt::make<PointList>();  // even: passed through; odd: control points
  double _distance = 0;
  double _speed = 0;
  int32_t _index = 0;  // segment i: points 2i, 2i + 1, 2i + 2
  int32_t _numSegs = 0;
  bool _updateCurve = true;
  rt::Ref<FloatList> _curveT = rt::make<FloatList>();  // share covered where segment i begins; last is 1
  rt::Ref<FloatList> _curveD = rt::make<FloatList>();  // length of segment i
  math::VxPoint _a, _b, _c;  // the current segment in the current direction

  void construct(rt::Ref<rt::Record> options = nullptr, rt::Ref<VxTweenManager> manager = nullptr) {
    Motion::construct(options, manager);
  }

  rt::Ref<QuadPath> addPoint(double x = 0, double y = 0);
  math::VxPoint getPoint(int32_t index = 0);
  rt::Ref<QuadPath> setMotion(double durationOrSpeed, bool useDuration = true);
  // Throws unless the point count is odd and at least 3; measures the curves again
  // after new points.
  void updatePath();
  double getCurveLength(math::VxPoint startPoint, math::VxPoint controlPoint, math::VxPoint endPoint);
  rt::Ref<VxTween> start() override;
  void update(double elapsed) override;
  void destroy() override;
};

}  // namespace vexel::tweens::motion
