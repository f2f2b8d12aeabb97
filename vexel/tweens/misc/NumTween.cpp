/*
 * Moves a number between two values over time: the set-up call stores the start and the signed
 * range, and each update scales that range by the base's progress, keeps the result and passes it
 * to the function if one was given.
 */
#include "vexel/tweens/misc/NumTween.h"

namespace vexel::tweens::misc {

RT_REGISTER(NumTween)
void NumTween::bind(rt::ClassBuilder<NumTween>& c) {
  c.field("value", &NumTween::value);
  c.field("_tweenFunction", &NumTween::_tweenFunction);
  c.field("_start", &NumTween::_start);
  c.field("_range", &NumTween::_range);
  c.method("tween", &NumTween::tween, {"fromValue", "toValue", "duration", "tweenFunction"});
  c.method("update", &NumTween::update, {"elapsed"});
  c.method("destroy", &NumTween::destroy);
  c.constructor<rt::Ref<rt::Record>, rt::Ref<VxTweenManager>>({"options", "manager"});
}

rt::Ref<NumTween> NumTween::tween(double from, double to, double d, rt::Value fn) {
  _tweenFunction = std::move(fn);
  value = from;
  _start = from;
  _range = to - from;
  duration = d;
  start();
  return rt::Ref<NumTween>(this);
}

void NumTween::update(double elapsed) {
  rt::Ref<NumTween> keep(this);
  VxTween::update(elapsed);
  // From 10 to 20 the range is 10, so a scale of 0.25 gives 10 * 0.25 + 10 = 12.5.
  value = _range * scale + _start;
  if (!_tweenFunction.isNull()) rt::callWith(_tweenFunction, rt::Value::exactFloat(value));
}

void NumTween::destroy() {
  VxTween::destroy();
  _tweenFunction = nullptr;
}

}  // namespace vexel::tweens::misc
