#pragma once
// Motion tweens move one engine object along a curve; the object is immovable while a
// motion is attached and gets its old flag back when the motion ends or is cancelled.
#include <initializer_list>

#include "vexel/VxObject.h"
#include "vexel/tweens/VxTween.h"

namespace vexel::tweens::motion {

class Motion : public VxTween {
  RT_CLASS(Motion, VxTween, "vexel.tweens.motion.Motion")
 public:
  double x = 0;
  double y = 0;
  rt::Ref<VxObject> _object;
  bool _wasObjectImmovable = false;

  void construct(rt::Ref<rt::Record> options = nullptr, rt::Ref<VxTweenManager> manager = nullptr) {
    VxTween::construct(options, manager);
  }

  rt::Ref<Motion> setObject(rt::Ref<VxObject> object);
  void postUpdate();
  void update(double elapsed) override;
  void onEnd() override;
  bool isTweenOf(rt::Value object, rt::String field = {}) override;
  void destroy() override;

 protected:
  // A speed of 0 or less gives no usable duration: the motion then never runs.
  static double durationFor(double length, double durationOrSpeed, bool useDuration);
  // The speed in pixels per second that goes with durationFor's result (0 when the
  // motion never runs).
  static double speedFor(double length, double durationOrSpeed, bool useDuration);
  // Arc length of a quadratic Bezier curve, finite and not negative for every curve.
  static double quadraticLength(double fromX, double fromY, double controlX, double controlY, double toX,
                                double toY);
  // The point at index, wrapped into the list with the sign of index (negative gives
  // null); an empty list throws.
  static math::VxPoint pathPoint(const rt::Ref<rt::Array<math::VxPoint>>& points, int32_t index);
  // The share of a segment covered at progress s; a segment of no length counts as not
  // started, so that the point stays finite.
  static double segmentFraction(double s, double segmentStart, double segmentEnd);
  // A path's clean-up: its own pooled points go back to the pool and the cursors into
  // them are cleared.
  static void releasePathPoints(const rt::Ref<rt::Array<math::VxPoint>>& points,
                                std::initializer_list<math::VxPoint*> cursors);
};

class LinearMotion : public Motion {
  RT_CLASS(LinearMotion, Motion, "vexel.tweens.motion.LinearMotion")
 public:
  double _fromX = 0, _fromY = 0, _moveX = 0, _moveY = 0;
  double _distance = -1;

  rt::Ref<LinearMotion> setMotion(double fromX, double fromY, double toX, double toY, double durationOrSpeed,
                                  bool useDuration = true);
  double get_distance();
  void update(double elapsed) override;
};

class QuadMotion : public Motion {
  RT_CLASS(QuadMotion, Motion, "vexel.tweens.motion.QuadMotion")
 public:
  double _distance = -1;
  double _fromX = 0, _fromY = 0, _toX = 0, _toY = 0, _controlX = 0, _controlY = 0;

  rt::Ref<QuadMotion> setMotion(double fromX, double fromY, double controlX, double controlY, double toX,
                                double toY, double durationOrSpeed, bool useDuration = true);
  double get_distance();
  void update(double elapsed) override;
};

class CubicMotion : public Motion {
  RT_CLASS(CubicMotion, Motion, "vexel.tweens.motion.CubicMotion")
 public:
  double _fromX = 0, _fromY = 0, _toX = 0, _toY = 0, _aX = 0, _aY = 0, _bX = 0, _bY = 0;
  double _ttt = 0, _tt = 0;

  rt::Ref<CubicMotion> setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY,
                                 double toX, double toY, double duration);
  void update(double elapsed) override;
};

class CircularMotion : public Motion {
  RT_CLASS(CircularMotion, Motion, "vexel.tweens.motion.CircularMotion")
 public:
  double angle = 0;  // radians
  double _centerX = 0, _centerY = 0, _radius = 0, _angleStart = 0, _angleFinish = 0;

  // angle in degrees, counter-clockwise on the y-down screen.
  rt::Ref<CircularMotion> setMotion(double centerX, double centerY, double radius, double angle, bool clockwise,
                                    double durationOrSpeed, bool useDuration = true);
  double get_circumference();
  void update(double elapsed) override;
};

}  // namespace vexel::tweens::motion
