#pragma once
// The base of the menu overlay tests: the game text test's fresh state, a save of the
// test's own (the overlays save preferences and scores), and a plain screen the overlay
// opens over, driven by real key events.
#include <SDL2/SDL.h>

#include <memory>

#include "game/support/AcceptKey.h"
#include "game/support/GameTextTest.h"
#include "game/support/PlayField.h"
#include "game/support/PrefsState.h"
#include "vexel/VxSubState.h"

namespace gametest {

class MenuOverlayTest : public GameTextTest {
 protected:
  PrefsState prefs;
  std::unique_ptr<PlayField> field;

  void SetUp() override {
    GameTextTest::SetUp();
    prefs.bindSave();
    field = std::make_unique<PlayField>();
  }
  void TearDown() override {
    field.reset();
    GameTextTest::TearDown();
  }

  // Opens the overlay over the screen and runs that many frames of 1/60 s (the first creates it).
  void open(const rt::Ref<vexel::VxSubState>& overlay, int frames = 1) {
    field->state->openSubState(overlay);
    for (int i = 0; i < frames; i++) step(17);
  }
  // Holds the key for that many frames after the one of the press.
  static void hold(SDL_Keycode sym, int frames) {
    keyEvent(SDL_KEYDOWN, sym);
    for (int i = 0; i <= frames; i++) step(17);
    keyEvent(SDL_KEYUP, sym);
    step(17);
  }
};

}  // namespace gametest
