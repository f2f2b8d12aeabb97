#pragma once
// Makes an object blink by toggling its visibility on a timer for a while. At most one
// flicker runs per object: a registry maps each flickering object to its flicker, and
// finished flickers wait in a pool for reuse.
#include <cstdint>

#include "runtime/Map.h"
#include "runtime/Reflect.h"
#include "vexel/VxObject.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPool.h"
#include "vexel/util/VxTimer.h"

namespace vexel::effects {

class VxFlicker : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxFlicker, rt::Object, "vexel.effects.VxFlicker")
 public:
  using Pool = util::VxPool<VxFlicker>;
  using Registry = rt::ObjectMap<rt::Ref<VxFlicker>>;

  rt::Ref<VxObject> object;
  bool endVisibility = false;
  rt::Ref<util::VxTimer> timer;
  rt::Value completionCallback;  // called with the flicker once it completes
  rt::Value progressCallback;    // called with the flicker after every toggle
  double duration = 0;
  double interval = 0;

  static rt::Ref<Pool>& _pool();
  static rt::Ref<Registry>& _boundObjects();

  // An interval of 0 or less (or not a number) takes the current step's length.
  static rt::Ref<VxFlicker> flicker(rt::Ref<VxObject> object, double duration = 1, double interval = 0.04,
                                    bool endVisibility = true, bool forceRestart = true,
                                    rt::Value completionCallback = {}, rt::Value progressCallback = {});
  static bool isFlickering(rt::Ref<VxObject> object);
  static void stopFlickering(rt::Ref<VxObject> object);

  void start(rt::Ref<VxObject> object, double duration, double interval, bool endVisibility,
             rt::Value completionCallback, rt::Value progressCallback);
  void flickerProgress(rt::Ref<util::VxTimer> timer);
  // Ends the flicker early, leaving the object visible whatever endVisibility says.
  void stop();
  void release();
  void destroy() override;

  // A state switch drops every timer of the global timer manager, these flickers' own
  // among them: each running flicker is stopped with it, so that none stays bound to its
  // object (and keeps it alive) without a timer to finish it.
  static void stopAll();
};

}  // namespace vexel::effects
