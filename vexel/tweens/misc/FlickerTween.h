#pragma once
// Blinks an engine object under a tween: a visibility function of the tween's time
// decides each update whether it is shown; at the end it is left as asked.
#include "vexel/tweens/VxTween.h"

namespace vexel::tweens::misc {

class FlickerTween : public VxTween {
  RT_CLASS(FlickerTween, VxTween, "vexel.tweens.misc.FlickerTween")
 public:
  rt::Ref<VxBasic> basic;
  rt::Value tweenFunction;  // (FlickerTween) -> Bool
  bool endVisibility = true;
  double period = 0.08;
  double ratio = 0.5;

  // Besides the base keys, options may carry "endVisibility", "ratio" and "tweenFunction".
  void construct(rt::Ref<rt::Record> options = nullptr, rt::Ref<VxTweenManager> manager = nullptr);

  rt::Ref<FlickerTween> tween(rt::Ref<VxBasic> basic, double duration, double period);
  void update(double elapsed) override;
  void onEnd() override;
  bool isTweenOf(rt::Value object, rt::String field = {}) override;
  void destroy() override;

  // Hidden for the first `ratio` of every period, shown for the rest.
  static bool defaultTweenFunction(rt::Ref<FlickerTween> tween);
};

}  // namespace vexel::tweens::misc
