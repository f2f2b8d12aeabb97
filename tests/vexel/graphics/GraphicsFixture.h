#pragma once
// What the graphics tests share: a booted engine with an empty graphic cache, the log's
// warnings and errors as text, and small bitmaps with known pixels.
#include <gtest/gtest.h>

#include "platform/prism/Assets.h"
#include "platform/prism/BitmapData.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/support/LogCapture.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace vxtest {

class GraphicsTest : public testing::Test {
 protected:
  void SetUp() override {
    vexel::boot();
    vexel::VxG::bitmap = rt::make<vexel::system::frontEnds::BitmapFrontEnd>();
    prism::Assets::cache->clear();
    savedTile = vexel::VxG::renderTile;
    savedBlit = vexel::VxG::renderBlit;
    vexel::VxG::renderTile = true;
    vexel::VxG::renderBlit = false;
  }
  void TearDown() override {
    vexel::VxG::bitmap->reset();
    vexel::VxG::renderTile = savedTile;
    vexel::VxG::renderBlit = savedBlit;
  }
  // Starts the game object (once a program) under the render flags the test found: its
  // start sets them, and those are what the tests after this one see.
  void startGame() {
    const bool tile = vexel::VxG::renderTile, blit = vexel::VxG::renderBlit;
    vexel::VxG::renderTile = savedTile;
    vexel::VxG::renderBlit = savedBlit;
    vxtest::game();
    savedTile = vexel::VxG::renderTile;
    savedBlit = vexel::VxG::renderBlit;
    vexel::VxG::renderTile = tile;
    vexel::VxG::renderBlit = blit;
  }
  // A bitmap whose pixel (x, y) is 0xFF000000 | (x << 8) | y, so every pixel says where it was.
  static rt::Ref<prism::BitmapData> coordinateBitmap(int32_t w, int32_t h) {
    auto b = rt::make<prism::BitmapData>(w, h, true, 0);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) b->setPixel32(x, y, coordinate(x, y));
    return b;
  }
  static int32_t coordinate(int32_t x, int32_t y) { return static_cast<int32_t>(0xFF000000u | (x << 8) | y); }

  LogCapture log;
  bool savedTile = false;
  bool savedBlit = true;
};

}  // namespace vxtest
