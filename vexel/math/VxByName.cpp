/*
 * Builds typed views of script values for VxMath and VxAngle. Each builder checks the class first
 * and returns an empty view on a mismatch, so the error comes only when a helper reads through it.
 */
#include "vexel/math/VxByName.h"

namespace vexel::math::byname {

namespace {

bool isA(const rt::Value& v, const char* className) {
  return rt::Type::isOfClass(v, rt::Type::resolveClass(className));
}

VxPoint pointField(const rt::Value& v, const char* name) {
  return rt::Convert<VxPoint>::from(rt::Reflect::getProperty(v, name));
}

VxPoint screenPosition(const rt::Value& object) {
  return rt::Convert<VxPoint>::from(rt::Reflect::callNamed(object, "getScreenPosition", {}));
}

}  // namespace

VxPoint ObjectFields::getScreenPosition() const { return screenPosition(object); }
VxPoint SpriteFields::getScreenPosition() const { return screenPosition(self); }

View<SpriteFields> sprite(const rt::Value& v) {
  if (!isA(v, "vexel.VxSprite")) return {};
  // Numbers are copied now, so later moves of the sprite don't show in the view. The value itself
  // is kept in self for getScreenPosition(), which calls the sprite by name.
  SpriteFields f;
  f.x = rt::Reflect::getProperty(v, "x").toFloat();
  f.y = rt::Reflect::getProperty(v, "y").toFloat();
  f.origin = pointField(v, "origin");
  f.velocity = pointField(v, "velocity");
  f.acceleration = pointField(v, "acceleration");
  f.maxVelocity = pointField(v, "maxVelocity");
  f.facing = rt::Reflect::getProperty(v, "facing").toInt();
  f.self = v;
  return View<SpriteFields>(std::move(f));
}

View<ObjectFields> object(const rt::Value& v) {
  if (!isA(v, "vexel.VxObject")) return {};
  // Reads nothing yet; the screen position is asked for when a helper needs it.
  return View<ObjectFields>(ObjectFields{v});
}

View<TouchFields> touch(const rt::Value& v) {
  if (!isA(v, "vexel.input.touch.VxTouch")) return {};
  return View<TouchFields>(
      TouchFields{rt::Reflect::getProperty(v, "screenX").toInt(), rt::Reflect::getProperty(v, "screenY").toInt()});
}

}  // namespace vexel::math::byname
