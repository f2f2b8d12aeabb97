#pragma once
// The base of the transition effects: a sprite container that keeps its description,
// the status it heads for and the camera it draws on, and reports its end once, through
// its finish callback, from a timer.
#include <cstdint>

#include "vexel/VxCamera.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/group/VxSpriteContainer.h"
#include "vexel/util/VxTimer.h"

namespace vexel::addons::transition {

// The status an effect starts with and heads for; the tile sprites share it.
struct TransitionStatus {
  static constexpr int32_t UNSET = -1;  // tile sprites: nothing pending
  static constexpr int32_t IN = 0;      // covering the screen
  static constexpr int32_t OUT = 1;     // uncovering it
  static constexpr int32_t EMPTY = 2;
  static constexpr int32_t FULL = 3;
};

// A callback that calls the method while its object lives and does nothing after: the
// transition parts hand these to longer-lived holders (a shared description, a state's
// sub-state request) that must not keep their owner alive.
template <class T>
rt::Value weakCallback(T* self, void (T::*method)()) {
  rt::WeakRef<T> weak(self);
  return rt::closure([weak, method](rt::Args) {
    if (auto target = weak.lock()) (target.get()->*method)();
    return rt::Value();
  });
}

class TransitionEffect : public group::VxTypedSpriteContainer {
  RT_CLASS(TransitionEffect, group::VxTypedSpriteContainer, "vexel.addons.transition.TransitionEffect")
 public:
  rt::Value finishCallback;
  bool finished = false;
  bool _started = false;
  int32_t _endStatus = TransitionStatus::IN;
  double _finalDelayTime = 0;
  rt::Ref<VxCamera> _customCamera;
  rt::Ref<TransitionData> _data;
  rt::Ref<util::VxTimer> _finishTimer;  // cancelled on destroy

  void construct(rt::Ref<TransitionData> data);

  virtual void start(int32_t status);
  virtual void setStatus(int32_t status) {}
  void delayThenFinish();
  void onFinish(rt::Ref<util::VxTimer> timer);
  void destroy() override;
};

}  // namespace vexel::addons::transition
