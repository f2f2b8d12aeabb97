#pragma once
// The editors sit above the screens: each registers here, at start-up, how the screens
// that open it (the main menu's debug key, the play state's) make one.
#include "runtime/String.h"
#include "source/backend/MusicBeatState.h"

namespace states {

struct EditorScreens {
  static rt::Ref<backend::MusicBeatState> (*menu)();   // the editors' menu
  static rt::Ref<backend::MusicBeatState> (*chart)();  // the chart editor
  // The character editor on the character, coming back to the play state.
  static rt::Ref<backend::MusicBeatState> (*character)(const rt::String& name);
};

}  // namespace states
