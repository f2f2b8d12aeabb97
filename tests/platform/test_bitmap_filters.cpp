// The kit's blur and glow filters: their passes and margins as data, and what their GPU
// passes make of a red square read back (how far a blur reaches, the glow's colour).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/prism/BitmapData.h"
#include "platform/prism/filters/BitmapFilter.h"
#include "platform/prism/geom/Rectangle.h"
#include "platform/prism/gl/FilterPasses.h"
#include "support/Headless.h"

namespace {

using prism::BlurFilter;
using prism::GlowFilter;

// Checks the pure arithmetic behind a blur, which needs no GPU. Zero, negative and NaN amounts,
// like a negative quality, must give no pass and no margin.
TEST(BlurPasses, CountsRadiiAndReachFollowAmountAndQuality) {
  struct Case { double amount; int32_t quality; int32_t passes, reach; };
  // The rows fit passes = floor(amount * quality / 4 + 0.5) + 1. Radii start at half the amount
  // and halve after every two passes, and the reach is their sum rounded up. For 10 at quality 3
  // that is 5 + 5 + 2.5 + 2.5 + 1.25 + 1.25 + 0.625 + 0.625 + 0.3125 = 19.06, so 20.
  const Case cases[] = {
      {0, 1, 0, 0}, {-3, 1, 0, 0}, {1, 1, 1, 1},  // 1 / 4 + 0.5 floors to 0: one pass of radius 0.5
      {2, 1, 2, 2}, {4, 1, 2, 4},  {6, 1, 3, 8},  // 3 + 3 + 1.5
      {4, 2, 3, 5},                               // 2 + 2 + 1
      {10, 3, 9, 20},                             // 7.5 + 0.5 floors to 8, plus one
      // Amounts from a mod file: no pass beyond the cap, no margin past the largest.
      {1e12, 1, prism::BlurPasses::kMaxPasses, prism::BlurPasses::kMaxMargin},
      {400, 1, prism::BlurPasses::kMaxPasses, 800},
      {std::nan(""), 1, 0, 0}, {4, -8, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prism::BlurPasses::count(c.amount, c.quality), c.passes) << c.amount << " q" << c.quality;
    EXPECT_EQ(prism::BlurPasses::reach(c.amount, c.quality), c.reach) << c.amount << " q" << c.quality;
  }
  // Passes along x come first; each axis restarts the halving.
  EXPECT_EQ(prism::BlurPasses::radiusOf(1, 2, 4, 8), (std::vector<double>{2, 0}));
  EXPECT_EQ(prism::BlurPasses::radiusOf(2, 2, 4, 8), (std::vector<double>{0, 4}));
  // Pass 4 is the third one along y, so the starting radius of 8 / 2 = 4 has halved once to 2.
  EXPECT_EQ(prism::BlurPasses::radiusOf(4, 2, 4, 8), (std::vector<double>{0, 2}));
}

TEST(BlurAndGlowFilters, MarginsAndPassesFollowTheirSettingsAndChangesMarkThemDirty) {
  auto blur = rt::make<BlurFilter>(4, 0, 1);
  // Two passes for the 4 along x and none for the 0 along y.
  EXPECT_EQ(blur->__numShaderPasses, 2);
  EXPECT_EQ(blur->__leftExtension, 4);
  EXPECT_EQ(blur->__rightExtension, 4);
  EXPECT_EQ(blur->__topExtension, 0);
  EXPECT_FALSE(blur->__preserveObject);
  // Cleared by hand so that only the setter calls below can raise it.
  blur->__renderDirty = false;
  blur->set_blurX(4);
  EXPECT_FALSE(blur->__renderDirty) << "an equal value changes nothing";
  // Setting by name must do all that the setter does: raise the flag, and recompute the passes (2
  // + 2) and the vertical margins.
  rt::Reflect::setProperty(rt::Value(blur), "blurY", 2);
  EXPECT_TRUE(blur->__renderDirty);
  EXPECT_EQ(blur->__numShaderPasses, 4);
  EXPECT_EQ(blur->__bottomExtension, 2);

  auto glow = rt::make<GlowFilter>();  // red, blur 6 x 6, strength 2, outer
  EXPECT_EQ(glow->__numShaderPasses, 3 + 3 + 1);
  EXPECT_EQ(glow->__leftExtension, 8);
  EXPECT_TRUE(glow->__preserveObject);
  glow->set_inner(true);
  EXPECT_EQ(glow->__leftExtension, 0) << "an inner glow stays inside";
  EXPECT_EQ(glow->__topExtension, 0);
  auto sharp = rt::make<GlowFilter>(0xFF0000, 1, 0, 0);
  EXPECT_EQ(sharp->__numShaderPasses, 2) << "one unblurred colouring pass, then the combine";
}

// A 10 x 10 red square in the middle of 40 x 40, through one filter on the GPU.
class FilterPixels : public ::testing::Test {
 protected:
  void SetUp() override { vxtest::app(); }
  // The square covers pixels 15 to 24 on both axes. The 15 clear pixels on each side exceed the
  // reach of 4 used by these tests, so no blur is cut off at the bitmap's edge. Applying the
  // passes must also clear the filter's dirty flag.
  static rt::Ref<prism::BitmapData> run(rt::Ref<prism::BitmapFilter> filter) {
    auto image = rt::make<prism::BitmapData>(40, 40, true, 0);
    image->fillRect(rt::make<prism::Rectangle>(15, 15, 10, 10), static_cast<int32_t>(0xFFFF0000u));
    auto filters = rt::make<prism::FilterList>();
    filters->push(filter);
    prism::gl::FilterPasses passes;
    auto out = passes.apply(image, *filters);
    EXPECT_FALSE(filter->__renderDirty);
    return out;
  }
  struct Argb { int a, r, g, b; };
  static Argb at(const rt::Ref<prism::BitmapData>& image, int x, int y) {
    // Made unsigned before shifting: an alpha of 0x80 or more makes the pixel a negative int, and
    // 0xFF000000 shifted right by 24 would give -1 instead of 255.
    const auto v = static_cast<uint32_t>(image->getPixel32(x, y));
    return {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>(v & 0xFF)};
  }
};

TEST_F(FilterPixels, ABlurReachesItsAmountEachWayAlongItsAxisAndKeepsTheColour) {
  auto out = run(rt::make<BlurFilter>(4, 0, 1));
  // A reach of 4 covers columns 11 to 28, so 12 and 27 get some alpha while 10 and 29 stay clear.
  EXPECT_GT(at(out, 12, 20).a, 0) << "3 pixels to the left";
  EXPECT_GT(at(out, 27, 20).a, 0) << "3 pixels to the right";
  EXPECT_EQ(at(out, 10, 20).a, 0) << "5 pixels out";
  EXPECT_EQ(at(out, 29, 20).a, 0);
  EXPECT_EQ(at(out, 20, 13).a, 0) << "nothing above: no vertical blur";
  EXPECT_EQ(at(out, 20, 20).a, 255) << "the middle stays solid";
  EXPECT_LT(at(out, 15, 20).a, 255) << "the edge softens";
  const Argb edge = at(out, 13, 20);
  // Channels read back are not scaled by alpha, so a faint pixel still has nearly full red.
  EXPECT_NEAR(edge.r, 255, 3) << "blurred red stays red";
  EXPECT_LE(edge.g + edge.b, 6);
}

TEST_F(FilterPixels, AnOuterGlowShowsItsColourBehindTheUnchangedShape) {
  // The last four arguments are strength, quality, inner and knockout.
  auto out = run(rt::make<GlowFilter>(0x00FF00, 1, 4, 4, 2, 1, false, false));
  const Argb outside = at(out, 13, 20), inside = at(out, 20, 20);
  EXPECT_GT(outside.a, 40) << "glow 2 pixels out";
  EXPECT_NEAR(outside.g, 255, 3);
  EXPECT_LE(outside.r + outside.b, 6);
  EXPECT_EQ(at(out, 9, 20).a, 0) << "beyond the blur's reach";
  EXPECT_EQ(inside.a, 255);
  EXPECT_NEAR(inside.r, 255, 3) << "the shape over its glow";
  EXPECT_LE(inside.g, 3);
  // A half-transparent glow colour is half as strong.
  auto faint = run(rt::make<GlowFilter>(0x00FF00, 0.5, 4, 4, 2, 1, false, false));
  // Relative to the full glow, so the exact blur weights don't matter: an outside alpha of 100
  // would accept 46 to 54.
  EXPECT_NEAR(at(faint, 13, 20).a, outside.a / 2.0, 4);
  // Knocked out: the glow alone, with a hole where the shape was.
  auto knocked = run(rt::make<GlowFilter>(0x00FF00, 1, 4, 4, 2, 1, false, true));
  EXPECT_EQ(at(knocked, 20, 20).a, 0);
  EXPECT_NEAR(at(knocked, 13, 20).g, 255, 3);
}

TEST_F(FilterPixels, AnInnerGlowColoursTheShapesEdgesInsideOnly) {
  auto out = run(rt::make<GlowFilter>(0x00FF00, 1, 4, 4, 2, 1, true, false));
  const Argb edge = at(out, 15, 20), middle = at(out, 20, 20);
  // Column 15 is the first inside the square. The glow changes its colour but must leave its alpha
  // full.
  EXPECT_EQ(edge.a, 255);
  EXPECT_GT(edge.g, 60) << "glow inside the edge";
  // The nearest clear column is 25, five pixels away and past the reach of 4.
  EXPECT_NEAR(middle.r, 255, 3) << "the middle, beyond the glow's reach, keeps its colour";
  EXPECT_LE(middle.g, 3);
  EXPECT_EQ(at(out, 13, 20).a, 0) << "nothing outside";
  auto knocked = run(rt::make<GlowFilter>(0x00FF00, 1, 4, 4, 2, 1, true, true));
  EXPECT_EQ(at(knocked, 20, 20).a, 0) << "knocked out: the shape's own colour goes";
  // With the red gone, the alpha left here is the glow's own.
  EXPECT_GT(at(knocked, 15, 20).a, 60);
  EXPECT_NEAR(at(knocked, 15, 20).g, 255, 3);
}

}  // namespace
