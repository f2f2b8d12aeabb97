#pragma once
// Angle helpers: radians and degrees, directions between sprites, points, the mouse and
// touches, facing angles, angle wrapping, and polar and Cartesian coordinates.
//
// Angles follow atan2(dy, dx): 0 along +x, growing towards +y (clockwise on screen).
// The sprite, object and touch forms are templates over handles whose `->` reaches the
// fields they read (sprites: x, y, origin; objects: getScreenPosition(); touches:
// screenX, screenY).
#include <cmath>
#include <cstdint>

#include "vexel/math/VxMath.h"
#include "vexel/math/VxPoint.h"

namespace vexel::math {

class VxAngle : public rt::Object {
  RT_CLASS(VxAngle, rt::Object, "vexel.math.VxAngle")
 public:
  static double get_TO_DEG() { return 180 / 3.141592653589793; }
  static double get_TO_RAD() { return 3.141592653589793 / 180; }
  static double asDegrees(double radians) { return get_TO_DEG() * radians; }
  static double asRadians(double degrees) { return get_TO_RAD() * degrees; }

  template <class S>
  static double angleBetween(const S& spriteA, const S& spriteB, bool asDegrees = false) {
    double dx = VxMath::originX(spriteB) - VxMath::originX(spriteA);
    double dy = VxMath::originY(spriteB) - VxMath::originY(spriteA);
    return direction(dx, dy, asDegrees);
  }
  template <class S>
  static double degreesBetween(const S& a, const S& b) { return angleBetween(a, b, true); }
  template <class S>
  static double radiansBetween(const S& a, const S& b) { return angleBetween(a, b, false); }

  // Releases target.
  template <class S>
  static double angleBetweenPoint(const S& sprite, const VxPoint& target, bool asDegrees = false) {
    double dx = target->x - VxMath::originX(sprite);
    double dy = target->y - VxMath::originY(sprite);
    target->putWeak();
    return direction(dx, dy, asDegrees);
  }
  template <class S>
  static double degreesBetweenPoint(const S& s, const VxPoint& t) { return angleBetweenPoint(s, t, true); }
  template <class S>
  static double radiansBetweenPoint(const S& s, const VxPoint& t) { return angleBetweenPoint(s, t, false); }

  // From the object's screen position; a null object gives 0 without reading the mouse.
  template <class O>
  static double angleBetweenMouse(const O& object, bool asDegrees = false) {
    if (!object) return 0;
    VxPoint p = object->getScreenPosition();
    VxPointerPosition m = VxMath::mouse();
    double dx = m.screenX - p->x;
    double dy = m.screenY - p->y;
    p->put();
    return direction(dx, dy, asDegrees);
  }
  template <class O>
  static double degreesBetweenMouse(const O& o) { return angleBetweenMouse(o, true); }
  template <class O>
  static double radiansBetweenMouse(const O& o) { return angleBetweenMouse(o, false); }

  template <class O, class T>
  static double angleBetweenTouch(const O& object, const T& touch, bool asDegrees = false) {
    VxPoint p = object->getScreenPosition();
    double dx = touch->screenX - p->x;
    double dy = touch->screenY - p->y;
    p->put();
    return direction(dx, dy, asDegrees);
  }
  template <class O, class T>
  static double degreesBetweenTouch(const O& o, const T& t) { return angleBetweenTouch(o, t, true); }
  template <class O, class T>
  static double radiansBetweenTouch(const O& o, const T& t) { return angleBetweenTouch(o, t, false); }

  static double angleFromOrigin(double x, double y, bool asDegrees = false) { return direction(x, y, asDegrees); }
  static double degreesFromOrigin(double x, double y) { return std::atan2(y, x) * get_TO_DEG(); }
  static double radiansFromOrigin(double x, double y) { return std::atan2(y, x); }
  // The angle of a direction set (VxDirectionFlags), in radians unless asked for degrees.
  static double angleFromFacing(int32_t facing, bool asDegrees = false);
  // Into -180 ... 180, both ends kept.
  static double wrapAngle(double angle);
  static VxPoint getCartesianCoords(double radius, double angle, const VxPoint& point = nullptr);
  static VxPoint getPolarCoords(double x, double y, const VxPoint& point = nullptr);

 private:
  static double direction(double dx, double dy, bool asDegrees) {
    double a = std::atan2(dy, dx);
    return asDegrees ? get_TO_DEG() * a : a;
  }
};

}  // namespace vexel::math
