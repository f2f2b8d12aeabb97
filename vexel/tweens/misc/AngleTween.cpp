/*
 * Moves an angle in a straight line between two ends by the base class's scale, and writes it to
 * an optional sprite by property name. The tween method stores the start and the signed range,
 * puts the sprite at the first angle, then starts the run. On update the base goes first, since
 * the angle is worked out from the scale it leaves.
 */
#include "vexel/tweens/misc/AngleTween.h"

#include <cmath>

namespace vexel::tweens::misc {

RT_REGISTER(AngleTween)
void AngleTween::bind(rt::ClassBuilder<AngleTween>& c) {
  c.field("angle", &AngleTween::angle);
  c.field("sprite", &AngleTween::sprite);
  c.field("_start", &AngleTween::_start);
  c.field("_range", &AngleTween::_range);
  c.method("tween", &AngleTween::tween, {"fromAngle", "toAngle", "duration", "sprite"});
  c.method("update", &AngleTween::update, {"elapsed"});
  c.method("isTweenOf", &AngleTween::isTweenOf, {"object", "field"});
  c.method("destroy", &AngleTween::destroy);
  c.constructor<rt::Ref<rt::Record>, rt::Ref<VxTweenManager>>({"options", "manager"});
}

namespace {
// fmod keeps the sign: 450 is written as 90 and -450 as -90, while the tween's own angle stays
// unwrapped.
void writeAngle(const rt::Ref<VxSprite>& sprite, double angle) {
  rt::Reflect::setProperty(rt::Value(sprite), "angle", rt::Value::exactFloat(std::fmod(angle, 360)));
}
}  // namespace

rt::Ref<AngleTween> AngleTween::tween(double from, double to, double d, rt::Ref<VxSprite> s) {
  angle = from;
  _start = from;
  _range = to - from;
  duration = d;
  sprite = std::move(s);
  if (sprite) writeAngle(sprite, from);
  start();
  return rt::Ref<AngleTween>(this);
}

void AngleTween::update(double elapsed) {
  rt::Ref<AngleTween> keep(this);
  VxTween::update(elapsed);
  angle = _range * scale + _start;
  if (sprite) writeAngle(sprite, angle);
}

bool AngleTween::isTweenOf(rt::Value object, rt::String field) {
  return object == rt::Value(sprite) && (field.isNull() || field == "angle");
}

void AngleTween::destroy() {
  VxTween::destroy();
  sprite = nullptr;
}

}  // namespace vexel::tweens::misc
