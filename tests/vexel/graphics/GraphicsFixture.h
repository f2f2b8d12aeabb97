#pragma once
// What the graphics tests share: a booted engine with an empty graphic cache, the log's
// warnings and errors as text, and small bitmaps with known pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prism/Assets.h"
#include "platform/prism/BitmapData.h"
#include "vexel/VxBoot.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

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
    vexel::system::frontEnds::LogFrontEnd::observer = [this](const rt::String& text, const auto&) {
      log.push_back(text.text());
    };
  }
  void TearDown() override {
    vexel::system::frontEnds::LogFrontEnd::observer = nullptr;
    vexel::VxG::bitmap->reset();
    vexel::VxG::renderTile = savedTile;
    vexel::VxG::renderBlit = savedBlit;
  }
  // True when some log entry contains the text.
  bool logged(const std::string& text) const {
    for (const auto& line : log)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // A bitmap whose pixel (x, y) is 0xFF000000 | (x << 8) | y, so every pixel says where it was.
  static rt::Ref<prism::BitmapData> coordinateBitmap(int32_t w, int32_t h) {
    auto b = rt::make<prism::BitmapData>(w, h, true, 0);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) b->setPixel32(x, y, static_cast<int32_t>(0xFF000000u | (x << 8) | y));
    return b;
  }
  static int32_t coordinate(int32_t x, int32_t y) { return static_cast<int32_t>(0xFF000000u | (x << 8) | y); }

  std::vector<std::string> log;
  bool savedTile = false;
  bool savedBlit = true;
};

}  // namespace vxtest
