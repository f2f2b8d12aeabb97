#pragma once
// Shakes a sprite's drawing offset by a fresh random amount every update, in proportion
// to its size; the offset it had at set-up comes back when the tween is destroyed.
#include "vexel/math/VxPoint.h"
#include "vexel/VxSprite.h"
#include "vexel/tweens/VxTween.h"

namespace vexel::tweens::misc {

class ShakeTween : public VxTween {
  RT_CLASS(ShakeTween, VxTween, "vexel.tweens.misc.ShakeTween")
 public:
  double intensity = 0;
  int32_t axes = 0;
  rt::Ref<VxSprite> sprite;  // another kind of object written by name stores null
  rt::Ref<math::VxBasePoint> initialOffset;

  void construct(rt::Ref<rt::Record> options = nullptr, rt::Ref<VxTweenManager> manager = nullptr) {
    VxTween::construct(options, manager);
  }

  rt::Ref<ShakeTween> tween(rt::Ref<VxSprite> sprite, double intensity = 0.05, double duration = 1,
                            int32_t axes = 0x11);
  void update(double elapsed) override;
  bool isTweenOf(rt::Value object, rt::String field = {}) override;
  void destroy() override;
};

}  // namespace vexel::tweens::misc
