#include "source/states/CreditsState.h"

namespace states {

RT_REGISTER(CreditsState)
void CreditsState::bind(rt::ClassBuilder<CreditsState>& c) { c.constructor<>(); }

}  // namespace states
