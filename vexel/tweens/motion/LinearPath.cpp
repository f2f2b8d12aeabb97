/*
 * Carries an object along a chain of points at a pace set by length, not by point count. Adding
 * points builds up running lengths, and setMotion turns these into fractions of the whole before
 * it starts the tween. Each update finds the segment whose fractions enclose the progress and
 * interpolates inside it.
 */
#include "vexel/tweens/motion/LinearPath.h"

#include <algorithm>
#include <cmath>

#include "runtime/Error.h"

namespace vexel::tweens::motion {

RT_REGISTER(LinearPath)
void LinearPath::bind(rt::ClassBuilder<LinearPath>& c) {
  c.field("distance", &LinearPath::distance);
  c.field("points", &LinearPath::points);
  c.field("_pointD", &LinearPath::_pointD);
  c.field("_pointT", &LinearPath::_pointT);
  c.field("_speed", &LinearPath::_speed);
  c.field("_index", &LinearPath::_index);
  c.field("_last", &LinearPath::_last);
  c.field("_prevPoint", &LinearPath::_prevPoint);
  c.field("_nextPoint", &LinearPath::_nextPoint);
  c.method("addPoint", &LinearPath::addPoint, {{"x", 0}, {"y", 0}});
  c.method("getPoint", &LinearPath::getPoint, {{"index", 0}});
  c.method("setMotion", &LinearPath::setMotion, {"durationOrSpeed", {"useDuration", true}});
  c.method("updatePath", &LinearPath::updatePath);
  c.method("start", &LinearPath::start);
  c.method("update", &LinearPath::update, {"elapsed"});
  c.method("destroy", &LinearPath::destroy);
  c.constructor<rt::Ref<rt::Record>, rt::Ref<VxTweenManager>>({"options", "manager"});
}

rt::Ref<LinearPath> LinearPath::addPoint(double px, double py) {
  if (_last) {
    distance += std::sqrt((px - _last->x) * (px - _last->x) + (py - _last->y) * (py - _last->y));
    // The new point isn't in the list yet, so the list's length is its index. Points (0,0), (3,4)
    // and (3,10) give lengths 0, 5 and 11.
    _pointD->set(points->length(), distance);
  }
  _last = math::VxPoint::get(px, py);
  points->push(_last);
  return rt::Ref<LinearPath>(this);
}

math::VxPoint LinearPath::getPoint(int32_t index) { return pathPoint(points, index); }

void LinearPath::updatePath() {
  if (!points || points->length() < 2) rt::throwError("A LinearPath must have at least 2 points to operate.");
  // A point added later lengthens only _pointD, so unequal lengths mean the fractions are stale.
  if (_pointD->length() == _pointT->length()) return;
  for (int32_t i = 0; i < points->length(); ++i)
    _pointT->set(i, distance > 0 ? _pointD->get(i) / distance : 0);
}

rt::Ref<LinearPath> LinearPath::setMotion(double durationOrSpeed, bool useDuration) {
  // Must come first: update reads the fractions this fills in.
  updatePath();
  _speed = speedFor(distance, durationOrSpeed, useDuration);
  duration = durationFor(distance, durationOrSpeed, useDuration);
  start();
  return rt::Ref<LinearPath>(this);
}

rt::Ref<VxTween> LinearPath::start() {
  _index = backward && points ? points->length() - 1 : 0;
  return Motion::start();
}

void LinearPath::update(double elapsed) {
  rt::Ref<LinearPath> keep(this);
  Motion::update(elapsed);
  const int32_t n = points ? points->length() : 0;
  if (n < 2) return;  // not set up (only reachable by name)
  const double s = scale;
  double f;
  if (!backward) {
    _index = std::clamp(_index, 0, n - 2);
    // The search resumes from the last segment. With fractions 0, 0.4545 and 1, progress 0.6 moves
    // to index 1, where f is about 0.267 and y is 4 + 6 * 0.267 = 5.6. Progress above 1 stays on
    // the last segment and runs past its end.
    while (s > _pointT->get(_index + 1)) {
      if (++_index == n - 1) {
        _index = n - 2;
        break;
      }
    }
    f = segmentFraction(s, _pointT->get(_index), _pointT->get(_index + 1));
    _prevPoint = points->get(_index);
    _nextPoint = points->get(_index + 1);
  } else {
    _index = std::clamp(_index, 1, n - 1);
    while (_pointT->get(_index - 1) > s) {
      if (--_index == 0) {
        _index = 1;
        break;
      }
    }
    // Both differences are negative here, so the fraction still grows from 0 to 1 as progress
    // falls across the segment.
    f = segmentFraction(s, _pointT->get(_index), _pointT->get(_index - 1));
    _prevPoint = points->get(_index);
    _nextPoint = points->get(_index - 1);
  }
  x = _prevPoint->x + (_nextPoint->x - _prevPoint->x) * f;
  y = _prevPoint->y + (_nextPoint->y - _prevPoint->y) * f;
  postUpdate();
}

void LinearPath::destroy() {
  Motion::destroy();
  releasePathPoints(points, {&_last, &_prevPoint, &_nextPoint});
}

}  // namespace vexel::tweens::motion
