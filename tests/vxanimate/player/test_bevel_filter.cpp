// The bevel filter: its offsets, margins and passes as data, the uniforms each pass
// gets, and the highlight and shadow edges of inner, outer and full bevels read back
// from the GPU; the shared alpha blur's reach.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/prism/filters/BitmapFilter.h"
#include "vexel/support/EngineHarness.h"
#include "vxanimate/display/VxAnimateFilterRenderer.h"
#include "vxanimate/filters/BevelFilter.h"
#include "vxanimate/filters/BevelShaders.h"
#include "vxanimate/support/AtlasTest.h"

using vxanimate::filters::BevelFilter;
using vxanimate::filters::BevelShader;

namespace {

using BevelTest = vxtest::AtlasTest;

// Hands back the numbers a float uniform holds now. The blur shader is one shared object, so the
// tests read it straight after each __initShader call, before the next pass sets it again.
std::vector<double> values(const rt::Ref<prism::ShaderParameterFloat>& p) { return p->value->items(); }

// A distance of 4 at 45 degrees is 2.83 along each axis, and the expected offset of 2 shows that
// the fraction is cut off, not rounded.
TEST_F(BevelTest, TheDefaultBevelBlursTwiceEachWayThenCombinesInside) {
  auto bevel = rt::make<BevelFilter>();
  EXPECT_DOUBLE_EQ(bevel->__offsetX, 2);
  EXPECT_DOUBLE_EQ(bevel->__offsetY, 2);
  EXPECT_EQ(bevel->__leftExtension + bevel->__rightExtension + bevel->__topExtension + bevel->__bottomExtension, 0);
  EXPECT_EQ(bevel->__horizontalPasses, 2);
  EXPECT_EQ(bevel->__verticalPasses, 2);
  EXPECT_EQ(bevel->__numShaderPasses, 5);
  bevel->set_strength(3);
  // One radius pair per blur pass: the two horizontal passes come first, then the two vertical
  // ones. A blur of 4 gives a radius of 2, half its size.
  const std::vector<double> radii[] = {{2, 0}, {2, 0}, {0, 2}, {0, 2}};
  for (int pass = 0; pass < 4; ++pass) {
    auto shader = rt::Value(bevel->__initShader(rt::Value(), pass, nullptr)).as<prism::BlurAlphaShader>();
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader.get(), prism::BlurAlphaShader::shared().get());
    EXPECT_EQ(values(shader->uRadius), radii[pass]) << pass;
    // Strength goes into the last blur pass alone; in the earlier ones it stays 1, otherwise it
    // would be multiplied in more than once.
    EXPECT_DOUBLE_EQ(values(shader->uStrength)[0], pass == 3 ? 3 : 1) << pass;
    EXPECT_DOUBLE_EQ(values(shader->uColor)[3], 1);
  }
  auto image = rt::make<prism::BitmapData>(1, 1);
  // Pass 4 follows the four blurs and is the combine. It receives the unblurred image as its
  // source bitmap, since the blurs have by then replaced the picture handed from pass to pass.
  auto combine = bevel->__initShader(rt::Value(), 4, image);
  ASSERT_TRUE(combine);
  EXPECT_EQ(combine.get(), BevelFilter::__innerCombineShader().get());
  auto* b = static_cast<BevelShader*>(combine.get());
  EXPECT_EQ(values(b->offset), (std::vector<double>{2, 2}));
  EXPECT_EQ(b->sourceBitmap->input.get(), image.get());
  EXPECT_EQ(values(b->uColorH), (std::vector<double>{1, 1, 1, 1}));
  EXPECT_EQ(values(b->uColorS), (std::vector<double>{0, 0, 0, 1}));
  EXPECT_EQ(b->knockout->value->items(), (std::vector<int32_t>{0}));
}

// Margins are the blur plus the size of the offset, 4 + 2 = 6, or 0 for "inner", which draws
// nothing outside the shape. The name is matched exactly: "Inner" gets the margins of an outer
// bevel.
TEST_F(BevelTest, OffsetsMarginsAndPassCounts) {
  struct Case {
    double distance, angle, blurX, blurY;
    int32_t quality;
    const char* type;
    double offsetX, offsetY;
    int32_t horizontalMargin, verticalMargin, h, v;
  };
  // The pass counts fit blur times quality over 4, rounded with halves going up, plus one, and 0
  // for an axis without blur. A blur of 10 at quality 3 gives 7.5, so 8 + 1 = 9; a blur of 1 at
  // quality 1 gives 0.25, so 0 + 1 = 1.
  const Case cases[] = {
      {4, 45, 4, 4, 1, "outer", 2, 2, 6, 6, 2, 2},
      {5, 180, 4, 4, 1, "inner", -5, 0, 0, 0, 2, 2},
      {4, 45, 1, 4, 1, "inner", 2, 2, 0, 0, 1, 2},
      {4, 45, 2, 4, 1, "inner", 2, 2, 0, 0, 2, 2},
      {4, 45, 10, 4, 3, "inner", 2, 2, 0, 0, 9, 4},
      {4, 45, 0, 0, 1, "inner", 2, 2, 0, 0, 0, 0},
      {4, 45, 0, 4, 1, "full", 2, 2, 2, 6, 0, 2},
      {4, 45, 4, 4, 1, "Inner", 2, 2, 6, 6, 2, 2},
  };
  for (const auto& c : cases) {
    // Arguments go by position: distance, angle, highlight colour and alpha, shadow colour and
    // alpha, the two blurs, strength, quality, type.
    auto f = rt::make<BevelFilter>(c.distance, c.angle, 0xFFFFFF, 1, 0, 1, c.blurX, c.blurY, 1, c.quality, c.type);
    EXPECT_DOUBLE_EQ(f->__offsetX, c.offsetX) << c.type << c.angle;
    EXPECT_DOUBLE_EQ(f->__offsetY, c.offsetY) << c.type << c.angle;
    EXPECT_EQ(f->__leftExtension, c.horizontalMargin) << c.type;
    EXPECT_EQ(f->__topExtension, c.verticalMargin) << c.type;
    EXPECT_EQ(f->__horizontalPasses, c.h) << c.blurX << " " << c.quality;
    EXPECT_EQ(f->__verticalPasses, c.v);
    EXPECT_EQ(f->__numShaderPasses, c.h + c.v + 1);
  }
  // No blur: the only pass combines the unblurred image.
  auto flat = rt::make<BevelFilter>(4, 45, 0xFFFFFF, 1, 0, 1, 0, 0);
  EXPECT_TRUE(rt::Value(flat->__initShader(rt::Value(), 0, nullptr)).as<BevelShader>());
  // Vertical only: both passes vertical, the last with the strength.
  auto tall = rt::make<BevelFilter>(4, 45, 0xFFFFFF, 1, 0, 1, 0, 4, 5);
  auto second = rt::Value(tall->__initShader(rt::Value(), 1, nullptr)).as<prism::BlurAlphaShader>();
  EXPECT_EQ(values(second->uRadius), (std::vector<double>{0, 2}));
  EXPECT_DOUBLE_EQ(values(second->uStrength)[0], 5);
  // Each axis halves its radius after every second pass, the vertical run afresh.
  auto fine = rt::make<BevelFilter>(4, 45, 0xFFFFFF, 1, 0, 1, 8, 4, 1, 2);
  ASSERT_EQ(fine->__horizontalPasses, 5);
  ASSERT_EQ(fine->__verticalPasses, 3);
  // A blur of 8 starts at radius 4 and one of 4 at radius 2. Pass 5 is the first vertical one, so
  // its halving counts from there and not from pass 0.
  const std::vector<double> fineRadii[] = {{4, 0}, {4, 0}, {2, 0}, {2, 0}, {1, 0}, {0, 2}, {0, 2}, {0, 1}};
  for (int pass = 0; pass < 8; ++pass) {
    auto blur = rt::Value(fine->__initShader(rt::Value(), pass, nullptr)).as<prism::BlurAlphaShader>();
    ASSERT_TRUE(blur) << pass;
    EXPECT_EQ(values(blur->uRadius), fineRadii[pass]) << pass;
  }
  // A type of none of the three names has no combine shader.
  auto odd = rt::make<BevelFilter>(4, 45, 0xFFFFFF, 1, 0, 1, 4, 4, 1, 1, "");
  EXPECT_FALSE(odd->__initShader(rt::Value(), 4, nullptr));
}

TEST_F(BevelTest, SettersMarkDirtyOnlyOnChangeAndQualityWaitsForTheNextSizeUpdate) {
  auto f = rt::make<BevelFilter>();
  // Cleared by hand to give the next three calls a clean start; each passes the value the filter
  // already holds.
  f->__renderDirty = false;
  f->set_distance(4);
  f->set_type("inner");
  f->set_highlightAlpha(1);
  EXPECT_FALSE(f->__renderDirty);
  f->set_quality(4);
  EXPECT_TRUE(f->__renderDirty);
  EXPECT_EQ(f->__numShaderPasses, 5);
  // Setting the angle by name works out the sizes again, and only now does quality 4 count: each
  // axis gets 4 * 4 / 4 + 1 = 5 passes, and with the combine that makes 11.
  rt::Reflect::setProperty(rt::Value(f), "angle", rt::Value(46));
  EXPECT_EQ(f->__numShaderPasses, 11);
  f->set_highlightColor(0xFF8000);
  f->set_highlightAlpha(0.5);
  f->set_knockout(true);
  // The combine is the last pass whatever the blur, so its index is taken from the pass count and
  // not written as a number. The cast is unchecked and relies on that index.
  auto* shader = static_cast<BevelShader*>(f->__initShader(rt::Value(), f->__numShaderPasses - 1, nullptr).get());
  auto h = values(shader->uColorH);
  EXPECT_DOUBLE_EQ(h[0], 1);
  EXPECT_DOUBLE_EQ(h[1], 128 / 255.0);
  EXPECT_DOUBLE_EQ(h[2], 0);
  EXPECT_DOUBLE_EQ(h[3], 0.5);
  EXPECT_EQ(shader->knockout->value->items(), (std::vector<int32_t>{1}));
  auto copy = f->clone();
  EXPECT_EQ(copy->__highlightColor, 0xFF8000);
  EXPECT_DOUBLE_EQ(copy->__angle, 46);
  EXPECT_EQ(copy->__quality, 4);
  EXPECT_TRUE(copy->__knockout);
}

// On the GPU: a grey 10 x 10 square in the middle of 30 x 30, lit from the top left.
class BevelPixels : public ::testing::Test {
 protected:
  void SetUp() override { vxtest::game(); }
  // The square covers pixels 10 to 19 both ways. The 10 clear pixels around it leave room for the
  // widest margin used here, 6, so no edge effect is cut off by the image.
  static rt::Ref<prism::BitmapData> square() {
    auto image = rt::make<prism::BitmapData>(30, 30, true, 0);
    image->fillRect(rt::make<prism::Rectangle>(10, 10, 10, 10), static_cast<int32_t>(0xFF808080u));
    return image;
  }
  // Each run gets its own renderer, list and source image, so no result depends on an earlier one.
  // The rectangle is the whole image, which keeps output coordinates equal to those of the square.
  static rt::Ref<prism::BitmapData> run(rt::Ref<prism::BitmapFilter> filter) {
    auto renderer = rt::make<vxanimate::display::VxAnimateFilterRenderer>();
    auto filters = rt::make<prism::FilterList>();
    filters->push(filter);
    return renderer->applyFilter(square(), filters, rt::make<prism::Rectangle>(0, 0, 30, 30));
  }
  static int red(uint32_t argb) { return (argb >> 16) & 0xFF; }
  // The value must be unsigned here: a signed 0xFF808080 shifted right by 24 would give -1 instead
  // of 255. The cast in at() sees to that.
  static int alpha(uint32_t argb) { return argb >> 24; }
  static uint32_t at(const rt::Ref<prism::BitmapData>& b, int x, int y) {
    return static_cast<uint32_t>(b->getPixel32(x, y));
  }
};

TEST_F(BevelPixels, InnerBevelsLightTheTopLeftEdgesAndShadeTheBottomRightInside) {
  auto filter = rt::make<BevelFilter>();
  auto out = run(filter);
  EXPECT_FALSE(filter->__renderDirty);
  // The grey is 0x80, so the bounds of 0xA0 and 0x60 ask for a clear change either way without
  // fixing the exact blur result.
  EXPECT_GT(red(at(out, 10, 10)), 0xA0) << "highlight inside the top-left corner";
  EXPECT_LT(red(at(out, 19, 19)), 0x60) << "shadow inside the bottom-right corner";
  EXPECT_NEAR(red(at(out, 15, 15)), 0x80, 12) << "the middle keeps its colour, nearly";
  EXPECT_EQ(alpha(at(out, 8, 8)), 0) << "nothing outside";
  EXPECT_EQ(alpha(at(out, 15, 15)), 255);
}

TEST_F(BevelPixels, OuterBevelsDrawOnlyOutsideAndFullOnesOnBothSides) {
  auto outer = run(rt::make<BevelFilter>(4, 45, 0xFFFFFF, 1, 0, 1, 4, 4, 1, 1, "outer"));
  EXPECT_GT(alpha(at(outer, 8, 8)), 0x40) << "highlight outside the top-left corner";
  EXPECT_GT(red(at(outer, 8, 8)), 0xA0);
  EXPECT_GT(alpha(at(outer, 21, 21)), 0x40) << "shadow outside the bottom-right corner";
  EXPECT_LT(red(at(outer, 21, 21)), 0x30);
  // The same pixel that an inner bevel lifts above 0xA0 must stay grey here; the full bevel below
  // lifts it again.
  EXPECT_NEAR(red(at(outer, 10, 10)), 0x80, 8) << "the shape itself unchanged";

  auto full = run(rt::make<BevelFilter>(4, 45, 0xFFFFFF, 1, 0, 1, 4, 4, 1, 1, "full"));
  EXPECT_GT(alpha(at(full, 8, 8)), 0x40);
  EXPECT_GT(red(at(full, 10, 10)), 0xA0) << "the highlight adds inside too";
  EXPECT_GT(alpha(at(full, 21, 21)), 0x40);
}

// One horizontal pass of the shared blur with a given radius.
class OneBlur : public prism::BitmapFilter {
  RT_CLASS(OneBlur, prism::BitmapFilter, "vxtest.OneBlur")
 public:
  double radius = 4;
  // One pass only, so __initShader can ignore the pass number it is given.
  void construct() { __numShaderPasses = 1; }
  rt::Ref<prism::Shader> __initShader(rt::Value, int32_t, rt::Ref<prism::BitmapData>) override {
    const auto& blur = prism::BlurAlphaShader::shared();
    // All three uniforms are set each time because the shader is shared, and values left by a
    // bevel's pass would otherwise still apply. The zero second component keeps the blur
    // horizontal.
    blur->uRadius->value = rt::make<rt::Array<double>>(std::vector<double>{radius, 0});
    blur->uColor->value = rt::make<rt::Array<double>>(std::vector<double>{1, 1, 1, 1});
    blur->uStrength->value = rt::make<rt::Array<double>>(std::vector<double>{1});
    return blur;
  }
};
RT_REGISTER(OneBlur)
void OneBlur::bind(rt::ClassBuilder<OneBlur>& c) { c.constructor<>(); }

TEST_F(BevelPixels, TheAlphaBlurReachesItsRadiusEachWayAndNoFurther) {
  auto out = run(rt::make<OneBlur>());
  EXPECT_GT(alpha(at(out, 7, 15)), 0) << "3 pixels to the left";
  EXPECT_GT(alpha(at(out, 22, 15)), 0) << "3 pixels to the right";
  EXPECT_EQ(alpha(at(out, 4, 15)), 0) << "6 pixels out";
  EXPECT_EQ(alpha(at(out, 25, 15)), 0);
  EXPECT_EQ(alpha(at(out, 15, 5)), 0) << "nothing vertically";
  EXPECT_EQ(alpha(at(out, 15, 15)), 255);
  // The alphas on the two sides of the edge should add up to about 255: with 100 outside, 155 is
  // expected inside, give or take 40.
  EXPECT_NEAR(alpha(at(out, 9, 15)), 255 - alpha(at(out, 10, 15)), 40) << "symmetric about the edge";
}

}  // namespace
