#pragma once
// A screen: a container of engine objects with a lifecycle of its own and one slot for
// an open sub-state. Opening and closing sub-states is deferred to the next tryUpdate.
#include <type_traits>

#include "runtime/WalkGuard.h"
#include "vexel/group/VxContainer.h"
#include "vexel/util/VxSignal.h"
#include "vexel/util/typeLimit/NextState.h"

namespace vexel {

class VxSubState;

class VxState : public group::VxTypedContainer {
  RT_CLASS(VxState, group::VxTypedContainer, "vexel.VxState")
 public:
  bool persistentUpdate = false;
  bool persistentDraw = false;
  bool destroySubStates = false;
  KeptRequest _constructor;
  rt::Ref<VxSubState> subState;
  rt::Ref<VxSubState> _requestedSubState;
  bool _requestSubStateReset = false;
  rt::Ref<util::VxSignal1> _subStateOpened;
  rt::Ref<util::VxSignal1> _subStateClosed;

  void construct();

  virtual void create() {}
  virtual void openSubState(rt::Ref<VxSubState> subState);
  virtual void closeSubState();
  // Called when a switch away is requested; the switch is recorded when the callback runs.
  virtual void startOutro(rt::Value onOutroComplete);
  virtual void onFocusLost() {}
  virtual void onFocus() {}
  virtual void onResize(int32_t width, int32_t height) {}
  virtual int32_t get_bgColor();
  virtual int32_t set_bgColor(int32_t value);

  void tryUpdate(double elapsed);
  void resetSubState();
  bool switchTo(rt::Ref<VxState> nextState) { return true; }
  rt::Ref<util::VxSignal1> get_subStateOpened();
  rt::Ref<util::VxSignal1> get_subStateClosed();

  void draw() override;
  void destroy() override;

  // The state and the sub-states open over it, from the bottom up, each once: a sub-state
  // a script made the sub-state of itself, or of one above it, ends the chain where it
  // comes back, and so does a chain past the walks' depth. A visit answering false stops.
  template <class Visit>
  static void eachOpen(rt::Ref<VxState> state, Visit&& visit);

 private:
  // The sub-state open over this one, as a state (defined where the sub-state is complete).
  rt::Ref<VxState> openAbove() const;
};

}  // namespace vexel

// Sub-states are states; the state's slot for one needs the complete class.
#include "vexel/VxSubState.h"

template <class Visit>
void vexel::VxState::eachOpen(rt::Ref<VxState> state, Visit&& visit) {
  rt::WalkPath path("the sub-states");
  for (; state && path.enter(state.get()) == rt::WalkStop::None; state = state->openAbove()) {
    if constexpr (std::is_void_v<decltype(visit(state))>) visit(state);
    else if (!visit(state)) return;
  }
}
