/*
 * Turns a list of points into a measured chain of quadratic curves and evaluates it at the tween's
 * progress. setMotion measures through updatePath, derives speed and duration from the total
 * length, then starts the tween. Each update finds the segment that holds the current scale, works
 * out how far into it the motion is and computes x and y. The shares in _curveT, filled by
 * updatePath, are what update searches.
 */
#include "vexel/tweens/motion/QuadPath.h"

#include <algorithm>

#include "runtime/Error.h"

namespace vexel::tweens::motion {

RT_REGISTER(QuadPath)
void QuadPath::bind(rt::ClassBuilder<QuadPath>& c) {
  c.field("_points", &QuadPath::_points);
  c.field("_distance", &QuadPath::_distance);
  c.field("_speed", &QuadPath::_speed);
  c.field("_index", &QuadPath::_index);
  c.field("_numSegs", &QuadPath::_numSegs);
  c.field("_updateCurve", &QuadPath::_updateCurve);
  c.field("_curveT", &QuadPath::_curveT);
  c.field("_curveD", &QuadPath::_curveD);
  c.field("_a", &QuadPath::_a);
  c.field("_b", &QuadPath::_b);
  c.field("_c", &QuadPath::_c);
  c.method("addPoint", &QuadPath::addPoint, {{"x", 0}, {"y", 0}});
  c.method("getPoint", &QuadPath::getPoint, {{"index", 0}});
  c.method("setMotion", &QuadPath::setMotion, {"durationOrSpeed", {"useDuration", true}});
  c.method("updatePath", &QuadPath::updatePath);
  c.method("getCurveLength", &QuadPath::getCurveLength, {"startPoint", "controlPoint", "endPoint"});
  c.method("start", &QuadPath::start);
  c.method("update", &QuadPath::update, {"elapsed"});
  c.method("destroy", &QuadPath::destroy);
  c.constructor<rt::Ref<rt::Record>, rt::Ref<VxTweenManager>>({"options", "manager"});
}

rt::Ref<QuadPath> QuadPath::addPoint(double px, double py) {
  _updateCurve = true;
  _points->push(math::VxPoint::get(px, py));
  return rt::Ref<QuadPath>(this);
}

math::VxPoint QuadPath::getPoint(int32_t index) { return pathPoint(_points, index); }

// The count is checked before the flag, so a bad list throws even if it was measured earlier. Five
// points give two segments; lengths of 30 and 10 fill _curveT with 0, 0.75 and 1.
void QuadPath::updatePath() {
  const int32_t n = _points ? _points->length() : 0;
  if (n % 2 == 0 || n < 3)
    rt::throwError("A QuadPath must have at least 3 points to operate and number of points must be a odd.");
  if (!_updateCurve) return;
  _updateCurve = false;
  _distance = 0;
  _numSegs = (n - 1) / 2;
  // Filled afresh, so that a forced recomputation leaves no stale entries behind.
  _curveD->clear();
  _curveT->clear();
  for (int32_t i = 0; i < _numSegs; ++i) {
    double length = getCurveLength(_points->get(2 * i), _points->get(2 * i + 1), _points->get(2 * i + 2));
    _curveD->push(length);
    _distance += length;
  }
  double covered = 0;
  for (int32_t i = 0; i < _numSegs; ++i) {
    covered += _curveD->get(i);
    _curveT->push(_distance > 0 ? covered / _distance : 0);
  }
  // Set to exactly 1, so that neither rounding nor a path of no length leaves the last share below
  // full progress.
  _curveT->set(_numSegs - 1, 1);
  _curveT->unshift(0);
}

double QuadPath::getCurveLength(math::VxPoint startPoint, math::VxPoint controlPoint, math::VxPoint endPoint) {
  if (!startPoint || !controlPoint || !endPoint) rt::throwNullObject();
  // A pooled copy takes the nudge, so the path's own control point stays where it is.
  math::VxPoint p = math::VxPoint::get(controlPoint->x, controlPoint->y);
  // A control point on an end point has no tangent there: nudge it off.
  if (p.equals(startPoint)) p.set(p->x + 1e-7, p->y + 1e-7);
  if (p.equals(endPoint)) p.set(p->x + 1e-7, p->y + 1e-7);
  double length = quadraticLength(startPoint->x, startPoint->y, p->x, p->y, endPoint->x, endPoint->y);
  p.put();
  return length;
}

rt::Ref<QuadPath> QuadPath::setMotion(double durationOrSpeed, bool useDuration) {
  // Measuring comes first, as speed and duration both depend on _distance.
  updatePath();
  _speed = speedFor(_distance, durationOrSpeed, useDuration);
  duration = durationFor(_distance, durationOrSpeed, useDuration);
  start();
  return rt::Ref<QuadPath>(this);
}

rt::Ref<VxTween> QuadPath::start() {
  _index = backward ? _numSegs - 1 : 0;
  return Motion::start();
}

void QuadPath::update(double elapsed) {
  rt::Ref<QuadPath> keep(this);
  Motion::update(elapsed);
  if (_numSegs <= 0 || !_points || _points->length() < 2 * _numSegs + 1) return;  // not set up
  const double s = scale;
  const int32_t last = _numSegs - 1;
  _index = std::clamp(_index, 0, last);
  double f;
  // With shares 0, 0.75 and 1, a scale of 0.9 going forward lands in segment 1 with f = 0.6. Going
  // backward the same scale gives f = 0.4, counted from that segment's far end.
  if (!backward) {
    while (_index < last && s > _curveT->get(_index + 1)) ++_index;
    f = segmentFraction(s, _curveT->get(_index), _curveT->get(_index + 1));
    _a = _points->get(2 * _index);
    _b = _points->get(2 * _index + 1);
    _c = _points->get(2 * _index + 2);
  } else {
    while (_index > 0 && _curveT->get(_index) > s) --_index;
    f = segmentFraction(s, _curveT->get(_index + 1), _curveT->get(_index));
    // The end points are swapped, so f = 0 is again the point where the motion enters the segment.
    _a = _points->get(2 * _index + 2);
    _b = _points->get(2 * _index + 1);
    _c = _points->get(2 * _index);
  }
  const double u = 1 - f;
  x = u * u * _a->x + 2 * f * u * _b->x + f * f * _c->x;
  y = u * u * _a->y + 2 * f * u * _b->y + f * f * _c->y;
  postUpdate();
}

void QuadPath::destroy() {
  Motion::destroy();
  // The cursors refer to entries of _points, so they are cleared together with the list and cannot
  // reach points that the pool has handed out again.
  releasePathPoints(_points, {&_a, &_b, &_c});
}

}  // namespace vexel::tweens::motion
