#pragma once
// The base of the title and menu screen tests: the game text test's fresh folder and
// libraries, a save folder of the test's own, the mixer on its manual clock (the title
// follows its music's real position), and everything the screens change for the whole
// program (start-up settings, the screens' statics, the cursor, timers, tweens and
// sounds) put back on the way out. Frames run as the game runs them after the title's
// start-up: one update per frame, elapsed from the clock.
#include <SDL2/SDL.h>

#include <string>

#include "game/support/AcceptKey.h"
#include "game/support/GameTextTest.h"
#include "game/support/MouseEvent.h"
#include "game/support/PrefsState.h"
#include "platform/gale/AudioDevice.h"
#include "platform/prism/Stage.h"
#include "source/backend/CustomFadeTransition.h"
#include "source/options/OptionsState.h"
#include "source/states/MainMenuState.h"
#include "source/states/OutdatedState.h"
#include "source/states/TitleState.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/sound/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/util/VxTimer.h"

namespace gametest {

class MenuScreenTest : public GameTextTest {
 protected:
  PrefsState prefs;

  void SetUp() override {
    GameTextTest::SetUp();
    vexel::VxG::keys->reset();
    gale::AudioDevice::setManualForTesting(true);
  }
  void TearDown() override {
    vexel::util::VxTimer::globalManager->clear();
    vexel::tweens::VxTween::globalManager->clear();
    vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
    switchTo(rt::make<ProbeScreen>());
    backend::CustomFadeTransition::finishCallback = rt::Value();
    vexel::addons::transition::VxTransitionableState::skipNextTransIn = false;
    vexel::VxG::keys->reset();
    vexel::VxG::sound->destroy(true);
    gale::AudioDevice::setManualForTesting(false);
    GameTextTest::TearDown();
  }

  // Makes the screen current without its fade in, so pixels show it at once.
  static void open(const rt::Ref<vexel::VxState>& screen) {
    vexel::addons::transition::VxTransitionableState::skipNextTransOut = true;
    switchTo(screen);
  }
  // One frame of ms: the clock, the mixer (the music's position) and the game move on.
  static void frame(int32_t ms = 17) {
    vxtest::clock().advance(ms);
    gale::AudioDevice::advanceForTesting(ms);
    step(ms);
  }
  static void frames(int32_t count, int32_t ms = 17) {
    for (int32_t i = 0; i < count; ++i) frame(ms);
  }
  // Frames of 1/60 s until the condition holds; false when it does not within the count.
  template <class F>
  static bool framesUntil(F done, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  // The key goes down in one frame and up in the next.
  static void press(SDL_Keycode sym) {
    keyEvent(SDL_KEYDOWN, sym);
    frame();
    keyEvent(SDL_KEYUP, sym);
    frame();
  }
  // A left click at a point of the game: the move, the press and the release in frames
  // of their own.
  static void click(double x, double y) { clickAt(x, y, [] { frame(); }); }
  // Text typed into the focused field, one character a frame.
  static void type(const std::string& text) {
    for (char c : text) {
      SDL_Event e{};
      e.type = SDL_TEXTINPUT;
      e.text.text[0] = c;
      SDL_PushEvent(&e);
      vxtest::app().poll();
      frame();
    }
  }
  template <class T>
  static rt::Ref<T> current() {
    return rt::dynamicCast<T>(vexel::VxG::get_state());
  }
  static void show() { vxtest::stage().render(); }
  // A pixel of the game area, in game coordinates.
  static vxtest::Rgba pixel(double x, double y) {
    const double scale = vxtest::stage().stageHeight() / static_cast<double>(vexel::VxG::height);
    const double left = (vxtest::stage().stageWidth() - vexel::VxG::width * scale) / 2;
    return vxtest::readPixel(static_cast<int32_t>(left + x * scale), static_cast<int32_t>(y * scale));
  }
  static double musicVolume() {
    auto music = vexel::VxG::sound->music;
    return music ? music->get_volume() : -1;
  }
};

}  // namespace gametest
