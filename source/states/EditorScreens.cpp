/*
 * Gives each factory a default that returns a null reference, so calling one before an editor has
 * registered yields no screen.
 */
#include "source/states/EditorScreens.h"

namespace states {

rt::Ref<backend::MusicBeatState> (*EditorScreens::menu)() = [] { return rt::Ref<backend::MusicBeatState>(); };
rt::Ref<backend::MusicBeatState> (*EditorScreens::chart)() = [] { return rt::Ref<backend::MusicBeatState>(); };
rt::Ref<backend::MusicBeatState> (*EditorScreens::character)(const rt::String&) = [](const rt::String&) {
  return rt::Ref<backend::MusicBeatState>();
};

}  // namespace states
