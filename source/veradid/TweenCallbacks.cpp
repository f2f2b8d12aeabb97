// Callbacks that tween properties, colours and receptors under a tag and run tagged
// timers, announcing completions to every script.
#include <algorithm>
#include <cmath>

#include "runtime/Num.h"
#include "source/backend/CoolUtil.h"
#include "source/veradid/LuaUtils.h"
#include "source/veradid/ScriptCallbacks.h"
#include "vexel/VxSprite.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/ColorTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxTimer.h"

namespace veradid::callbacks {

namespace {

using states::PlayState;
using vexel::tweens::VxTween;

void announce(const char* event, rt::Args args) {
  if (PlayState::instance) PlayState::instance->callOnLuas(event, args);
}

// Completions may come after the play state is gone.
void dropTween(const rt::String& tag) {
  if (PlayState::instance) PlayState::instance->modchartTweens->remove(tag);
}

void fileTween(const rt::String& tag, const rt::Ref<VxTween>& tween) {
  if (!PlayState::instance) rt::throwNullObject();
  if (tween) PlayState::instance->modchartTweens->set(tag, tween);
}

// What a tween writes is its start plus its range times the eased progress: a target, a
// start or a duration that is no finite number (a text, NaN, an infinity, or two huge
// numbers apart) would leave the property at NaN, which the next tween of it cannot start
// from, long after this call. Such a call is refused here with the script's red line.
bool refused(const rt::String& line) {
  traceProblem(line);
  return true;
}

// The number an argument gives (a text reading as one included), NaN for anything else.
double numberOf(const rt::Value& v) {
  if (v.isString()) return rt::parseFloat(v.asString().view());
  if (v.isNull() || v.isNumber() || v.isBool()) return v.toFloat();
  return std::nan("");
}

// The property a path names on the object ("scale.x" included), as the tween finds it.
rt::Value propertyAt(rt::Value object, const rt::String& path) {
  for (const rt::String& part : path.split(".")) {
    if (object.isNull()) break;
    object = rt::Reflect::getProperty(object, part);
  }
  return object;
}

// The values to tween the object's properties to, as finite numbers; null when one of
// them, or where it would start from, is refused. Values that are no record go on as
// they are: the tween refuses them itself, at once.
rt::Value finiteTargets(const rt::String& callback, const rt::Value& object, const rt::Value& wanted) {
  if (!wanted.is<rt::Record>()) return wanted;
  auto targets = rt::make<rt::Record>();
  for (const rt::String& path : rt::Reflect::fields(wanted)) {
    const rt::Value given = rt::Reflect::field(wanted, path);
    const rt::Value now = propertyAt(object, path);
    const double to = numberOf(given), from = numberOf(now);
    const rt::String name = "\"" + path + "\"";
    if ((now.isNull() && refused(callback + ": the object has no property " + name)) ||
        (!std::isfinite(to) && refused(callback + ": the value for " + name + " is not a finite number: " + given.toText())) ||
        (!std::isfinite(from) && refused(callback + ": the property " + name + " is not numeric: " + now.toText())) ||
        (!std::isfinite(to - from) &&
         refused(callback + ": the value for " + name + " is too far from where it is: " + given.toText())))
      return rt::Value();
    targets->set(path, rt::Value::exactFloat(to));
  }
  return rt::Value(targets);
}

bool refusedDuration(const rt::String& callback, const ScriptArgs& a, size_t i) {
  return a.given(i) && !std::isfinite(numberOf(a[i])) &&
         refused(callback + ": the duration is not a finite number: " + a[i].toText());
}

// The options of a tween of a named object: its ease, and "onTweenCompleted" with the
// tag and the object's name after the tag is dropped.
rt::Ref<rt::Record> objectTweenOptions(const rt::String& tag, const rt::String& vars, const rt::String& ease) {
  return rt::record({{"ease", LuaUtils::getTweenEaseByString(ease)},
                     {"onComplete", rt::closure([tag, vars](rt::Args) {
                        dropTween(tag);
                        const rt::Value args[] = {rt::Value(tag), rt::Value(vars)};
                        announce("onTweenCompleted", args);
                        return rt::Value();
                      })}});
}

// A one-shot tween of one property of a named object, through the script's own routine.
rt::Value oneProperty(const CallbackContext& context, const ScriptArgs& a, const char* property,
                      const char* callbackName) {
  if (refusedDuration(callbackName, a, 3)) return rt::Value();
  context.script()->oldTweenFunction(a.text(0), a.text(1), rt::Value(rt::record({{property, a[2]}})), a.number(3),
                                     a.text(4), callbackName);
  return rt::Value();
}

// A receptor tween: member index % count of the receptors; "onTweenCompleted" before
// the tag is dropped.
rt::Value receptor(const ScriptArgs& a, const char* property, const char* callbackName) {
  const rt::String tag = a.text(0);
  LuaUtils::cancelTween(tag);
  if (!PlayState::instance) rt::throwNullObject();
  PlayState& game = *PlayState::instance;
  const int32_t count = game.strumLineNotes->length;
  if (count == 0) rt::throwError("Mod by 0 Error.");
  const int32_t index = std::max(0, a.integer(1)) % count;
  rt::Ref<vexel::VxBasic> note = game.strumLineNotes->members->get(index);
  if (!note) return rt::Value();
  const rt::Value values = finiteTargets(callbackName, rt::Value(note), rt::Value(rt::record({{property, a[2]}})));
  if (values.isNull() || refusedDuration(callbackName, a, 3)) return rt::Value();
  rt::Ref<rt::Record> options = rt::record(
      {{"ease", LuaUtils::getTweenEaseByString(a.text(4))},
       {"onComplete", rt::closure([tag](rt::Args) {
          const rt::Value args[] = {rt::Value(tag)};
          announce("onTweenCompleted", args);
          dropTween(tag);
          return rt::Value();
        })}});
  fileTween(tag, VxTween::tween(rt::Value(note), values, a.number(3), options));
  return rt::Value();
}

// Calls the script function the option names, when it names one.
rt::Value scriptEvent(const rt::Value& name, const rt::String& tag, const rt::String& vars) {
  return rt::closure([name, tag, vars](rt::Args) {
    if (!name.isNull()) {
      const rt::Value args[] = {rt::Value(tag), rt::Value(vars)};
      announce(name.toText().c_str(), args);
    }
    return rt::Value();
  });
}

}  // namespace

rt::Value startTween(const CallbackContext&, const ScriptArgs& a) {
  const rt::String tag = a.text(0);
  const rt::String vars = a.text(1);
  const rt::Value target = LuaUtils::tweenPrepare(tag, vars);
  if (target.isNull()) {
    JambleLua::luaTrace(rt::String("startTween: Couldnt find object: ") + vars, false, false, kTraceRed);
    return rt::Value();
  }
  if (a[2].isNull()) {
    JambleLua::luaTrace("startTween: No values on 2nd argument!", false, false, kTraceRed);
    return rt::Value();
  }
  const rt::Value values = finiteTargets("startTween", target, a[2]);
  if (values.isNull() || refusedDuration("startTween", a, 3)) return rt::Value();
  rt::Ref<rt::Record> options = LuaUtils::getLuaTween(a[4]);
  const rt::Value onComplete = options->get("onComplete");
  rt::Ref<rt::Record> engine = rt::record(
      {{"type", options->get("type")},
       {"ease", options->get("ease")},
       {"startDelay", options->get("startDelay")},
       {"loopDelay", options->get("loopDelay")},
       {"onStart", scriptEvent(options->get("onStart"), tag, vars)},
       {"onUpdate", scriptEvent(options->get("onUpdate"), tag, vars)},
       {"onComplete", rt::closure([onComplete, tag, vars](rt::Args args) {
          if (!onComplete.isNull()) {
            const rt::Value event[] = {rt::Value(tag), rt::Value(vars)};
            announce(onComplete.toText().c_str(), event);
          }
          auto tween = args.empty() ? nullptr : args[0].as<VxTween>();
          if (tween && (tween->type == VxTween::ONESHOT || tween->type == VxTween::BACKWARD))
            dropTween(tag);
          return rt::Value();
        })}});
  fileTween(tag, VxTween::tween(target, values, a.number(3), engine));
  return rt::Value();
}

rt::Value doTweenX(const CallbackContext& c, const ScriptArgs& a) { return oneProperty(c, a, "x", "doTweenX"); }
rt::Value doTweenY(const CallbackContext& c, const ScriptArgs& a) { return oneProperty(c, a, "y", "doTweenY"); }
rt::Value doTweenAngle(const CallbackContext& c, const ScriptArgs& a) {
  return oneProperty(c, a, "angle", "doTweenAngle");
}
rt::Value doTweenAlpha(const CallbackContext& c, const ScriptArgs& a) {
  return oneProperty(c, a, "alpha", "doTweenAlpha");
}
rt::Value doTweenZoom(const CallbackContext& c, const ScriptArgs& a) {
  return oneProperty(c, a, "zoom", "doTweenZoom");
}

rt::Value doTweenColor(const CallbackContext&, const ScriptArgs& a) {
  const rt::String tag = a.text(0);
  const rt::String vars = a.text(1);
  const rt::Value target = LuaUtils::tweenPrepare(tag, vars);
  if (target.isNull()) {
    JambleLua::luaTrace(rt::String("doTweenColor: Couldnt find object: ") + vars, false, false, kTraceRed);
    return rt::Value();
  }
  if (refusedDuration("doTweenColor", a, 3)) return rt::Value();
  const int32_t color = rt::Reflect::getProperty(target, "color").toInt();
  const double alpha = numberOf(rt::Reflect::getProperty(target, "alpha"));
  const auto alphaByte =
      static_cast<uint32_t>(std::isfinite(alpha) ? std::clamp(std::floor(alpha * 255 + 0.5), 0.0, 255.0) : 255.0);
  const auto from = static_cast<int32_t>((static_cast<uint32_t>(color) & 0x00FFFFFFu) | (alphaByte << 24));
  const int32_t to = backend::CoolUtil::colorFromString(a.text(2));
  rt::Ref<rt::Record> options = objectTweenOptions(tag, vars, a.text(4));
  fileTween(tag, VxTween::color(target.as<vexel::VxSprite>(), a.number(3), from, to, options));
  return rt::Value();
}

rt::Value noteTweenX(const CallbackContext&, const ScriptArgs& a) { return receptor(a, "x", "noteTweenX"); }
rt::Value noteTweenY(const CallbackContext&, const ScriptArgs& a) { return receptor(a, "y", "noteTweenY"); }
rt::Value noteTweenAngle(const CallbackContext&, const ScriptArgs& a) { return receptor(a, "angle", "noteTweenAngle"); }
rt::Value noteTweenDirection(const CallbackContext&, const ScriptArgs& a) { return receptor(a, "direction", "noteTweenDirection"); }
rt::Value noteTweenAlpha(const CallbackContext&, const ScriptArgs& a) { return receptor(a, "alpha", "noteTweenAlpha"); }

rt::Value cancelTween(const CallbackContext&, const ScriptArgs& a) {
  LuaUtils::cancelTween(a.text(0));
  return rt::Value();
}

rt::Value runTimer(const CallbackContext&, const ScriptArgs& a) {
  const rt::String tag = a.text(0);
  const double time = a.number(1, 1);
  const int32_t loops = a.integer(2, 1);
  LuaUtils::cancelTimer(tag);
  auto timer = rt::make<vexel::util::VxTimer>();
  timer->start(time, rt::closure([tag](rt::Args args) {
                 auto done = args.empty() ? nullptr : args[0].as<vexel::util::VxTimer>();
                 if (!done) return rt::Value();
                 if (done->finished && PlayState::instance) PlayState::instance->modchartTimers->remove(tag);
                 const rt::Value event[] = {rt::Value(tag), rt::Value(done->loops), rt::Value(done->get_loopsLeft())};
                 announce("onTimerCompleted", event);
                 return rt::Value();
               }),
               loops);
  if (!PlayState::instance) rt::throwNullObject();
  PlayState::instance->modchartTimers->set(tag, timer);
  return rt::Value();
}

rt::Value cancelTimer(const CallbackContext&, const ScriptArgs& a) {
  LuaUtils::cancelTimer(a.text(0));
  return rt::Value();
}

}  // namespace veradid::callbacks

namespace veradid {

void JambleLua::oldTweenFunction(const rt::String& tag, const rt::String& vars, const rt::Value& tweenValue,
                                 double duration, const rt::String& ease, const rt::String& funcName) {
  const rt::Value target = LuaUtils::tweenPrepare(tag, vars);
  if (target.isNull()) {
    luaTrace(funcName + ": Couldnt find object: " + vars, false, false, kTraceRed);
    return;
  }
  const rt::Value values = callbacks::finiteTargets(funcName, target, tweenValue);
  if (values.isNull()) return;
  callbacks::fileTween(tag, vexel::tweens::VxTween::tween(target, values, duration,
                                                         callbacks::objectTweenOptions(tag, vars, ease)));
}

}  // namespace veradid
