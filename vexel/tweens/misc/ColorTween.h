#pragma once
// Interpolates a 32-bit ARGB colour channel by channel; a given sprite takes the colour
// and its alpha.
#include "vexel/VxSprite.h"
#include "vexel/tweens/VxTween.h"

namespace vexel::tweens::misc {

class ColorTween : public VxTween {
  RT_CLASS(ColorTween, VxTween, "vexel.tweens.misc.ColorTween")
 public:
  int32_t color = 0;
  int32_t startColor = 0;
  int32_t endColor = 0;
  rt::Ref<VxSprite> sprite;  // another kind of object written by name stores null

  void construct(rt::Ref<rt::Record> options = nullptr, rt::Ref<VxTweenManager> manager = nullptr) {
    VxTween::construct(options, manager);
  }

  rt::Ref<ColorTween> tween(double duration, int32_t fromColor, int32_t toColor, rt::Ref<VxSprite> sprite = nullptr);
  void update(double elapsed) override;
  bool isTweenOf(rt::Value object, rt::String field = {}) override;
  void destroy() override;
};

}  // namespace vexel::tweens::misc
