#pragma once
// Interpolates an angle in degrees; a given sprite follows it, wrapped to one turn.
#include "vexel/VxSprite.h"
#include "vexel/tweens/VxTween.h"

namespace vexel::tweens::misc {

class AngleTween : public VxTween {
  RT_CLASS(AngleTween, VxTween, "vexel.tweens.misc.AngleTween")
 public:
  double angle = 0;
  rt::Ref<VxSprite> sprite;  // another kind of object written by name stores null
  double _start = 0;
  double _range = 0;

  void construct(rt::Ref<rt::Record> options = nullptr, rt::Ref<VxTweenManager> manager = nullptr) {
    VxTween::construct(options, manager);
  }

  rt::Ref<AngleTween> tween(double fromAngle, double toAngle, double duration, rt::Ref<VxSprite> sprite = nullptr);
  void update(double elapsed) override;
  bool isTweenOf(rt::Value object, rt::String field = {}) override;
  void destroy() override;
};

}  // namespace vexel::tweens::misc
