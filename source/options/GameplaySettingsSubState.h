#pragma once
// The options page of how notes are played and judged: scroll direction, the opponent's
// notes, ghost tapping, auto pause, the reset key, the hit sound's volume, the timing
// window and how hold notes count.
#include "source/options/BaseOptionsMenu.h"

namespace options {

class GameplaySettingsSubState : public BaseOptionsMenu {
  RT_CLASS(GameplaySettingsSubState, BaseOptionsMenu, "options.GameplaySettingsSubState")
 public:
  void construct();

  // Auto pause takes effect at once.
  void onChangeAutoPause();
  // The hit sound once, at the chosen volume.
  void onChangeHitsoundVolume();
};

}  // namespace options
