#include "source/states/FreeplayState.h"

namespace states {

RT_REGISTER(FreeplayState)
void FreeplayState::bind(rt::ClassBuilder<FreeplayState>& c) {
  c.method("weekIsLocked", &FreeplayState::weekIsLocked, {"name"});
  c.constructor<>();
}

}  // namespace states
