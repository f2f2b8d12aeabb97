#pragma once
// The song list. For now the least of it: the screen a song left outside story mode
// returns to.
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "source/states/StoryMenuState.h"

namespace states {

class FreeplayState : public backend::MusicBeatState {
  RT_CLASS(FreeplayState, backend::MusicBeatState, "states.FreeplayState")
 public:
  bool weekIsLocked(const rt::String& name) const { return StoryMenuState::isWeekLocked(name); }
};

}  // namespace states
