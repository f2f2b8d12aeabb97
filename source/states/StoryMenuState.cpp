#include "source/states/StoryMenuState.h"

namespace states {

RT_REGISTER(StoryMenuState)
void StoryMenuState::bind(rt::ClassBuilder<StoryMenuState>& c) {
  c.staticField("weekCompleted", &StoryMenuState::weekCompleted);
  c.constructor<>();
}

rt::Ref<StoryMenuState::Completed> StoryMenuState::weekCompleted = rt::make<StoryMenuState::Completed>();

}  // namespace states
