// Sprites drawn through the cameras and read back from the headless window.
#include <gtest/gtest.h>

#include <cstdlib>

#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/Stage.h"
#include "support/Headless.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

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

class SpriteDrawing : public vxtest::DrawingTest {
 protected:
  VxSprite::Ref add(double x, double y, const rt::Ref<prism::BitmapData>& pixels) {
    auto s = rt::make<VxSprite>(x, y, rt::Value(pixels));
    vxtest::probe()->add(s);
    return s;
  }
};

TEST_F(SpriteDrawing, PlacementFlipScaleAndRotation) {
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

// A frame can carry flip flags of its own (an atlas's mirrored frame): the sprite weighs
// its flips against them, and what shows is mirrored by the sprite's own flips alone,
// whatever the frame's flags.
TEST_F(SpriteDrawing, ASpriteIsMirroredByItsOwnFlipsWhateverItsFramesFlags) {
  // 20 x 10, red in the top left quarter only.
  auto quarter = [] {
    auto b = rt::make<prism::BitmapData>(20, 10, true, static_cast<int32_t>(0xFF000000u | GREEN));
    b->fillRect(0, 0, 10, 5, static_cast<int32_t>(0xFF000000u | RED));
    return b;
  };
  for (int flags = 0; flags < 16; ++flags) {
    const bool frameX = flags & 1, frameY = flags & 2, spriteX = flags & 4, spriteY = flags & 8;
    auto s = add(100, 50, quarter());
    show();  // the working frame is made at the first draw
    s->workingFrame()->flipX = frameX;
    s->workingFrame()->flipY = frameY;
    s->set_flipX(spriteX);
    s->set_flipY(spriteY);
    show();
    SCOPED_TRACE(testing::Message() << "frame " << frameX << frameY << ", sprite " << spriteX << spriteY);
    // The red quarter's corner of the 20 x 10 box at (100, 50).
    const int redX = spriteX ? 118 : 101, redY = spriteY ? 58 : 51;
    for (int x : {101, 118})
      for (int y : {51, 58}) EXPECT_EQ(vxtest::readPixel(x, y), rgb(x == redX && y == redY ? RED : GREEN));
    vxtest::probe()->remove(s, true);
    s->destroy();
  }
}

TEST_F(SpriteDrawing, AlphaAndTintReachThePixels) {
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

TEST_F(SpriteDrawing, SpritesOfOneGraphicShareOneDrawCall) {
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

TEST_F(SpriteDrawing, ASpriteWithoutPixelsShowsThePlaceholder) {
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

}  // namespace
