/*
 * Checks the bitmap helpers and the colour transform helpers by computing small images and reading
 * single pixels back. Expected colours are written as unsigned ARGB literals, and source images
 * carry distinct colours where a pixel has to be traced to its origin. Several helpers change the
 * objects passed to them, so the tests look at those as well as at the return values. The matrix
 * of the bitmap helpers is static state, and the test that overwrites it puts a new one back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/prism/BitmapData.h"
#include "runtime/Error.h"
#include "runtime/Reflect.h"
#include "vexel/util/VxBitmapDataUtil.h"
#include "vexel/util/VxColorTransformUtil.h"

namespace {

using prism::BitmapData;
using vexel::math::VxPoint;
using vexel::math::VxRect;
using vexel::util::VxBitmapDataUtil;
using Bmp = rt::Ref<BitmapData>;

// Bitmaps take and return signed 32-bit colours. These three helpers do the casts, so that the
// tests can write literals such as 0xFF336699, which do not fit in an int32_t.
Bmp bitmap(int32_t w, int32_t h, uint32_t fill = 0) { return rt::make<BitmapData>(w, h, true, static_cast<int32_t>(fill)); }
uint32_t px(const Bmp& b, int32_t x, int32_t y) { return static_cast<uint32_t>(b->getPixel32(x, y)); }
void set(const Bmp& b, int32_t x, int32_t y, uint32_t c) { b->setPixel32(x, y, static_cast<int32_t>(c)); }

TEST(BitmapDataUtil, CompareGivesStatusCodesOrADifferenceImage) {
  auto a = bitmap(10, 10, 0xFF336699);
  EXPECT_EQ(VxBitmapDataUtil::compare(a, a), rt::Value(0));
  EXPECT_EQ(VxBitmapDataUtil::compare(a, bitmap(10, 10, 0xFF336699)), rt::Value(0));
  // Equal widths and different heights give -4. In the next check both differ, and the width's
  // code wins.
  EXPECT_EQ(VxBitmapDataUtil::compare(a, bitmap(10, 12)), rt::Value(-4));
  EXPECT_EQ(VxBitmapDataUtil::compare(a, bitmap(12, 12)), rt::Value(-3));  // width first

  auto first = bitmap(3, 1, 0xFF000000), second = bitmap(3, 1, 0xFF000000);
  set(first, 0, 0, 0x80FF0000);
  set(second, 0, 0, 0x40FF0000);  // alpha only: white with the alpha difference
  set(first, 2, 0, 0xFF102030);
  set(second, 2, 0, 0x80302010);  // colour: the channel differences, opaque
  auto diff = VxBitmapDataUtil::compare(first, second).as<BitmapData>();
  ASSERT_TRUE(diff);
  // Alpha 0x80 minus 0x40 leaves 0x40, over white because the colours are equal.
  EXPECT_EQ(px(diff, 0, 0), 0x40FFFFFFu);
  EXPECT_EQ(px(diff, 1, 0), 0u);
  // Red is 0x10 - 0x30, which wraps to 0xE0, green is 0 and blue is 0x30 - 0x10 = 0x20. The alphas
  // differ as well, but a colour difference is written fully opaque.
  EXPECT_EQ(px(diff, 2, 0), 0xFFE00020u);

  // 5 - 10 is -5, and a negative difference has 256 added, giving 251.
  EXPECT_EQ(VxBitmapDataUtil::getDiff(5, 10), 251);
  EXPECT_EQ(VxBitmapDataUtil::getDiff(10, 5), 5);
}

TEST(BitmapDataUtil, MergeWeighsChannelsAndClipsIntoTheCallersObjects) {
  struct Case {
    // Weights of the source out of 256 for each channel; the destination gets the rest, so 256 is
    // all source and 0 leaves the destination.
    int32_t red, green, blue, alpha;
    uint32_t expected;
  };
  const Case cases[] = {
      {256, 256, 256, 256, 0xFFFF8000},  // all source
      {0, 0, 0, 0, 0x000080FF},          // all destination
      {128, 128, 128, 128, 0x7F7F807F},  // averages, truncated
  };
  for (const Case& c : cases) {
    auto dst = bitmap(1, 1, 0x000080FF);
    VxBitmapDataUtil::merge(bitmap(1, 1, 0xFFFF8000), rt::make<prism::Rectangle>(0, 0, 1, 1), dst,
                            rt::make<prism::Point>(0, 0), c.red, c.green, c.blue, c.alpha);
    EXPECT_EQ(px(dst, 0, 0), c.expected) << c.red;
  }
  // (255 * 128 + 0 * 128) / 256 is 127.5, and the fraction is dropped.
  EXPECT_EQ(VxBitmapDataUtil::mergeColorComponent(255, 0, 128), 127);

  // A source rectangle at x -5 moves the point 5 right and loses 5 columns.
  auto src = bitmap(20, 4, 0xFF00FF00);
  auto dst = bitmap(40, 4);
  auto r = rt::make<prism::Rectangle>(-5, 0, 10, 4);
  auto p = rt::make<prism::Point>(10, 0);
  // The clipping is written into r and p themselves, so a caller that uses them again sees the
  // clipped values. Without weights the source replaces the destination.
  VxBitmapDataUtil::merge(src, r, dst, p);
  EXPECT_EQ(r->x, 0);
  EXPECT_EQ(r->width, 5);
  EXPECT_EQ(p->x, 15);
  // Five columns are left to copy from x 15, so 15 to 19 are green and the pixels on either side
  // stay clear.
  EXPECT_EQ(px(dst, 14, 0), 0u);
  EXPECT_EQ(px(dst, 15, 0), 0xFF00FF00u);
  EXPECT_EQ(px(dst, 19, 3), 0xFF00FF00u);
  EXPECT_EQ(px(dst, 20, 0), 0u);

  auto untouched = bitmap(4, 4);
  // The point lies just past the right edge of a bitmap 4 wide, so no pixel lands.
  VxBitmapDataUtil::merge(src, rt::make<prism::Rectangle>(0, 0, 4, 4), untouched, rt::make<prism::Point>(4, 0));
  EXPECT_EQ(px(untouched, 3, 0), 0u);
  EXPECT_THROW(VxBitmapDataUtil::merge(src, nullptr, dst, p), rt::Thrown);
}

TEST(BitmapDataUtil, ReplaceColorReportsWhatItChanged) {
  auto none = bitmap(2, 2, 0xFF000000);
  // Null means that nothing changed. When the positions are asked for, as in the next call, an
  // empty list comes back in its place.
  EXPECT_FALSE(VxBitmapDataUtil::replaceColor(none, 0xFFFF0000, 0));
  auto emptyFetched = VxBitmapDataUtil::replaceColor(none, 0xFFFF0000, 0, true);
  ASSERT_TRUE(emptyFetched);
  EXPECT_EQ(emptyFetched->length(), 0);

  auto some = bitmap(2, 1, 0xFFFF0000);
  set(some, 1, 0, 0x80FF0000);  // same colour, other alpha: stays
  auto changed = VxBitmapDataUtil::replaceColor(some, static_cast<int32_t>(0xFFFF0000), 0xFF00FF00);
  ASSERT_TRUE(changed);
  // The pixel did change, so the result is not null, but the list is empty because the positions
  // were not asked for.
  EXPECT_EQ(changed->length(), 0);
  EXPECT_EQ(px(some, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(px(some, 1, 0), 0x80FF0000u);

  auto all = bitmap(3, 2, 0xFF0000FF);
  auto points = VxBitmapDataUtil::replaceColor(all, static_cast<int32_t>(0xFF0000FF), 0, true);
  ASSERT_EQ(points->length(), 6);
  // Positions come row by row, from left to right.
  const int expected[6][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(points->get(i)->x, expected[i][0]);
    EXPECT_EQ(points->get(i)->y, expected[i][1]);
  }

  // A region: only its pixels, and none of those outside the bitmap, even for colour 0.
  auto clear = bitmap(4, 4, 0);
  auto region = VxRect::weak(2, 2, 4, 4);
  auto inRegion = VxBitmapDataUtil::replaceColor(clear, 0, 0xFFFFFFFF, true, region);
  // The region covers 2 to 5 on both axes and the bitmap ends at 3, which leaves 2 x 2 pixels.
  EXPECT_EQ(inRegion->length(), 4);
  EXPECT_EQ(px(clear, 1, 1), 0u);
  EXPECT_EQ(px(clear, 3, 3), 0xFFFFFFFFu);
  EXPECT_TRUE(region->_inPool);  // the weak region went back to its pool
}

TEST(BitmapDataUtil, MemorySize) {
  // 100 * 50 pixels at 4 bytes each.
  EXPECT_EQ(VxBitmapDataUtil::getMemorySize(bitmap(100, 50)), 20000.0);
}

TEST(BitmapDataUtil, SpacesAndBordersRepeatEdgePixels) {
  // Two 32 x 32 frames, each with a distinct colour per corner so borders can be traced.
  auto sheet = bitmap(64, 32, 0xFF808080);
  // Adding f makes the corner colours of the second frame one higher, so a border pixel shows
  // which frame and which corner it came from.
  for (int f = 0; f < 2; ++f) {
    set(sheet, f * 32, 0, 0xFF000001 + f);
    set(sheet, f * 32 + 31, 0, 0xFF000011 + f);
    set(sheet, f * 32, 31, 0xFF000021 + f);
    set(sheet, f * 32 + 31, 31, 0xFF000031 + f);
  }
  auto out = VxBitmapDataUtil::addSpacesAndBorders(sheet, VxPoint::get(32, 32), VxPoint::get(2, 2),
                                                   VxPoint::get(1, 1));
  // Two frames of 32, one gap of 2 and a border of 1 on both sides of each frame: 64 + 2 + 4 = 70.
  // The height has one frame and no gap: 32 + 2 = 34.
  ASSERT_EQ(out->get_width(), 70);
  ASSERT_EQ(out->get_height(), 34);
  // Frames at (1, 1) and (37, 1).
  EXPECT_EQ(px(out, 1, 1), 0xFF000001u);
  EXPECT_EQ(px(out, 32, 32), 0xFF000031u);
  // The second frame starts after the left border, 32 pixels of frame, the right border, the gap
  // of 2 and its own left border: 1 + 32 + 1 + 2 + 1 = 37.
  EXPECT_EQ(px(out, 37, 1), 0xFF000002u);
  EXPECT_EQ(px(out, 68, 32), 0xFF000032u);
  // Borders repeat the edges, corners included.
  struct Border {
    int x, y;
    uint32_t expected;
  };
  const Border borders[] = {{0, 0, 0xFF000001}, {0, 1, 0xFF000001}, {1, 0, 0xFF000001}, {33, 0, 0xFF000011},
                            {33, 33, 0xFF000031}, {0, 33, 0xFF000021}, {36, 0, 0xFF000002}, {69, 33, 0xFF000032},
                            {10, 0, 0xFF808080}, {0, 10, 0xFF808080}};
  for (const Border& b : borders) EXPECT_EQ(px(out, b.x, b.y), b.expected) << b.x << "," << b.y;
  // The spacing columns stay transparent.
  for (int y : {5, 20}) {
    // Column 33 is the right border of the first frame and 36 the left border of the second, so
    // the gap is 34 and 35.
    EXPECT_EQ(px(out, 34, y), 0u);
    EXPECT_EQ(px(out, 35, y), 0u);
  }

  // A region that is not a whole number of frames leaves its rest transparent; with no
  // frame size (or a zero one) the region is a single frame.
  auto part = VxBitmapDataUtil::addSpacesAndBorders(sheet, VxPoint::get(20, 32), nullptr, nullptr,
                                                    VxRect::get(0, 0, 50, 32));
  // Two whole frames of 20 fit into 50 columns. The width stays 50, and columns 40 to 49 remain
  // clear.
  EXPECT_EQ(part->get_width(), 50);
  EXPECT_EQ(px(part, 39, 5), 0xFF808080u);
  EXPECT_EQ(px(part, 40, 5), 0u);
  auto single = VxBitmapDataUtil::addSpacesAndBorders(sheet, VxPoint::get(0, 0), nullptr, VxPoint::get(2, 0));
  // 64 + 2 + 2, as the border applies to x alone.
  EXPECT_EQ(single->get_width(), 68);
  EXPECT_EQ(px(single, 0, 0), 0xFF000001u);
  // The outermost border column repeats column 63 of the sheet, whose top pixel is the corner
  // colour 0xFF000011 + 1.
  EXPECT_EQ(px(single, 67, 0), 0xFF000012u);
}

TEST(BitmapDataUtil, RotationsFillAGridOfTurnedCopies) {
  // A 20 x 10 image, red on its left half and blue on its right.
  auto image = bitmap(20, 10, 0xFFFF0000);
  for (int x = 10; x < 20; ++x)
    for (int y = 0; y < 10; ++y) set(image, x, y, 0xFF0000FF);
  auto sheet = VxBitmapDataUtil::generateRotations(image, 10);
  // A cell is as wide and high as the longer side of the image, 20. Ten cells go into a grid of 4
  // columns and 3 rows, which leaves two over.
  ASSERT_EQ(sheet->get_width(), 80);
  ASSERT_EQ(sheet->get_height(), 60);
  // Cell 0 holds the image unturned, centred: rows 5..14.
  EXPECT_EQ(px(sheet, 2, 10), 0xFFFF0000u);
  EXPECT_EQ(px(sheet, 17, 10), 0xFF0000FFu);
  EXPECT_EQ(px(sheet, 10, 2), 0u);
  // The eleventh and twelfth cells repeat the first two (360 and 396 degrees; a pixel
  // whose centre lies exactly on an edge may round either way).
  int differ0 = 0, differ1 = 0, filled1 = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      // Cell 10 starts at (40, 40), the third column of the third row. Each comparison adds 1 for
      // a pixel that differs.
      differ0 += px(sheet, 40 + x, 40 + y) != px(sheet, x, y);
      differ1 += px(sheet, 60 + x, 40 + y) != px(sheet, 20 + x, y);
      filled1 += px(sheet, 20 + x, y) != 0;
    }
  EXPECT_LE(differ0, 2);
  EXPECT_LE(differ1, 4);
  // The image has 200 pixels. Turned by 36 degrees it is about 22 wide, more than the cell of 20,
  // so a few corner pixels are cut off and the bound lies below 200.
  EXPECT_GT(filled1, 180);  // the turned image is there at all

  // A quarter turn (4 rotations, cell 1): red now on the top half.
  auto quarter = VxBitmapDataUtil::generateRotations(image, 4);
  ASSERT_EQ(quarter->get_width(), 40);
  // Cell 1 covers x 20 to 39, so x 30 is its middle, read near the top and near the bottom.
  EXPECT_EQ(px(quarter, 30, 2), 0xFFFF0000u);
  EXPECT_EQ(px(quarter, 30, 17), 0xFF0000FFu);

  EXPECT_EQ(VxBitmapDataUtil::generateRotations(image, 10, false, true)->get_width(), 120);
  // Fewer than one rotation is one unturned cell.
  auto one = VxBitmapDataUtil::generateRotations(image, 0);
  EXPECT_EQ(one->get_width(), 20);
  EXPECT_EQ(one->get_height(), 20);
}

TEST(BitmapDataUtil, ReachableByName) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.util.VxBitmapDataUtil");
  ASSERT_NE(cls, nullptr);
  const rt::Value holder = cls->asValue();
  EXPECT_EQ(rt::Reflect::callNamed(holder, "getDiff", std::vector<rt::Value>{5, 10}), rt::Value(251));
  auto b = bitmap(1, 1, 0xFFFF0000);
  // The single pixel is red and colour 0 is looked for, so nothing changes and the result is null
  // by name as well.
  EXPECT_TRUE(rt::Reflect::callNamed(holder, "replaceColor", std::vector<rt::Value>{rt::Value(b), 0, 1}).isNull());
  EXPECT_EQ(rt::Reflect::field(holder, "matrix").as<vexel::math::VxMatrix>(), VxBitmapDataUtil::matrix());
  EXPECT_TRUE(rt::Reflect::getProperty(holder, "matrix").as<vexel::math::VxMatrix>());
  rt::Reflect::setProperty(holder, "matrix", rt::Value(rt::make<prism::Rectangle>()));
  // A value of another class is not kept: the property becomes null.
  EXPECT_TRUE(rt::Reflect::getProperty(holder, "matrix").isNull());
  // The matrix is shared by the whole process, so it is replaced here before other code needs it.
  VxBitmapDataUtil::matrix() = rt::make<vexel::math::VxMatrix>();
}

using vexel::util::VxColorTransformUtil;

TEST(ColorTransformUtil, TestsCountEveryChangeExactly) {
  struct Case {
    prism::ColorTransform t;
    // The rgba flags include alpha and the rgb flags do not, so a change in alpha alone sets one
    // of each pair.
    bool rgbMult, rgbaMult, rgbOff, rgbaOff;
  };
  // Multipliers are compared with exactly 1 and offsets with exactly 0, without tolerance:
  // 0.9999999 counts as a change, and so does NaN, which equals nothing. A negative offset counts
  // too.
  const Case cases[] = {
      {prism::ColorTransform(), false, false, false, false},
      {prism::ColorTransform(1, 1, 1, 0.5), false, true, false, false},
      {prism::ColorTransform(1, 1, 1, 1, 0, 0, 0, 10), false, false, false, true},
      {prism::ColorTransform(1, 1, 1, 1, 0, 0, -255, 0), false, false, true, true},
      {prism::ColorTransform(0, 1, 1, 1), true, true, false, false},
      {prism::ColorTransform(1, 0.9999999, 1, 1), true, true, false, false},
      {prism::ColorTransform(1, 1, std::nan(""), 1), true, true, false, false},
  };
  for (const Case& c : cases) {
    auto t = c.t.clone();
    EXPECT_EQ(VxColorTransformUtil::hasRGBMultipliers(t), c.rgbMult);
    EXPECT_EQ(VxColorTransformUtil::hasRGBAMultipliers(t), c.rgbaMult);
    EXPECT_EQ(VxColorTransformUtil::hasRGBOffsets(t), c.rgbOff);
    EXPECT_EQ(VxColorTransformUtil::hasRGBAOffsets(t), c.rgbaOff);
  }
  EXPECT_THROW(VxColorTransformUtil::hasRGBAOffsets(nullptr), rt::Thrown);
}

TEST(ColorTransformUtil, SettersStoreUncheckedAndChain) {
  auto t = rt::make<prism::ColorTransform>();
  // setMultipliers returns the transform it was given, which lets setOffsets take it directly. The
  // -1 and 3 are stored as they are, not clamped to the range 0 to 1.
  EXPECT_EQ(VxColorTransformUtil::setOffsets(VxColorTransformUtil::setMultipliers(t, 2, -1, 0.5, 3), 1, 2, 3, 4), t);
  EXPECT_EQ(t->redMultiplier, 2);
  EXPECT_EQ(t->greenMultiplier, -1);
  EXPECT_EQ(t->blueMultiplier, 0.5);
  EXPECT_EQ(t->alphaMultiplier, 3);
  EXPECT_EQ(t->redOffset, 1);
  EXPECT_EQ(t->alphaOffset, 4);
  EXPECT_THROW(VxColorTransformUtil::setMultipliers(nullptr, 1, 1, 1, 1), rt::Thrown);
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.util.VxColorTransformUtil");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(rt::Reflect::callNamed(cls->asValue(), "hasRGBMultipliers", std::vector<rt::Value>{rt::Value(t)}),
            rt::Value(true));
}

}  // namespace
