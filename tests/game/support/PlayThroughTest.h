#pragma once
// The base of the tests that play the whole game from its title screen: real key events,
// real frames on the test clock, the mixer mixed by hand, the saves in a folder of their
// own; the keys, the fade's callback and the skipped fade are put back on the way out.
#include <SDL2/SDL.h>

#include "game/support/AcceptKey.h"
#include "game/support/PlayStateTest.h"
#include "game/support/PrefsState.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/states/MainMenuState.h"
#include "source/states/TitleState.h"
#include "vexel/addons/transition/VxTransitionableState.h"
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
  // From the title screen, as a start of the game runs it, to the main menu.
  void startAtTheTitle() {
    vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
    switchTo(rt::make<states::TitleState>());
    ASSERT_TRUE(runUntil([] { return states::TitleState::initialized; }, 2000));
    tap(SDLK_RETURN);  // ends the intro
    tap(SDLK_RETURN);  // leaves for the main menu
    ASSERT_TRUE(reach<states::MainMenuState>());
  }
  // The key goes down in one frame and up in the next.
  void tap(SDL_Keycode key) {
    keyEvent(SDL_KEYDOWN, key);
    frame();
    keyEvent(SDL_KEYUP, key);
    frame();
  }
};

}  // namespace gametest
