#include "source/states/FreeplayState.h"

namespace states {

RT_REGISTER(FreeplayState)
void FreeplayState::bind(rt::ClassBuilder<FreeplayState>& c) { c.constructor<>(); }

}  // namespace states
