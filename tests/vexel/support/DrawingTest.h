#pragma once
// A test that draws engine frames and reads the window back: one fresh game-sized camera
// on opaque black, the engine cursor hidden (it lies over the cameras at the corner).
//
// DrawnBothWays runs its tests once in each render method (tiles on the GPU, blitting on
// the processor) from the fixture's parameter: the same checks read the same pixels, and
// where the two methods are meant to differ a test asks blit().
#include <gtest/gtest.h>

#include <optional>

#include "platform/prism/Stage.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/support/RenderMethod.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

namespace vxtest {

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game();
    resetLoop();
    vexel::VxG::cameras->reset();
    vexel::VxG::cameras->set_bgColor(static_cast<int32_t>(0xFF000000u));
    cursorShown_ = vexel::VxG::mouse->visible;
    vexel::VxG::mouse->set_visible(false);
  }
  void TearDown() override {
    vexel::VxG::cameras->reset();
    vexel::VxG::mouse->set_visible(cursorShown_);
  }
  // One engine frame, then the stage's picture.
  static void show() {
    frame(17);
    stage().render();
  }

 private:
  bool cursorShown_ = true;
};

using DrawnBothWays = InEachRenderMethod<DrawingTest>;

}  // namespace vxtest
