#pragma once
// The notice that a newer engine version exists. Confirm opens the releases page and
// back does not; either fades the text out and opens the main menu.
#include "runtime/Reflect.h"
#include "source/backend/MusicBeatState.h"
#include "vexel/text/VxText.h"

namespace states {

class OutdatedState : public backend::MusicBeatState {
  RT_CLASS(OutdatedState, backend::MusicBeatState, "states.OutdatedState")
 public:
  // Set once the player leaves a notice; the notice ignores its keys while it is set,
  // and each new notice clears it, so a later visit takes input again.
  static bool leftState;
  // The engine's releases page, opened by confirm.
  static rt::String releasesPage;

  rt::Ref<vexel::text::VxText> warnText;

  void construct();
  void create() override;
  void update(double elapsed) override;
};

}  // namespace states
