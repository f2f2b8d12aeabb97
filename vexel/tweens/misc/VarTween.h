#pragma once
// Tweens numeric fields of any object, found by name (dotted paths reach nested
// objects); writes go through property setters.
#include "vexel/tweens/VxTween.h"

namespace vexel::tweens::misc {

class VarTween : public VxTween {
  RT_CLASS(VarTween, VxTween, "vexel.tweens.misc.VarTween")
 public:
  rt::Value _object;
  rt::Value _properties;
  // Records of "object", "field", "startValue" and "range", one per path.
  rt::Ref<rt::Array<rt::Ref<rt::Record>>> _propertyInfos;

  void construct(rt::Ref<rt::Record> options = nullptr, rt::Ref<VxTweenManager> manager = nullptr) {
    VxTween::construct(options, manager);
  }

  rt::Ref<VarTween> tween(rt::Value object, rt::Value properties, double duration);
  void initializeVars();
  void setStartValues();
  void update(double elapsed) override;
  bool isTweenOf(rt::Value object, rt::String field = {}) override;
  void destroy() override;
};

}  // namespace vexel::tweens::misc
