#pragma once
// Interpolates a Float and hands every new value to a function.
#include "vexel/tweens/VxTween.h"

namespace vexel::tweens::misc {

class NumTween : public VxTween {
  RT_CLASS(NumTween, VxTween, "vexel.tweens.misc.NumTween")
 public:
  double value = 0;
  rt::Value _tweenFunction;  // called with the value
  double _start = 0;
  double _range = 0;

  void construct(rt::Ref<rt::Record> options = nullptr, rt::Ref<VxTweenManager> manager = nullptr) {
    VxTween::construct(options, manager);
  }

  rt::Ref<NumTween> tween(double fromValue, double toValue, double duration, rt::Value tweenFunction = {});
  void update(double elapsed) override;
  void destroy() override;
};

}  // namespace vexel::tweens::misc
