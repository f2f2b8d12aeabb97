/*
 * Computes positions along a straight line, a quadratic or cubic curve or a circle, and moves an
 * engine object to them. Each setMotion stores the shape, puts x and y at the start point, sets
 * the duration and starts the tween. The shared update advances the clock and places the object at
 * the current x and y; the shape's own update then computes the next position from scale. That
 * position reaches the object on the following update, or at once when the tween has finished.
 */
#include "vexel/tweens/motion/Motion.h"

#include <cmath>

#include "runtime/Error.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::tweens::motion {

namespace {
constexpr double PI = 3.141592653589793;
using Options = rt::Ref<rt::Record>;
using Manager = rt::Ref<VxTweenManager>;
}  // namespace

RT_REGISTER(Motion)
void Motion::bind(rt::ClassBuilder<Motion>& c) {
  c.field("x", &Motion::x);
  c.field("y", &Motion::y);
  c.field("_object", &Motion::_object);
  c.field("_wasObjectImmovable", &Motion::_wasObjectImmovable);
  c.method("setObject", &Motion::setObject, {"object"});
  c.method("postUpdate", &Motion::postUpdate);
  c.method("update", &Motion::update, {"elapsed"});
  c.method("onEnd", &Motion::onEnd);
  c.method("isTweenOf", &Motion::isTweenOf, {"object", "field"});
  c.method("destroy", &Motion::destroy);
  c.constructor<Options, Manager>({"options", "manager"});
}

// Attaches the object to be moved and makes it immovable for the run. Its earlier setting is saved
// first, so that onEnd can put it back.
rt::Ref<Motion> Motion::setObject(rt::Ref<VxObject> object) {
  if (!object) rt::throwNullObject();
  _object = object;
  _wasObjectImmovable = object->immovable;
  object->set_immovable(true);
  return rt::Ref<Motion>(this);
}

// Without an object the motion still runs, and x and y can be read directly.
void Motion::postUpdate() {
  if (_object) _object->setPosition(x, y);
}

void Motion::update(double elapsed) {
  VxTween::update(elapsed);
  // This uses x and y as the previous step left them, because the derived updates call this method
  // before they compute new ones. A shape must therefore set both before its first update.
  postUpdate();
}

void Motion::onEnd() {
  if (_object) _object->set_immovable(_wasObjectImmovable);
  VxTween::onEnd();
}

bool Motion::isTweenOf(rt::Value object, rt::String field) {
  if (!(object == rt::Value(_object))) return false;
  return field.isNull() || field == "x" || field == "y";
}

void Motion::destroy() {
  VxTween::destroy();
  _object = nullptr;
}

// Turns a speed into a time: a length of 200 at speed 50 takes 4. A speed that isn't above zero
// gives 0, which avoids the division; a duration is passed through as it is.
double Motion::durationFor(double length, double durationOrSpeed, bool useDuration) {
  if (useDuration) return durationOrSpeed;
  return durationOrSpeed > 0 ? length / durationOrSpeed : 0;
}

// The counterpart of durationFor: a length of 200 over a duration of 4 gives speed 50, and a value
// that isn't above zero gives 0 in either mode.
double Motion::speedFor(double length, double durationOrSpeed, bool useDuration) {
  if (!useDuration) return durationOrSpeed > 0 ? durationOrSpeed : 0;
  return durationOrSpeed > 0 ? length / durationOrSpeed : 0;
}

// Measures a quadratic curve by the closed formula for its arc length. Written as a * s * s + b *
// s + from, the curve has the squared speed A * s * s + B * s + C, and the length is the integral
// of its root for s from 0 to 1.
double Motion::quadraticLength(double fromX, double fromY, double controlX, double controlY, double toX,
                               double toY) {
  math::VxPoint a = math::VxPoint::get(fromX - 2 * controlX + toX, fromY - 2 * controlY + toY);
  math::VxPoint b = math::VxPoint::get(2 * controlX - 2 * fromX, 2 * controlY - 2 * fromY);
  double A = 4 * (a->x * a->x + a->y * a->y);
  double B = 4 * (a->x * b->x + a->y * b->y);
  double C = b->x * b->x + b->y * b->y;
  // Only A, B and C are needed from here on, so both pooled points go back before the first
  // return.
  a.put();
  b.put();
  // The speed is then constant: from (0,0) through (3,4) to (6,8), C is 100 and the length 10. The
  // formula below would divide by zero.
  if (A == 0) return std::sqrt(C);  // the control point halves a straight segment
  double ABC = 2 * std::sqrt(A + B + C);
  double A2 = std::sqrt(A);
  double A32 = 2 * A * A2;
  double C2 = 2 * std::sqrt(C);
  double BA = B / A2;
  double length =
      (A32 * ABC + A2 * B * (ABC - C2) + (4 * C * A - B * B) * std::log((2 * A2 + BA + ABC) / (BA + C2))) /
      (4 * A32);
  // From (0,0) through (10,0) back to (0,0), BA + C2 is 0 and the formula gives no number. The
  // chords below go out to x = 5 and back, which sums to 10.
  if (std::isfinite(length) && length >= 0) return length;
  // A curve that doubles back on its own line: sum its chords instead.
  length = 0;
  double px = fromX, py = fromY;
  for (int i = 1; i <= 256; ++i) {
    double s = i / 256.0, u = 1 - s;
    double qx = u * u * fromX + 2 * s * u * controlX + s * s * toX;
    double qy = u * u * fromY + 2 * s * u * controlY + s * s * toY;
    length += std::hypot(qx - px, qy - py);
    px = qx;
    py = qy;
  }
  return length;
}

math::VxPoint Motion::pathPoint(const rt::Ref<rt::Array<math::VxPoint>>& points, int32_t index) {
  if (!points || points->empty()) rt::throwError("No points have been added to the path yet.");
  // Indexes past the end wrap round: with 3 points, index 4 gives point 1.
  return points->get(index % points->length());  // a negative index gives null
}

// Tells how far s lies between two path fractions, which may be in falling order for a backward
// run. The result isn't clamped, so an s outside the segment gives a value below 0 or above 1.
double Motion::segmentFraction(double s, double segmentStart, double segmentEnd) {
  double span = segmentEnd - segmentStart;
  // Two points at the same place make an empty segment; 0 keeps the position at its first point.
  if (span == 0 || !std::isfinite(span)) return 0;
  return (s - segmentStart) / span;
}

void Motion::releasePathPoints(const rt::Ref<rt::Array<math::VxPoint>>& points,
                               std::initializer_list<math::VxPoint*> cursors) {
  if (points)
    for (const math::VxPoint& p : *points) util::VxDestroyUtil::put(p.ref());
  // The cursors are the caller's own fields, passed by address so that they can be cleared here
  // and keep no released point.
  for (math::VxPoint* p : cursors) {
    util::VxDestroyUtil::put(p->ref());
    *p = nullptr;
  }
}

// ---- linear ----

RT_REGISTER(LinearMotion)
void LinearMotion::bind(rt::ClassBuilder<LinearMotion>& c) {
  c.field("_fromX", &LinearMotion::_fromX);
  c.field("_fromY", &LinearMotion::_fromY);
  c.field("_moveX", &LinearMotion::_moveX);
  c.field("_moveY", &LinearMotion::_moveY);
  c.field("_distance", &LinearMotion::_distance);
  c.readOnly("distance", &LinearMotion::get_distance);
  c.method("setMotion", &LinearMotion::setMotion,
           {"fromX", "fromY", "toX", "toY", "durationOrSpeed", {"useDuration", true}});
  c.method("get_distance", &LinearMotion::get_distance);
  c.method("update", &LinearMotion::update, {"elapsed"});
  c.constructor<Options, Manager>({"options", "manager"});
}

rt::Ref<LinearMotion> LinearMotion::setMotion(double fromX, double fromY, double toX, double toY,
                                              double durationOrSpeed, bool useDuration) {
  // A negative value marks the cached length as unknown, so get_distance measures the new line.
  // The moves must be set before that call.
  _distance = -1;
  _fromX = x = fromX;
  _fromY = y = fromY;
  _moveX = toX - fromX;
  _moveY = toY - fromY;
  duration = useDuration ? durationOrSpeed : durationFor(get_distance(), durationOrSpeed, false);
  start();
  return rt::Ref<LinearMotion>(this);
}

double LinearMotion::get_distance() {
  if (_distance >= 0) return _distance;
  return _distance = std::sqrt(_moveX * _moveX + _moveY * _moveY);
}

void LinearMotion::update(double elapsed) {
  rt::Ref<LinearMotion> keep(this);
  Motion::update(elapsed);
  x = _fromX + _moveX * scale;
  y = _fromY + _moveY * scale;
  // The time check matters when the position equals the end early, as with a line of zero length,
  // which would otherwise finish at once.
  if (x == _fromX + _moveX && y == _fromY + _moveY && active && _secondsSinceStart >= duration) finished = true;
  // No later update would deliver the final position, so it is applied now.
  if (finished) postUpdate();
}

// ---- quadratic ----

RT_REGISTER(QuadMotion)
void QuadMotion::bind(rt::ClassBuilder<QuadMotion>& c) {
  c.field("_distance", &QuadMotion::_distance);
  c.field("_fromX", &QuadMotion::_fromX);
  c.field("_fromY", &QuadMotion::_fromY);
  c.field("_toX", &QuadMotion::_toX);
  c.field("_toY", &QuadMotion::_toY);
  c.field("_controlX", &QuadMotion::_controlX);
  c.field("_controlY", &QuadMotion::_controlY);
  c.readOnly("distance", &QuadMotion::get_distance);
  c.method("setMotion", &QuadMotion::setMotion,
           {"fromX", "fromY", "controlX", "controlY", "toX", "toY", "durationOrSpeed", {"useDuration", true}});
  c.method("get_distance", &QuadMotion::get_distance);
  c.method("update", &QuadMotion::update, {"elapsed"});
  c.constructor<Options, Manager>({"options", "manager"});
}

rt::Ref<QuadMotion> QuadMotion::setMotion(double fromX, double fromY, double controlX, double controlY, double toX,
                                          double toY, double durationOrSpeed, bool useDuration) {
  // Drops the cached length of the previous curve. It is measured again when a speed is given
  // here, or when get_distance is next called.
  _distance = -1;
  _fromX = x = fromX;
  _fromY = y = fromY;
  _controlX = controlX;
  _controlY = controlY;
  _toX = toX;
  _toY = toY;
  duration = useDuration ? durationOrSpeed : durationFor(get_distance(), durationOrSpeed, false);
  start();
  return rt::Ref<QuadMotion>(this);
}

double QuadMotion::get_distance() {
  if (_distance >= 0) return _distance;
  return _distance = quadraticLength(_fromX, _fromY, _controlX, _controlY, _toX, _toY);
}

void QuadMotion::update(double elapsed) {
  rt::Ref<QuadMotion> keep(this);
  Motion::update(elapsed);
  double s = scale, u = 1 - s;
  // The three weights add up to 1. At s = 0.5 they are 0.25, 0.5 and 0.25, so from 0 through
  // control 10 back to 0 gives 5.
  x = u * u * _fromX + 2 * s * u * _controlX + s * s * _toX;
  y = u * u * _fromY + 2 * s * u * _controlY + s * s * _toY;
  if (finished) postUpdate();
}

// ---- cubic ----

RT_REGISTER(CubicMotion)
void CubicMotion::bind(rt::ClassBuilder<CubicMotion>& c) {
  c.field("_fromX", &CubicMotion::_fromX);
  c.field("_fromY", &CubicMotion::_fromY);
  c.field("_toX", &CubicMotion::_toX);
  c.field("_toY", &CubicMotion::_toY);
  c.field("_aX", &CubicMotion::_aX);
  c.field("_aY", &CubicMotion::_aY);
  c.field("_bX", &CubicMotion::_bX);
  c.field("_bY", &CubicMotion::_bY);
  c.field("_ttt", &CubicMotion::_ttt);
  c.field("_tt", &CubicMotion::_tt);
  c.method("setMotion", &CubicMotion::setMotion,
           {"fromX", "fromY", "aX", "aY", "bX", "bY", "toX", "toY", "duration"});
  c.method("update", &CubicMotion::update, {"elapsed"});
  c.constructor<Options, Manager>({"options", "manager"});
}

// Takes a duration only; unlike the other shapes it has no speed mode, so no curve length is
// needed.
rt::Ref<CubicMotion> CubicMotion::setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY,
                                            double toX, double toY, double d) {
  _fromX = x = fromX;
  _fromY = y = fromY;
  _aX = aX;
  _aY = aY;
  _bX = bX;
  _bY = bY;
  _toX = toX;
  _toY = toY;
  duration = d;
  start();
  return rt::Ref<CubicMotion>(this);
}

void CubicMotion::update(double elapsed) {
  rt::Ref<CubicMotion> keep(this);
  Motion::update(elapsed);
  double s = scale;
  // The cubic curve sorted by powers of s. With from 0, a 0, b 10 and to 10, s = 0.5 gives 0 + 7.5
  // - 2.5 = 5; at s = 1 the terms reduce to the end point.
  x = _fromX + 3 * s * (_aX - _fromX) + 3 * s * s * (_bX + _fromX - 2 * _aX) +
      s * s * s * (3 * (_aX - _bX) + _toX - _fromX);
  y = _fromY + 3 * s * (_aY - _fromY) + 3 * s * s * (_bY + _fromY - 2 * _aY) +
      s * s * s * (3 * (_aY - _bY) + _toY - _fromY);
  if (finished) postUpdate();
}

// ---- circular ----

RT_REGISTER(CircularMotion)
void CircularMotion::bind(rt::ClassBuilder<CircularMotion>& c) {
  c.field("angle", &CircularMotion::angle);
  c.field("_centerX", &CircularMotion::_centerX);
  c.field("_centerY", &CircularMotion::_centerY);
  c.field("_radius", &CircularMotion::_radius);
  c.field("_angleStart", &CircularMotion::_angleStart);
  c.field("_angleFinish", &CircularMotion::_angleFinish);
  c.readOnly("circumference", &CircularMotion::get_circumference);
  c.method("setMotion", &CircularMotion::setMotion,
           {"centerX", "centerY", "radius", "angle", "clockwise", "durationOrSpeed", {"useDuration", true}});
  c.method("get_circumference", &CircularMotion::get_circumference);
  c.method("update", &CircularMotion::update, {"elapsed"});
  c.constructor<Options, Manager>({"options", "manager"});
}

rt::Ref<CircularMotion> CircularMotion::setMotion(double centerX, double centerY, double radius, double a,
                                                  bool clockwise, double durationOrSpeed, bool useDuration) {
  _centerX = centerX;
  _centerY = centerY;
  _radius = radius;
  // Degrees become radians with the sign flipped, so 90 gives about -1.571 and a start at centerY
  // - radius. The angle field holds radians from here on.
  angle = _angleStart = a * PI / -180;
  // Despite its name this is the signed sweep of one full turn, added to the start angle, not the
  // angle at the end.
  _angleFinish = PI * 2 * (clockwise ? 1 : -1);
  duration = durationFor(PI * 2 * radius, durationOrSpeed, useDuration);
  // The start point, so that the first update does not pull the object to the origin.
  x = _centerX + _radius * std::cos(_angleStart);
  y = _centerY + _radius * std::sin(_angleStart);
  start();
  return rt::Ref<CircularMotion>(this);
}

double CircularMotion::get_circumference() { return PI * 2 * _radius; }

void CircularMotion::update(double elapsed) {
  rt::Ref<CircularMotion> keep(this);
  Motion::update(elapsed);
  // From start angle 0 going clockwise, a scale of 0.25 gives a quarter turn, about 1.571, which
  // puts the point at centerY + radius.
  angle = _angleStart + _angleFinish * scale;
  x = _centerX + _radius * std::cos(angle);
  y = _centerY + _radius * std::sin(angle);
  if (finished) postUpdate();
}

}  // namespace vexel::tweens::motion
