#pragma once
// The UI state base every game screen stands on. For now it only carries the
// transition state's lifecycle: the widget layout, tooltips and layout reloads join it
// later.
#include "runtime/Reflect.h"
#include "vexel/addons/transition/VxTransitionableState.h"

namespace vexel::addons::ui {

class VxUIState : public transition::VxTransitionableState {
  RT_CLASS(VxUIState, transition::VxTransitionableState, "vexel.addons.ui.VxUIState")
 public:
  void construct(rt::Ref<transition::TransitionData> transIn = nullptr,
                 rt::Ref<transition::TransitionData> transOut = nullptr);
  // Builds the state's UI, then the transition state's creation (its in transition).
  void create() override;
  // Updates the members.
  void update(double elapsed) override;
};

}  // namespace vexel::addons::ui
