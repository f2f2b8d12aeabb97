/*
 * Counts game time into loops and calls back when loops complete. Starting a timer puts it in its
 * manager's list and cancelling takes it out; the list holds the timer strongly, while the timer
 * holds its manager weakly. The manager's update first gives the elapsed time to the running
 * timers and collects those whose loop count changed, then lets the collected ones end and call
 * back. Counting and calling are kept apart so that callbacks, which may start or cancel timers,
 * do not run while the list is being walked.
 */
#include "vexel/util/VxTimer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxArrayUtil.h"
#include "vexel/util/VxCatchUp.h"
#include "vexel/util/VxListPlace.h"
#include "vexel/util/VxPassBound.h"

namespace vexel::util {

rt::Ref<VxTimerManager> VxTimer::globalManager;

RT_REGISTER(VxTimer)
void VxTimer::bind(rt::ClassBuilder<VxTimer>& c) {
  c.field("manager", &VxTimer::manager);
  c.field("time", &VxTimer::time);
  c.field("loops", &VxTimer::loops);
  c.field("active", &VxTimer::active);
  c.field("finished", &VxTimer::finished);
  c.field("onComplete", &VxTimer::onComplete);
  c.field("_timeCounter", &VxTimer::_timeCounter);
  c.field("_loopsCounter", &VxTimer::_loopsCounter);
  c.field("_inManager", &VxTimer::_inManager);
  c.readOnly("timeLeft", &VxTimer::get_timeLeft);
  c.readOnly("elapsedTime", &VxTimer::get_elapsedTime);
  c.readOnly("loopsLeft", &VxTimer::get_loopsLeft);
  c.readOnly("elapsedLoops", &VxTimer::get_elapsedLoops);
  c.readOnly("progress", &VxTimer::get_progress);
  c.method("start", &VxTimer::start, {{"time", 1}, "onComplete", {"loops", 1}});
  c.method("reset", &VxTimer::reset, {{"newTime", -1}});
  c.method("cancel", &VxTimer::cancel);
  c.method("update", &VxTimer::update, {"elapsed"});
  c.method("onLoopFinished", &VxTimer::onLoopFinished);
  c.method("destroy", &VxTimer::destroy);
  c.method("get_timeLeft", &VxTimer::get_timeLeft);
  c.method("get_elapsedTime", &VxTimer::get_elapsedTime);
  c.method("get_loopsLeft", &VxTimer::get_loopsLeft);
  c.method("get_elapsedLoops", &VxTimer::get_elapsedLoops);
  c.method("get_progress", &VxTimer::get_progress);
  c.staticField("globalManager", &VxTimer::globalManager);
  c.staticMethod("wait", &VxTimer::wait, {"time", "callback"});
  c.staticMethod("loop", &VxTimer::loop, {"time", "callback", "loops"});
  c.constructor<rt::Ref<VxTimerManager>>({"manager"});
}

void VxTimer::construct(rt::Ref<VxTimerManager> m) {
  manager = m ? m : globalManager;
  madeAt = VxMadeAt::here();
}

// A callback that cannot be called is refused where it is given: kept, it would fail when
// the timer runs out, in a later frame.
void checkCallable(const rt::Value& callback, bool nullAllowed) {
  if (!callback.isFunction() && !(nullAllowed && callback.isNull())) rt::throwNullFunction();
}

// The callback is checked before anything changes, so a refused one leaves the timer as it was. A
// timer already in the list is not added again; a restart only renews its settings and counters.
rt::Ref<VxTimer> VxTimer::start(double t, rt::Value callback, int32_t n) {
  checkCallable(callback, true);
  rt::Ref<VxTimer> self(this);
  if (auto m = manager.lock(); m && !_inManager) {
    m->add(self);
    _inManager = true;
  }
  active = true;
  finished = false;
  // A negative length loses its sign, so -0.5 runs as 0.5. NaN stays NaN, and the manager's update
  // passes such a timer over.
  time = std::fabs(t);
  loops = n < 0 ? rt::isub(0, n) : n;  // the lowest Int (a script's NaN) wraps to itself: endless
  onComplete = std::move(callback);
  _timeCounter = 0;
  _loopsCounter = 0;
  return self;
}

// Restarts with the callback and loop count already held. Zero is a length of its own here, not a
// request to keep the current one.
rt::Ref<VxTimer> VxTimer::reset(double newTime) {
  if (newTime < 0) newTime = time;
  return start(newTime, onComplete, loops);
}

void VxTimer::cancel() {
  finished = true;
  active = false;
  if (auto m = manager.lock(); m && _inManager) {
    m->remove(rt::Ref<VxTimer>(this));
    _inManager = false;
  }
}

void VxTimer::update(double elapsed) {
  _timeCounter += elapsed;
  if (!active || finished) return;
  // The loops the time holds, up to the last one and the most an update takes; an endless
  // timer of no length counts one an update.
  int32_t most = time == 0 && loops <= 0 ? 1 : catchup::kMostSteps;
  // With 5 loops wanted and 3 counted, at most 2 more count. The lower bound of 1 matters when
  // loops was lowered during the run: at 2 wanted and 3 counted the difference is -1, yet one more
  // loop may count and finish the timer.
  if (loops > 0) most = static_cast<int32_t>(std::clamp<int64_t>(int64_t{loops} - _loopsCounter, 1, most));
  // With a time of 0.5 and 1.25 gathered, an endless timer counts 2 loops and keeps 0.25 for the
  // next update.
  const int32_t counted = catchup::wholePeriods(_timeCounter, time, most);
  if (counted == 0) return;
  _loopsCounter = static_cast<int32_t>(std::min<int64_t>(int64_t{_loopsCounter} + counted, INT32_MAX));
  // Only marked here: leaving the list waits for onLoopFinished, because the manager may still be
  // walking it.
  if (loops > 0 && _loopsCounter >= loops) finished = true;
  // Past the most, the time of the loops not counted goes too.
  if (counted == catchup::kMostSteps) _timeCounter = catchup::leftOver(_timeCounter, time);
  else _timeCounter -= counted * time;
}

// Cancelling comes before the callback so that a callback can start the same timer again; the
// other way round, the cancel would undo that restart. The local reference keeps the timer alive
// once the list has let go of it. One call may stand for several loops counted in a single update.
void VxTimer::onLoopFinished() {
  rt::Ref<VxTimer> self(this);
  if (finished) cancel();
  // A script may have replaced it with what is no function: passed over, as none is.
  if (onComplete.isFunction()) rt::callWith(onComplete, self);
}

void VxTimer::destroy() { onComplete = nullptr; }

rt::Ref<VxTimer> VxTimer::wait(double time, rt::Value callback) {
  checkCallable(callback, false);
  auto timer = rt::make<VxTimer>();
  // The closure drops the timer argument that onLoopFinished passes. The timer joins the global
  // manager's list, which keeps it alive even if the caller ignores the result.
  return timer->start(time, rt::closure([callback](rt::Args) { return rt::callWith(callback); }), 1);
}

rt::Ref<VxTimer> VxTimer::loop(double time, rt::Value callback, int32_t loops) {
  checkCallable(callback, false);
  auto timer = rt::make<VxTimer>();
  auto fn = rt::closure([callback](rt::Args args) {
    auto t = args.empty() ? nullptr : args[0].as<VxTimer>();
    // The count is read at the time of the call, so it can skip numbers when one update completes
    // several loops, for example 2 and then 4.
    return rt::callWith(callback, t ? t->get_elapsedLoops() : 0);
  });
  return timer->start(time, fn, loops);
}

RT_REGISTER(VxTimerManager)
void VxTimerManager::bind(rt::ClassBuilder<VxTimerManager>& c) {
  c.field("_timers", &VxTimerManager::_timers);
  c.method("add", &VxTimerManager::add, {"timer"});
  c.method("remove", &VxTimerManager::remove, {"timer"});
  c.method("update", &VxTimerManager::update, {"elapsed"});
  c.method("completeAll", &VxTimerManager::completeAll);
  c.method("clear", &VxTimerManager::clear);
  c.method("forEach", &VxTimerManager::forEach, {"function"});
  c.method("destroy", &VxTimerManager::destroy);
  c.constructor<>();
}

void VxTimerManager::construct() {
  _timers = rt::make<VxTimerList>();
  VxBasic::construct();
  set_visible(false);
  // Empties the list before a state switch, so timers of the old state do not run on into the
  // next.
  if (VxG::signals) VxG::signals->preStateSwitch->add(rt::bind(this, &VxTimerManager::clear));
}

void VxTimerManager::add(rt::Ref<VxTimer> timer) { pushPlaced(*_timers, std::move(timer)); }

void VxTimerManager::remove(rt::Ref<VxTimer> timer) {
  // The list is gone after destroy, but a timer may still be cancelled later.
  if (_timers) takePlaced(*_timers, timer);
}

void VxTimerManager::update(double elapsed) {
  rt::Ref<VxTimerManager> self(this);
  std::vector<rt::Ref<VxTimer>> looped;  // allocates only when a timer loops
  if (!_timers) return;
  VxLiveLengthWalk<rt::Ref<VxTimer>> timers(_timers, "VxTimerManager.update");
  while (timers.next()) {
    const rt::Ref<VxTimer>& timer = timers.item();
    // The negated comparison also skips a NaN time, which a plain test for below zero would let
    // through.
    if (!timer || !timer->active || timer->finished || !(timer->time >= 0)) continue;
    int32_t before = timer->get_elapsedLoops();
    timer->update(elapsed);
    if (timer->get_elapsedLoops() != before) looped.push_back(timer);
  }
  // No script is on the stack here to take what a callback throws: that timer alone ends.
  for (auto& timer : looped)
    stepAlone("A timer", timer->madeAt, [&] { timer->onLoopFinished(); }, [&] { timer->cancel(); });
}

// Runs the active timers with a set number of loops to their end at once; endless ones are left
// out, as they have none. They are copied first because finishing a timer removes it from the
// list.
void VxTimerManager::completeAll() {
  std::vector<rt::Ref<VxTimer>> running;
  for (const auto& timer : *_timers)
    if (timer && timer->loops > 0 && timer->active) running.push_back(timer);
  for (auto& timer : running) {
    // At most the loops it had left: a callback that restarts or pauses its timer
    // must not keep this pass going.
    int32_t remaining = timer->get_loopsLeft();
    while (!timer->finished && remaining-- > 0) {
      // Giving exactly the time left completes one loop per turn: at a time of 2 with 0.5
      // gathered, 1.5 is added. The callback therefore runs for each loop instead of once for all.
      timer->update(timer->get_timeLeft());
      timer->onLoopFinished();
    }
  }
}

void VxTimerManager::clear() { VxArrayUtil::clearArray(_timers); }

void VxTimerManager::forEach(rt::Value function) {
  if (!_timers) return;
  VxLiveLengthWalk<rt::Ref<VxTimer>> timers(_timers, "VxTimerManager.forEach");
  while (timers.next()) rt::callWith(function, timers.item());
}

void VxTimerManager::destroy() {
  clear();
  // A null list turns later calls of remove, update and forEach into no-ops.
  _timers = nullptr;
  if (VxG::signals) VxG::signals->preStateSwitch->remove(rt::bind(this, &VxTimerManager::clear));
  VxBasic::destroy();
}

}  // namespace vexel::util
