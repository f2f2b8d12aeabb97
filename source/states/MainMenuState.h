#pragma once
// The main menu. For now the least of it: a screen to return to, and the engine version
// its texts show.
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"

namespace states {

class MainMenuState : public backend::MusicBeatState {
  RT_CLASS(MainMenuState, backend::MusicBeatState, "states.MainMenuState")
 public:
  static rt::String vornEngineVersion;
};

}  // namespace states
