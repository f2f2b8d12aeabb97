/*
 * Holds the one non-template helper of VxVelocity and the table that makes the motion helpers
 * callable by name. Callers by name pass untyped values, so each sprite or touch argument goes
 * through a byname conversion before the matching template is called.
 */
#include "vexel/math/VxVelocity.h"

#include "vexel/math/VxByName.h"

namespace vexel::math {

VxPoint VxVelocity::velocityFromAngle(double angle, double speed) {
  // The angle is converted to radians here, unlike in accelerateFromAngle, which takes radians. An
  // angle of 0 with speed 100 gives (100, 0).
  double a = VxAngle::asRadians(angle);
  return VxBasePoint::get(std::cos(a) * speed, std::sin(a) * speed);
}

namespace {
using V = rt::Value;
using byname::sprite;
using byname::touch;
}  // namespace

RT_REGISTER(VxVelocity)
void VxVelocity::bind(rt::ClassBuilder<VxVelocity>& c) {
  // This function takes plain numbers only and can be bound directly; the templates need a lambda
  // that fixes their handle types.
  c.staticMethod("computeVelocity", &computeVelocity, {"velocity", "acceleration", "drag", "max", "elapsed"});
  c.staticMethod("accelerateFromAngle", +[](V s, double r, double a, double m, bool reset) {
    accelerateFromAngle(sprite(s), r, a, m, reset);
  }, {"source", "radians", "acceleration", "maxSpeed", {"resetVelocity", true}});
  c.staticMethod("accelerateTowardsObject", +[](V s, V d, double a, double m) {
    accelerateTowardsObject(sprite(s), sprite(d), a, m);
  }, {"source", "dest", "acceleration", "maxSpeed"});
  c.staticMethod("accelerateTowardsPoint", +[](V s, VxPoint p, double a, double m) {
    accelerateTowardsPoint(sprite(s), p, a, m);
  }, {"source", "target", "acceleration", "maxSpeed"});
  c.staticMethod("accelerateTowardsMouse", +[](V s, double a, double m) { accelerateTowardsMouse(sprite(s), a, m); },
                 {"source", "acceleration", "maxSpeed"});
  c.staticMethod("accelerateTowardsTouch", +[](V s, V t, double a, double m) {
    accelerateTowardsTouch(sprite(s), touch(t), a, m);
  }, {"source", "touch", "acceleration", "maxSpeed"});
  c.staticMethod("moveTowardsObject", +[](V s, V d, double speed, int32_t t) {
    // The fourth argument is maxTime in milliseconds. Its default of 0 keeps the given speed; a
    // positive value replaces it.
    moveTowardsObject(sprite(s), sprite(d), speed, t);
  }, {"source", "dest", {"speed", 60}, {"maxTime", 0}});
  c.staticMethod("moveTowardsPoint", +[](V s, VxPoint p, double speed, int32_t t) {
    moveTowardsPoint(sprite(s), p, speed, t);
  }, {"source", "target", {"speed", 60}, {"maxTime", 0}});
  c.staticMethod("moveTowardsMouse", +[](V s, double speed, int32_t t) { moveTowardsMouse(sprite(s), speed, t); },
                 {"source", {"speed", 60}, {"maxTime", 0}});
  c.staticMethod("moveTowardsTouch", +[](V s, V t, double speed, int32_t m) {
    moveTowardsTouch(sprite(s), touch(t), speed, m);
  }, {"source", "touch", {"speed", 60}, {"maxTime", 0}});
  c.staticMethod("velocityFromAngle", &velocityFromAngle, {"angle", "speed"});
  // Returns the point made by the template, so the caller by name owns it.
  c.staticMethod("velocityFromFacing", +[](V p, double speed) { return velocityFromFacing(sprite(p), speed); },
                 {"parent", "speed"});
}

}  // namespace vexel::math
