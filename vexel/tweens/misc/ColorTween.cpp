/*
 * Blends between two colours by the base class's scale and writes the result to an optional sprite
 * as separate color and alpha properties. The tween method only stores the ends and starts the
 * run; the sprite is written in update, after the base has run.
 */
#include "vexel/tweens/misc/ColorTween.h"

#include "runtime/Num.h"
#include "vexel/util/VxColor.h"

namespace vexel::tweens::misc {

RT_REGISTER(ColorTween)
void ColorTween::bind(rt::ClassBuilder<ColorTween>& c) {
  c.field("color", &ColorTween::color);
  c.field("startColor", &ColorTween::startColor);
  c.field("endColor", &ColorTween::endColor);
  c.field("sprite", &ColorTween::sprite);
  c.method("tween", &ColorTween::tween, {"duration", "fromColor", "toColor", "sprite"});
  c.method("update", &ColorTween::update, {"elapsed"});
  c.method("isTweenOf", &ColorTween::isTweenOf, {"object", "field"});
  c.method("destroy", &ColorTween::destroy);
  c.constructor<rt::Ref<rt::Record>, rt::Ref<VxTweenManager>>({"options", "manager"});
}

rt::Ref<ColorTween> ColorTween::tween(double d, int32_t from, int32_t to, rt::Ref<VxSprite> s) {
  startColor = from;
  color = from;
  endColor = to;
  duration = d;
  sprite = std::move(s);
  start();
  return rt::Ref<ColorTween>(this);
}

void ColorTween::update(double elapsed) {
  // Holds a reference so the tween outlives the base update, as its fields are still used
  // afterwards.
  rt::Ref<ColorTween> keep(this);
  VxTween::update(elapsed);
  color = util::VxColor::interpolate(util::VxColor(startColor), util::VxColor(endColor), scale);
  if (sprite) {
    rt::Value target(sprite);
    rt::Reflect::setProperty(target, "color", rt::Value(color));
    // Dividing by 255.0 keeps the fraction an integer division would drop: an alpha of 51 becomes
    // 0.2.
    rt::Reflect::setProperty(target, "alpha", rt::Value::exactFloat(util::VxColor::get_alpha(util::VxColor(color)) / 255.0));
  }
}

bool ColorTween::isTweenOf(rt::Value object, rt::String field) {
  return object == rt::Value(sprite) && (field.isNull() || field == "color");
}

void ColorTween::destroy() {
  VxTween::destroy();
  // With the sprite released, the null check in update skips the property writes.
  sprite = nullptr;
}

}  // namespace vexel::tweens::misc
