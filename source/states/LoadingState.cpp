#include "source/states/LoadingState.h"

#include "vexel/VxG.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace states {

RT_REGISTER(LoadingState)
void LoadingState::bind(rt::ClassBuilder<LoadingState>& c) {
  c.staticMethod("getNextState", &LoadingState::getNextState, {"target", {"stopMusic", false}});
}

rt::Ref<vexel::VxState> LoadingState::getNextState(rt::Ref<vexel::VxState> target, bool stopMusic) {
  if (stopMusic && vexel::VxG::sound && vexel::VxG::sound->music) vexel::VxG::sound->music->stop();
  return target;
}

}  // namespace states
