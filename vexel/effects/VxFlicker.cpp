/*
 * Blinks objects by driving each flicker from a looping timer. The static flicker call takes an
 * instance from the pool, starts it and enters it in the registry. Each timer tick lands in
 * flickerProgress, which toggles the object and, on the last loop, applies the end visibility and
 * releases the flicker; stop cuts a run short through the same release. Pool and registry are
 * shared by all callers, so an object's entry must go when its run ends.
 */
#include "vexel/effects/VxFlicker.h"

#include <cmath>
#include <vector>

#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxSignal.h"

namespace vexel::effects {

RT_REGISTER(VxFlicker)
void VxFlicker::bind(rt::ClassBuilder<VxFlicker>& c) {
  c.field("object", &VxFlicker::object);
  c.field("endVisibility", &VxFlicker::endVisibility);
  c.field("timer", &VxFlicker::timer);
  c.field("completionCallback", &VxFlicker::completionCallback);
  c.field("progressCallback", &VxFlicker::progressCallback);
  c.field("duration", &VxFlicker::duration);
  c.field("interval", &VxFlicker::interval);
  c.staticField("_pool", &_pool());
  c.staticField("_boundObjects", &_boundObjects());
  c.staticMethod("flicker", &VxFlicker::flicker,
                 {"object", {"duration", 1}, {"interval", 0.04}, {"endVisibility", true}, {"forceRestart", true},
                  "completionCallback", "progressCallback"});
  c.staticMethod("isFlickering", &VxFlicker::isFlickering, {"object"});
  c.staticMethod("stopFlickering", &VxFlicker::stopFlickering, {"object"});
  c.method("start", &VxFlicker::start,
           {"object", "duration", "interval", "endVisibility", "completionCallback", "progressCallback"});
  c.method("flickerProgress", &VxFlicker::flickerProgress, {"timer"});
  c.method("stop", &VxFlicker::stop);
  c.method("release", &VxFlicker::release);
  c.method("destroy", &VxFlicker::destroy);
  c.constructor<>();
}

rt::Ref<VxFlicker::Pool>& VxFlicker::_pool() {
  static rt::Ref<Pool> pool =
      rt::make<Pool>(util::PoolFactory<VxFlicker>::fromFunction([] { return rt::make<VxFlicker>(); }));
  return pool;
}

rt::Ref<VxFlicker::Registry>& VxFlicker::_boundObjects() {
  static rt::Ref<Registry> bound = rt::make<Registry>();
  return bound;
}

namespace {

// The toggle interval that stands for "every step". The step's elapsed time is 0 before
// the first step and while the time scale is 0; a timer of no length would then count
// without end, so one update at the current rate stands in for it.
double stepInterval() {
  if (VxG::elapsed > 0 && std::isfinite(VxG::elapsed)) return VxG::elapsed;
  if (VxG::updateFramerate > 0) return 1.0 / VxG::updateFramerate;
  return 1.0 / 60;
}

}  // namespace

rt::Ref<VxFlicker> VxFlicker::flicker(rt::Ref<VxObject> object, double duration, double interval,
                                      bool endVisibility, bool forceRestart, rt::Value completionCallback,
                                      rt::Value progressCallback) {
  if (!object) rt::throwNullObject();
  if (isFlickering(object)) {
    // Without forceRestart the running flicker is handed back as it is, and the new times and
    // callbacks are dropped.
    if (!forceRestart) return _boundObjects()->get(object);
    stopFlickering(object);
  }
  // Written as a negation because NaN fails every ordered comparison: a test for interval <= 0
  // would let it through to the division in start.
  if (!(interval > 0)) interval = stepInterval();
  if (VxG::signals) VxG::signals->preStateSwitch->add(rt::function(&VxFlicker::stopAll));  // added once
  rt::Ref<VxFlicker> flicker = _pool()->get();
  flicker->start(object, duration, interval, endVisibility, completionCallback, progressCallback);
  _boundObjects()->set(object, flicker);
  return flicker;
}

bool VxFlicker::isFlickering(rt::Ref<VxObject> object) { return _boundObjects()->exists(object); }

void VxFlicker::stopFlickering(rt::Ref<VxObject> object) {
  if (rt::Ref<VxFlicker> flicker = _boundObjects()->get(object)) flicker->stop();
}

void VxFlicker::start(rt::Ref<VxObject> o, double d, double i, bool endVisible, rt::Value onComplete,
                      rt::Value onProgress) {
  object = std::move(o);
  duration = d;
  interval = i;
  endVisibility = endVisible;
  completionCallback = std::move(onComplete);
  progressCallback = std::move(onProgress);
  // Each run gets its own timer, so flickerProgress can tell by identity whether a callback has
  // replaced the run it belongs to.
  timer = rt::make<util::VxTimer>();
  // The loop count is the number of toggles: a duration of 1 at an interval of 0.04 gives 25.
  timer->start(interval, rt::bind(this, &VxFlicker::flickerProgress), rt::toInt(duration / interval));
}

void VxFlicker::flickerProgress(rt::Ref<util::VxTimer> t) {
  // A callback may stop this flicker and so drop the registry's reference; this one keeps it alive
  // until the call ends.
  rt::Ref<VxFlicker> keep(this);
  if (!object) return;
  object->set_visible(!object->visible);
  if (!progressCallback.isNull()) rt::callWith(progressCallback, keep);
  // A progress callback that stopped or restarted this flicker has ended this run.
  if (timer != t || !t || !object) return;
  if (t->loops > 0 && t->_loopsCounter == t->loops) {
    // An odd count leaves a visible object hidden, as 25 toggles do, so the final state is set
    // outright. A run with a loop count of 0 never gets here.
    object->set_visible(endVisibility);
    if (!completionCallback.isNull()) rt::callWith(completionCallback, keep);
    // A completion callback that restarted the object's flicker holds a new timer.
    if (timer == t) release();
  }
}

// Does not call the completion callback, so code waiting on it hears nothing of a run ended this
// way.
void VxFlicker::stop() {
  rt::Ref<VxFlicker> keep(this);
  if (timer) timer->cancel();
  if (object) object->set_visible(true);
  release();
}

void VxFlicker::release() {
  rt::Ref<VxFlicker> keep(this);
  // The entry goes before the flicker enters the pool, so a pooled flicker is no longer found as
  // the object's running one.
  if (object) _boundObjects()->remove(object);
  _pool()->put(keep);
}

void VxFlicker::stopAll() {
  // Each stop removes an entry from the registry, so the flickers are copied out first rather than
  // stopped while the map is being walked.
  std::vector<rt::Ref<VxFlicker>> running;
  for (const auto& [object, flicker] : *_boundObjects())
    if (flicker) running.push_back(flicker);
  for (auto& flicker : running) flicker->stop();
}

void VxFlicker::destroy() {
  object = nullptr;
  timer = nullptr;
  completionCallback = nullptr;
}

}  // namespace vexel::effects
