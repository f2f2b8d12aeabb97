#pragma once
// The story menu. For now the least of it: the weeks the player completed, which the
// end of a story run marks and saves.
#include "runtime/Map.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"

namespace states {

class StoryMenuState : public backend::MusicBeatState {
  RT_CLASS(StoryMenuState, backend::MusicBeatState, "states.StoryMenuState")
 public:
  using Completed = rt::StringMap<bool>;
  static rt::Ref<Completed> weekCompleted;
};

}  // namespace states
