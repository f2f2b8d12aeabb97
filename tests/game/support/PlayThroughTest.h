#pragma once
// The whole game from its title screen: real key events, real frames on the test clock,
// the mixer mixed by hand, the save in a folder of its own, and the screens' fades and
// keys put back on the way out.
#include <SDL2/SDL.h>

#include "game/support/AcceptKey.h"
#include "game/support/PlayStateTest.h"
#include "game/support/PrefsState.h"
#include "source/backend/CustomFadeTransition.h"
#include "vexel/input/keyboard/VxKeyboard.h"

namespace gametest {

class PlayThroughTest : public PlayStateTest {
 protected:
  PrefsState prefs;

  void SetUp() override {
    PlayStateTest::SetUp();
    vexel::VxG::keys->reset();
  }
  void TearDown() override {
    vexel::VxG::keys->reset();
    backend::CustomFadeTransition::finishCallback = rt::Value();
    vexel::addons::transition::VxTransitionableState::skipNextTransIn = false;
    PlayStateTest::TearDown();
  }
  template <class T>
  static rt::Ref<T> current() {
    return rt::dynamicCast<T>(vexel::VxG::get_state());
  }
  // The screen is current and its fade in is over, so keys reach it.
  template <class T>
  bool reach(double limitMs = 5000) {
    return runUntil([] { return current<T>() && !current<T>()->subState; }, limitMs);
  }
  void tap(SDL_Keycode key) {
    keyEvent(SDL_KEYDOWN, key);
    frame();
    keyEvent(SDL_KEYUP, key);
    frame();
  }
};

}  // namespace gametest
