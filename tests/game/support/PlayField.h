#pragma once
// Gameplay objects drawn by the real game: start-up has run, a plain state is current
// with one camera on opaque black, the graphic cache and the tracked images are fresh,
// the engine cursor is hidden, and pixels are read back in game coordinates.
#include <cmath>

#include "game/support/GameHarness.h"
#include "platform/prism/Stage.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

namespace gametest {

class PlayField {
 public:
  PlayField() {
    startUp();
    state = rt::make<vexel::VxState>();
    switchTo(state);
    engineCache_ = vexel::VxG::bitmap;
    vexel::VxG::bitmap = rt::make<vexel::system::frontEnds::BitmapFrontEnd>();
    vexel::VxG::cameras->set_bgColor(static_cast<int32_t>(0xFF000000u));
    cursorShown_ = vexel::VxG::mouse->visible;
    vexel::VxG::mouse->set_visible(false);
  }
  ~PlayField() {
    vexel::VxG::mouse->set_visible(cursorShown_);
    switchTo(rt::make<vexel::VxState>());
    vexel::VxG::bitmap = engineCache_;
  }
  PlayField(const PlayField&) = delete;
  PlayField& operator=(const PlayField&) = delete;

  template <class T>
  rt::Ref<T> add(rt::Ref<T> object) {
    state->add(object);
    return object;
  }
  // One frame of the game (update and draw) of ms milliseconds, then the stage's picture.
  static void show(int32_t ms = 0) {
    step(ms);
    vxtest::stage().render();
  }
  // The window pixel at a point of the game.
  static vxtest::Rgba pixel(double x, double y) {
    const double scale = vxtest::stage().stageHeight() / static_cast<double>(vexel::VxG::height);
    return vxtest::readPixel(static_cast<int32_t>(std::floor(x * scale)), static_cast<int32_t>(std::floor(y * scale)));
  }

  rt::Ref<vexel::VxState> state;

 private:
  rt::Ref<vexel::system::frontEnds::BitmapFrontEnd> engineCache_;
  bool cursorShown_ = true;
};

}  // namespace gametest
