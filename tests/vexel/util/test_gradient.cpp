#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/prism/geom/Matrix.h"
#include "runtime/Error.h"
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/util/VxGradient.h"
#include "support/ThrownText.h"

namespace {

using vexel::util::VxGradient;

VxGradient::Colors colors(std::initializer_list<uint32_t> list) {
  auto out = rt::make<rt::Array<int32_t>>();
  for (uint32_t c : list) out->push(static_cast<int32_t>(c));
  return out;
}
int red(int32_t argb) { return (static_cast<uint32_t>(argb) >> 16) & 0xFF; }

TEST(Gradient, DescriptionSpreadsStopsAndPlacesTheBox) {
  struct Case {
    std::initializer_list<uint32_t> colours;
    std::vector<int32_t> ratios;
  };
  const Case cases[] = {
      {{}, {0, 255}},
      {{0xFF000000}, {0, 255}},
      {{0xFF000000, 0xFFFFFFFF}, {0, 255}},
      {{1, 2, 3}, {0, 127, 255}},
      {{1, 2, 3, 4}, {0, 85, 170, 255}},
      {{1, 2, 3, 4, 5}, {0, 63, 126, 189, 255}},
      {{1, 2, 3, 4, 5, 6}, {0, 51, 102, 153, 204, 255}},
  };
  for (const Case& c : cases) {
    auto info = VxGradient::createGradientMatrix(10, 10, colors(c.colours));
    auto ratio = info->get("ratio").as<rt::Array<int32_t>>();
    std::vector<int32_t> got;
    for (int32_t i = 0; i < ratio->length(); ++i) got.push_back(ratio->get(i));
    EXPECT_EQ(got, c.ratios) << c.colours.size();
    EXPECT_EQ(info->get("alpha").as<rt::Array<double>>()->length(), static_cast<int32_t>(c.colours.size()));
  }
  auto info = VxGradient::createGradientMatrix(100, 10, colors({0x80FF0000, 0xFF00FF00}), 4, 0);
  auto alpha = info->get("alpha").as<rt::Array<double>>();
  EXPECT_NEAR(alpha->get(0), 0x80 / 255.0, 1e-12);
  EXPECT_EQ(alpha->get(1), 1.0);
  // Rotation 0, strip height 10 / 4 = 2.5.
  auto m = info->get("matrix").as<prism::Matrix>();
  EXPECT_NEAR(m->a, 100 / 1638.4, 1e-12);
  EXPECT_NEAR(m->d, 2.5 / 1638.4, 1e-12);
  EXPECT_NEAR(m->b, 0, 1e-12);
  EXPECT_EQ(m->tx, 50);
  EXPECT_EQ(m->ty, 1.25);
  EXPECT_THROW(VxGradient::createGradientMatrix(1, 1, nullptr), rt::Thrown);
}

TEST(Gradient, BitmapsAndRowColours) {
  // Default rotation: top to bottom, one entry per row.
  auto rows = VxGradient::createGradientArray(4, 16, colors({0xFF000000, 0xFFFFFFFF}));
  ASSERT_EQ(rows->length(), 16);
  EXPECT_LT(red(rows->get(0)), 24);
  EXPECT_GT(red(rows->get(15)), 231);
  for (int32_t i = 1; i < 16; ++i) EXPECT_GE(red(rows->get(i)), red(rows->get(i - 1)));
  // Rotation 0 runs left to right, so the left column is the first colour throughout.
  auto across = VxGradient::createGradientArray(16, 4, colors({0xFFFF0000, 0xFF0000FF}), 1, 0);
  for (int32_t i = 0; i < 4; ++i) EXPECT_GT(red(across->get(i)), 231);
  // Sizes of 0 become 1.
  EXPECT_EQ(VxGradient::createGradientArray(0, 0, colors({0xFFFF0000, 0xFF0000FF}))->length(), 1);

  // Bands: chunk size 4 of height 10 makes a 2-row strip: rows 0..3 and 4..7 are two
  // bands, rows 8 and 9 the last colour.
  auto banded = VxGradient::createGradientBitmapData(2, 10, colors({0xFF000000, 0xFFFFFFFF}), 4);
  for (int y : {1, 2, 3}) EXPECT_EQ(banded->getPixel32(0, y), banded->getPixel32(0, 0)) << y;
  for (int y : {5, 6, 7}) EXPECT_EQ(banded->getPixel32(0, y), banded->getPixel32(0, 4)) << y;
  EXPECT_LT(red(banded->getPixel32(0, 0)), red(banded->getPixel32(0, 4)));
  EXPECT_EQ(static_cast<uint32_t>(banded->getPixel32(1, 8)), 0xFFFFFFFFu);
  EXPECT_EQ(static_cast<uint32_t>(banded->getPixel32(1, 9)), 0xFFFFFFFFu);
  // An empty list fills the left-over rows with 0; a chunk larger than the height is
  // the last colour throughout; a chunk of 0 counts as 1.
  auto none = VxGradient::createGradientBitmapData(2, 10, colors({}), 4);
  EXPECT_EQ(none->getPixel32(0, 9), 0);
  auto wide = VxGradient::createGradientBitmapData(2, 3, colors({0xFF000000, 0xFF00FF00}), 8);
  EXPECT_EQ(static_cast<uint32_t>(wide->getPixel32(0, 0)), 0xFF00FF00u);
  // A single colour fills the bitmap, smooth or banded.
  for (int32_t chunk : {1, 4}) {
    auto one = VxGradient::createGradientArray(2, 10, colors({0xFF00FF00}), chunk);
    for (int32_t y = 0; y < 10; ++y) EXPECT_EQ(static_cast<uint32_t>(one->get(y)), 0xFF00FF00u) << chunk << " " << y;
  }
  auto zero = VxGradient::createGradientArray(2, 16, colors({0xFF000000, 0xFFFFFFFF}), 0);
  EXPECT_LT(red(zero->get(0)), red(zero->get(8)));
  // linear light (interpolate false) is brighter halfway.
  auto srgb = VxGradient::createGradientArray(2, 32, colors({0xFF000000, 0xFFFFFFFF}));
  auto light = VxGradient::createGradientArray(2, 32, colors({0xFF000000, 0xFFFFFFFF}), 1, 90, false);
  EXPECT_GT(red(light->get(16)), red(srgb->get(16)) + 25);
}

TEST(Gradient, OverlayBlendsOverTheDestinationWithinItsSize) {
  auto dest = rt::make<prism::BitmapData>(8, 4, true, static_cast<int32_t>(0xFF0000FF));
  // Twice as wide as the destination: made only as wide as it, so its colours spread
  // over that width; half transparent, it blends.
  auto out = VxGradient::overlayGradientOnBitmapData(dest, 16, 4, colors({0x80FF0000, 0x80FF0000}), 2, 1, 1, 0);
  EXPECT_EQ(out, dest);
  EXPECT_EQ(static_cast<uint32_t>(dest->getPixel32(1, 1)), 0xFF0000FFu);  // left of the point
  EXPECT_EQ(static_cast<uint32_t>(dest->getPixel32(2, 0)), 0xFF0000FFu);  // above it
  uint32_t blended = static_cast<uint32_t>(dest->getPixel32(4, 2));
  EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 128, 2);
  EXPECT_NEAR(static_cast<int>(blended & 0xFF), 127, 2);
  // Red to blue across: made 8 wide, the last destination column is nearly blue (16
  // wide, it would be halfway).
  auto narrow = rt::make<prism::BitmapData>(8, 2, true, static_cast<int32_t>(0xFFFFFFFF));
  VxGradient::overlayGradientOnBitmapData(narrow, 16, 2, colors({0xFFFF0000, 0xFF0000FF}), 0, 0, 1, 0);
  EXPECT_GT(static_cast<int>(static_cast<uint32_t>(narrow->getPixel32(7, 0)) & 0xFF), 200);
  EXPECT_THROW(VxGradient::overlayGradientOnBitmapData(nullptr, 1, 1, colors({1})), rt::Thrown);

  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.util.VxGradient");
  ASSERT_NE(cls, nullptr);
  auto byName = rt::Reflect::callNamed(cls->asValue(), "createGradientArray",
                                       std::vector<rt::Value>{3, 5, rt::Value(colors({0xFF000000, 0xFFFFFFFF}))});
  EXPECT_EQ(byName.as<rt::Array<int32_t>>()->length(), 5);
}

TEST(Gradient, SpritesShowAndStampTheGradient) {
  vxtest::game();
  vxtest::resetLoop();
  auto sprite = VxGradient::createGradientVxSprite(4, 8, colors({0xFF000000, 0xFFFFFFFF}));
  ASSERT_TRUE(sprite->get_pixels());
  EXPECT_EQ(sprite->get_pixels()->get_height(), 8);
  EXPECT_LT(red(sprite->get_pixels()->getPixel32(0, 0)), red(sprite->get_pixels()->getPixel32(0, 7)));
  EXPECT_EQ(sprite->x, 0);

  // Stamped over a 6 x 6 green sprite: no larger than its hit box.
  auto dest = rt::make<vexel::VxSprite>();
  dest->makeGraphic(6, 6, static_cast<int32_t>(0xFF00FF00), true);
  EXPECT_EQ(VxGradient::overlayGradientOnVxSprite(dest, 20, 20, colors({0xFFFF0000, 0xFFFF0000}), 2, 2), dest);
  auto pixels = dest->get_pixels();
  EXPECT_EQ(static_cast<uint32_t>(pixels->getPixel32(1, 1)), 0xFF00FF00u);
  EXPECT_EQ(static_cast<uint32_t>(pixels->getPixel32(2, 2)), 0xFFFF0000u);
  EXPECT_EQ(static_cast<uint32_t>(pixels->getPixel32(5, 5)), 0xFFFF0000u);

  auto bare = rt::make<vexel::VxSprite>();
  EXPECT_EQ(vxtest::thrownText([&] { VxGradient::overlayGradientOnVxSprite(bare, 2, 2, colors({1, 2})); }),
            "Cannot stamp to or from a VxSprite with no graphics.");
}

}  // namespace
