#pragma once
// The sub-state a transitionable state opens over itself to play one transition: it owns
// the one effect made from the description and passes the state's calls on to it.
#include <cstdint>

#include "vexel/VxSubState.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/addons/transition/TransitionEffect.h"

namespace vexel::addons::transition {

class Transition : public VxSubState {
  RT_CLASS(Transition, VxSubState, "vexel.addons.transition.Transition")
 public:
  rt::Ref<TransitionEffect> _effect;  // null for a description no effect is made from

  void construct(rt::Ref<TransitionData> data);

  // "fade" and "tiles" make their effect, "none" throws, anything else makes none.
  rt::Ref<TransitionEffect> createEffect(rt::Ref<TransitionData> data);
  void setStatus(int32_t newStatus);
  void start(int32_t newStatus);
  // Kept in the effect; without one a write is dropped.
  rt::Value get_finishCallback();
  rt::Value set_finishCallback(rt::Value value);
  void destroy() override;
};

}  // namespace vexel::addons::transition
