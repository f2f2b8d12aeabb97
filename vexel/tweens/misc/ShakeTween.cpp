/*
 * Jitters a sprite's offset around the value it had when the tween was set up. That value is
 * copied once before the start, each update adds a new random amount to the copy, and destroy
 * writes the copy back. The offset is reached by property name throughout, so it is looked up
 * again for each access.
 */
#include "vexel/tweens/misc/ShakeTween.h"

#include <cmath>

#include "vexel/VxG.h"
#include "vexel/math/VxRandom.h"

namespace vexel::tweens::misc {

RT_REGISTER(ShakeTween)
void ShakeTween::bind(rt::ClassBuilder<ShakeTween>& c) {
  c.field("intensity", &ShakeTween::intensity);
  c.field("axes", &ShakeTween::axes);
  c.field("sprite", &ShakeTween::sprite);
  c.field("initialOffset", &ShakeTween::initialOffset);
  // These defaults serve calls made by name and repeat those of the C++ declaration, so change
  // both together.
  c.method("tween", &ShakeTween::tween, {"sprite", {"intensity", 0.05}, {"duration", 1}, {"axes", 0x11}});
  c.method("update", &ShakeTween::update, {"elapsed"});
  c.method("isTweenOf", &ShakeTween::isTweenOf, {"object", "field"});
  c.method("destroy", &ShakeTween::destroy);
  c.constructor<rt::Ref<rt::Record>, rt::Ref<VxTweenManager>>({"options", "manager"});
}

namespace {
rt::Value offsetOf(const rt::Ref<VxSprite>& sprite) {
  rt::Value offset = rt::Reflect::getProperty(rt::Value(sprite), "offset");
  if (offset.isNull()) rt::throwNullObject();
  return offset;
}
double number(const rt::Value& target, const char* name) { return rt::Reflect::getProperty(target, name).toFloat(); }
}  // namespace

rt::Ref<ShakeTween> ShakeTween::tween(rt::Ref<VxSprite> s, double i, double d, int32_t a) {
  intensity = i;
  sprite = std::move(s);
  duration = d;
  axes = a;
  if (!sprite) rt::throwNullObject();
  rt::Value offset = offsetOf(sprite);
  // Holds the numbers in a separate point, since the sprite's own offset is about to be changed.
  initialOffset = math::VxPoint::get(number(offset, "x"), number(offset, "y")).ref();
  start();
  return rt::Ref<ShakeTween>(this);
}

void ShakeTween::update(double elapsed) {
  rt::Ref<ShakeTween> keep(this);
  VxTween::update(elapsed);
  // Checked after the base update, because destroy clears both references.
  if (!sprite || !initialOffset) return;
  rt::Value target(sprite);
  if (axes == 0x01 || axes == 0x11) {
    double w = number(target, "width");
    // An intensity of 0.05 on a width of 200 gives a shift between -10 and 10. It is added to the
    // initial offset, not the current one, so the shakes don't add up to a drift.
    double r = VxG::random->float_(-intensity * w, intensity * w);
    rt::Reflect::setProperty(offsetOf(sprite), "x", rt::Value::exactFloat(initialOffset->x + r));
  }
  if (axes == 0x10 || axes == 0x11) {
    double h = number(target, "height");
    double r = VxG::random->float_(-intensity * h, intensity * h);
    rt::Reflect::setProperty(offsetOf(sprite), "y", rt::Value::exactFloat(initialOffset->y + r));
  }
}

bool ShakeTween::isTweenOf(rt::Value object, rt::String field) {
  return object == rt::Value(sprite) && (field.isNull() || field == "shake");
}

void ShakeTween::destroy() {
  VxTween::destroy();
  if (sprite && initialOffset) {
    rt::Value offset = rt::Reflect::getProperty(rt::Value(sprite), "offset");
    // The offset is written only if an axis is off by more than EPSILON, and before the references
    // below are dropped.
    if (!offset.isNull() && (std::fabs(number(offset, "x") - initialOffset->x) > math::VxPoint::EPSILON ||
                             std::fabs(number(offset, "y") - initialOffset->y) > math::VxPoint::EPSILON)) {
      rt::Reflect::setProperty(offset, "x", rt::Value::exactFloat(initialOffset->x));
      rt::Reflect::setProperty(offset, "y", rt::Value::exactFloat(initialOffset->y));
    }
  }
  sprite = nullptr;
  initialOffset = nullptr;
}

}  // namespace vexel::tweens::misc
