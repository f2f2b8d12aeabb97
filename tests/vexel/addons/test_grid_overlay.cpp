/*
 * Checks the checkerboard that VxGridOverlay draws, by reading single pixels back from the
 * resulting bitmaps. createGrid gives a bare bitmap, create gives a sprite holding such a picture,
 * and overlay blends the cells into a sprite that already has one. Sizes, colours and cut cells
 * are tested directly, then the same calls are made by name with arguments left out.
 */
#include <gtest/gtest.h>

#include "runtime/Reflect.h"
#include "vexel/VxG.h"
#include "vexel/addons/display/VxGridOverlay.h"
#include "vexel/support/EngineHarness.h"

using namespace vexel;
using vexel::addons::display::VxGridOverlay;

namespace {

constexpr uint32_t kC1 = 0xFFE7E6E6u, kC2 = 0xFFD9D5D5u;

// The cast to unsigned lets opaque colours compare equal to the constants and shift without sign
// extension.
uint32_t at(const rt::Ref<prism::BitmapData>& b, int x, int y) { return static_cast<uint32_t>(b->getPixel32(x, y)); }

class GridOverlay : public ::testing::Test {
 protected:
  void SetUp() override { vxtest::game(); }
};

}  // namespace

TEST_F(GridOverlay, CellsAlternateAlongRowsAndBetweenRowsOrFormStripes) {
  for (bool alternate : {true, false}) {
    SCOPED_TRACE(alternate);
    auto sprite = VxGridOverlay::create(10, 10, 30, 20, alternate);
    ASSERT_TRUE(sprite);
    auto pixels = sprite->get_pixels();
    ASSERT_EQ(pixels->get_width(), 30);
    ASSERT_EQ(pixels->get_height(), 20);
    EXPECT_TRUE(sprite->dirty);
    const uint32_t row0[] = {kC1, kC2, kC1};
    // With alternate set, the second row starts on the other colour; without it the row repeats
    // the first, which gives vertical stripes.
    const uint32_t row1[] = {alternate ? kC2 : kC1, alternate ? kC1 : kC2, alternate ? kC2 : kC1};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(at(pixels, i * 10 + 5, 5), row0[i]) << i;
      // Samples the last pixel of each cell, x = 9, 19 and 29 on the bottom row, so a cell one
      // pixel too narrow shows up.
      EXPECT_EQ(at(pixels, i * 10 + 9, 19), row1[i]) << i;
    }
  }
}

TEST_F(GridOverlay, OnePixelCellsMakeAChessboardAndPartCellsAreCut) {
  auto chess = VxGridOverlay::createGrid(1, 1, 4, 3, true, 1, 2);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(chess->getPixel32(x, y), (x + y) % 2 == 0 ? 1 : 2) << x << "," << y;
  auto cut = VxGridOverlay::createGrid(8, 8, 20, 8, false, 1, 2);
  EXPECT_EQ(cut->getPixel32(19, 0), 1);  // the third cell, cut at the edge
  auto flat = VxGridOverlay::createGrid(4, 4, 8, 8, true, 5, 5);
  EXPECT_EQ(flat->getPixel32(0, 0), 5);
  EXPECT_EQ(flat->getPixel32(7, 3), 5);
  // Cells below one pixel are one pixel.
  auto tiny = VxGridOverlay::createGrid(0, -3, 2, 2, true, 1, 2);
  EXPECT_EQ(tiny->getPixel32(1, 0), 2);
  EXPECT_EQ(tiny->getPixel32(1, 1), 1);
}

TEST_F(GridOverlay, TooSmallForOneCellGivesNothingAndMinusOneIsTheGameSize) {
  // The height of 100 would hold a cell, but a width of 32 is below 64, and one short side is
  // enough for null.
  EXPECT_FALSE(VxGridOverlay::create(64, 64, 32, 100));
  auto full = VxGridOverlay::create(80, 80);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->get_pixels()->get_width(), VxG::width);
  EXPECT_EQ(full->get_pixels()->get_height(), VxG::height);
  auto target = rt::make<VxSprite>();
  target->makeGraphic(16, 16, static_cast<int32_t>(0xFF000000u), true);
  target->dirty = false;
  EXPECT_FALSE(VxGridOverlay::overlay(target, 32, 32, 16, 16));
}

TEST_F(GridOverlay, AnOverlayBlendsOverTheSpritesPicture) {
  auto target = rt::make<VxSprite>();
  target->makeGraphic(16, 16, static_cast<int32_t>(0xFF000000u), true);
  target->dirty = false;
  // Half-transparent white over black gives about 0x80 per channel. The second colour has zero
  // alpha, so x = 10, in the second cell, stays black.
  EXPECT_EQ(VxGridOverlay::overlay(target, 8, 8, 16, 16, true, static_cast<int32_t>(0x80FFFFFFu),
                                   static_cast<int32_t>(0x00FFFFFFu)),
            target);
  const uint32_t blended = at(target->get_pixels(), 2, 2), untouched = at(target->get_pixels(), 10, 2);
  EXPECT_EQ(blended >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>(blended & 0xFF), 0x80, 2);
  EXPECT_EQ(untouched, 0xFF000000u);
  EXPECT_FALSE(target->dirty);
}

TEST_F(GridOverlay, ByNameMissingArgumentsTakeTheDefaults) {
  const auto& cls = VxGridOverlay::staticClass();
  rt::Value create = *rt::Reflect::getStatic(cls, "create");
  rt::Value args[] = {rt::Value(10), rt::Value(10), rt::Value(20), rt::Value(10)};
  auto sprite = rt::call(create, args).as<VxSprite>();
  ASSERT_TRUE(sprite);
  EXPECT_EQ(at(sprite->get_pixels(), 0, 0), kC1);
  EXPECT_EQ(at(sprite->get_pixels(), 15, 0), kC2);
  rt::Value grid = *rt::Reflect::getStatic(cls, "createGrid");
  rt::Value gridArgs[] = {rt::Value(1), rt::Value(1), rt::Value(2), rt::Value(1)};
  auto bitmap = rt::call(grid, gridArgs).as<prism::BitmapData>();
  ASSERT_TRUE(bitmap);
  // By name, a colour left out of createGrid arrives as 0.
  EXPECT_EQ(bitmap->getPixel32(1, 0), 0);
}
