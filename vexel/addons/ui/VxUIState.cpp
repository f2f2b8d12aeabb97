#include "vexel/addons/ui/VxUIState.h"

namespace vexel::addons::ui {

RT_REGISTER(VxUIState)
void VxUIState::bind(rt::ClassBuilder<VxUIState>& c) {
  c.method("create", &VxUIState::create);
  c.method("update", &VxUIState::update, {"elapsed"});
  c.constructor<rt::Ref<transition::TransitionData>, rt::Ref<transition::TransitionData>>(
      {{"transIn", rt::Value()}, {"transOut", rt::Value()}});
}

void VxUIState::construct(rt::Ref<transition::TransitionData> transIn, rt::Ref<transition::TransitionData> transOut) {
  VxTransitionableState::construct(std::move(transIn), std::move(transOut));
}

void VxUIState::create() { VxTransitionableState::create(); }

void VxUIState::update(double elapsed) { VxTransitionableState::update(elapsed); }

}  // namespace vexel::addons::ui
