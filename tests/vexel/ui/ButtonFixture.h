#pragma once
// Button tests drive the real mouse and touch managers: pointer moves and button presses
// go in as window events (the stage's "mouseUp" reaches the buttons at once, between
// steps), and each step runs the game loop over the current state, which holds the
// button under test.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/prism/TouchEvent.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/input/touch/VxTouchManager.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/EngineImages.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/ui/VxButton.h"

namespace vxtest {

class ButtonTest : public ::testing::Test {
 protected:
  // The engine's button image, or the images a subclass names.
  explicit ButtonTest(std::initializer_list<const char*> images = {"vexel/images/ui/button.png"}) : images_(images) {}
  EngineImages images_;

  void SetUp() override {
    game();
    resetLoop();
    vexel::VxG::cameras->reset();
    vexel::VxG::mouse->reset();
    vexel::VxG::touches->reset();
    pointAt(1200, 700);
  }
  void TearDown() override {
    if (pressed_) release();
    vexel::VxG::mouse->enabled = true;
    vexel::VxG::mouse->reset();
    vexel::VxG::touches->reset();
    resetLoop();
    vexel::VxG::cameras->reset();
    clearSwipes();
  }

  // A button in the current state, so the loop updates it.
  template <class B, class... A>
  rt::Ref<B> placed(A&&... args) {
    auto button = rt::make<B>(std::forward<A>(args)...);
    game()._state->add(button);
    return button;
  }

  static void push(SDL_Event& e) {
    SDL_PushEvent(&e);
    app().poll();
  }
  static void moveTo(int32_t x, int32_t y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
  }
  void mouseButton(bool down, uint8_t which = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = which;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = lastX_;
    e.button.y = lastY_;
    if (which == SDL_BUTTON_LEFT) pressed_ = down;
    push(e);
  }
  void pointAt(int32_t x, int32_t y) {
    lastX_ = x;
    lastY_ = y;
    moveTo(x, y);
  }
  void press(uint8_t which = SDL_BUTTON_LEFT) { mouseButton(true, which); }
  void release(uint8_t which = SDL_BUTTON_LEFT) { mouseButton(false, which); }
  static void touch(const char* type, int32_t id, double x, double y) {
    vexel::VxG::get_stage()->dispatchEvent(rt::make<prism::TouchEvent>(type, true, false, id, x, y, 0.5));
  }
  static void update() { step(17); }

  // A callback that counts its calls.
  static rt::Value counter(int& calls) {
    return rt::closure([&calls](rt::Args) {
      ++calls;
      return rt::Value();
    });
  }

 private:
  bool pressed_ = false;
  int32_t lastX_ = 1200, lastY_ = 700;
};

}  // namespace vxtest
