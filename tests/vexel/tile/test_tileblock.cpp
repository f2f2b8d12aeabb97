#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/prism/BitmapData.h"
#include "runtime/Reflect.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxTileFrames.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/tile/TilemapFixture.h"
#include "vexel/tile/VxTileblock.h"
#include "vexel/util/VxSpriteUtil.h"

using namespace vexel;
using tile::VxTileblock;

namespace {

const char* kStrip = "assets/shared/images/tilemaps/tiles.png";
// The strip's four tiles, left to right, as the generator paints them.
const uint32_t kTileColours[] = {0xFFDC2828, 0xFF28B43C, 0xFF325ADC, 0xFFF0C81E};

class Tileblocks : public vxtest::TilemapTest {
 protected:
  void SetUp() override {
    TilemapTest::SetUp();
    loadDefaultLibrary();
    saved_ = VxG::random;
  }
  void TearDown() override {
    VxG::random = saved_;
    TilemapTest::TearDown();
  }
  // The shared generator, seeded; and a twin that draws the same numbers.
  rt::Ref<math::VxRandom> seed(int32_t value) {
    VxG::random = rt::make<math::VxRandom>(value);
    return rt::make<math::VxRandom>(value);
  }
  static uint32_t pixel(const VxTileblock& block, int32_t x, int32_t y) {
    return static_cast<uint32_t>(block.graphic->bitmap->getPixel32(x, y));
  }
  // The frame each cell should show by the block's order of draws, -1 for an empty one.
  static std::vector<int32_t> predicted(math::VxRandom& twin, int32_t cells, int32_t frames, int32_t empties) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < cells; ++i) {
      if (twin.float_() * (frames + empties) > empties) out.push_back(frames > 1 ? twin.int_(0, frames - 1) : 0);
      else out.push_back(-1);
    }
    return out;
  }
  // What each cell shows, by the colour of its middle pixel.
  static std::vector<int32_t> shown(const VxTileblock& block, int32_t across, int32_t down, int32_t size = 16) {
    std::vector<int32_t> out;
    for (int32_t row = 0; row < down; ++row) {
      for (int32_t column = 0; column < across; ++column) {
        const uint32_t p = pixel(block, column * size + size / 2, row * size + size / 2);
        int32_t which = p == 0 ? -1 : -2;
        for (int32_t t = 0; t < 4; ++t)
          if (p == kTileColours[t]) which = t;
        out.push_back(which);
      }
    }
    return out;
  }

 private:
  rt::Ref<math::VxRandom> saved_;
};

TEST_F(Tileblocks, ANewBlockIsATransparentStillRectangle) {
  auto block = rt::make<VxTileblock>(5, 6, 30, 20);
  EXPECT_EQ(block->x, 5);
  EXPECT_EQ(block->y, 6);
  EXPECT_EQ(block->frameWidth, 30);
  EXPECT_EQ(block->frameHeight, 20);
  EXPECT_FALSE(block->active);
  EXPECT_TRUE(block->immovable);
  EXPECT_FALSE(block->moves);
  EXPECT_FALSE(block->tileSprite);
  EXPECT_EQ(pixel(*block, 10, 10), 0u);
  // No brush yet: a single tile has nothing to stamp.
  block->setTile(0, 0, 1);
  EXPECT_EQ(pixel(*block, 1, 1), 0u);
}

TEST_F(Tileblocks, LoadedTilesGrowTheBlockToWholeCellsFilledInTheDrawOrder) {
  auto twin = seed(77);
  auto block = rt::make<VxTileblock>(0, 0, 100, 50);
  EXPECT_EQ(block->loadTiles(rt::Value(kStrip)), block);
  ASSERT_TRUE(block->tileSprite);
  EXPECT_EQ(block->tileSprite->get_numFrames(), 4);  // 16 x 16 from the strip's height
  EXPECT_EQ(block->get_width(), 112);
  EXPECT_EQ(block->get_height(), 64);
  EXPECT_EQ(block->graphic->bitmap->get_width(), 112);
  EXPECT_EQ(block->graphic->bitmap->get_height(), 64);
  EXPECT_TRUE(block->dirty);
  // Every cell filled with empties 0, each with the frame the generator chose.
  const std::vector<int32_t> cells = shown(*block, 7, 4);
  EXPECT_EQ(cells, predicted(*twin, 28, 4, 0));
  // The tile lies whole in its cell.
  const uint32_t first = kTileColours[cells[0]];
  EXPECT_EQ(pixel(*block, 0, 0), first);
  EXPECT_EQ(pixel(*block, 15, 15), first);

  // The same seed gives the same block.
  seed(77);
  auto again = rt::make<VxTileblock>(0, 0, 100, 50);
  again->loadTiles(rt::Value(kStrip));
  EXPECT_EQ(shown(*again, 7, 4), cells);
}

TEST_F(Tileblocks, EmptiesLeaveCellsClearAndAReloadClearsTheBlockItKeeps) {
  auto twin = seed(5);
  auto block = rt::make<VxTileblock>(0, 0, 64, 48);
  block->loadTiles(rt::Value(kStrip), 16, 16, 3);
  const std::vector<int32_t> first = predicted(*twin, 12, 4, 3);
  EXPECT_EQ(shown(*block, 4, 3), first);
  int empty = 0;
  for (int32_t c : first) empty += c == -1;
  EXPECT_GT(empty, 0);
  EXPECT_LT(empty, 12);

  // Already whole tiles: the same bitmap, cleared before the new picks are stamped.
  rt::Ref<prism::BitmapData> bitmap = block->graphic->bitmap;
  util::VxSpriteUtil::fill(block, static_cast<int32_t>(0xFF000000));
  block->loadTiles(rt::Value(kStrip), 16, 16, 3);
  EXPECT_EQ(block->graphic->bitmap, bitmap);
  EXPECT_EQ(block->get_width(), 64);
  EXPECT_EQ(shown(*block, 4, 3), predicted(*twin, 12, 4, 3));

  // One frame and one empty: about half the cells stay clear.
  auto single = rt::make<prism::BitmapData>(16, 16, true, static_cast<int32_t>(kTileColours[2]));
  auto wide = rt::make<VxTileblock>(0, 0, 320, 320);
  wide->loadTiles(rt::Value(single), 0, 0, 1);
  const std::vector<int32_t> cells = shown(*wide, 20, 20);
  int clear = 0;
  for (int32_t c : cells) clear += c == -1;
  EXPECT_GT(clear, 150);
  EXPECT_LT(clear, 250);
  // (Its one frame has the strip's third colour; one frame is picked without a draw.)
  std::vector<int32_t> expected = predicted(*twin, 400, 1, 1);
  for (int32_t& c : expected)
    if (c == 0) c = 2;
  EXPECT_EQ(cells, expected);
}

TEST_F(Tileblocks, ASingleCellIsStampedOverWhatItShows) {
  seed(9);
  auto block = rt::make<VxTileblock>(0, 0, 64, 32);
  block->loadTiles(rt::Value(kStrip));
  block->setTile(2, 1, 3);
  EXPECT_EQ(pixel(*block, 32, 16), kTileColours[3]);
  EXPECT_EQ(pixel(*block, 47, 31), kTileColours[3]);
  // The frame number wraps by the frame count.
  block->setTile(0, 0, 5);
  EXPECT_EQ(pixel(*block, 0, 0), kTileColours[1]);
  EXPECT_EQ(block->tileSprite->animation->frameIndex, 1);
}

TEST_F(Tileblocks, WhatCannotBeCutLeavesTheBlockAsItWas) {
  auto block = rt::make<VxTileblock>(0, 0, 40, 40);
  rt::Ref<prism::BitmapData> bitmap = block->graphic->bitmap;
  block->loadTiles(rt::Value());
  block->loadTiles(rt::Value("assets/shared/images/tilemaps/none.png"));
  block->loadFrames(nullptr);
  EXPECT_FALSE(block->tileSprite);
  // Frames of no width would divide by zero: the block keeps its size and picture.
  auto graphic = VxG::bitmap->add(rt::Value(kStrip));
  ASSERT_TRUE(graphic);
  auto thin = graphics::frames::VxTileFrames::fromGraphic(graphic, math::VxPoint::get(0, 16));
  block->loadFrames(thin);
  EXPECT_EQ(block->graphic->bitmap, bitmap);
  EXPECT_EQ(block->get_width(), 40);
  block->loadTiles(rt::Value(kStrip), -16, 16);
  EXPECT_EQ(block->get_width(), 40);
}

TEST_F(Tileblocks, CameraWallsAndScriptsMakeAndFillBlocksByName) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.tile.VxTileblock");
  ASSERT_TRUE(cls);
  const rt::Value args[] = {rt::Value(1), rt::Value(2), rt::Value(20), rt::Value(10)};
  rt::Value block = rt::Type::createInstance(cls, args);
  const rt::Value load[] = {rt::Value(kStrip)};
  EXPECT_TRUE(rt::Reflect::callNamed(block, "loadTiles", load) == block);
  EXPECT_EQ(rt::Reflect::getProperty(block, "width").toFloat(), 32);
  EXPECT_EQ(rt::Reflect::getProperty(block, "height").toFloat(), 16);
  EXPECT_TRUE(rt::Reflect::field(block, "tileSprite").as<VxSprite>());
  rt::Reflect::callNamed(block, "destroy", {});
  EXPECT_FALSE(block.as<VxTileblock>()->tileSprite);
}

}  // namespace
