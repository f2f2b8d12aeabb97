#include "source/options/OptionsState.h"

#include "source/states/LoadingState.h"
#include "source/states/PlayState.h"

namespace options {

RT_REGISTER(OptionsState)
void OptionsState::bind(rt::ClassBuilder<OptionsState>& c) {
  c.staticField("onPlayState", &OptionsState::onPlayState);
  c.constructor<>();
}

bool OptionsState::onPlayState = false;

rt::Ref<vexel::VxState> OptionsState::backTarget() {
  if (!onPlayState) return BackToMenuState::backTarget();
  return states::LoadingState::getNextState(rt::make<states::PlayState>());
}

}  // namespace options
