/*
 * Checks the sprite helpers that tint, bound, wrap, space out, fade, flash, mask and flicker
 * sprites, by calling them on small generated sprites and reading back position, alpha, pixels and
 * colour transform. Position and tint helpers act at once, while fades and flashes only progress
 * when a test steps the loop with frame(17), so those tests start an effect, step frames and then
 * look. Most colour results go through one shared comparison, which also demands an opaque sprite.
 * The last tests cover null arguments and calls by name, where left-out arguments must take their
 * defaults.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/prism/geom/ColorTransform.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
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
  // A square of 32 by default, filled with -1, which is 0xFFFFFFFF or opaque white. Expected
  // places such as width - 32 and 120 - 32 = 88 rest on this size, so changing the default breaks
  // those tables.
  static VxSprite::Ref sprite(int w = 32, int h = 32) {
    auto s = rt::make<VxSprite>();
    s->makeGraphic(w, h, -1, true);
    return s;
  }
};

// Expected colour transform: one multiplier shared by the colour channels, and an offset for each
// on the 0 to 255 scale.
struct Transform {
  double multiplier, red, green, blue;
};
// Multipliers are fractions such as 1 - 128/255 and get a tolerance, while offsets must match
// exactly as whole numbers. The green multiplier is not compared here; the flash step test checks
// it itself. The sprite's own alpha must be 1, so this suits only effects that end opaque.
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
  // The tint's alpha sets the mix. For 0x80FF0000 it is 128, so the old colour keeps 1 - 128/255,
  // about 0.498, and red gains 255 * 128/255 = 128. Alpha 0 gives the identity even though the
  // tint's colour is white.
  const Tint tints[] = {{0xFF00FF00, {0, 0, 255, 0}},
                        {0x80FF0000, {1 - 128 / 255.0, 128, 0, 0}},
                        {0x00FFFFFF, {1, 0, 0, 0}}};
  for (const Tint& t : tints) {
    auto s = sprite();
    // Starting half transparent makes the alpha check in expectTransform meaningful: setTint has
    // to bring the sprite back to 1.
    s->set_alpha(0.5);
    VxSpriteUtil::setTint(s, static_cast<int32_t>(t.tint));
    expectTransform(s, t.expected);
  }
  struct Bright {
    double value;
    Transform expected;
  };
  // The multiplier is 1 minus the size of the value, so 0.5 and -0.5 both give 0.5. Only a
  // positive value adds an offset, 255 * 0.5 = 127.5 rounded to 128; a negative one just darkens.
  const Bright brights[] = {{0.5, {0.5, 128, 128, 128}}, {-0.5, {0.5, 0, 0, 0}}, {0, {1, 0, 0, 0}}};
  for (const Bright& b : brights) {
    auto s = sprite();
    VxSpriteUtil::setBrightness(s, b.value);
    expectTransform(s, b.expected);
  }
}

TEST_F(SpriteUtilEffects, BoundsAndScreenWrap) {
  struct Case {
    double position, min, max, expected;
  };
  // A maximum of 0 stands for the game's size. In the last case the range of 20 is narrower than
  // the sprite: 50 is first raised to 100, then the right side at 132 passes 120 and x becomes 120
  // - 32 = 88, so the maximum wins over the minimum. The second case needs a game narrower than
  // 1332.
  const Case cases[] = {{-10, 0, 0, 0}, {1300, 0, 0, vexel::VxG::width - 32.0}, {50, 100, 120, 88}};
  for (const Case& c : cases) {
    auto s = sprite();
    s->set_x(c.position);
    VxSpriteUtil::bound(s, c.min, c.max);
    EXPECT_EQ(s->x, c.expected) << c.position;
  }
  const Case vertical[] = {{-10, 0, 0, 0}, {800, 0, 0, vexel::VxG::height - 32.0}, {50, 100, 120, 88}};
  for (const Case& c : vertical) {
    auto s = sprite();
    s->set_y(c.position);
    VxSpriteUtil::bound(s, 0, 0, c.min, c.max);
    EXPECT_EQ(s->y, c.expected) << c.position;
  }
  // Left and top test the centre, right and bottom the top-left corner.
  const double w = vexel::VxG::width, h = vexel::VxG::height;
  struct Wrap {
    double x, y;
    bool left, bottom;
    double expectedX, expectedY;
  };
  // The square is 64 wide, so at x = -32 its centre is exactly on the edge and it wraps, while at
  // -31 it stays. The first row ends at w, a place that the third row wraps to 0, so one call must
  // not wrap the same axis twice.
  const Wrap wraps[] = {
      {-32, 10, true, true, w, 10}, {-31, 10, true, true, -31, 10}, {w, 10, true, true, 0, 10},
      {-32, 10, false, true, -32, 10}, {10, -32, true, true, 10, h}, {10, -31, true, true, 10, -31},
      {10, h, true, true, 10, 0}, {10, h, true, false, 10, h},
  };
  for (const Wrap& c : wraps) {
    auto square = sprite(64, 64);
    square->setPosition(c.x, c.y);
    VxSpriteUtil::screenWrap(square, c.left, true, true, c.bottom);
    EXPECT_EQ(square->x, c.expectedX) << c.x << "," << c.y;
    EXPECT_EQ(square->y, c.expectedY) << c.x << "," << c.y;
  }
}

TEST_F(SpriteUtilEffects, SpaceLaysObjectsOut) {
  auto list = rt::make<rt::Array<rt::Ref<vexel::VxObject>>>();
  for (int i = 0; i < 3; ++i) {
    auto s = sprite(10, 10);
    s->set_y(7 + i);
    list->push(s);
  }
  // With only a horizontal spacing, x is the start plus 5 for each object, measured between left
  // sides, and every object keeps its own y.
  VxSpriteUtil::space(list, 0, 0, 5);
  std::vector<double> xs, ys;
  for (int i = 0; i < 3; ++i) xs.push_back(list->get(i)->x), ys.push_back(list->get(i)->y);
  EXPECT_EQ(xs, (std::vector<double>{0, 5, 10}));
  EXPECT_EQ(ys, (std::vector<double>{7, 8, 9}));
  // The last flag measures the gap from the previous object's far side: 10 wide plus 5 gives 15,
  // then 15 + 10 + 5 = 30.
  VxSpriteUtil::space(list, 0, 0, 5, std::nullopt, true);
  EXPECT_EQ(list->get(1)->x, 15);
  EXPECT_EQ(list->get(2)->x, 30);
  // A callback places instead; with both spacings it may even get no object at all.
  std::vector<double> placed;
  auto record = rt::closure([&](rt::Args a) {
    placed.push_back(a[1].toFloat());
    return rt::Value();
  });
  // The list is empty, yet the callback runs once with the start x of 3. Without a callback the
  // same kind of call raises, as the null test below expects.
  VxSpriteUtil::space(rt::make<rt::Array<rt::Ref<vexel::VxObject>>>(), 3, 4, 1, 1, false, record);
  EXPECT_EQ(placed, (std::vector<double>{3}));
}

TEST_F(SpriteUtilEffects, FadesAndFlashesRunAsTweens) {
  auto s = sprite();
  s->set_alpha(0.3);
  bool done = false;
  // With no reset value given, the fade starts from the current alpha of 0.3, which is why the
  // first frame must already be above it.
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
  // Passing true drops the alpha to 0 within the call itself, before any frame runs.
  EXPECT_EQ(r->alpha, 0);

  // A flash leaves the sprite white and opaque whatever it was.
  auto f = sprite();
  f->set_alpha(0.5);
  f->set_color(static_cast<int32_t>(0xFFFF0000));
  int finished = 0;
  // The frames stepped below outlast the 0.05 seconds, and the count of 1 shows that the
  // completion callback isn't repeated on the extra frames.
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

// There is nothing visible to fade from 0 to 0, but the completion callback must still wait for
// the full time, since callers may use it to schedule what comes next.
TEST_F(SpriteUtilEffects, FadeOutFromZeroRunsItsWholeDuration) {
  auto s = sprite();
  s->set_alpha(0);
  int done = 0;
  VxSpriteUtil::fadeOut(s, 0.1, rt::closure([&](rt::Args) {
                          ++done;
                          return rt::Value();
                        }));
  for (int i = 0; i < 3; ++i) vxtest::frame(17);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(s->alpha, 0);
  for (int i = 0; i < 6; ++i) vxtest::frame(17);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(s->alpha, 0);
}

// One step of a flash: the strength times the ease, as an 8-bit alpha a, gives
// multipliers 1 - a and offsets a share of the flash colour.
TEST_F(SpriteUtilEffects, FlashStepsTintByTheEasedStrength) {
  // This frame only measures the step. Each flash below lasts twice that, so a single further
  // frame lands on t = 0.5; a step of 0 would make the duration meaningless, hence the assertion.
  vxtest::frame(17);
  const double step = vexel::VxG::elapsed;
  ASSERT_GT(step, 0);
  // Returning 1 whatever the time is leaves the flash colour's alpha as the only factor in the
  // strength.
  auto constant = rt::closure([](rt::Args) { return rt::Value(1.0); });
  auto notANumber = rt::closure([](rt::Args) { return rt::Value(std::nan("")); });
  struct Case {
    const char* name;
    uint32_t color;
    rt::Value ease;
    Transform expected;
  };
  // The default ease gives 0.866 * 255, rounded to 221. For 0x80FF8000 at full ease the alpha is
  // 128, so red gets 255 * 128/255 = 128 and green 128 * 128/255 = 64.25, stored as 64. A NaN
  // strength must count as no tint instead of reaching the channels.
  const Case cases[] = {
      // The default ease at t = 0.5: strength sqrt(0.75), channel 221.
      {"white half way", 0xFFFFFFFF, rt::Value(), {1 - 221 / 255.0, 221, 221, 221}},
      {"alpha 80 at full ease", 0x80FF8000, constant, {1 - 128 / 255.0, 128, 64, 0}},
      {"alpha 0 never tints", 0x00FFFFFF, constant, {1, 0, 0, 0}},
      {"an ease that is not a number", 0xFFFFFFFF, notANumber, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto s = sprite();
    s->set_alpha(0.5);
    VxSpriteUtil::flashTint(s, static_cast<int32_t>(c.color), 2 * step, c.ease);
    vxtest::frame(17);
    SCOPED_TRACE(c.name);
    expectTransform(s, c.expected);
    EXPECT_NEAR(s->colorTransform->greenMultiplier, c.expected.multiplier, 1e-9);
  }
}

TEST_F(SpriteUtilEffects, AlphaMasksAndFlicker) {
  auto source = rt::make<prism::BitmapData>(2, 1, true, static_cast<int32_t>(0xFFFF0000));
  // The mask is black with alpha 0 on the left and 0x80 on the right, so red in the result proves
  // that only its alpha is used.
  auto mask = rt::make<prism::BitmapData>(2, 1, true, 0);
  mask->setPixel32(1, 0, static_cast<int32_t>(0x80000000));
  auto out = sprite();
  EXPECT_EQ(VxSpriteUtil::alphaMask(out, rt::Value(source), rt::Value(mask)), out);
  // The colour survives under alpha 0: the pixel is transparent red, not a cleared 0.
  EXPECT_EQ(out->get_pixels()->getPixel32(0, 0), 0x00FF0000);
  EXPECT_EQ(static_cast<uint32_t>(out->get_pixels()->getPixel32(1, 0)), 0x80FF0000u);
  EXPECT_EQ(static_cast<uint32_t>(source->getPixel32(1, 0)), 0xFFFF0000u);  // the source is not changed

  // An image that can't be found gives null, and the sprite must keep the very same bitmap.
  auto untouched = sprite();
  auto before = untouched->get_pixels();
  EXPECT_FALSE(VxSpriteUtil::alphaMask(untouched, rt::Value("no/such/image"), rt::Value(mask)));
  EXPECT_EQ(untouched->get_pixels(), before);

  // From sprites: the mask's alpha over the sprite's hit box only, into a copy.
  auto shown = rt::make<VxSprite>();
  shown->makeGraphic(4, 2, static_cast<int32_t>(0xFFFF0000), true);
  // Narrows the hit box to 2 while the bitmap stays 4 wide, so column 1 takes the mask's alpha of
  // 0x40 and column 2 keeps 0xFF.
  shown->set_width(2);
  auto cut = rt::make<VxSprite>();
  cut->makeGraphic(4, 2, 0x40000000, true);
  auto target = sprite();
  EXPECT_EQ(VxSpriteUtil::alphaMaskVxSprite(shown, cut, target), target);
  auto result = target->get_pixels();
  ASSERT_NE(result, shown->get_pixels());
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(static_cast<uint32_t>(result->getPixel32(1, y)), 0x40FF0000u);
    EXPECT_EQ(static_cast<uint32_t>(result->getPixel32(2, y)), 0xFFFF0000u);  // outside the hit box
  }
  EXPECT_EQ(static_cast<uint32_t>(shown->get_pixels()->getPixel32(0, 0)), 0xFFFF0000u);
  EXPECT_EQ(vxtest::thrownText([&] { VxSpriteUtil::alphaMaskVxSprite(shown, nullptr, target); }),
            "Null Object Reference");
  EXPECT_EQ(vxtest::thrownText([&] { VxSpriteUtil::alphaMaskVxSprite(shown, rt::make<VxSprite>(), target); }),
            "Null Object Reference");
  EXPECT_EQ(vxtest::thrownText([&] { VxSpriteUtil::alphaMaskVxSprite(shown, cut, nullptr); }),
            "Null Object Reference");
  EXPECT_EQ(vxtest::thrownText([&] { VxSpriteUtil::alphaMask(nullptr, rt::Value(source), rt::Value(mask)); }),
            "Null Object Reference");

  auto blinking = sprite();
  auto first = VxSpriteUtil::flicker(blinking, 1);
  EXPECT_TRUE(VxSpriteUtil::isFlickering(blinking));
  // A second call on a sprite that is already flickering hands back the running effect, even with
  // different settings.
  EXPECT_EQ(VxSpriteUtil::flicker(blinking, 1, 0.04, true, false), first);
  VxSpriteUtil::stopFlickering(blinking);
  EXPECT_FALSE(VxSpriteUtil::isFlickering(blinking));
  EXPECT_TRUE(blinking->visible);
}

TEST_F(SpriteUtilEffects, CameraBoundMovesOnAnyOverlapWrapOnlyWhenWhollyOut) {
  auto camera = vexel::VxG::camera;
  ASSERT_TRUE(camera);
  // The visible area is taken without any scroll, so the expected places hold only while the
  // camera sits at its origin.
  const double left = camera->viewMarginX, right = camera->width - camera->viewMarginX;
  const double top = camera->viewMarginY, bottom = camera->height - camera->viewMarginY;
  struct Case {
    double x, y;
    // One hex digit for each edge: 0x0010 is the right one, 0x0011 both horizontal ones and 0x1111
    // all four.
    int32_t edges;
    bool wrap;
    double expectedX, expectedY;
  };
  // At right - 20 a sprite of 32 sticks out by 12, so bounding pulls it back to right - 32. At
  // left - 40 its right side is at left - 8, wholly out, so wrapping puts it at right, just beyond
  // the opposite edge; at -10 it is still partly visible and stays.
  const Case cases[] = {
      {-10, 100, 0x1111, false, left, 100},
      {right - 20, 100, 0x1111, false, right - 32, 100},
      {-10, 100, 0x1111, true, -10, 100},
      {left - 40, 100, 0x1111, true, right, 100},
      {right + 1, 100, 0x1111, true, left - 32, 100},
      {left - 40, 100, 0x0010, true, left - 40, 100},  // only the right edge
      {100, -10, 0x1111, false, 100, top},
      {100, bottom - 20, 0x1111, false, 100, bottom - 32},
      {100, top - 40, 0x1111, true, 100, bottom},
      {100, bottom + 1, 0x1111, true, 100, top - 32},
      {100, -10, 0x0011, false, 100, -10},  // no vertical edge in the set
      {-10, -10, 0x1111, false, left, top},  // both axes at once
  };
  for (const Case& c : cases) {
    auto s = sprite();
    s->set_x(c.x);
    s->set_y(c.y);
    if (c.wrap) VxSpriteUtil::cameraWrap(s, nullptr, c.edges);
    else VxSpriteUtil::cameraBound(s, nullptr, c.edges);
    EXPECT_NEAR(s->x, c.expectedX, 1e-9) << c.x << "," << c.y << (c.wrap ? " wrap" : " bound");
    EXPECT_NEAR(s->y, c.expectedY, 1e-9) << c.x << "," << c.y << (c.wrap ? " wrap" : " bound");
  }
}

TEST_F(SpriteUtilEffects, NullSpritesAndObjectsRaise) {
  using Objects = rt::Array<rt::Ref<vexel::VxObject>>;
  // Arguments other than the sprite or list are mostly left to their defaults, so the null must
  // raise by itself. The printed index tells which row failed.
  const std::function<void()> calls[] = {
      [] { VxSpriteUtil::fadeIn(nullptr); },
      [] { VxSpriteUtil::fadeOut(nullptr); },
      [] { VxSpriteUtil::flashTint(nullptr); },
      [] { VxSpriteUtil::setTint(nullptr, 0); },
      [] { VxSpriteUtil::setBrightness(nullptr, 0); },
      [] { VxSpriteUtil::bound(nullptr); },
      [] { VxSpriteUtil::screenWrap(nullptr); },
      [] { VxSpriteUtil::cameraBound(nullptr); },
      [] { VxSpriteUtil::cameraWrap(nullptr); },
      [] { VxSpriteUtil::space(nullptr, 0, 0); },
      [] { VxSpriteUtil::space(rt::make<Objects>(), 0, 0); },  // no first object to read
      [] { VxSpriteUtil::space(rt::make<Objects>(), 0, 0, 1, 1); },  // nor to place
  };
  for (size_t i = 0; i < std::size(calls); ++i) EXPECT_EQ(vxtest::thrownText(calls[i]), "Null Object Reference") << i;
}

TEST_F(SpriteUtilEffects, ReachableByNameWithDefaults) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.util.VxSpriteUtil");
  ASSERT_NE(cls, nullptr);
  const rt::Value holder = cls->asValue();
  auto call = [&](const char* name, std::vector<rt::Value> args) { return rt::Reflect::callNamed(holder, name, args); };

  auto s = sprite();
  s->set_x(-10);
  EXPECT_EQ(call("bound", {rt::Value(s)}).as<VxSprite>(), s);
  EXPECT_EQ(s->x, 0);
  s->set_x(-100);
  call("cameraBound", {rt::Value(s)});  // the default camera, every edge
  EXPECT_EQ(s->x, vexel::VxG::camera->viewMarginX);
  call("setTint", {rt::Value(s), static_cast<int32_t>(0xFF00FF00)});
  expectTransform(s, {0, 0, 255, 0});
  call("setBrightness", {rt::Value(s), 0});
  expectTransform(s, {1, 0, 0, 0});

  // Only the sprite: a white flash of half a second.
  call("flashTint", {rt::Value(s)});
  vxtest::frame(17);
  // One frame is a small part of the half second, so the strength is still near 1 and the offset
  // near 255.
  EXPECT_GT(s->colorTransform->redOffset, 200);
  for (int i = 0; i < 40; ++i) vxtest::frame(17);
  expectTransform(s, {1, 0, 0, 0});

  call("fadeIn", {rt::Value(s), 0.1, true});
  EXPECT_EQ(s->alpha, 0);
  for (int i = 0; i < 8; ++i) vxtest::frame(17);
  EXPECT_EQ(s->alpha, 1);

  auto list = rt::make<rt::Array<rt::Ref<vexel::VxObject>>>();
  for (int i = 0; i < 2; ++i) list->push(sprite(10, 10));
  call("space", {rt::Value(list), 0, 0, 5});
  // Leaving out the flag measures between left sides, so two objects 10 wide overlap at 5;
  // measured from the far side it would be 15.
  EXPECT_EQ(list->get(1)->x, 5);
}

}  // namespace
