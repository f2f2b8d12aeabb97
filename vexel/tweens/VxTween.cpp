/*
 * Runs tweens over time and keeps the lists they live in. A manager's maker builds a tween, sets
 * it up and adds it to the list; the static makers do the same through the global manager. In each
 * step the manager calls update on its active tweens, which turns the seconds passed into an eased
 * scale, and once the walk is over calls finish on those that reached their end. There the type
 * decides whether a tween is removed, kept or run again, and whether the next one in its chain
 * starts. The time, the delay in use and the execution count link start, update and finish.
 */
#include "vexel/tweens/VxTween.h"

#include <cmath>
#include <limits>
#include <vector>

#include "runtime/Num.h"
#include "runtime/WalkGuard.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/tweens/misc/AngleTween.h"
#include "vexel/tweens/misc/ColorTween.h"
#include "vexel/tweens/misc/FlickerTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/tweens/misc/ShakeTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/tweens/motion/LinearPath.h"
#include "vexel/tweens/motion/Motion.h"
#include "vexel/tweens/motion/QuadPath.h"
#include "vexel/util/VxListPlace.h"
#include "vexel/util/VxPassBound.h"

namespace vexel::tweens {

// Bits of a tween's type. BACKWARD is combined with one of the others: 4 | 16 = 20 is a ping-pong
// that starts reversed. The code below tests the plain numbers, so reassigning one of these
// variables changes what callers pass, not what a number does.
int32_t VxTween::PERSIST = 1;
int32_t VxTween::LOOPING = 2;
int32_t VxTween::PINGPONG = 4;
int32_t VxTween::ONESHOT = 8;
int32_t VxTween::BACKWARD = 16;
// The static makers and searches go straight through this reference, so it has to be set before
// the first of them is called.
rt::Ref<VxTweenManager> VxTween::globalManager;

// Null, numbers and booleans are converted; everything else, strings included, becomes NaN rather
// than going through toFloat.
double dynamicFloat(const rt::Value& v) {
  if (v.isNull() || v.isNumber() || v.isBool()) return v.toFloat();
  return std::numeric_limits<double>::quiet_NaN();
}

// Tells whether a field path can be followed into a value. Strings count as objects here,
// functions and enum values do not; forEachTweensOf drops a path that runs into a value refused
// here.
bool isObjectValue(const rt::Value& v) {
  if (v.isString()) return true;
  if (!v.isObject()) return false;
  auto kind = v.objectKind();
  return kind != rt::ObjectKind::Function && kind != rt::ObjectKind::EnumValue;
}

using Paths = rt::Ref<rt::Array<rt::String>>;
using Options = rt::Ref<rt::Record>;

RT_REGISTER(VxTween)
void VxTween::bind(rt::ClassBuilder<VxTween>& c) {
  c.field("manager", &VxTween::manager);
  // active, type and the two delays are bound with a setter because writing them does more than
  // store: set_active may restart a waiting tween, set_type also sets backward, and the delay
  // setters can change the delay in use.
  c.field("active", &VxTween::active).property(nullptr, &VxTween::set_active);
  c.field("duration", &VxTween::duration);
  c.field("type", &VxTween::type).property(nullptr, &VxTween::set_type);
  c.property("percent", &VxTween::get_percent, &VxTween::set_percent);
  c.field("finished", &VxTween::finished);
  c.field("scale", &VxTween::scale);
  c.field("backward", &VxTween::backward);
  c.readOnly("time", &VxTween::get_time);
  c.field("executions", &VxTween::executions);
  c.field("startDelay", &VxTween::startDelay).property(nullptr, &VxTween::set_startDelay);
  c.field("loopDelay", &VxTween::loopDelay).property(nullptr, &VxTween::set_loopDelay);
  c.field("_secondsSinceStart", &VxTween::_secondsSinceStart);
  c.field("_delayToUse", &VxTween::_delayToUse);
  c.field("_running", &VxTween::_running);
  c.field("_waitingForRestart", &VxTween::_waitingForRestart);
  c.field("_chainedTweens", &VxTween::_chainedTweens);
  c.field("_nextTweenInChain", &VxTween::_nextTweenInChain);
  c.field("ease", &VxTween::ease).unlisted();
  c.field("onStart", &VxTween::onStart).unlisted();
  c.field("onUpdate", &VxTween::onUpdate).unlisted();
  c.field("onComplete", &VxTween::onComplete).unlisted();
  c.method("resolveTweenOptions", &VxTween::resolveTweenOptions, {"options"});
  c.method("setDelays", &VxTween::setDelays, {"startDelay", "loopDelay"});
  c.method("set_type", &VxTween::set_type, {"value"});
  c.method("set_active", &VxTween::set_active, {"value"});
  c.method("set_startDelay", &VxTween::set_startDelay, {"value"});
  c.method("set_loopDelay", &VxTween::set_loopDelay, {"value"});
  c.method("get_percent", &VxTween::get_percent);
  c.method("set_percent", &VxTween::set_percent, {"value"});
  c.method("get_time", &VxTween::get_time);
  c.method("destroy", &VxTween::destroy);
  c.method("update", &VxTween::update, {"elapsed"});
  c.method("start", &VxTween::start);
  c.method("onEnd", &VxTween::onEnd);
  c.method("isTweenOf", &VxTween::isTweenOf, {"object", "field"});
  c.method("finish", &VxTween::finish);
  c.method("setVarsOnEnd", &VxTween::setVarsOnEnd);
  c.method("restart", &VxTween::restart);
  c.method("cancel", &VxTween::cancel);
  c.method("cancelChain", &VxTween::cancelChain);
  c.method("then", &VxTween::then, {"tween"});
  c.method("wait", &VxTween::wait, {"delay"});
  c.method("addChainedTween", &VxTween::addChainedTween, {"tween"});
  c.method("setChain", &VxTween::setChain, {"chain"});
  c.method("processTweenChain", &VxTween::processTweenChain);
  c.method("doNextTween", &VxTween::doNextTween, {"tween"});
  c.staticField("PERSIST", &VxTween::PERSIST);
  c.staticField("LOOPING", &VxTween::LOOPING);
  c.staticField("PINGPONG", &VxTween::PINGPONG);
  c.staticField("ONESHOT", &VxTween::ONESHOT);
  c.staticField("BACKWARD", &VxTween::BACKWARD);
  c.staticField("globalManager", &VxTween::globalManager);
  c.staticMethod("tween", &VxTween::tween, {"object", "values", {"duration", 1}, "options"});
  c.staticMethod("num", &VxTween::num, {"fromValue", "toValue", {"duration", 1}, "options", "tweenFunction"});
  c.staticMethod("angle", &VxTween::angle, {"sprite", "fromAngle", "toAngle", {"duration", 1}, "options"});
  c.staticMethod("color", &VxTween::color, {"sprite", {"duration", 1}, "fromColor", "toColor", "options"});
  c.staticMethod("shake", &VxTween::shake,
                 {"sprite", {"intensity", 0.05}, {"duration", 1}, {"axes", 0x11}, "options"});
  c.staticMethod("flicker", &VxTween::flicker,
                 {"basic", {"duration", 1}, {"period", 0.08}, "options"});
  c.staticMethod("linearMotion", &VxTween::linearMotion,
                 {"object", "fromX", "fromY", "toX", "toY", {"durationOrSpeed", 1}, {"useDuration", true}, "options"});
  c.staticMethod("quadMotion", &VxTween::quadMotion,
                 {"object", "fromX", "fromY", "controlX", "controlY", "toX", "toY", {"durationOrSpeed", 1}, {"useDuration", true}, "options"});
  c.staticMethod("cubicMotion", &VxTween::cubicMotion,
                 {"object", "fromX", "fromY", "aX", "aY", "bX", "bY", "toX", "toY", {"duration", 1}, "options"});
  c.staticMethod("circularMotion", &VxTween::circularMotion,
                 {"object", "centerX", "centerY", "radius", "angle", "clockwise", {"durationOrSpeed", 1}, {"useDuration", true}, "options"});
  c.staticMethod("linearPath", &VxTween::linearPath,
                 {"object", "points", {"durationOrSpeed", 1}, {"useDuration", true}, "options"});
  c.staticMethod("quadPath", &VxTween::quadPath,
                 {"object", "points", {"durationOrSpeed", 1}, {"useDuration", true}, "options"});
  c.staticMethod("cancelTweensOf", &VxTween::cancelTweensOf, {"object", "fieldPaths"});
  c.staticMethod("completeTweensOf", &VxTween::completeTweensOf, {"object", "fieldPaths"});
  c.staticMethod("isFlickering", &VxTween::isFlickering, {"basic"});
  c.staticMethod("stopFlickering", &VxTween::stopFlickering, {"basic"});
  c.constructor<Options, rt::Ref<VxTweenManager>>({"options", "manager"});
}

namespace {
// The option names, made once: a tween is made for every pop-up of every hit.
struct OptionNames {
  rt::String type = rt::String::intern("type"), onStart = rt::String::intern("onStart"),
             onUpdate = rt::String::intern("onUpdate"), onComplete = rt::String::intern("onComplete"),
             ease = rt::String::intern("ease"), startDelay = rt::String::intern("startDelay"),
             loopDelay = rt::String::intern("loopDelay");
};
const OptionNames& optionNames() {
  // Made at the first call, not during static initialisation, so the interning happens when the
  // first tween needs it.
  static const OptionNames names;
  return names;
}
}  // namespace

void VxTween::construct(Options options, rt::Ref<VxTweenManager> m) {
  const OptionNames& names = optionNames();
  // After this options is not null and holds a type, so the reads below need no check of their
  // own.
  options = resolveTweenOptions(options);
  set_type(options->get(names.type).toInt());
  onStart = options->get(names.onStart);
  onUpdate = options->get(names.onUpdate);
  onComplete = options->get(names.onComplete);
  ease = options->get(names.ease);
  setDelays(options->get(names.startDelay), options->get(names.loopDelay));
  // Held weakly: finish, cancel and the chain code lock it before use and skip the list work when
  // the manager is gone.
  manager = m ? m : globalManager;
  madeAt = util::VxMadeAt::here();
}

Options VxTween::resolveTweenOptions(Options options) {
  const rt::String& type = optionNames().type;
  if (!options) return rt::record({{type, 8}});
  // The default is written into the caller's own record, so options reused for further tweens
  // carry type 8 from then on.
  if (options->get(type).isNull()) options->set(type, 8);
  return options;
}

rt::Ref<VxTween> VxTween::setDelays(rt::Value start, rt::Value loop) {
  set_startDelay(start.isNull() ? 0 : start.toFloat());
  set_loopDelay(loop.isNull() ? rt::Value(0) : loop);
  return rt::Ref<VxTween>(this);
}

int32_t VxTween::set_type(int32_t value) {
  // 0 stands for ONESHOT, and BACKWARD alone is joined with PERSIST, 16 becoming 17. Left at 16,
  // the type would come out as 0 once finish strips the backward bit, and none of its branches
  // would end the tween.
  if (value == 0) value = 8;
  else if (value == 16) value = 17;
  backward = (value & 16) != 0;
  return type = value;
}

bool VxTween::set_active(bool value) {
  active = value;
  // Makes good a restart that was put off while the tween was inactive. When the value is false,
  // restart just sets the waiting flag again, so the request lasts until the tween is switched on.
  if (_waitingForRestart) restart();
  return value;
}

double VxTween::set_startDelay(double value) {
  // The sign is dropped: a delay of -2 waits 2 seconds.
  double d = std::fabs(value);
  // Until a first run has been completed the start delay is the one in use, so the change counts
  // at once. Later runs use loopDelay, and the new value is just stored.
  if (executions == 0) _delayToUse = d;
  return startDelay = d;
}

double VxTween::set_loopDelay(rt::Value value) {
  double d = std::fabs(value.toFloat());
  // Before the first run is completed the loop delay plays no part in the timing, so it is stored
  // without touching the time.
  if (executions > 0) {
    _secondsSinceStart = duration * (rt::fmax(0, _secondsSinceStart - _delayToUse) / duration) +
                         rt::fmax(0, d - loopDelay);
    _delayToUse = d;
  }
  return loopDelay = d;
}

// The share of plain time, without ease or direction. With duration 2 and delay 1, 2 seconds since
// the start give 0.5; during the delay it is 0, and past the end it goes above 1.
double VxTween::get_percent() { return rt::fmax(0, _secondsSinceStart - _delayToUse) / duration; }
// The inverse of get_percent: 0.5 with duration 2 and delay 1 sets the time to 2 * 0.5 + 1 = 2.
// The next update works out the scale from it.
double VxTween::set_percent(double value) { return _secondsSinceStart = duration * value + _delayToUse; }
double VxTween::get_time() { return rt::fmax(0, _secondsSinceStart - _delayToUse); }

rt::Ref<VxTween> VxTween::start() {
  // Cleared before set_active is called below: with the flag still up, set_active would call
  // restart, which would call start again without end.
  _waitingForRestart = false;
  _secondsSinceStart = 0;
  // The first run waits the start delay, each later one the loop delay; update makes the same
  // choice from executions.
  _delayToUse = executions > 0 ? loopDelay : startDelay;
  // A tween of no length is left inactive, so the manager passes it over and update does not
  // divide by its duration.
  if (duration == 0) {
    set_active(false);
    return rt::Ref<VxTween>(this);
  }
  set_active(true);
  _running = false;
  finished = false;
  return rt::Ref<VxTween>(this);
}

void VxTween::update(double elapsed) {
  // A callback can drop the last other reference, for instance by cancelling the tween; this one
  // keeps the object alive until the method returns.
  rt::Ref<VxTween> keep(this);
  _secondsSinceStart += elapsed;
  double delay = executions > 0 ? loopDelay : startDelay;
  // While the delay lasts no callback runs and scale keeps its former value.
  if (_secondsSinceStart < delay) return;
  // Not capped: with duration 1 and no delay, a step that reaches 1.2 seconds hands 1.2 to the
  // ease. The check for the end further down puts the exact value in its place.
  scale = rt::fmax(0, _secondsSinceStart - delay) / duration;
  if (ease.isFunction()) scale = rt::callFloat(ease, scale);
  if (backward) scale = 1 - scale;
  // Strictly later than the delay, so a step landing exactly on it calls onUpdate with the scale
  // at its start, and onStart follows in the next step. _running keeps onStart to one call a run.
  if (_secondsSinceStart > delay && !_running) {
    _running = true;
    call(onStart);
  }
  // The last step sets the exact end, so that neither the overshoot nor an ease that misses 1
  // shows in the result. It does not call onUpdate; onComplete follows from finish.
  if (_secondsSinceStart >= delay + duration) {
    scale = backward ? 0 : 1;
    finished = true;
  } else {
    call(onUpdate);
  }
}

void VxTween::finish() {
  rt::Ref<VxTween> keep(this);
  // Counted before onComplete, so the callback sees this run included, and restart below picks the
  // loop delay instead of the start delay.
  executions++;
  call(onComplete);
  // Direction plays no part in how a tween ends: 20 (ping-pong, backward) is treated as 4.
  int32_t kind = type & ~16;
  if (kind == 1 || kind == 8) {
    // Comes before the removal below, which may tear the tween down: destroy drops the chain and
    // the manager that onEnd needs to start the next tween.
    onEnd();
    _secondsSinceStart = duration + startDelay;
    // Just ONESHOT leaves the list. A PERSIST tween stays there inactive and can be started again.
    if (kind == 8)
      if (auto m = manager.lock()) m->remove(keep);
  } else if (kind == 2 || kind == 4) {
    // Carries the overshoot into the new round's scale. With delay 0.5, duration 1 and 1.7 seconds
    // passed, the time becomes fmod(1.2, 1) + 0.5 = 0.7 and scale 0.2. If the tween is active,
    // restart then sets the time itself back to 0, so the overshoot lives on in scale until the
    // next step.
    _secondsSinceStart = std::fmod(_secondsSinceStart - _delayToUse, duration) + _delayToUse;
    scale = rt::fmax(0, _secondsSinceStart - _delayToUse) / duration;
    // At exactly 0 the ease is left out, so a curve such as expoIn, which gives about 0.001 there,
    // does not move the starting point.
    if (ease.isFunction() && scale > 0 && scale < 1) scale = rt::callFloat(ease, scale);
    if (kind == 4) {
      // Each round runs the other way. After a forward round with an overshoot of 0.2 the way back
      // begins at scale 0.8.
      backward = !backward;
      if (backward) scale = 1 - scale;
    }
    // onComplete may have switched the tween off. The next round then waits for set_active(true)
    // instead of beginning on its own.
    restart();
  }
}

void VxTween::onEnd() {
  setVarsOnEnd();
  processTweenChain();
}

// Puts a tween in the state of one that has ended, without callbacks. addChainedTween uses it too,
// to hold a tween still until its turn comes.
void VxTween::setVarsOnEnd() {
  set_active(false);
  _running = false;
  finished = true;
}

void VxTween::restart() {
  if (active) start();
  else _waitingForRestart = true;
}

// Ends the tween early without calling onComplete or counting an execution. The chain still goes
// on, as onEnd starts the next tween; cancelChain is the call that stops the rest too.
void VxTween::cancel() {
  rt::Ref<VxTween> keep(this);
  onEnd();
  if (auto m = manager.lock()) m->remove(keep);
}

void VxTween::cancelChain() {
  // The chain from this tween on, each once (a chain a script linked back into itself by
  // name ends where it comes back); the last is cancelled first, as each tween cancels the
  // rest of the chain before itself.
  std::vector<rt::Ref<VxTween>> chain;
  rt::WalkPath path("VxTween.cancelChain", rt::WalkPath::kAnyLength);
  for (rt::Ref<VxTween> t(this); t && path.enter(t.get()) == rt::WalkStop::None; t = t->_nextTweenInChain)
    chain.push_back(t);
  // Each tween's queue is dropped before its cancel, since cancel would otherwise start the next
  // tween in it. Tweens still waiting in such a queue go with it; the walk above finds just those
  // linked through _nextTweenInChain.
  for (auto t = chain.rbegin(); t != chain.rend(); ++t) {
    (*t)->_chainedTweens = nullptr;
    (*t)->cancel();
  }
}

void VxTween::destroy() {
  // A callback's closure may itself hold the tween; letting go of it here breaks that circle of
  // references.
  onStart = onUpdate = onComplete = ease = nullptr;
  // From here on cancel and finish find no manager and leave its list alone.
  manager = nullptr;
  _chainedTweens = nullptr;
  _nextTweenInChain = nullptr;
}

// The base has no target, so the searches by object pass it over. A kind of tween with a target
// has to answer for itself to be found by cancelTweensOf and the like.
bool VxTween::isTweenOf(rt::Value, rt::String) { return false; }

rt::Ref<VxTween> VxTween::then(rt::Ref<VxTween> tween) { return addChainedTween(std::move(tween)); }

// A pause is a number tween from 0 to 0 that lasts the given time; its end starts the next tween
// in the chain.
rt::Ref<VxTween> VxTween::wait(double delay) { return addChainedTween(num(0, 0, delay)); }

rt::Ref<VxTween> VxTween::addChainedTween(rt::Ref<VxTween> tween) {
  // A tween built by one of the makers is already listed with its manager. It is stopped and taken
  // out without being destroyed, the false below, because it is still to run later.
  tween->setVarsOnEnd();
  if (auto m = tween->manager.lock()) m->remove(tween, false);
  if (!_chainedTweens) _chainedTweens = rt::make<VxTweenList>();
  _chainedTweens->push(tween);
  // Returns this tween, not the added one, so a.then(b).then(c) queues both b and c on a, to run
  // in that order.
  return rt::Ref<VxTween>(this);
}

void VxTween::setChain(rt::Ref<VxTweenList> chain) {
  if (!chain) return;
  // Takes over the list itself, not a copy; processTweenChain drops its own reference right after.
  // A tween with a queue of its own keeps that in front: [x] joined with [y, z] gives [x, y, z].
  if (!_chainedTweens) _chainedTweens = chain;
  else _chainedTweens = _chainedTweens->concat(*chain);
}

void VxTween::processTweenChain() {
  if (!_chainedTweens || _chainedTweens->empty()) return;
  // Takes the first tween and passes on the rest: with [b, c, d] queued here, b starts and
  // receives [c, d]. The queue must not be dropped before doNextTween has read it, hence the order
  // of these three lines.
  _nextTweenInChain = _chainedTweens->shift();
  doNextTween(_nextTweenInChain);
  _chainedTweens = nullptr;
}

void VxTween::doNextTween(rt::Ref<VxTween> tween) {
  // A tween that is already running is neither rewound nor listed a second time, but it still
  // receives the rest of the chain.
  if (!tween->active) {
    tween->start();
    if (auto m = manager.lock()) m->add(tween, true);
  }
  tween->setChain(_chainedTweens);
}

// ---- static makers and per-object operations on the global manager ----

rt::Ref<misc::VarTween> VxTween::tween(rt::Value object, rt::Value values, double duration, Options options) {
  return globalManager->tween(object, values, duration, options);
}
rt::Ref<misc::NumTween> VxTween::num(double from, double to, double duration, Options options, rt::Value fn) {
  return globalManager->num(from, to, duration, options, fn);
}
rt::Ref<misc::AngleTween> VxTween::angle(rt::Ref<VxSprite> sprite, double from, double to, double duration,
                                         Options options) {
  return globalManager->angle(sprite, from, to, duration, options);
}
rt::Ref<misc::ColorTween> VxTween::color(rt::Ref<VxSprite> sprite, double duration, int32_t from, int32_t to,
                                         Options options) {
  return globalManager->color(sprite, duration, from, to, options);
}
rt::Ref<misc::ShakeTween> VxTween::shake(rt::Ref<VxSprite> sprite, double intensity, double duration,
                                         int32_t axes, Options options) {
  return globalManager->shake(sprite, intensity, duration, axes, options);
}
rt::Ref<misc::FlickerTween> VxTween::flicker(rt::Ref<VxBasic> basic, double duration, double period,
                                             Options options) {
  return globalManager->flicker(basic, duration, period, options);
}
rt::Ref<motion::LinearMotion> VxTween::linearMotion(rt::Ref<VxObject> object, double fromX, double fromY, double toX,
                                                    double toY, double durationOrSpeed, bool useDuration,
                                                    Options options) {
  return globalManager->linearMotion(object, fromX, fromY, toX, toY, durationOrSpeed, useDuration, options);
}
rt::Ref<motion::QuadMotion> VxTween::quadMotion(rt::Ref<VxObject> object, double fromX, double fromY,
                                                double controlX, double controlY, double toX, double toY,
                                                double durationOrSpeed, bool useDuration, Options options) {
  return globalManager->quadMotion(object, fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed,
                                   useDuration, options);
}
rt::Ref<motion::CubicMotion> VxTween::cubicMotion(rt::Ref<VxObject> object, double fromX, double fromY, double aX,
                                                  double aY, double bX, double bY, double toX, double toY,
                                                  double duration, Options options) {
  return globalManager->cubicMotion(object, fromX, fromY, aX, aY, bX, bY, toX, toY, duration, options);
}
rt::Ref<motion::CircularMotion> VxTween::circularMotion(rt::Ref<VxObject> object, double centerX, double centerY,
                                                        double radius, double angle, bool clockwise,
                                                        double durationOrSpeed, bool useDuration,
                                                        Options options) {
  return globalManager->circularMotion(object, centerX, centerY, radius, angle, clockwise, durationOrSpeed,
                                       useDuration, options);
}
rt::Ref<motion::LinearPath> VxTween::linearPath(rt::Ref<VxObject> object, PathPoints points, double durationOrSpeed,
                                                bool useDuration, Options options) {
  return globalManager->linearPath(object, points, durationOrSpeed, useDuration, options);
}
rt::Ref<motion::QuadPath> VxTween::quadPath(rt::Ref<VxObject> object, PathPoints points, double durationOrSpeed,
                                            bool useDuration, Options options) {
  return globalManager->quadPath(object, points, durationOrSpeed, useDuration, options);
}
// Reaches the tweens listed with the global manager. Those of another manager have to be cancelled
// through that manager.
void VxTween::cancelTweensOf(rt::Value object, Paths paths) { globalManager->cancelTweensOf(object, paths); }
void VxTween::completeTweensOf(rt::Value object, Paths paths) { globalManager->completeTweensOf(object, paths); }
bool VxTween::isFlickering(rt::Ref<VxBasic> basic) { return globalManager->isFlickering(basic); }
void VxTween::stopFlickering(rt::Ref<VxBasic> basic) { globalManager->stopFlickering(basic); }

// ---- manager ----

RT_REGISTER(VxTweenManager)
void VxTweenManager::bind(rt::ClassBuilder<VxTweenManager>& c) {
  c.field("_tweens", &VxTweenManager::_tweens);
  c.method("tween", &VxTweenManager::tween, {"object", "values", {"duration", 1}, "options"});
  c.method("num", &VxTweenManager::num, {"fromValue", "toValue", {"duration", 1}, "options", "tweenFunction"});
  c.method("angle", &VxTweenManager::angle, {"sprite", "fromAngle", "toAngle", {"duration", 1}, "options"});
  c.method("color", &VxTweenManager::color, {"sprite", {"duration", 1}, "fromColor", "toColor", "options"});
  c.method("shake", &VxTweenManager::shake,
           {"sprite", {"intensity", 0.05}, {"duration", 1}, {"axes", 0x11}, "options"});
  c.method("flicker", &VxTweenManager::flicker,
           {"basic", {"duration", 1}, {"period", 0.08}, "options"});
  c.method("linearMotion", &VxTweenManager::linearMotion,
           {"object", "fromX", "fromY", "toX", "toY", {"durationOrSpeed", 1}, {"useDuration", true}, "options"});
  c.method("quadMotion", &VxTweenManager::quadMotion,
           {"object", "fromX", "fromY", "controlX", "controlY", "toX", "toY", {"durationOrSpeed", 1}, {"useDuration", true}, "options"});
  c.method("cubicMotion", &VxTweenManager::cubicMotion,
           {"object", "fromX", "fromY", "aX", "aY", "bX", "bY", "toX", "toY", {"duration", 1}, "options"});
  c.method("circularMotion", &VxTweenManager::circularMotion,
           {"object", "centerX", "centerY", "radius", "angle", "clockwise", {"durationOrSpeed", 1}, {"useDuration", true}, "options"});
  c.method("linearPath", &VxTweenManager::linearPath,
           {"object", "points", {"durationOrSpeed", 1}, {"useDuration", true}, "options"});
  c.method("quadPath", &VxTweenManager::quadPath,
           {"object", "points", {"durationOrSpeed", 1}, {"useDuration", true}, "options"});
  c.method("remove", &VxTweenManager::remove, {"tween", {"destroy", true}});
  c.method("clear", &VxTweenManager::clear);
  c.method("completeAll", &VxTweenManager::completeAll);
  c.method("forEach", &VxTweenManager::forEach, {"function"});
  c.method("forEachTweensOf", &VxTweenManager::forEachTweensOf, {"object", "fieldPaths", "function"});
  c.method("cancelTweensOf", &VxTweenManager::cancelTweensOf, {"object", "fieldPaths"});
  c.method("completeTweensOf", &VxTweenManager::completeTweensOf, {"object", "fieldPaths"});
  c.method("containsTweensOf", &VxTweenManager::containsTweensOf, {"object", "fieldPaths"});
  c.method("isFlickering", &VxTweenManager::isFlickering, {"basic"});
  c.method("stopFlickering", &VxTweenManager::stopFlickering, {"basic"});
  c.method("update", &VxTweenManager::update, {"elapsed"});
  c.method("destroy", &VxTweenManager::destroy);
  using Add = rt::Ref<VxTween> (VxTweenManager::*)(rt::Ref<VxTween>, bool);
  // Scripts see one add method for each kind of tween, but these names lead to the same function.
  // The cast picks the form that takes the base type, since add has more than one.
  for (const char* name :
       {"add_vexel_tweens_VxTween", "add_vexel_tweens_misc_NumTween", "add_vexel_tweens_misc_VarTween",
        "add_vexel_tweens_misc_AngleTween", "add_vexel_tweens_misc_ColorTween", "add_vexel_tweens_misc_ShakeTween",
        "add_vexel_tweens_misc_FlickerTween", "add_vexel_tweens_motion_LinearMotion",
        "add_vexel_tweens_motion_QuadMotion", "add_vexel_tweens_motion_CubicMotion",
        "add_vexel_tweens_motion_CircularMotion", "add_vexel_tweens_motion_LinearPath",
        "add_vexel_tweens_motion_QuadPath"})
    c.method(name, static_cast<Add>(&VxTweenManager::add), {"tween", {"start", false}});
  c.constructor<>();
}

void VxTweenManager::construct() {
  _tweens = rt::make<VxTweenList>();
  VxBasic::construct();
  // The manager has nothing to draw; its work is done in update.
  set_visible(false);
  // Drops the tweens before the state changes, so none goes on writing to objects of the state
  // being left. destroy takes this listener off again.
  if (VxG::signals) VxG::signals->preStateSwitch->add(rt::bind(this, &VxTweenManager::clear));
}

// Changes speed, not results: with it off, update visits the same tweens in the same order.
bool VxTweenManager::prefetchesTweensAhead = true;

void VxTweenManager::update(double elapsed) {
  // A callback may let go of the manager itself; this reference holds it until the step is done.
  rt::Ref<VxTweenManager> keep(this);
  std::vector<rt::Ref<VxTween>> ended;  // allocates only in a step where a tween ends
  if (!_tweens) return;
  // A tween's callbacks may start more: those are stepped now too, up to a bound.
  util::VxLiveLengthWalk<rt::Ref<VxTween>> tweens(_tweens, "VxTweenManager.update");
  while (tweens.next()) {
    // Most tweens wait out a delay and are touched once a step: the one two ahead is
    // asked for while this one runs.
    const size_t ahead = static_cast<size_t>(tweens.at()) + 2;
    // The bound is tested against the list as it is now, since callbacks can shorten it between
    // two steps of the walk.
    if (prefetchesTweensAhead && ahead < tweens.list().items().size()) {
      if (const auto* next = reinterpret_cast<const char*>(tweens.list().items()[ahead].get())) {
        // Asks for the first 256 bytes of the tween in four steps of 64. A prefetch is a hint and
        // does not fault, so it does not matter if the object is shorter.
        __builtin_prefetch(next);
        __builtin_prefetch(next + 64);
        __builtin_prefetch(next + 128);
        __builtin_prefetch(next + 192);
      }
    }
    const rt::Ref<VxTween>& tween = tweens.item();
    // Inactive tweens can stay in the list: paused ones, and PERSIST tweens that have ended.
    if (!tween || !tween->active) continue;
    // Here no script is on the stack to take what a tween's step throws (a field of a
    // script's tween that is not there, a callback of its that fails): that tween alone ends.
    if (tween->stepAlone([&] { tween->update(elapsed); }) && tween->finished) ended.push_back(tween);
  }
  // Done after the walk because finish can take tweens out of the list and add chained ones. The
  // references in ended keep a tween alive even if the onComplete of an earlier one removes it
  // from the list.
  for (auto& tween : ended) tween->stepAlone([&] { tween->finish(); });
}

rt::Ref<VxTween> VxTweenManager::add(rt::Ref<VxTween> tween, bool start) {
  if (!tween) return nullptr;
  util::pushPlaced(*_tweens, tween);
  if (start) tween->start();
  return tween;
}

// Safe to call for a tween that is not listed or is null.
rt::Ref<VxTween> VxTweenManager::remove(rt::Ref<VxTween> tween, bool destroy) {
  if (!tween) return nullptr;
  // Switched off first, so a walk of the manager that still meets the tween does not step it.
  tween->set_active(false);
  // addChainedTween passes false here, as it still needs the tween's callbacks and manager.
  if (destroy) util::VxDestroyUtil::discard(tween);
  if (_tweens) util::takePlaced(*_tweens, tween);
  return tween;
}

void VxTweenManager::clear() {
  // A reference of its own, so the list outlives the walk even if the field is changed meanwhile.
  auto list = _tweens;
  if (!list) return;
  util::VxLiveLengthWalk<rt::Ref<VxTween>> tweens(list, "VxTweenManager.clear");
  while (tweens.next()) {
    if (const rt::Ref<VxTween>& tween = tweens.item()) {
      // Tweens end here without onComplete and without starting their chains, unlike with cancel.
      tween->set_active(false);
      util::VxDestroyUtil::discard(tween);
    }
  }
  // Emptied in one go after the walk, and in place, so other holders of this list see it empty
  // too.
  list->clear();
}

void VxTweenManager::completeOne(const rt::Ref<VxTween>& tween) {
  // A step this large passes the delay and duration together, so update puts the scale at its end
  // and sets finished. The tween stays active, and the manager's next update calls finish, which
  // brings onComplete, the chain and the removal. LOOPING and PINGPONG tweens are left out because
  // they have no last round.
  if (tween->active && (tween->type & 2) == 0 && (tween->type & 4) == 0) tween->update(1.79e+308);
}

void VxTweenManager::completeAll() {
  util::VxLiveLengthWalk<rt::Ref<VxTween>> tweens(_tweens, "VxTweenManager.completeAll");
  while (tweens.next())
    if (const rt::Ref<VxTween>& tween = tweens.item()) completeOne(tween);
}

void VxTweenManager::forEach(rt::Value function) {
  util::VxLiveLengthWalk<rt::Ref<VxTween>> tweens(_tweens, "VxTweenManager.forEach");
  while (tweens.next()) rt::callWith(function, tweens.item());
}

void VxTweenManager::forEachTweensOf(rt::Value object, Paths paths, rt::Value function) {
  // Cancelling, completing and containsTweensOf all come through here, so each of them refuses a
  // null object in this way.
  if (object.isNull()) rt::throwError("Cannot cancel tween variables of an object that is null.");
  auto list = _tweens;
  // An index the function's removals have cut off, or a null slot, is skipped.
  auto visit = [&](const std::function<bool(const rt::Ref<VxTween>&)>& matches) {
    // Runs from the end, so that when the function removes the current tween, the ones still to be
    // visited keep their index.
    for (int32_t i = list->length() - 1; i >= 0; --i) {
      if (i >= list->length()) continue;
      auto tween = list->get(i);
      if (tween && matches(tween)) rt::callWith(function, tween);
    }
  };
  // Null and empty paths mean the same: tweens are asked about the object itself, without a field
  // being named.
  if (!paths || paths->empty()) {
    visit([&](const rt::Ref<VxTween>& t) { return t->isTweenOf(object, rt::String()); });
    return;
  }
  std::vector<std::pair<rt::Value, rt::String>> targets;
  for (const rt::String& path : *paths) {
    if (path.isNull()) continue;
    auto parts = path.split(".");
    rt::Value target = object;
    // Follows the path down to the owner of its last part: "scale.x" gives the object in scale and
    // the field "x". A path of one part, such as "alpha", skips the loop and keeps the object
    // itself.
    for (size_t p = 0; p + 1 < parts.size() && isObjectValue(target); ++p)
      target = rt::Reflect::getProperty(target, parts[p]);
    if (isObjectValue(target)) targets.emplace_back(target, parts.back());
  }
  // A tween matching several targets is still visited once. If no path could be followed, targets
  // is empty and nothing matches, which differs from giving no paths at all.
  visit([&](const rt::Ref<VxTween>& t) {
    for (auto& [target, field] : targets)
      if (t->isTweenOf(target, field)) return true;
    return false;
  });
}

void VxTweenManager::cancelTweensOf(rt::Value object, Paths paths) {
  // cancel starts the next tween of a chain and adds it at the end of the list, where the backward
  // walk has already been, so this call does not cancel it as well.
  forEachTweensOf(object, paths, rt::closure([](rt::Args a) {
    a[0].as<VxTween>()->cancel();
    return rt::Value();
  }));
}

void VxTweenManager::completeTweensOf(rt::Value object, Paths paths) {
  forEachTweensOf(object, paths, rt::closure([](rt::Args a) {
    completeOne(a[0].as<VxTween>());
    return rt::Value();
  }));
}

bool VxTweenManager::containsTweensOf(rt::Value object, Paths paths) {
  // Captured by reference, which holds because the search calls the closure before it returns. The
  // search goes on after the first match.
  bool found = false;
  forEachTweensOf(object, paths, rt::closure([&found](rt::Args) {
    found = true;
    return rt::Value();
  }));
  return found;
}

bool VxTweenManager::isFlickering(rt::Ref<VxBasic> basic) {
  // A path of one part is not looked up on the object, so "flicker" need not be a field: it
  // reaches isTweenOf as a mere mark.
  return containsTweensOf(rt::Value(basic), rt::newArray<rt::String>({rt::String("flicker")}));
}

void VxTweenManager::stopFlickering(rt::Ref<VxBasic> basic) {
  // Works through cancel, so onComplete is not called, but a tween chained after the flicker does
  // start.
  cancelTweensOf(rt::Value(basic), rt::newArray<rt::String>({rt::String("flicker")}));
}

void VxTweenManager::destroy() {
  VxBasic::destroy();
  // Takes off the listener added in construct; without this the signal could still call clear on a
  // destroyed manager. The bound call is built anew, so it has to name the same object and method.
  if (VxG::signals) VxG::signals->preStateSwitch->remove(rt::bind(this, &VxTweenManager::clear));
}

// ---- makers ----

rt::Ref<misc::VarTween> VxTweenManager::tween(rt::Value object, rt::Value values, double duration, Options options) {
  // The makers hand over this manager, so that a tween later removes itself from the list it is
  // in. The options may be null; the tween's construct fills in the default type.
  auto t = rt::make<misc::VarTween>(options, rt::Ref<VxTweenManager>(this));
  // Set up before it is added, so a set-up that throws leaves no half-made tween in the list. The
  // other makers keep the same order.
  t->tween(object, values, duration);
  return add(t);
}

rt::Ref<misc::NumTween> VxTweenManager::num(double from, double to, double duration, Options options,
                                            rt::Value fn) {
  auto t = rt::make<misc::NumTween>(options, rt::Ref<VxTweenManager>(this));
  t->tween(from, to, duration, fn);
  return add(t);
}

rt::Ref<misc::AngleTween> VxTweenManager::angle(rt::Ref<VxSprite> sprite, double from, double to,
                                                double duration, Options options) {
  auto t = rt::make<misc::AngleTween>(options, rt::Ref<VxTweenManager>(this));
  t->tween(from, to, duration, sprite);
  return add(t);
}

rt::Ref<misc::ColorTween> VxTweenManager::color(rt::Ref<VxSprite> sprite, double duration, int32_t from,
                                                int32_t to, Options options) {
  auto t = rt::make<misc::ColorTween>(options, rt::Ref<VxTweenManager>(this));
  t->tween(duration, from, to, sprite);
  return add(t);
}

rt::Ref<misc::ShakeTween> VxTweenManager::shake(rt::Ref<VxSprite> sprite, double intensity, double duration,
                                                int32_t axes, Options options) {
  auto t = rt::make<misc::ShakeTween>(options, rt::Ref<VxTweenManager>(this));
  t->tween(sprite, intensity, duration, axes);
  return add(t);
}

rt::Ref<misc::FlickerTween> VxTweenManager::flicker(rt::Ref<VxBasic> basic, double duration, double period,
                                                    Options options) {
  auto t = rt::make<misc::FlickerTween>(options, rt::Ref<VxTweenManager>(this));
  t->tween(basic, duration, period);
  return add(t);
}

rt::Ref<motion::LinearMotion> VxTweenManager::linearMotion(rt::Ref<VxObject> object, double fromX, double fromY,
                                                           double toX, double toY, double durationOrSpeed,
                                                           bool useDuration, Options options) {
  auto t = rt::make<motion::LinearMotion>(options, rt::Ref<VxTweenManager>(this));
  t->setObject(object);
  t->setMotion(fromX, fromY, toX, toY, durationOrSpeed, useDuration);
  return add(t);
}

rt::Ref<motion::QuadMotion> VxTweenManager::quadMotion(rt::Ref<VxObject> object, double fromX, double fromY,
                                                       double controlX, double controlY, double toX, double toY,
                                                       double durationOrSpeed, bool useDuration, Options options) {
  auto t = rt::make<motion::QuadMotion>(options, rt::Ref<VxTweenManager>(this));
  t->setObject(object);
  t->setMotion(fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed, useDuration);
  return add(t);
}

rt::Ref<motion::CubicMotion> VxTweenManager::cubicMotion(rt::Ref<VxObject> object, double fromX, double fromY,
                                                         double aX, double aY, double bX, double bY, double toX,
                                                         double toY, double duration, Options options) {
  auto t = rt::make<motion::CubicMotion>(options, rt::Ref<VxTweenManager>(this));
  t->setObject(object);
  // Takes a duration and nothing else: unlike the other motions, this one has no form that goes by
  // speed.
  t->setMotion(fromX, fromY, aX, aY, bX, bY, toX, toY, duration);
  return add(t);
}

rt::Ref<motion::CircularMotion> VxTweenManager::circularMotion(rt::Ref<VxObject> object, double centerX,
                                                               double centerY, double radius, double angle,
                                                               bool clockwise, double durationOrSpeed,
                                                               bool useDuration, Options options) {
  auto t = rt::make<motion::CircularMotion>(options, rt::Ref<VxTweenManager>(this));
  t->setObject(object);
  t->setMotion(centerX, centerY, radius, angle, clockwise, durationOrSpeed, useDuration);
  return add(t);
}

namespace {
// The path makers' shared set-up. The point count is checked before the object is
// attached, so that a failed set-up leaves the object's immovable flag alone.
template <class Path>
rt::Ref<Path> setUpPath(rt::Ref<Path> path, const rt::Ref<VxObject>& object, const PathPoints& points,
                        double durationOrSpeed, bool useDuration) {
  // Null points leave the path empty, which is then judged by updatePath like a list that is too
  // short. The coordinates are passed one by one, so the caller's point objects are not handed
  // over.
  if (points)
    for (const math::VxPoint& p : *points) path->addPoint(p->x, p->y);
  path->updatePath();
  path->setObject(object);
  path->setMotion(durationOrSpeed, useDuration);
  return path;
}
}  // namespace

rt::Ref<motion::LinearPath> VxTweenManager::linearPath(rt::Ref<VxObject> object, PathPoints points,
                                                       double durationOrSpeed, bool useDuration, Options options) {
  auto t = rt::make<motion::LinearPath>(options, rt::Ref<VxTweenManager>(this));
  // The path is listed once its set-up has succeeded; if that throws, add is not reached.
  return add(setUpPath(t, object, points, durationOrSpeed, useDuration));
}

rt::Ref<motion::QuadPath> VxTweenManager::quadPath(rt::Ref<VxObject> object, PathPoints points,
                                                   double durationOrSpeed, bool useDuration, Options options) {
  auto t = rt::make<motion::QuadPath>(options, rt::Ref<VxTweenManager>(this));
  return add(setUpPath(t, object, points, durationOrSpeed, useDuration));
}

}  // namespace vexel::tweens
