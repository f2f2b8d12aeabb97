#pragma once
// Tweens: a run from progress 0 to 1 over a duration, with easing, start and loop
// delays, an end behaviour (persist, loop, ping-pong, one-shot), callbacks and chains.
// A tween manager, an engine plug-in, advances its tweens once per step and finishes
// the ended ones after its pass, so every onComplete of a step follows all updates.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "vexel/VxBasic.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPassFault.h"

namespace vexel {
class VxObject;
class VxSprite;
}


namespace vexel::tweens {

namespace misc {
class VarTween;
class NumTween;
class AngleTween;
class ColorTween;
class ShakeTween;
class FlickerTween;
}  // namespace misc
namespace motion {
class LinearMotion;
class QuadMotion;
class CubicMotion;
class CircularMotion;
class LinearPath;
class QuadPath;
}  // namespace motion

class VxTweenManager;
class VxTween;
using VxTweenList = rt::Array<rt::Ref<VxTween>>;
using PathPoints = rt::Ref<rt::Array<math::VxPoint>>;  // the points a path maker copies

class VxTween : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxTween, rt::Object, "vexel.tweens.VxTween")
 public:
  static int32_t PERSIST, LOOPING, PINGPONG, ONESHOT, BACKWARD;
  static rt::Ref<VxTweenManager> globalManager;

  rt::WeakRef<VxTweenManager> manager;  // the manager owns its tweens
  bool active = false;
  double duration = 0;
  rt::Value ease;  // Float -> Float, or null for linear progress
  rt::Value onStart;
  rt::Value onUpdate;
  rt::Value onComplete;
  int32_t type = 0;
  bool finished = false;
  double scale = 0;
  bool backward = false;
  int32_t executions = 0;
  double startDelay = 0;
  double loopDelay = 0;
  double _secondsSinceStart = 0;
  double _delayToUse = 0;
  bool _running = false;
  bool _waitingForRestart = false;
  rt::Ref<VxTweenList> _chainedTweens;
  rt::Ref<VxTween> _nextTweenInChain;
  util::VxMadeAt madeAt;  // where a script made the tween, for the line when it fails
  int32_t _listPlace = -1;  // in its manager's list (VxListPlace.h)

  // options: a Record of "type", "onStart", "onUpdate", "onComplete", "ease",
  // "startDelay", "loopDelay" (all optional), or null.
  void construct(rt::Ref<rt::Record> options = nullptr, rt::Ref<VxTweenManager> manager = nullptr);

  rt::Ref<rt::Record> resolveTweenOptions(rt::Ref<rt::Record> options);
  rt::Ref<VxTween> setDelays(rt::Value startDelay, rt::Value loopDelay);
  int32_t set_type(int32_t value);
  bool set_active(bool value);
  double set_startDelay(double value);
  double set_loopDelay(rt::Value value);
  double get_percent();
  double set_percent(double value);
  double get_time();

  virtual void destroy() override;
  virtual void update(double elapsed);
  virtual rt::Ref<VxTween> start();
  virtual void onEnd();
  virtual bool isTweenOf(rt::Value object, rt::String field = {});

  void finish();
  void setVarsOnEnd();
  void restart();
  void cancel();
  void cancelChain();
  // Runs one of this tween's steps of the manager's pass: an error it throws cancels this
  // tween alone, said in one line; returns whether the step went through.
  template <class Step>
  bool stepAlone(Step&& step) {
    return util::stepAlone(kStopped, madeAt, std::forward<Step>(step), [this] { cancel(); });
  }
  static constexpr const char* kStopped = "A tween";

  rt::Ref<VxTween> then(rt::Ref<VxTween> tween);
  rt::Ref<VxTween> wait(double delay);
  rt::Ref<VxTween> addChainedTween(rt::Ref<VxTween> tween);
  void setChain(rt::Ref<VxTweenList> chain);
  void processTweenChain();
  void doNextTween(rt::Ref<VxTween> tween);

  // Makers on the global manager.
  static rt::Ref<misc::VarTween> tween(rt::Value object, rt::Value values, double duration = 1,
                                       rt::Ref<rt::Record> options = nullptr);
  static rt::Ref<misc::NumTween> num(double fromValue, double toValue, double duration = 1,
                                     rt::Ref<rt::Record> options = nullptr, rt::Value tweenFunction = {});
  static rt::Ref<misc::AngleTween> angle(rt::Ref<VxSprite> sprite, double fromAngle, double toAngle,
                                         double duration = 1, rt::Ref<rt::Record> options = nullptr);
  static rt::Ref<misc::ColorTween> color(rt::Ref<VxSprite> sprite, double duration, int32_t fromColor,
                                         int32_t toColor, rt::Ref<rt::Record> options = nullptr);
  static rt::Ref<misc::ShakeTween> shake(rt::Ref<VxSprite> sprite, double intensity = 0.05, double duration = 1,
                                         int32_t axes = 0x11, rt::Ref<rt::Record> options = nullptr);
  static rt::Ref<misc::FlickerTween> flicker(rt::Ref<VxBasic> basic, double duration = 1, double period = 0.08,
                                             rt::Ref<rt::Record> options = nullptr);
  static rt::Ref<motion::LinearMotion> linearMotion(rt::Ref<VxObject> object, double fromX, double fromY, double toX,
                                                    double toY, double durationOrSpeed = 1, bool useDuration = true,
                                                    rt::Ref<rt::Record> options = nullptr);
  static rt::Ref<motion::QuadMotion> quadMotion(rt::Ref<VxObject> object, double fromX, double fromY,
                                                double controlX, double controlY, double toX, double toY,
                                                double durationOrSpeed = 1, bool useDuration = true,
                                                rt::Ref<rt::Record> options = nullptr);
  static rt::Ref<motion::CubicMotion> cubicMotion(rt::Ref<VxObject> object, double fromX, double fromY, double aX,
                                                  double aY, double bX, double bY, double toX, double toY,
                                                  double duration = 1, rt::Ref<rt::Record> options = nullptr);
  static rt::Ref<motion::CircularMotion> circularMotion(rt::Ref<VxObject> object, double centerX, double centerY,
                                                        double radius, double angle, bool clockwise,
                                                        double durationOrSpeed = 1, bool useDuration = true,
                                                        rt::Ref<rt::Record> options = nullptr);

  static rt::Ref<motion::LinearPath> linearPath(rt::Ref<VxObject> object, PathPoints points,
                                                double durationOrSpeed = 1, bool useDuration = true,
                                                rt::Ref<rt::Record> options = nullptr);
  static rt::Ref<motion::QuadPath> quadPath(rt::Ref<VxObject> object, PathPoints points, double durationOrSpeed = 1,
                                            bool useDuration = true, rt::Ref<rt::Record> options = nullptr);

  // Per-object operations on the global manager.
  static void cancelTweensOf(rt::Value object, rt::Ref<rt::Array<rt::String>> fieldPaths = nullptr);
  static void completeTweensOf(rt::Value object, rt::Ref<rt::Array<rt::String>> fieldPaths = nullptr);
  static bool isFlickering(rt::Ref<VxBasic> basic);
  static void stopFlickering(rt::Ref<VxBasic> basic);

 protected:
  rt::Value self() { return rt::Value(rt::Ref<VxTween>(this)); }
  // A callback a script replaced with what is no function is passed over, as none is.
  void call(const rt::Value& callback) {
    if (callback.isFunction()) rt::callWith(callback, rt::Ref<VxTween>(this));
  }
};

class VxTweenManager : public VxBasic {
  RT_CLASS(VxTweenManager, VxBasic, "vexel.tweens.VxTweenManager")
 public:
  rt::Ref<VxTweenList> _tweens;
  // Saving (the benchmarks switch it): update asks for the tweens just ahead.
  static bool prefetchesTweensAhead;

  void construct();

  void update(double elapsed) override;
  void destroy() override;

  // Appends (no check for a duplicate) and starts when asked; null gives null.
  rt::Ref<VxTween> add(rt::Ref<VxTween> tween, bool start = false);
  template <class T> requires std::is_base_of_v<VxTween, T>
  rt::Ref<T> add(rt::Ref<T> tween, bool start = false) {
    add(rt::Ref<VxTween>(tween), start);
    return tween;
  }
  rt::Ref<VxTween> remove(rt::Ref<VxTween> tween, bool destroy = true);
  void clear();
  void completeAll();
  void forEach(rt::Value function);
  // Walks from the end, so the function may remove the tween it is given.
  void forEachTweensOf(rt::Value object, rt::Ref<rt::Array<rt::String>> fieldPaths, rt::Value function);
  void cancelTweensOf(rt::Value object, rt::Ref<rt::Array<rt::String>> fieldPaths = nullptr);
  void completeTweensOf(rt::Value object, rt::Ref<rt::Array<rt::String>> fieldPaths = nullptr);
  bool containsTweensOf(rt::Value object, rt::Ref<rt::Array<rt::String>> fieldPaths = nullptr);
  bool isFlickering(rt::Ref<VxBasic> basic);
  void stopFlickering(rt::Ref<VxBasic> basic);

  rt::Ref<misc::VarTween> tween(rt::Value object, rt::Value values, double duration = 1,
                                rt::Ref<rt::Record> options = nullptr);
  rt::Ref<misc::NumTween> num(double fromValue, double toValue, double duration = 1,
                              rt::Ref<rt::Record> options = nullptr, rt::Value tweenFunction = {});
  rt::Ref<misc::AngleTween> angle(rt::Ref<VxSprite> sprite, double fromAngle, double toAngle, double duration = 1,
                                  rt::Ref<rt::Record> options = nullptr);
  rt::Ref<misc::ColorTween> color(rt::Ref<VxSprite> sprite, double duration, int32_t fromColor, int32_t toColor,
                                  rt::Ref<rt::Record> options = nullptr);
  rt::Ref<misc::ShakeTween> shake(rt::Ref<VxSprite> sprite, double intensity = 0.05, double duration = 1,
                                  int32_t axes = 0x11, rt::Ref<rt::Record> options = nullptr);
  rt::Ref<misc::FlickerTween> flicker(rt::Ref<VxBasic> basic, double duration = 1, double period = 0.08,
                                             rt::Ref<rt::Record> options = nullptr);
  rt::Ref<motion::LinearMotion> linearMotion(rt::Ref<VxObject> object, double fromX, double fromY, double toX,
                                                    double toY, double durationOrSpeed = 1, bool useDuration = true,
                                                    rt::Ref<rt::Record> options = nullptr);
  rt::Ref<motion::QuadMotion> quadMotion(rt::Ref<VxObject> object, double fromX, double fromY,
                                                double controlX, double controlY, double toX, double toY,
                                                double durationOrSpeed = 1, bool useDuration = true,
                                                rt::Ref<rt::Record> options = nullptr);
  rt::Ref<motion::CubicMotion> cubicMotion(rt::Ref<VxObject> object, double fromX, double fromY, double aX,
                                                  double aY, double bX, double bY, double toX, double toY,
                                                  double duration = 1, rt::Ref<rt::Record> options = nullptr);
  rt::Ref<motion::CircularMotion> circularMotion(rt::Ref<VxObject> object, double centerX, double centerY,
                                                        double radius, double angle, bool clockwise,
                                                        double durationOrSpeed = 1, bool useDuration = true,
                                                        rt::Ref<rt::Record> options = nullptr);

  // Points are read for x and y only: the path keeps copies of its own.
  rt::Ref<motion::LinearPath> linearPath(rt::Ref<VxObject> object, PathPoints points, double durationOrSpeed = 1,
                                         bool useDuration = true, rt::Ref<rt::Record> options = nullptr);
  rt::Ref<motion::QuadPath> quadPath(rt::Ref<VxObject> object, PathPoints points, double durationOrSpeed = 1,
                                     bool useDuration = true, rt::Ref<rt::Record> options = nullptr);

 private:
  // What completeAll does to one tween: end a non-looping active run at once.
  static void completeOne(const rt::Ref<VxTween>& tween);
};

// A Dynamic value read as a Float: numbers and Bools convert, null is 0.
double dynamicFloat(const rt::Value& v);
// Strings, Records, arrays and class instances; not null, numbers, Bools, functions
// or enum values.
bool isObjectValue(const rt::Value& v);

}  // namespace vexel::tweens
