// Sprites drawn through the cameras and read back from the headless window.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdlib>
#include <vector>

#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/Stage.h"
#include "platform/prism/gl/Renderer.h"
#include "support/Headless.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

namespace vxtest {

// A sprite of a class of its own, which draws through the overridable steps
// (isOnScreen, drawComplex) where a plain sprite runs them in place.
class StepwiseSprite : public vexel::VxSprite {
  RT_CLASS(StepwiseSprite, vexel::VxSprite, "vxtest.StepwiseSprite")
};
RT_REGISTER(StepwiseSprite)
void StepwiseSprite::bind(rt::ClassBuilder<StepwiseSprite>&) {}

// A kind that keeps every step of the draw and says so: it draws as a plain sprite does.
class KeptStepsSprite : public vexel::VxSprite {
  RT_CLASS(KeptStepsSprite, vexel::VxSprite, "vxtest.KeptStepsSprite")
 public:
  void construct(double x = 0, double y = 0) {
    VxSprite::construct(x, y);
    drawAsPlainSpriteWhenExactly<KeptStepsSprite>();
  }
};
RT_REGISTER(KeptStepsSprite)
void KeptStepsSprite::bind(rt::ClassBuilder<KeptStepsSprite>&) {}

// A kind made from it that overrides a step: its own sprites must still run it.
class CountedStepsSprite : public KeptStepsSprite {
  RT_CLASS(CountedStepsSprite, KeptStepsSprite, "vxtest.CountedStepsSprite")
 public:
  int drawn = 0;
  void drawComplex(const rt::Ref<vexel::VxCamera>& camera) override {
    ++drawn;
    KeptStepsSprite::drawComplex(camera);
  }
};
RT_REGISTER(CountedStepsSprite)
void CountedStepsSprite::bind(rt::ClassBuilder<CountedStepsSprite>&) {}

}  // namespace vxtest

using namespace vexel;
using vxtest::rgb;

namespace {

constexpr uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLACK = 0x000000;

// A w x h bitmap whose left half is red and right half green.
rt::Ref<prism::BitmapData> halves(int w, int h) {
  auto b = rt::make<prism::BitmapData>(w, h, true, static_cast<int32_t>(0xFF000000u | RED));
  b->fillRect(w / 2, 0, w - w / 2, h, static_cast<int32_t>(0xFF000000u | GREEN));
  return b;
}

VxSprite::Ref add(double x, double y, const rt::Ref<prism::BitmapData>& pixels) {
  auto s = rt::make<VxSprite>(x, y, rt::Value(pixels));
  vxtest::probe()->add(s);
  return s;
}

// A sprite at (100, 50) whose frame flips and own flips are the four bits of `flags`
// (frame x, frame y, sprite x, sprite y), shown once to make its working frame and once
// with the flips.
VxSprite::Ref addFlipped(const rt::Ref<prism::BitmapData>& pixels, int flags, void (*show)()) {
  auto s = add(100, 50, pixels);
  show();
  s->workingFrame()->flipX = flags & 1;
  s->workingFrame()->flipY = flags & 2;
  s->set_flipX(flags & 4);
  s->set_flipY(flags & 8);
  show();
  return s;
}

// What a sprite shows, drawn in both render methods.
class SpriteDrawing : public vxtest::DrawnBothWays {};
VX_DRAWN_BOTH_WAYS(SpriteDrawing);

// How tile rendering batches what sprites hand it.
class SpriteBatches : public vxtest::DrawingTest {
 protected:

  // The quad batches the camera drew last.
  static std::vector<rt::Ref<graphics::tile::VxDrawQuadsItem>> quadBatches() {
    std::vector<rt::Ref<graphics::tile::VxDrawQuadsItem>> out;
    for (auto item = VxG::camera->_headOfDrawStack; item; item = item->next)
      if (auto quads = rt::dynamicCast<graphics::tile::VxDrawQuadsItem>(item)) out.push_back(quads);
    return out;
  }

  // Two readings of one scene: no pixel may differ, and the scene must have drawn.
  template <class Pixels>
  static void expectSameScene(const Pixels& a, const Pixels& b, int atLeastLit) {
    ASSERT_EQ(a.size(), b.size());
    int differing = 0, lit = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      differing += !(a[i] == b[i]);
      lit += !(a[i] == rgb(BLACK));
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(lit, atLeastLit);
  }
};

TEST_P(SpriteDrawing, PlacementFlipScaleAndRotation) {
  auto plain = add(100, 50, halves(20, 10));
  auto flipped = add(300, 50, halves(20, 10));
  flipped->set_flipX(true);
  auto scaled = add(500, 50, halves(20, 10));
  scaled->scale.set(2, 2);  // about the centre (10, 5): covers 490..530 x 45..65
  auto turned = add(700, 50, halves(20, 10));
  turned->set_angle(90);  // clockwise about the centre: the left half goes up
  show();

  EXPECT_EQ(vxtest::readPixel(101, 51), rgb(RED));
  EXPECT_EQ(vxtest::readPixel(118, 58), rgb(GREEN));
  EXPECT_EQ(vxtest::readPixel(99, 51), rgb(BLACK));
  EXPECT_EQ(vxtest::readPixel(120, 51), rgb(BLACK));

  EXPECT_EQ(vxtest::readPixel(301, 51), rgb(GREEN));
  EXPECT_EQ(vxtest::readPixel(318, 58), rgb(RED));

  EXPECT_EQ(vxtest::readPixel(491, 46), rgb(RED));
  EXPECT_EQ(vxtest::readPixel(528, 63), rgb(GREEN));
  EXPECT_EQ(vxtest::readPixel(489, 46), rgb(BLACK));

  // The 20 x 10 box stands 10 wide and 20 high around (710, 55).
  EXPECT_EQ(vxtest::readPixel(710, 47), rgb(RED));
  EXPECT_EQ(vxtest::readPixel(710, 63), rgb(GREEN));
  EXPECT_EQ(vxtest::readPixel(703, 55), rgb(BLACK));
}

// Each quarter of the frame in a colour of its own, so a turn that mirrored the frame
// (along either axis) would show.
TEST_P(SpriteDrawing, ATurnedSpriteShowsEachQuarterOfItsFrameWhereTheTurnTakesIt) {
  constexpr uint32_t BLUE = 0x0000FF, WHITE = 0xFFFFFF;
  auto quarters = rt::make<prism::BitmapData>(20, 10, true, static_cast<int32_t>(0xFF000000u | RED));
  quarters->fillRect(10, 0, 10, 5, static_cast<int32_t>(0xFF000000u | GREEN));
  quarters->fillRect(0, 5, 10, 5, static_cast<int32_t>(0xFF000000u | BLUE));
  quarters->fillRect(10, 5, 10, 5, static_cast<int32_t>(0xFF000000u | WHITE));
  struct Case {
    double angle, scaleY;
    // Where each quarter's middle lands, about the sprite's centre (110, 55): top left,
    // top right, bottom left, bottom right.
    int at[4][2];
  };
  const Case cases[] = {
      {90, 1, {{112, 50}, {112, 60}, {107, 50}, {107, 60}}},
      {180, 1, {{115, 57}, {105, 57}, {115, 52}, {105, 52}}},
      {270, 1, {{107, 60}, {107, 50}, {112, 60}, {112, 50}}},
      {-90, 1, {{107, 60}, {107, 50}, {112, 60}, {112, 50}}},
      {90, -1, {{107, 50}, {107, 60}, {112, 50}, {112, 60}}},
  };
  const uint32_t colours[4] = {RED, GREEN, BLUE, WHITE};
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto s = add(100 + 100.0 * i, 50, quarters);
    s->set_angle(cases[i].angle);
    s->scale.set(1, cases[i].scaleY);
  }
  show();
  for (size_t i = 0; i < std::size(cases); ++i) {
    for (int q = 0; q < 4; ++q) {
      EXPECT_EQ(vxtest::readPixel(cases[i].at[q][0] + 100 * static_cast<int>(i), cases[i].at[q][1]), rgb(colours[q]))
          << "angle " << cases[i].angle << ", scale y " << cases[i].scaleY << ", quarter " << q;
    }
  }
}

// A frame can carry flip flags of its own (an atlas's mirrored frame): the sprite weighs
// its flips against them, and what shows is mirrored by the sprite's own flips alone,
// whatever the frame's flags.
TEST_P(SpriteDrawing, ASpriteIsMirroredByItsOwnFlipsWhateverItsFramesFlags) {
  // 20 x 10, red in the top left quarter only.
  auto quarter = [] {
    auto b = rt::make<prism::BitmapData>(20, 10, true, static_cast<int32_t>(0xFF000000u | GREEN));
    b->fillRect(0, 0, 10, 5, static_cast<int32_t>(0xFF000000u | RED));
    return b;
  };
  for (int flags = 0; flags < 16; ++flags) {
    const bool frameX = flags & 1, frameY = flags & 2, spriteX = flags & 4, spriteY = flags & 8;
    auto s = addFlipped(quarter(), flags, show);
    SCOPED_TRACE(testing::Message() << "frame " << frameX << frameY << ", sprite " << spriteX << spriteY);
    // The red quarter's corner of the 20 x 10 box at (100, 50).
    const int redX = spriteX ? 118 : 101, redY = spriteY ? 58 : 51;
    for (int x : {101, 118})
      for (int y : {51, 58}) EXPECT_EQ(vxtest::readPixel(x, y), rgb(x == redX && y == redY ? RED : GREEN));
    vxtest::probe()->remove(s, true);
    s->destroy();
  }
}

// A smoothed sprite between pixels, scaled or turned, shows its frame of a sheet and none
// of the frames around it there. Each frame's neighbours are of other colours: a sample
// reaching past the frame's edge would bring in their channels.
TEST_P(SpriteDrawing, ASmoothedFrameOfASheetShowsNoneOfItsNeighbours) {
  constexpr uint32_t BLUE = 0x0000FF;
  // 8 x 8 frames: red, green / blue, red.
  auto sheet = rt::make<prism::BitmapData>(16, 16, true, static_cast<int32_t>(0xFF000000u | RED));
  sheet->fillRect(8, 0, 8, 8, static_cast<int32_t>(0xFF000000u | GREEN));
  sheet->fillRect(0, 8, 8, 8, static_cast<int32_t>(0xFF000000u | BLUE));
  const uint32_t colours[] = {RED, GREEN, BLUE, RED};
  struct Look {
    double scale, angle;
  };
  const Look looks[] = {{2.3, 0}, {1.7, 30}, {0.6, 0}};
  for (size_t l = 0; l < std::size(looks); ++l) {
    for (int32_t f = 0; f < 4; ++f) {
      auto s = rt::make<VxSprite>(20.37 + 40 * f, 30.61 + 40 * static_cast<double>(l));
      s->loadGraphic(rt::Value(sheet), true, 8, 8);
      s->animation->set_frameIndex(f);
      s->scale.set(looks[l].scale, looks[l].scale);
      s->set_angle(looks[l].angle);
      s->set_antialiasing(true);
      vxtest::probe()->add(s);
    }
  }
  show();
  // Each sprite in a 40 x 40 cell of its own, around (24, 34) of it.
  const auto pixels = vxtest::readPixels(0, 0, 160, 40 * static_cast<int32_t>(std::size(looks)) + 20);
  for (size_t l = 0; l < std::size(looks); ++l) {
    for (int32_t f = 0; f < 4; ++f) {
      const uint32_t own = colours[f];
      int shown = 0, mixed = 0;
      for (int32_t y = 14 + 40 * static_cast<int32_t>(l); y < 54 + 40 * static_cast<int32_t>(l); ++y) {
        for (int32_t x = 40 * f; x < 40 * f + 40; ++x) {
          const vxtest::Rgba& p = pixels[size_t(y) * 160 + size_t(x)];
          shown += p.r + p.g + p.b > 100;
          mixed += (!(own & 0xFF0000) && p.r > 2) || (!(own & 0x00FF00) && p.g > 2) || (!(own & 0x0000FF) && p.b > 2);
        }
      }
      EXPECT_GT(shown, 10) << "look " << l << ", frame " << f;
      EXPECT_EQ(mixed, 0) << "look " << l << ", frame " << f << ": pixels with a neighbour's colour";
    }
  }
}

TEST_P(SpriteDrawing, AlphaAndTintReachThePixels) {
  auto faded = add(100, 100, halves(20, 10));
  faded->set_alpha(0.5);
  auto tinted = add(200, 100, halves(20, 10));
  tinted->set_color(0x00FF00);  // red times (0, 1, 0) is black, green stays green
  auto hidden = add(300, 100, halves(20, 10));
  hidden->set_alpha(0);
  auto white = [] { return rt::make<prism::BitmapData>(10, 10, true, static_cast<int32_t>(0xFFFFFFFFu)); };
  auto reddened = add(400, 100, white());
  reddened->set_color(0xFF0000);
  auto mixed = add(500, 100, white());
  mixed->set_color(0x336699);
  show();
  EXPECT_EQ(vxtest::readPixel(405, 105), rgb(RED));
  vxtest::expectNear(vxtest::readPixel(505, 105), rgb(0x336699), 1, "tint with three different channels");
  auto half = vxtest::readPixel(101, 101);
  EXPECT_LE(std::abs(half.r - 128), 2) << half;
  EXPECT_EQ(half.g, 0);
  EXPECT_EQ(vxtest::readPixel(201, 101), rgb(BLACK));
  EXPECT_EQ(vxtest::readPixel(218, 101), rgb(GREEN));
  EXPECT_EQ(vxtest::readPixel(301, 101), rgb(BLACK));
}

TEST_F(SpriteBatches, SpritesOfOneGraphicShareOneDrawCall) {
  auto pixels = halves(8, 8);
  for (int i = 0; i < 5; ++i) add(10 + 20 * i, 10, pixels)->set_angle(10 * i);
  show();
  EXPECT_EQ(graphics::tile::VxDrawBaseItem::drawCalls, 1);

  add(200, 10, halves(8, 8));  // a second graphic after the first batch
  show();
  EXPECT_EQ(graphics::tile::VxDrawBaseItem::drawCalls, 2);

  auto off = add(-100, -100, pixels);  // off screen: culled before any hand-over
  show();
  EXPECT_EQ(graphics::tile::VxDrawBaseItem::drawCalls, 2);
}

// A sprite drawn with flips other than its frame's hands over the frame's matrix as
// prepareMatrix mirrors it, bit for bit (a mirror leaves a zero negative).
TEST_F(SpriteBatches, AMirroredQuadCarriesTheMatrixPrepareMatrixGives) {
  auto pixels = rt::make<prism::BitmapData>(20, 10, true, static_cast<int32_t>(0xFF000000u | RED));
  for (int flags = 0; flags < 16; ++flags) {
    const bool frameX = flags & 1, frameY = flags & 2, spriteX = flags & 4, spriteY = flags & 8;
    auto s = addFlipped(pixels, flags, show);
    SCOPED_TRACE(testing::Message() << "frame " << frameX << frameY << ", sprite " << spriteX << spriteY);
    const auto batches = quadBatches();
    ASSERT_EQ(batches.size(), 1u);
    const std::vector<double> drawn = batches[0]->transforms->items();
    auto m = rt::make<math::VxMatrix>();
    s->workingFrame()->prepareMatrix(m, 0, frameX != spriteX, frameY != spriteY);
    // Whole numbers throughout: origin, scale and position add exactly.
    const double expected[6] = {m->a, m->b, m->c, m->d, m->tx + 100, m->ty + 50};
    ASSERT_EQ(drawn.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
      EXPECT_EQ(std::bit_cast<uint64_t>(drawn[i]), std::bit_cast<uint64_t>(expected[i])) << "entry " << i;
    vxtest::probe()->remove(s, true);
    s->destroy();
  }
}

// A batch whose rectangles and matrices no reader ever had reaches the kit as floats
// made from its runs; once its lists were read by name it is drawn from what they hold.
// Every kind of quad must come out the same either way: turned and trimmed atlas frames,
// mirrored ones, the sprite's flips, sheet frames away from the corner, scale, rotation,
// tint, alpha 0 and sprites partly or wholly off screen.
TEST_F(SpriteBatches, ABatchHandedOverAsFloatsDrawsAsItsListsRead) {
  // Every texel its own colour, so a quad sampling the wrong texels shows.
  auto pixels = rt::make<prism::BitmapData>(64, 64, true, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) pixels->setPixel32(x, y, static_cast<int32_t>(0xFF000040u | (x * 4) << 16 | (y * 4) << 8));
  auto graphic = graphics::VxGraphic::fromBitmapData(pixels, true);
  auto atlas = graphics::frames::VxAtlasFrames::fromSparrow(rt::Value(graphic), rt::Value(R"(<a>
      <SubTexture name="plain" x="0" y="0" width="16" height="16"/>
      <SubTexture name="turned" x="16" y="0" width="12" height="20" rotated="true"/>
      <SubTexture name="trimmed" x="32" y="4" width="14" height="12" frameX="-3" frameY="-2" frameWidth="20" frameHeight="18"/>
      <SubTexture name="mirrored" x="8" y="32" width="16" height="16" flipX="true"/>
      <SubTexture name="both" x="40" y="30" width="10" height="22" rotated="true" frameX="-1" frameY="-4" frameWidth="26" frameHeight="14"/>
    </a>)"));
  ASSERT_NE(atlas, nullptr);
  struct Look {
    int frame;
    double x, y, angle, scale, alpha;
    bool flipX, flipY;
    int32_t color;
  };
  const Look looks[] = {
      {0, 10, 10, 0, 1, 1, false, false, 0xFFFFFF},     {1, 40, 10, 0, 1, 1, false, false, 0xFFFFFF},
      {2, 70, 10, 0, 1, 1, false, false, 0xFFFFFF},     {3, 100, 10, 0, 1, 1, false, false, 0xFFFFFF},
      {4, 130, 10, 0, 1, 1, false, false, 0xFFFFFF},    {0, 10, 50, 0, 1, 1, true, false, 0xFFFFFF},
      {1, 40, 50, 0, 1, 1, false, true, 0xFFFFFF},      {2, 70, 50, 0, 1, 1, true, true, 0xFFFFFF},
      {3, 100, 50, 0, 1, 1, true, false, 0xFFFFFF},     {4, 130, 50, 0, 1, 1, true, true, 0xFFFFFF},
      {0, 10, 90, 33.3, 1.7, 1, false, false, 0xFFFFFF}, {1, 50, 90, 212, 0.6, 0.5, true, false, 0xFFCC99},
      {2, 90, 90, 97, 2.25, 0.8, false, true, 0x3366FF}, {4, 140, 90, 301.5, 1.3, 1, true, true, 0xFFFFFF},
      {3, 180, 90, 0, 1, 0, false, false, 0xFFFFFF},     {0, -8, 130, 45, 1, 1, false, false, 0xFFFFFF},
      {2, 190, -6, 10, 1.5, 1, false, false, 0xFFFFFF},  {0, -100, -100, 0, 1, 1, false, false, 0xFFFFFF},
  };
  for (const Look& l : looks) {
    auto s = rt::make<VxSprite>(l.x, l.y);
    s->set_frames(atlas);
    s->animation->set_frameIndex(l.frame);
    s->set_angle(l.angle);
    s->scale.set(l.scale, l.scale);
    s->set_alpha(l.alpha);
    s->set_flipX(l.flipX);
    s->set_flipY(l.flipY);
    s->set_color(l.color);
    vxtest::probe()->add(s);
  }
  // Fresh batches, which no reader has had.
  VxCamera::_storageTilesHead = nullptr;
  show();
  const auto asFloats = vxtest::readPixels(0, 0, 220, 170);
  ASSERT_FALSE(quadBatches().empty());
  for (const auto& batch : quadBatches()) {
    EXPECT_FALSE(batch->rects.everRead());
    EXPECT_FALSE(batch->transforms.everRead());
    rt::Reflect::field(rt::Value(batch), "rects");  // the next frame takes these batches again
  }
  show();
  for (const auto& batch : quadBatches()) EXPECT_TRUE(batch->rects.everRead());
  const auto asRead = vxtest::readPixels(0, 0, 220, 170);
  expectSameScene(asRead, asFloats, 2000);  // the scene drew
}

// A batch's alphas, colour multipliers and offsets no reader had reach the kit held back
// and are converted where they are; once read by name the batch hands over its written
// lists. Both must draw alike: alphas that differ per sprite, one tint for a whole batch
// (the kit's one-group path) or several, offsets, and values equal only as floats.
TEST_F(SpriteBatches, ABatchsColoursHeldBackDrawAsTheirListsRead) {
  // One graphic a row: each makes a batch of its own.
  auto gradient = [] {
    auto b = rt::make<prism::BitmapData>(16, 16, true, 0);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) b->setPixel32(x, y, static_cast<int32_t>(0xFF202020u | (x * 15) << 16 | (y * 15) << 8));
    return b;
  };
  auto pixels = gradient(), tinted = gradient(), offset = gradient();
  // Row 0: alphas apart and one tint. Row 1: tints apart. Row 2: offsets.
  for (int i = 0; i < 8; ++i) {
    auto s = add(10 + 20 * i, 10, pixels);
    s->set_alpha(i == 3 ? 0.5 + 1e-12 : 0.3 + 0.1 * i);
    s->set_color(0xFFCC99);
    s->set_angle(15 * i);
  }
  const int32_t tints[] = {0xFF0000, 0x00FFFF, 0x336699, 0xFFFFFF};
  for (int i = 0; i < 4; ++i) add(10 + 20 * i, 40, tinted)->set_color(tints[i]);
  for (int i = 0; i < 4; ++i) add(10 + 20 * i, 70, offset)->setColorTransform(1, 0.5, 1, 0.9, 40.0 * i, 0, -30, 0);
  VxCamera::_storageTilesHead = nullptr;
  show();
  const auto heldBack = vxtest::readPixels(0, 0, 180, 100);
  ASSERT_EQ(quadBatches().size(), 4u);  // the white one carries no colour: a batch of its own
  for (const auto& batch : quadBatches()) {
    EXPECT_FALSE(batch->alphas.everRead());
    EXPECT_FALSE(batch->colorMultipliers.everRead());
    for (const char* name : {"alphas", "colorMultipliers", "colorOffsets"}) rt::Reflect::field(rt::Value(batch), name);
  }
  show();
  for (const auto& batch : quadBatches()) EXPECT_TRUE(batch->colorOffsets.everRead());
  const auto asRead = vxtest::readPixels(0, 0, 180, 100);
  expectSameScene(asRead, heldBack, 3000);
}

// Of a bitmap with no texel short of opaque the GPU draws through a program that takes
// every sampled alpha as whole; it must give the full program's pixels, bit for bit, for
// every colour step: tints, alphas, offsets, multipliers past 1 (clamped), smoothed and
// not, turned and scaled, an opaque bitmap and a transparent one whose pixels are opaque.
TEST_F(SpriteBatches, AnOpaqueBitmapDrawsAsThroughTheFullProgram) {
  auto gradient = [](bool transparent) {
    auto b = rt::make<prism::BitmapData>(24, 24, transparent, 0);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) b->setPixel32(x, y, static_cast<int32_t>(0xFF000033u | (x * 11) << 16 | (y * 7) << 8));
    return b;
  };
  const rt::Ref<prism::BitmapData> bitmaps[] = {gradient(true), gradient(false)};
  struct Look {
    double angle, scale, alpha;
    int32_t color;
    double multiplier, offset;  // a red multiplier and green offset besides the tint, when not 1 and 0
    bool smooth;
  };
  const Look looks[] = {
      {0, 1, 1, 0xFFFFFF, 1, 0, false},        {33.3, 1.7, 0.45, 0xFFCC99, 1, 0, false},
      {212, 0.6, 0.8, 0x336699, 1, 0, true},   {97, 2.25, 1, 0xFFFFFF, 1, 0, true},
      {301.5, 1.3, 0.3, 0xFFFFFF, 1.8, 0, false}, {15, 1, 0.7, 0xFFFFFF, 0.5, 60, true},
      {-40, 0.9, 1, 0xFFFFFF, 1, -45, false},  {0, 0.5, 0.999, 0x808080, 1, 0, true},
  };
  // Over grey, so that the alphas drawn show too.
  add(0, 0, rt::make<prism::BitmapData>(260, 100, true, static_cast<int32_t>(0xFF707070u)));
  for (size_t b = 0; b < std::size(bitmaps); ++b) {
    for (size_t i = 0; i < std::size(looks); ++i) {
      const Look& l = looks[i];
      auto s = add(10 + 30.0 * i, 10 + 45.0 * b, bitmaps[b]);
      s->set_angle(l.angle);
      s->scale.set(l.scale, l.scale);
      s->set_alpha(l.alpha);
      s->set_color(l.color);
      if (l.multiplier != 1 || l.offset != 0) s->setColorTransform(l.multiplier, 1, 1, 1, 0, l.offset, 0, 0);
      s->set_antialiasing(l.smooth);
    }
  }
  show();
  const auto lighter = vxtest::readPixels(0, 0, 260, 100);
  prism::gl::Renderer::knowsOpaqueBitmaps = false;
  show();
  prism::gl::Renderer::knowsOpaqueBitmaps = true;
  const auto full = vxtest::readPixels(0, 0, 260, 100);
  expectSameScene(full, lighter, 20000);
}

// A bitmap drawn opaque and then given a clear pixel (uploaded in part) draws it clear.
TEST_F(SpriteBatches, AnOpaqueBitmapMadeClearInPartShowsWhatLiesBehind) {
  add(0, 0, rt::make<prism::BitmapData>(100, 60, true, static_cast<int32_t>(0xFF808080u)));
  auto pixels = rt::make<prism::BitmapData>(40, 40, true, static_cast<int32_t>(0xFF000000u | RED));
  add(20, 10, pixels);
  show();
  EXPECT_EQ(vxtest::readPixel(25, 15), rgb(RED));
  pixels->fillRect(4, 4, 2, 2, 0);
  show();
  EXPECT_EQ(vxtest::readPixel(25, 15), rgb(0x808080));
  EXPECT_EQ(vxtest::readPixel(27, 17), rgb(RED));
}

// New objects snap to whole pixels only when blitting (and blit cameras draw them at whole
// pixels); tile rendering draws them where they are.
TEST_P(SpriteDrawing, APositionBetweenPixelsSnapsDownOnlyWhenBlitting) {
  add(100.7, 50.7, rt::make<prism::BitmapData>(20, 10, true, static_cast<int32_t>(0xFF000000u | RED)));
  show();
  EXPECT_EQ(vxtest::readPixel(100, 50), rgb(blit() ? RED : BLACK));
  EXPECT_EQ(vxtest::readPixel(120, 60), rgb(blit() ? BLACK : RED));
  EXPECT_EQ(vxtest::readPixel(110, 55), rgb(RED));
}

// The blend modes both methods draw match; those the GPU draws as normal (difference
// among them) are applied only when blitting.
TEST_P(SpriteDrawing, BlendModesOverAGreyBackdrop) {
  struct Case {
    prism::BlendMode mode;
    vxtest::Rgba both, tiles;
  };
  const Case cases[] = {
      {prism::BlendMode::MULTIPLY, {128, 0, 0, 255}, {128, 0, 0, 255}},
      {prism::BlendMode::ADD, {255, 128, 128, 255}, {255, 128, 128, 255}},
      {prism::BlendMode::DIFFERENCE, {127, 128, 128, 255}, {255, 0, 0, 255}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const double x = 100 + 50.0 * i;
    add(x, 100, rt::make<prism::BitmapData>(40, 40, true, static_cast<int32_t>(0xFF808080u)));
    add(x + 10, 110, rt::make<prism::BitmapData>(20, 20, true, static_cast<int32_t>(0xFF000000u | RED)))
        ->set_blend(cases[i].mode);
  }
  show();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    vxtest::expectNear(vxtest::readPixel(120 + 50 * static_cast<int>(i), 120), blit() ? k.both : k.tiles, 2,
                       prism::blendModeName(k.mode));
  }
}

TEST_P(SpriteDrawing, ASpriteWithoutPixelsShowsThePlaceholder) {
  // The placeholder as the graphic cache holds it once loaded (the image itself is an
  // embedded asset of the program, not of this test program).
  auto placeholder = VxG::bitmap->add(rt::Value(halves(6, 4)), false, VxSprite::DEFAULT_GRAPHIC);
  placeholder->persist = true;
  auto bare = rt::make<VxSprite>(10, 10);
  vxtest::probe()->add(bare);
  show();
  ASSERT_TRUE(bare->graphic);
  EXPECT_EQ(bare->graphic.get(), placeholder.get());
  EXPECT_EQ(bare->frameWidth, 6);
  EXPECT_EQ(vxtest::readPixel(11, 11), rgb(RED));
  placeholder->persist = false;
}

TEST_F(SpriteBatches, APlainSpriteDrawsAsTheOverridableStepsDo) {
  auto pixels = rt::make<prism::BitmapData>(16, 12, true, 0);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) pixels->setPixel32(x, y, static_cast<int32_t>(0xFF000040u | (x * 16) << 16 | (y * 20) << 8));
  struct Look {
    double x, y, angle, scaleX, scaleY, originX, originY, offsetX, offsetY, scroll;
    bool flipX, pixelPerfect, wholePosition;
  };
  // Angles inside a turn, past it and below it; mirrored scales; origins, offsets and
  // scroll factors; pixel-perfect drawing and positions; partly and wholly off the view.
  const Look looks[] = {
      {20, 20, 0, 1, 1, 8, 6, 0, 0, 1, false, false, false},
      {60, 20, 33.3, 1.7, 1.7, 8, 6, 0, 0, 1, false, false, false},
      {100, 20, 212, 0.6, 1.4, 0, 0, 3.5, -2, 1, true, false, false},
      {140, 20, 405.5, 1.3, 1.3, 8, 6, 0, 0, 0.5, false, false, false},
      {180, 20, -30, -1.2, 1, 2, 9, 0, 0, 1, false, false, false},
      {20, 70, 720, 1, -1.5, 8, 6, 1.25, 0.75, 0, false, false, false},
      {60, 70, 97.25, 2.25, 0.8, 8, 6, 0, 0, 1, true, true, false},
      {100.6, 70.4, 0, 1, 1, 8, 6, 0, 0, 1, false, true, true},
      {140.3, 70.7, 301.5, 1.1, 1.1, 4, 3, -1.5, 2.5, 1.5, false, false, true},
      {-9, 100, 45, 1, 1, 8, 6, 0, 0, 1, false, false, false},
      {-60, -60, 10, 1, 1, 8, 6, 0, 0, 1, false, false, false},
  };
  auto dress = [&](const VxSprite::Ref& s, const Look& l) {
    s->loadGraphic(rt::Value(pixels));
    s->set_angle(l.angle);
    s->scale.set(l.scaleX, l.scaleY);
    s->origin.set(l.originX, l.originY);
    s->offset.set(l.offsetX, l.offsetY);
    s->scrollFactor.set(l.scroll, l.scroll);
    s->set_flipX(l.flipX);
    s->set_pixelPerfectRender(l.pixelPerfect);
    s->pixelPerfectPosition = l.wholePosition;
    s->set_alpha(0.9);
    vxtest::probe()->add(s);
    return s;
  };
  std::vector<VxSprite::Ref> plain, stepwise, kept, counted;
  std::vector<rt::Ref<vxtest::CountedStepsSprite>> counters;
  for (const Look& l : looks) {
    plain.push_back(dress(rt::make<VxSprite>(l.x, l.y), l));
    stepwise.push_back(dress(rt::make<vxtest::StepwiseSprite>(l.x, l.y), l));
    kept.push_back(dress(rt::make<vxtest::KeptStepsSprite>(l.x, l.y), l));
    counters.push_back(rt::make<vxtest::CountedStepsSprite>(l.x, l.y));
    counted.push_back(dress(counters.back(), l));
  }
  ASSERT_TRUE(plain[0]->_drawsAsPlainSprite);
  ASSERT_FALSE(stepwise[0]->_drawsAsPlainSprite);
  ASSERT_TRUE(kept[0]->_drawsAsPlainSprite);
  VxG::camera->scroll.set(-13.7, 5.2);
  struct Drawn {
    std::vector<double> rects, transforms;
    std::vector<std::array<double, 4>> bounds;
    std::vector<vxtest::Rgba> pixels;
  };
  // One set drawn alone, the other killed.
  auto drawOnly = [&](const std::vector<VxSprite::Ref>& shown, const std::vector<VxSprite::Ref>& hidden) {
    for (const auto& s : shown) s->revive();
    for (const auto& s : hidden) s->kill();
    show();
    Drawn d;
    const auto batches = quadBatches();
    EXPECT_EQ(batches.size(), 1u);
    for (const auto& batch : batches) {
      d.rects = batch->rects->items();
      d.transforms = batch->transforms->items();
    }
    for (const auto& s : shown) d.bounds.push_back({s->_rect->x, s->_rect->y, s->_rect->width, s->_rect->height});
    d.pixels = vxtest::readPixels(0, 0, 240, 130);
    return d;
  };
  auto others = [&](const std::vector<VxSprite::Ref>& shown) {
    std::vector<VxSprite::Ref> rest;
    for (const auto* set : {&plain, &stepwise, &kept, &counted})
      if (set != &shown) rest.insert(rest.end(), set->begin(), set->end());
    return rest;
  };
  const Drawn stepped = drawOnly(stepwise, others(stepwise));
  EXPECT_EQ(stepped.transforms.size(), 6u * 10);  // the one wholly off the view is culled
  for (const auto* set : {&plain, &kept, &counted}) {
    const Drawn d = drawOnly(*set, others(*set));
    EXPECT_EQ(d.rects, stepped.rects);
    EXPECT_EQ(d.transforms, stepped.transforms);  // the same doubles, bit for bit
    EXPECT_EQ(d.bounds, stepped.bounds);
    expectSameScene(d.pixels, stepped.pixels, 1000);
  }
  // The override of a kind made from a kept one runs for each sprite on the view.
  int drawn = 0;
  for (const auto& c : counters) drawn += c->drawn;
  EXPECT_EQ(drawn, 10);
}

}  // namespace
