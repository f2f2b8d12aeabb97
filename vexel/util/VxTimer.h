#pragma once
// Timers count game time in loops and call back when a loop runs out; a timer manager,
// itself a plug-in, advances them once per step and runs the callbacks after the pass.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/Reflect.h"
#include "vexel/VxBasic.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPassFault.h"

namespace vexel::util {

class VxTimerManager;

class VxTimer : public rt::Object, public IVxDestroyable {
  RT_CLASS(VxTimer, rt::Object, "vexel.util.VxTimer")
 public:
  static rt::Ref<VxTimerManager> globalManager;

  rt::WeakRef<VxTimerManager> manager;  // the manager owns its timers, not the reverse
  double time = 0;
  int32_t loops = 0;
  bool active = false;
  bool finished = false;
  rt::Value onComplete;  // called with the timer
  double _timeCounter = 0;
  int32_t _loopsCounter = 0;
  bool _inManager = false;
  VxMadeAt madeAt;  // where a script made the timer, for the line when its callback fails
  int32_t _listPlace = -1;  // in its manager's list (VxListPlace.h)

  // No manager means the global one as it is now.
  void construct(rt::Ref<VxTimerManager> manager = nullptr);

  rt::Ref<VxTimer> start(double time = 1, rt::Value onComplete = {}, int32_t loops = 1);
  // A negative time keeps the current one.
  rt::Ref<VxTimer> reset(double newTime = -1);
  void cancel();
  void update(double elapsed);
  void onLoopFinished();
  void destroy() override;

  double get_timeLeft() const { return time - _timeCounter; }
  double get_elapsedTime() const { return _timeCounter; }
  int32_t get_loopsLeft() const { return rt::isub(loops, _loopsCounter); }
  int32_t get_elapsedLoops() const { return _loopsCounter; }
  double get_progress() const { return time > 0 ? _timeCounter / time : 0; }

  // A one-shot timer calling a function of no arguments.
  static rt::Ref<VxTimer> wait(double time, rt::Value callback);
  // A repeating timer calling a function with the loops completed so far.
  static rt::Ref<VxTimer> loop(double time, rt::Value callback, int32_t loops);
};

using VxTimerList = rt::Array<rt::Ref<VxTimer>>;

class VxTimerManager : public VxBasic {
  RT_CLASS(VxTimerManager, VxBasic, "vexel.util.VxTimerManager")
 public:
  rt::Ref<VxTimerList> _timers;

  void construct();

  void add(rt::Ref<VxTimer> timer);
  void remove(rt::Ref<VxTimer> timer);
  void update(double elapsed) override;
  void completeAll();
  void clear();
  void forEach(rt::Value function);
  void destroy() override;
};

}  // namespace vexel::util
