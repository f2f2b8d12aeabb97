/*
 * Switches an object between shown and hidden while a tween runs. The set-up call stores the
 * target and its timing, then starts the clock. Each update advances the base clock first, then
 * lets tweenFunction turn the tween's time into a visibility. When the tween ends, endVisibility
 * is applied whatever the last blink was.
 */
#include "vexel/tweens/misc/FlickerTween.h"

#include <cmath>

#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel::tweens::misc {

RT_REGISTER(FlickerTween)
void FlickerTween::bind(rt::ClassBuilder<FlickerTween>& c) {
  c.field("basic", &FlickerTween::basic);
  c.field("tweenFunction", &FlickerTween::tweenFunction);
  c.field("endVisibility", &FlickerTween::endVisibility);
  c.field("period", &FlickerTween::period);
  c.field("ratio", &FlickerTween::ratio);
  c.method("tween", &FlickerTween::tween, {"basic", "duration", "period"});
  c.method("update", &FlickerTween::update, {"elapsed"});
  c.method("onEnd", &FlickerTween::onEnd);
  c.method("isTweenOf", &FlickerTween::isTweenOf, {"object", "field"});
  c.method("destroy", &FlickerTween::destroy);
  c.staticMethod("defaultTweenFunction", &FlickerTween::defaultTweenFunction, {"tween"});
  c.constructor<rt::Ref<rt::Record>, rt::Ref<VxTweenManager>>({"options", "manager"});
}

void FlickerTween::construct(rt::Ref<rt::Record> options, rt::Ref<VxTweenManager> manager) {
  ratio = 0.5;
  period = 0.08;
  endVisibility = true;
  tweenFunction = rt::function(&FlickerTween::defaultTweenFunction);
  // The defaults are set first, so an option that is absent or null leaves its default standing.
  if (options) {
    if (auto v = options->get("endVisibility"); !v.isNull()) endVisibility = v.toBool();
    if (auto v = options->get("ratio"); !v.isNull()) ratio = v.toFloat();
    if (auto v = options->get("tweenFunction"); !v.isNull()) tweenFunction = v;
  }
  VxTween::construct(options, manager);
}

rt::Ref<FlickerTween> FlickerTween::tween(rt::Ref<VxBasic> b, double d, double p) {
  basic = std::move(b);
  duration = d;
  period = p;
  if (!(period > 0)) {  // not a number is no period either
    // The default function divides by the period, so it can't stay at zero; at 60 updates a second
    // this gives 1 / 60.
    period = 1.0 / VxG::updateFramerate;
    VxG::log->advanced("Cannot flicker with a period of 0.0 or less, using 1.0 / VxG.updateFramerate, instead",
                       system::debug::log::LogStyle::WARNING, true);
  }
  start();
  return rt::Ref<FlickerTween>(this);
}

void FlickerTween::update(double elapsed) {
  // Keeps the tween alive if a callback drops the last outside reference during the update.
  rt::Ref<FlickerTween> keep(this);
  VxTween::update(elapsed);
  // Visibility is left alone until the delay has passed.
  if (tweenFunction.isNull() || !(_secondsSinceStart >= _delayToUse)) return;
  bool shown = rt::callWith(tweenFunction, keep).toBool();
  if (basic && basic->visible != shown) basic->set_visible(shown);
}

void FlickerTween::onEnd() {
  VxTween::onEnd();
  if (basic) basic->set_visible(endVisibility);
}

bool FlickerTween::isTweenOf(rt::Value object, rt::String field) {
  if (!(object == rt::Value(basic))) return false;
  return field.isNull() || field == "visible" || field == "flicker";
}

void FlickerTween::destroy() {
  VxTween::destroy();
  basic = nullptr;
}

bool FlickerTween::defaultTweenFunction(rt::Ref<FlickerTween> tween) {
  double e = tween->_secondsSinceStart - tween->_delayToUse;
  if (e < 0) e = 0;
  // With period 0.08 and ratio 0.5, 0.02 s gives phase 0.25, hidden; 0.14 s gives 1.75, cut to
  // 0.75, shown.
  double phase = std::fmod(e / tween->period, 1);
  return phase > tween->ratio;
}

}  // namespace vexel::tweens::misc
