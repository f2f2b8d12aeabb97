#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/prism/geom/ColorTransform.h"
#include "runtime/Function.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/effects/VxFlicker.h"
#include "vexel/util/VxSpriteUtil.h"

namespace {

using vexel::VxSprite;
using vexel::util::VxSpriteUtil;

class SpriteUtilEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    vxtest::resetLoop();
  }
  static VxSprite::Ref sprite(int w = 32, int h = 32) {
    auto s = rt::make<VxSprite>();
    s->makeGraphic(w, h, -1, true);
    return s;
  }
};

struct Transform {
  double multiplier, red, green, blue;
};
void expectTransform(const VxSprite::Ref& s, const Transform& t) {
  const prism::ColorTransform& ct = *s->colorTransform;
  EXPECT_NEAR(ct.redMultiplier, t.multiplier, 1e-9);
  EXPECT_NEAR(ct.blueMultiplier, t.multiplier, 1e-9);
  EXPECT_EQ(ct.alphaMultiplier, 1);
  EXPECT_EQ(ct.redOffset, t.red);
  EXPECT_EQ(ct.greenOffset, t.green);
  EXPECT_EQ(ct.blueOffset, t.blue);
  EXPECT_EQ(s->alpha, 1);
}

TEST_F(SpriteUtilEffects, TintAndBrightnessSetTheColourTransform) {
  struct Tint {
    uint32_t tint;
    Transform expected;
  };
  const Tint tints[] = {{0xFF00FF00, {0, 0, 255, 0}},
                        {0x80FF0000, {1 - 128 / 255.0, 128, 0, 0}},
                        {0x00FFFFFF, {1, 0, 0, 0}}};
  for (const Tint& t : tints) {
    auto s = sprite();
    s->set_alpha(0.5);
    VxSpriteUtil::setTint(s, static_cast<int32_t>(t.tint));
    expectTransform(s, t.expected);
  }
  struct Bright {
    double value;
    Transform expected;
  };
  const Bright brights[] = {{0.5, {0.5, 128, 128, 128}}, {-0.5, {0.5, 0, 0, 0}}, {0, {1, 0, 0, 0}}};
  for (const Bright& b : brights) {
    auto s = sprite();
    VxSpriteUtil::setBrightness(s, b.value);
    expectTransform(s, b.expected);
  }
}

TEST_F(SpriteUtilEffects, BoundsAndScreenWrap) {
  struct Case {
    double x, minX, maxX, expected;
  };
  const Case cases[] = {{-10, 0, 0, 0}, {1300, 0, 0, vexel::VxG::width - 32.0}, {50, 100, 120, 88}};
  for (const Case& c : cases) {
    auto s = sprite();
    s->set_x(c.x);
    VxSpriteUtil::bound(s, c.minX, c.maxX);
    EXPECT_EQ(s->x, c.expected) << c.x;
  }
  auto wide = sprite(64, 16);
  for (auto [x, expected] : {std::pair{-32.0, double(vexel::VxG::width)}, {-31.0, -31.0}, {double(vexel::VxG::width), 0.0}}) {
    wide->set_x(x);
    VxSpriteUtil::screenWrap(wide);
    EXPECT_EQ(wide->x, expected) << x;
  }
}

TEST_F(SpriteUtilEffects, SpaceLaysObjectsOut) {
  auto list = rt::make<rt::Array<rt::Ref<vexel::VxObject>>>();
  for (int i = 0; i < 3; ++i) {
    auto s = sprite(10, 10);
    s->set_y(7 + i);
    list->push(s);
  }
  VxSpriteUtil::space(list, 0, 0, 5);
  std::vector<double> xs, ys;
  for (int i = 0; i < 3; ++i) xs.push_back(list->get(i)->x), ys.push_back(list->get(i)->y);
  EXPECT_EQ(xs, (std::vector<double>{0, 5, 10}));
  EXPECT_EQ(ys, (std::vector<double>{7, 8, 9}));
  VxSpriteUtil::space(list, 0, 0, 5, std::nullopt, true);
  EXPECT_EQ(list->get(1)->x, 15);
  EXPECT_EQ(list->get(2)->x, 30);
  // A callback places instead; with both spacings it may even get no object at all.
  std::vector<double> placed;
  auto record = rt::closure([&](rt::Args a) {
    placed.push_back(a[1].toFloat());
    return rt::Value();
  });
  VxSpriteUtil::space(rt::make<rt::Array<rt::Ref<vexel::VxObject>>>(), 3, 4, 1, 1, false, record);
  EXPECT_EQ(placed, (std::vector<double>{3}));
}

TEST_F(SpriteUtilEffects, FadesAndFlashesRunAsTweens) {
  auto s = sprite();
  s->set_alpha(0.3);
  bool done = false;
  VxSpriteUtil::fadeIn(s, 0.1, std::nullopt, rt::closure([&](rt::Args) {
                         done = true;
                         return rt::Value();
                       }));
  vxtest::frame(17);
  EXPECT_GT(s->alpha, 0.3);
  for (int i = 0; i < 10; ++i) vxtest::frame(17);
  EXPECT_EQ(s->alpha, 1);
  EXPECT_TRUE(done);

  auto r = sprite();
  VxSpriteUtil::fadeIn(r, 0.1, true);
  EXPECT_EQ(r->alpha, 0);

  // A flash leaves the sprite white and opaque whatever it was.
  auto f = sprite();
  f->set_alpha(0.5);
  f->set_color(static_cast<int32_t>(0xFFFF0000));
  int finished = 0;
  VxSpriteUtil::flashTint(f, -1, 0.05, rt::Value(), rt::closure([&](rt::Args) {
                            ++finished;
                            return rt::Value();
                          }));
  vxtest::frame(17);
  EXPECT_LT(f->colorTransform->redMultiplier, 0.5);
  for (int i = 0; i < 6; ++i) vxtest::frame(17);
  EXPECT_EQ(finished, 1);
  expectTransform(f, {1, 0, 0, 0});
  EXPECT_EQ(f->color & 0xFFFFFF, 0xFFFFFF);
}

TEST_F(SpriteUtilEffects, AlphaMasksAndFlicker) {
  auto source = rt::make<prism::BitmapData>(2, 1, true, static_cast<int32_t>(0xFFFF0000));
  auto mask = rt::make<prism::BitmapData>(2, 1, true, 0);
  mask->setPixel32(1, 0, static_cast<int32_t>(0x80000000));
  auto out = sprite();
  EXPECT_EQ(VxSpriteUtil::alphaMask(out, rt::Value(source), rt::Value(mask)), out);
  EXPECT_EQ(out->get_pixels()->getPixel32(0, 0), 0x00FF0000);
  EXPECT_EQ(static_cast<uint32_t>(out->get_pixels()->getPixel32(1, 0)), 0x80FF0000u);
  EXPECT_EQ(static_cast<uint32_t>(source->getPixel32(1, 0)), 0xFFFF0000u);  // the source is not changed

  auto untouched = sprite();
  auto before = untouched->get_pixels();
  EXPECT_FALSE(VxSpriteUtil::alphaMask(untouched, rt::Value("no/such/image"), rt::Value(mask)));
  EXPECT_EQ(untouched->get_pixels(), before);

  auto blinking = sprite();
  auto first = VxSpriteUtil::flicker(blinking, 1);
  EXPECT_TRUE(VxSpriteUtil::isFlickering(blinking));
  EXPECT_EQ(VxSpriteUtil::flicker(blinking, 1, 0.04, true, false), first);
  VxSpriteUtil::stopFlickering(blinking);
  EXPECT_FALSE(VxSpriteUtil::isFlickering(blinking));
  EXPECT_TRUE(blinking->visible);
}

TEST_F(SpriteUtilEffects, CameraBoundMovesOnAnyOverlapWrapOnlyWhenWhollyOut) {
  auto camera = vexel::VxG::camera;
  ASSERT_TRUE(camera);
  const double right = camera->width - camera->viewMarginX;
  struct Case {
    double x;
    int32_t edges;
    bool wrap;
    double expected;
  };
  const Case cases[] = {
      {-10, 0x1111, false, camera->viewMarginX},
      {right - 20, 0x1111, false, right - 32},
      {-10, 0x1111, true, -10},
      {camera->viewMarginX - 40, 0x1111, true, right},
      {right + 1, 0x1111, true, camera->viewMarginX - 32},
      {camera->viewMarginX - 40, 0x0010, true, camera->viewMarginX - 40},  // only the right edge
  };
  for (const Case& c : cases) {
    auto s = sprite();
    s->set_x(c.x);
    s->set_y(100);
    if (c.wrap) VxSpriteUtil::cameraWrap(s, nullptr, c.edges);
    else VxSpriteUtil::cameraBound(s, nullptr, c.edges);
    EXPECT_NEAR(s->x, c.expected, 1e-9) << c.x << (c.wrap ? " wrap" : " bound");
    EXPECT_EQ(s->y, 100);
  }
}

}  // namespace
