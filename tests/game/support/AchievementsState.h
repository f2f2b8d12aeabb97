#pragma once
// The achievement registry as a test left it would reach the next one: this holds it
// fresh (no definitions, nothing unlocked, the registry built as start-up builds it, no
// notice) while alive, and puts the registry back as it was on the way out, with every
// notice still showing taken off the game. Also counts the menu sounds now playing.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "source/backend/AchievementPopup.h"
#include "source/backend/Achievements.h"
#include "source/backend/Paths.h"
#include "vexel/VxG.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

namespace gametest {

class AchievementsState {
 public:
  using A = backend::Achievements;

  AchievementsState()
      : achievements_(A::achievements), variables_(A::variables), unlocked_(A::achievementsUnlocked),
        popups_(A::_popups), firstLoad_(A::_firstLoad), lastUnlock_(A::_lastUnlock), sortID_(A::_sortID),
        originalLength_(A::_originalLength) {
    A::achievements = rt::make<A::Definitions>();
    A::variables = rt::make<rt::StringMap<double>>();
    A::achievementsUnlocked = rt::make<rt::Array<rt::String>>();
    A::_popups = rt::make<rt::Array<rt::Ref<objects::AchievementPopup>>>();
    A::_firstLoad = false;
    A::_lastUnlock = -999;
    A::_sortID = 0;
    A::_originalLength = 1;
  }
  ~AchievementsState() {
    clearPopups();
    A::achievements = achievements_;
    A::variables = variables_;
    A::achievementsUnlocked = unlocked_;
    A::_popups = popups_;
    A::_firstLoad = firstLoad_;
    A::_lastUnlock = lastUnlock_;
    A::_sortID = sortID_;
    A::_originalLength = originalLength_;
  }
  AchievementsState(const AchievementsState&) = delete;
  AchievementsState& operator=(const AchievementsState&) = delete;

  static void clearPopups() {
    while (A::_popups && A::_popups->length() > 0) {
      const auto popup = A::_popups->get(0);
      if (popup) popup->destroy();
      else A::_popups->splice(0, 1);
    }
  }

  // The sound objects alive now that play the menu sound of that key, at that volume
  // when one is given.
  static int32_t soundsPlaying(const char* key, double volume = -1) {
    const auto wanted = backend::Paths::sound(key);
    int32_t n = 0;
    for (const auto& member : vexel::VxG::sound->list->members->items()) {
      auto s = rt::dynamicCast<vexel::sound::VxSound>(member);
      if (s && s->exists && s->_sound == wanted && (volume < 0 || s->get_volume() == volume)) ++n;
    }
    return n;
  }

 private:
  rt::Ref<A::Definitions> achievements_;
  rt::Ref<rt::StringMap<double>> variables_;
  rt::Ref<rt::Array<rt::String>> unlocked_;
  rt::Ref<rt::Array<rt::Ref<objects::AchievementPopup>>> popups_;
  bool firstLoad_;
  int32_t lastUnlock_, sortID_, originalLength_;
};

}  // namespace gametest
