/*
 * Computes facing angles, wrapped angles and polar or Cartesian coordinates, and registers them
 * with the header's inline helpers for calls by name. In such calls sprites, objects and touches
 * arrive as untyped values. The lambdas in bind() turn them into byname views, which the header's
 * templates read through `->` like ordinary handles.
 */
#include "vexel/math/VxAngle.h"

#include "vexel/math/VxByName.h"
#include "vexel/util/VxDirectionFlags.h"

namespace vexel::math {

double VxAngle::angleFromFacing(int32_t facing, bool asDegrees) {
  double degrees = util::VxDirectionFlags(facing).get_degrees();
  return asDegrees ? degrees : asRadians(degrees);
}

double VxAngle::wrapAngle(double angle) {
  if (!(angle > 180 || angle < -180)) return angle;  // in range, or NaN
  // The floating remainder is exact, so this equals stepping by 360 for every angle,
  // takes no time for huge ones and gives NaN for infinities.
  double r = std::fmod(angle, 360);
  // The remainder keeps the sign of angle and lies strictly between -360 and 360, so one
  // correction is enough. For example, 550 leaves 190 and becomes -170, while 540 leaves 180 and
  // stays there.
  if (r > 180) r -= 360;
  else if (r < -180) r += 360;
  return r == 0 ? 0.0 : r;  // steps of 360 end on +0
}

// Takes the angle in degrees. A given point is overwritten and returned, so the caller's own point
// changes; without one the result comes from VxBasePoint::get(). Radius 10 at angle 90 gives about
// (0, 10).
VxPoint VxAngle::getCartesianCoords(double radius, double angle, const VxPoint& point) {
  VxPoint out = point ? point : VxBasePoint::get(0, 0);
  double a = get_TO_RAD() * angle;
  out->set_x(radius * std::cos(a));
  out->set_y(radius * std::sin(a));
  return out;
}

// The reverse of getCartesianCoords(): the returned point holds the radius in x and the angle in
// degrees in y. So (0, 10) gives (10, 90), and the origin gives (0, 0). A given point is
// overwritten here too.
VxPoint VxAngle::getPolarCoords(double x, double y, const VxPoint& point) {
  VxPoint out = point ? point : VxBasePoint::get(0, 0);
  out->set_x(std::sqrt(x * x + y * y));
  out->set_y(std::atan2(y, x) * get_TO_DEG());
  return out;
}

namespace {
using V = rt::Value;
using byname::object;
using byname::sprite;
using byname::touch;
}  // namespace

RT_REGISTER(VxAngle)
void VxAngle::bind(rt::ClassBuilder<VxAngle>& c) {
  c.staticProperty("TO_DEG", &get_TO_DEG);
  c.staticProperty("TO_RAD", &get_TO_RAD);
  c.staticMethod("get_TO_DEG", &get_TO_DEG);
  c.staticMethod("get_TO_RAD", &get_TO_RAD);
  c.staticMethod("asDegrees", &asDegrees, {"radians"});
  c.staticMethod("asRadians", &asRadians, {"degrees"});
  c.staticMethod("wrapAngle", &wrapAngle, {"angle"});
  // The leading + turns the lambda into a plain function pointer. A value that is not a sprite
  // becomes an empty view, which raises the null error once angleBetween() reads it.
  c.staticMethod("angleBetween", +[](V a, V b, bool d) { return angleBetween(sprite(a), sprite(b), d); },
                 {"spriteA", "spriteB", {"asDegrees", false}});
  c.staticMethod("degreesBetween", +[](V a, V b) { return degreesBetween(sprite(a), sprite(b)); }, {"spriteA", "spriteB"});
  c.staticMethod("radiansBetween", +[](V a, V b) { return radiansBetween(sprite(a), sprite(b)); }, {"spriteA", "spriteB"});
  c.staticMethod("angleBetweenPoint", +[](V s, VxPoint p, bool d) { return angleBetweenPoint(sprite(s), p, d); },
                 {"sprite", "target", {"asDegrees", false}});
  c.staticMethod("degreesBetweenPoint", +[](V s, VxPoint p) { return degreesBetweenPoint(sprite(s), p); },
                 {"sprite", "target"});
  c.staticMethod("radiansBetweenPoint", +[](V s, VxPoint p) { return radiansBetweenPoint(sprite(s), p); },
                 {"sprite", "target"});
  // An empty view tests false, so a value of the wrong class gives 0 here instead of an error.
  c.staticMethod("angleBetweenMouse", +[](V o, bool d) { return angleBetweenMouse(object(o), d); },
                 {"object", {"asDegrees", false}});
  c.staticMethod("degreesBetweenMouse", +[](V o) { return degreesBetweenMouse(object(o)); }, {"object"});
  c.staticMethod("radiansBetweenMouse", +[](V o) { return radiansBetweenMouse(object(o)); }, {"object"});
  c.staticMethod("angleBetweenTouch", +[](V o, V t, bool d) { return angleBetweenTouch(object(o), touch(t), d); },
                 {"object", "touch", {"asDegrees", false}});
  c.staticMethod("degreesBetweenTouch", +[](V o, V t) { return degreesBetweenTouch(object(o), touch(t)); },
                 {"object", "touch"});
  c.staticMethod("radiansBetweenTouch", +[](V o, V t) { return radiansBetweenTouch(object(o), touch(t)); },
                 {"object", "touch"});
  c.staticMethod("angleFromOrigin", &angleFromOrigin, {"x", "y", {"asDegrees", false}});
  c.staticMethod("degreesFromOrigin", &degreesFromOrigin, {"x", "y"});
  c.staticMethod("radiansFromOrigin", &radiansFromOrigin, {"x", "y"});
  c.staticMethod("angleFromFacing", &angleFromFacing, {"facing", {"asDegrees", false}});
  c.staticMethod("getCartesianCoords", &getCartesianCoords, {"radius", "angle", "point"});
  c.staticMethod("getPolarCoords", &getPolarCoords, {"x", "y", "point"});
  c.constructor<>();
}

}  // namespace vexel::math
