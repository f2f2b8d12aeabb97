/*
 * Turns a direction and a speed into the x and y parts of a sprite's motion. Each public helper
 * first gets an angle in radians from VxAngle; the move family then writes the velocity through
 * setVelocity, while the accelerate family writes acceleration and speed limits through
 * accelerate. These calls set values once and return: they neither follow a moving target nor stop
 * the sprite on arrival. computeVelocity is the separate step that applies acceleration, drag and
 * limit over elapsed time, one axis per call.
 */
#pragma once
// Motion helpers: the one-axis velocity step every moving object applies, and setting a
// sprite moving or accelerating towards a sprite, a point, the mouse or a touch.
//
// The sprite forms are templates over handles whose `->` reaches x, y, origin,
// velocity, acceleration, maxVelocity (points, written through their setters) and
// facing.
#include <cmath>
#include <cstdint>

#include "vexel/math/VxAngle.h"
#include "vexel/math/VxMath.h"
#include "vexel/math/VxPoint.h"

namespace vexel::math {

class VxVelocity : public rt::Object {
  RT_CLASS(VxVelocity, rt::Object, "vexel.math.VxVelocity")
 public:
  // Acceleration wins over drag; drag stops at 0; max (0: none) limits both signs.
  // Inline: every moving object's update takes three steps of it.
  static double computeVelocity(double velocity, double acceleration, double drag, double max, double elapsed) {
    if (acceleration != 0) {
      velocity += acceleration * elapsed;
    } else if (drag != 0) {
      // Drag pulls towards 0 from either side without crossing it. With drag 50 and elapsed 0.1, d
      // is 5: a velocity of 100 becomes 95, -100 becomes -95, and 3 becomes 0 because neither test
      // holds.
      double d = drag * elapsed;
      if (velocity - d > 0) velocity -= d;
      else if (velocity + d < 0) velocity += d;
      else velocity = 0;
    }
    // Applied after both branches, so a velocity already above the limit is cut even when there is
    // no acceleration. The limit is expected to be positive, as it is negated for the other sign.
    if (velocity != 0 && max != 0) {
      if (velocity > max) velocity = max;
      else if (velocity < -max) velocity = -max;
    }
    return velocity;
  }

  template <class S, class D>
  static void moveTowardsObject(const S& source, const D& dest, double speed = 60, int32_t maxTime = 0) {
    double a = VxAngle::angleBetween(source, dest);
    // A positive maxTime overrides the speed argument with one worked out from the distance
    // between the two origins.
    if (maxTime > 0) speed = speedFor(source, VxMath::originX(dest), VxMath::originY(dest), maxTime);
    setVelocity(source, a, speed);
  }
  // Releases target (once, after it is read).
  template <class S>
  static void moveTowardsPoint(const S& source, const VxPoint& target, double speed = 60, int32_t maxTime = 0) {
    // The coordinates are copied first because angleBetweenPoint releases a weak target, after
    // which its fields may belong to another user.
    double tx = target->x, ty = target->y;
    double a = VxAngle::angleBetweenPoint(source, target);
    if (maxTime > 0) speed = speedFor(source, tx, ty, maxTime);
    setVelocity(source, a, speed);
  }
  template <class S>
  static void moveTowardsMouse(const S& source, double speed = 60, int32_t maxTime = 0) {
    double a = VxAngle::angleBetweenMouse(source);
    if (maxTime > 0) {
      // The mouse position is only needed for the distance, so it is fetched just when a time is
      // given.
      VxPointerPosition m = VxMath::mouse();
      speed = speedFor(source, m.screenX, m.screenY, maxTime);
    }
    setVelocity(source, a, speed);
  }
  template <class S, class T>
  static void moveTowardsTouch(const S& source, const T& touch, double speed = 60, int32_t maxTime = 0) {
    double a = VxAngle::angleBetweenTouch(source, touch);
    if (maxTime > 0) speed = speedFor(source, touch->screenX, touch->screenY, maxTime);
    setVelocity(source, a, speed);
  }

  template <class S>
  static void accelerateFromAngle(const S& source, double radians, double acceleration, double maxSpeed,
                                  bool resetVelocity = true) {
    // The only accelerate helper that lets the caller keep the current velocity; the others pass
    // true and start from rest.
    accelerate(source, radians, acceleration, maxSpeed, resetVelocity);
  }
  template <class S, class D>
  static void accelerateTowardsObject(const S& source, const D& dest, double acceleration, double maxSpeed) {
    accelerate(source, VxAngle::angleBetween(source, dest), acceleration, maxSpeed, true);
  }
  // Releases target.
  template <class S>
  static void accelerateTowardsPoint(const S& source, const VxPoint& target, double acceleration, double maxSpeed) {
    accelerate(source, VxAngle::angleBetweenPoint(source, target), acceleration, maxSpeed, true);
  }
  template <class S>
  static void accelerateTowardsMouse(const S& source, double acceleration, double maxSpeed) {
    accelerate(source, VxAngle::angleBetweenMouse(source), acceleration, maxSpeed, true);
  }
  template <class S, class T>
  static void accelerateTowardsTouch(const S& source, const T& touch, double acceleration, double maxSpeed) {
    accelerate(source, VxAngle::angleBetweenTouch(source, touch), acceleration, maxSpeed, true);
  }

  // New pooled points, owned by the caller.
  static VxPoint velocityFromAngle(double angle, double speed);
  template <class S>
  static VxPoint velocityFromFacing(const S& parent, double speed) {
    VxPoint p = VxBasePoint::get(0, 0);
    // The facing is turned into degrees, then radians, and the pooled point is filled with that
    // direction at the given length.
    return p.setPolarRadians(speed, VxAngle::asRadians(VxAngle::angleFromFacing(parent->facing, true)));
  }

 private:
  template <class S>
  static double speedFor(const S& source, double tx, double ty, int32_t maxTime) {
    // The speed is in pixels per second and maxTime in milliseconds, hence the division by 1000.
    // For dx 30 and dy 40 the distance is 50, and 500 ms gives 50 / 0.5 = 100. Callers check that
    // maxTime is positive, which keeps the divisor above 0.
    double dx = VxMath::originX(source) - tx;
    double dy = VxMath::originY(source) - ty;
    int32_t distance = rt::toInt(std::sqrt(dx * dx + dy * dy));
    return rt::toInt(distance / (maxTime / 1000.0));
  }
  template <class S>
  static void setVelocity(const S& source, double a, double speed) {
    source->velocity->set_x(std::cos(a) * speed);
    source->velocity->set_y(std::sin(a) * speed);
  }
  template <class S>
  static void accelerate(const S& source, double a, double acceleration, double maxSpeed, bool resetVelocity) {
    // Speed from an earlier movement would otherwise carry on in its old direction beside the new
    // acceleration.
    if (resetVelocity) {
      source->velocity->set_x(0);
      source->velocity->set_y(0);
    }
    source->acceleration->set_x(std::cos(a) * acceleration);
    source->acceleration->set_y(std::sin(a) * acceleration);
    // The limit is split over the axes like the acceleration, but without sign, because
    // computeVelocity applies it to both directions. For an angle of pi and maxSpeed 200, the x
    // part is -200 and is stored as 200.
    source->maxVelocity->set_x(std::fabs(std::cos(a) * maxSpeed));
    source->maxVelocity->set_y(std::fabs(std::sin(a) * maxSpeed));
  }
};

}  // namespace vexel::math
