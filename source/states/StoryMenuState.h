#pragma once
// The story menu. For now the least of it: the weeks the player completed, which the
// end of a story run marks and saves, and the week lock they decide.
#include "runtime/Map.h"
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"

namespace states {

class StoryMenuState : public backend::MusicBeatState {
  RT_CLASS(StoryMenuState, backend::MusicBeatState, "states.StoryMenuState")
 public:
  using Completed = rt::StringMap<bool>;
  static rt::Ref<Completed> weekCompleted;

  // Takes the map kept in the default save under "weekCompleted", when it holds one.
  static void loadCompletedWeeks();
  // A loaded week that does not start unlocked waits for the week it names as before it;
  // a week without that name, or one not loaded, is open.
  static bool isWeekLocked(const rt::String& name);
  bool weekIsLocked(const rt::String& name) const { return isWeekLocked(name); }
};

}  // namespace states
