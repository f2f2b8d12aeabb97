/*
 * Cuts pictures, single atlas frames and whole bitmaps into equal tiles and checks how many come
 * out, where they lie and which object is returned. Much of it rests on identity: a repeated
 * request has to give back the collection made earlier, so those checks compare references and not
 * contents. Each test builds its own graphics, then reads positions from the frames' rectangles,
 * which are in the coordinates of the sheet and not of a region within it. Where a new sheet is
 * painted, pixels are compared as well.
 */
#include <gtest/gtest.h>

#include "GraphicsFixture.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/graphics/frames/VxTileFrames.h"

namespace {

using vexel::VxG;
using vexel::graphics::VxGraphic;
using vexel::graphics::frames::VxAtlasFrames;
using vexel::graphics::frames::VxFrame;
using vexel::graphics::frames::VxTileFrames;
using vexel::math::VxPoint;
using vexel::math::VxRect;

class TileFramesTest : public vxtest::GraphicsTest {};

TEST_F(TileFramesTest, AGridIsCutRowByRow) {
  auto g = VxGraphic::fromRectangle(100, 64, 0);
  // Only whole tiles count: 100 / 32 leaves 3 columns and 4 unused pixels, 64 / 32 gives 2 rows.
  auto tiles = VxTileFrames::fromGraphic(g, VxPoint::get(32, 32));
  EXPECT_EQ(tiles->numCols, 3);
  EXPECT_EQ(tiles->numRows, 2);
  ASSERT_EQ(tiles->get_numFrames(), 6);
  EXPECT_EQ(tiles->getByTilePosition(2, 0)->frame->x, 64);
  EXPECT_EQ(tiles->getByTilePosition(0, 1)->frame->y, 32);
  // Only the resulting index is checked against the range, not the column: 0 x 3 + 3 is 3, the
  // first tile of row 1. Row 2 would start at index 6, one past the last frame, hence null.
  EXPECT_EQ(tiles->getByTilePosition(3, 0), tiles->getByTilePosition(0, 1));
  EXPECT_EQ(tiles->getByTilePosition(-1, 0), nullptr);
  EXPECT_EQ(tiles->getByTilePosition(0, 2), nullptr);

  struct Case { double w, h, spacing; int32_t cols, rows; };
  // No spacing is needed after the last tile: (100 + 2) / (32 + 2) gives 3 columns, where 100 / 34
  // would give 2. A tile size of 0 stands for the whole width or height, so that direction gets
  // one tile.
  for (const Case& c : {Case{32, 32, 2, 3, 1}, Case{0, 16, 0, 1, 4}, Case{25, 0, 0, 4, 1}}) {
    auto cut = VxTileFrames::fromGraphic(g, VxPoint::get(c.w, c.h), nullptr, VxPoint::get(c.spacing, c.spacing));
    EXPECT_EQ(cut->numCols, c.cols) << c.w;
    EXPECT_EQ(cut->numRows, c.rows) << c.w;
  }
}

TEST_F(TileFramesTest, RegionsAreWidenedAndEverythingRoundedDown) {
  auto g = VxGraphic::fromRectangle(100, 64, 0);
  auto region = VxRect::get(10.7, 0, 0, 32.5);
  auto size = VxPoint::get(30.9, 16.2);
  auto spacing = VxPoint::get(1.5, 0);
  auto tiles = VxTileFrames::fromGraphic(g, size, region, spacing);
  // The caller's own rectangle and points are rounded in place, and the rectangle is then kept as
  // the collection's region. Rounding comes before counting: (89 + 1) / (30 + 1) gives 2 columns.
  EXPECT_EQ(region->x, 10);
  EXPECT_EQ(region->width, 89);  // widened to 100 - 10.7, then rounded down
  EXPECT_EQ(size->x, 30);
  EXPECT_EQ(spacing->x, 1);
  EXPECT_EQ(tiles->numCols, 2);
  EXPECT_EQ(tiles->region, region);
}

TEST_F(TileFramesTest, EqualCutsAreShared) {
  auto g = VxGraphic::fromRectangle(64, 64, 0);
  auto first = VxTileFrames::fromGraphic(g, VxPoint::get(16, 16));
  EXPECT_EQ(VxTileFrames::fromGraphic(g, VxPoint::get(16, 16)), first);
  // No spacing and a spacing of zero are the same cut.
  EXPECT_EQ(VxTileFrames::fromGraphic(g, VxPoint::get(16, 16), nullptr, VxPoint::get(0, 0)), first);
  EXPECT_NE(VxTileFrames::fromGraphic(g, VxPoint::get(8, 8)), first);
  // A destroyed collection must no longer be found. The reference still held here keeps its
  // address from being reused, so the comparison below is meaningful.
  first->destroy();
  auto fresh = VxTileFrames::fromGraphic(g, VxPoint::get(16, 16));
  EXPECT_NE(fresh, first);
}

TEST_F(TileFramesTest, AFrameIsCutInItsOwnCoordinates) {
  auto g = VxGraphic::fromRectangle(128, 128, 0);
  auto atlas = VxAtlasFrames::fromSpriteSheetPacker(rt::Value(g), "a = 32 0 32 16\nb = 0 64 32 16");
  auto a = atlas->getByName("a");
  auto tiles = VxTileFrames::fromFrame(a, VxPoint::get(16, 16));
  ASSERT_EQ(tiles->get_numFrames(), 2);
  // The frame starts at x 32 in its sheet, so its second tile is at 32 + 16.
  EXPECT_EQ(tiles->getByIndex(1)->frame->x, 48);
  EXPECT_NE(tiles->region, a->frame);
  EXPECT_EQ(VxTileFrames::fromFrame(a, VxPoint::get(16, 16)), tiles);
  // Same size as "a" but at another place, so the lookup has to compare position too.
  EXPECT_NE(VxTileFrames::fromFrame(atlas->getByName("b"), VxPoint::get(16, 16)), tiles);
  tiles->destroy();
  EXPECT_EQ(a->frame->width, 32);  // the frame's own rectangle is left alone
}

TEST_F(TileFramesTest, BordersShrinkTheTilesOnce) {
  auto g = VxGraphic::fromRectangle(64, 64, 0);
  auto tiles = VxTileFrames::fromGraphic(g, VxPoint::get(16, 16));
  auto bordered = rt::dynamicCast<VxTileFrames>(tiles->addBorder(VxPoint::get(1, 1)));
  EXPECT_EQ(bordered->border->x, 1);
  // The border comes off both sides, 16 - 2 x 1, while the grid keeps its 16 pixel step: tile 1
  // starts at 16 + 1.
  EXPECT_EQ(bordered->tileSize->x, 14);
  EXPECT_EQ(bordered->numCols, 4);
  EXPECT_EQ(bordered->getByIndex(1)->frame->x, 17);
  EXPECT_EQ(tiles->addBorder(VxPoint::get(1, 1)), bordered);
}

TEST_F(TileFramesTest, SpacedAndBorderedSheetsAreCachedAndCoverTheSourceTiles) {
  auto source = VxGraphic::fromBitmapData(coordinateBitmap(32, 16), false, "sheet");
  auto tiles = VxTileFrames::fromBitmapAddSpacesAndBorders(rt::Value(source), VxPoint::get(16, 16), VxPoint::get(2, 0),
                                                           VxPoint::get(1, 1));
  ASSERT_NE(tiles, nullptr);
  auto spaced = VxG::bitmap->get("sheet_FrameSize:16_16_Spaces:2_0_Border:1_1");
  ASSERT_NE(spaced, nullptr);
  EXPECT_EQ(tiles->parent.lock(), spaced);
  ASSERT_EQ(tiles->get_numFrames(), 2);
  auto second = tiles->getByIndex(1);
  EXPECT_EQ(second->frame->x, 21);  // 16 + 2 x 1 + 2, then the border
  // The first pixel inside the border is the first pixel of the source's second tile.
  EXPECT_EQ(spaced->bitmap->getPixel32(21, 1), coordinate(16, 0));
  EXPECT_EQ(VxTileFrames::fromBitmapAddSpacesAndBorders(rt::Value(source), VxPoint::get(16, 16), VxPoint::get(2, 0),
                                                        VxPoint::get(1, 1)),
            tiles);

  // Weak points, given when the spaced copy is still to be made, cut the same tiles and
  // are not taken for the new collection's own.
  auto other = VxGraphic::fromBitmapData(coordinateBitmap(32, 16), false, "other");
  VxPoint size = VxPoint::weak(16, 16), spacing = VxPoint::weak(2, 0), border = VxPoint::weak(1, 1);
  auto fromWeak = VxTileFrames::fromBitmapAddSpacesAndBorders(rt::Value(other), size, spacing, border);
  ASSERT_NE(fromWeak, nullptr);
  EXPECT_EQ(fromWeak->parent.lock(), VxG::bitmap->get("other_FrameSize:16_16_Spaces:2_0_Border:1_1"));
  EXPECT_EQ(fromWeak->border->x, 1);
  EXPECT_EQ(fromWeak->getByIndex(1)->frame->x, 21);
  // Addresses are compared because equal values would not show sharing. Each given point is held
  // against all three fields, so one kept in another role is noticed too.
  for (const VxPoint& weak : {size, spacing, border}) {
    EXPECT_NE(fromWeak->border.ptr(), weak.ptr());
    EXPECT_NE(fromWeak->tileSpacing.ptr(), weak.ptr());
    EXPECT_NE(fromWeak->tileSize.ptr(), weak.ptr());
  }
}

TEST_F(TileFramesTest, RowsOfGivenFrames) {
  auto g = VxGraphic::fromRectangle(128, 32, 0);
  auto atlas = VxAtlasFrames::fromSpriteSheetPacker(
      rt::Value(g), "coin2.png = 0 0 8 8\ncoin0.png = 8 0 8 8\nother1.png = 16 0 8 8\ncoin1.png = 24 0 8 8");
  // The atlas lists the coins as 2, 0, 1; the row has to come out in numeric order and without
  // "other1.png".
  auto row = VxTileFrames::fromAtlasByPrefix(atlas, "coin");
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->get_numFrames(), 3);
  EXPECT_EQ(row->getByIndex(0)->name.text(), "coin0.png");
  EXPECT_EQ(row->getByIndex(2)->name.text(), "coin2.png");
  EXPECT_EQ(row->getByIndex(0), atlas->getByName("coin0.png"));  // shared, not copied
  EXPECT_EQ(VxTileFrames::fromAtlasByPrefix(atlas, "none"), nullptr);

  auto frames = rt::make<rt::Array<VxFrame::Ref>>();
  frames->push(atlas->getByName("coin0.png"));
  frames->push(atlas->getByName("coin1.png"));
  // Sizes may differ by a rounding error such as 1e-8, but 0.001 already makes the frames unequal
  // and the result null.
  frames->get(1)->sourceSize.set(8 + 1e-8, 8);
  EXPECT_NE(VxTileFrames::fromFrames(frames), nullptr);
  frames->get(1)->sourceSize.set(8.001, 8);
  EXPECT_EQ(VxTileFrames::fromFrames(frames), nullptr);

  row->destroy();
  EXPECT_NE(atlas->getByName("coin0.png")->frame, nullptr);  // the atlas still holds it
}

TEST_F(TileFramesTest, CombinedTileSetsArePaintedIntoOneSheet) {
  auto a = coordinateBitmap(32, 32), b = coordinateBitmap(32, 32);
  // One solid colour tells this bitmap's tiles from those of the first.
  b->fillRect(0, 0, 32, 32, static_cast<int32_t>(0xFF00FF00u));
  auto bitmaps = rt::make<rt::Array<rt::Ref<prism::BitmapData>>>();
  bitmaps->push(a);
  bitmaps->push(b);
  auto combined = VxTileFrames::combineTileSets(bitmaps, VxPoint::get(16, 16), VxPoint::get(2, 2), VxPoint::get(1, 1));
  // Eight tiles of 16 x 16 cover 2048 pixels; the square root, about 45, holds 2 whole tiles
  // across, which leaves 4 rows.
  EXPECT_EQ(combined->numCols, 2);
  EXPECT_EQ(combined->numRows, 4);
  // A bordered cell is 18 wide and spacing stands only between cells: 2 x 18 + 2 is 38, and 4 x 18
  // + 3 x 2 is 78.
  EXPECT_EQ(combined->parent.lock()->width, 38);
  EXPECT_EQ(combined->parent.lock()->height, 78);
  ASSERT_EQ(combined->get_numFrames(), 8);
  EXPECT_EQ(combined->getByIndex(1)->frame->x, 21);
  EXPECT_EQ(combined->getByIndex(2)->frame->y, 21);
  auto sheet = combined->parent.lock()->bitmap;
  EXPECT_EQ(sheet->getPixel32(22, 1), coordinate(17, 0));
  EXPECT_EQ(sheet->getPixel32(20, 1), coordinate(16, 0));  // border copied from the edge
  // The first bitmap fills rows 0 and 1, so the second starts in row 2, at 2 x (18 + 2) + 1.
  EXPECT_EQ(sheet->getPixel32(1, 41), static_cast<int32_t>(0xFF00FF00u));

  auto wide = rt::make<rt::Array<rt::Ref<prism::BitmapData>>>();
  wide->push(rt::make<prism::BitmapData>(100, 2, true, -1));
  // The area is 200 and its square root about 14, so dividing by 100 gives 0 columns, which has to
  // be raised to 1.
  auto one = VxTileFrames::combineTileSets(wide, VxPoint::get(100, 2));
  EXPECT_EQ(one->numCols, 1);  // the square root of the area is below one cell
  EXPECT_EQ(one->get_numFrames(), 1);
}

}  // namespace
