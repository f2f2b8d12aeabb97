// Text sprites drawn through the cameras and read back from the headless window.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/prism/Stage.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/atlas/VxAtlas.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/text/VxText.h"

using namespace vexel;
using vexel::text::VxText;

namespace {

class TextDrawing : public vxtest::DrawnBothWays {
 protected:
  // The first fully opaque pixel of the text's own picture, as a window position.
  static bool firstInk(const rt::Ref<VxText>& t, int32_t& wx, int32_t& wy) {
    auto bitmap = t->graphic->bitmap;
    for (int32_t y = 0; y < bitmap->get_height(); ++y) {
      for (int32_t x = 0; x < bitmap->get_width(); ++x) {
        if ((static_cast<uint32_t>(bitmap->getPixel32(x, y)) >> 24) == 0xFF) {
          wx = static_cast<int32_t>(t->x) + x;
          wy = static_cast<int32_t>(t->y) + y;
          return true;
        }
      }
    }
    return false;
  }
};
VX_DRAWN_BOTH_WAYS(TextDrawing);

}  // namespace

TEST_P(TextDrawing, ChangedTextIsRegeneratedAtItsDrawAndShown) {
  auto t = rt::make<VxText>(100, 100, 0, rt::String("I"), 24);
  t->set_systemFont("_sans");
  t->set_color(0x00FF00);
  vxtest::probe()->add(t);
  EXPECT_TRUE(t->_regen);  // nothing measured it since the changes
  show();
  EXPECT_FALSE(t->_regen);  // the draw regenerated it
  int32_t x = 0, y = 0;
  ASSERT_TRUE(firstInk(t, x, y));
  EXPECT_EQ(vxtest::readPixel(x, y), vxtest::rgb(0x00FF00));
  EXPECT_EQ(vxtest::readPixel(99, 99), vxtest::rgb(0x000000));

  // The sprite's alpha reaches the pixels; its colour never tints the text.
  t->set_alpha(0.5);
  show();
  auto half = vxtest::readPixel(x, y);
  EXPECT_LE(std::abs(half.g - 128), 3) << half;
  EXPECT_EQ(half.r, 0);
}

// A line wider than the GPU's largest texture (a script's text of thousands of letters)
// keeps its picture within that size: a wider one failed its upload, and its frame's
// drawing with it. The field itself renders nothing that wide; a text beside it shows.
TEST_P(TextDrawing, ALineWiderThanTheLargestTextureKeepsItsPictureWithinIt) {
  const int32_t largest = VxG::bitmap->get_maxTextureSize();
  ASSERT_GT(largest, 0);
  auto wide = rt::make<VxText>(0, 300, 0, rt::String(std::string(size_t(largest / 4), 'W')), 24);
  auto t = rt::make<VxText>(100, 100, 0, rt::String("I"), 24);
  for (const auto& text : {wide, t}) {
    text->set_systemFont("_sans");
    text->set_color(0x00FF00);
    vxtest::probe()->add(text);
  }
  show();
  ASSERT_GT(wide->textField->get_width(), largest);
  EXPECT_LE(wide->graphic->bitmap->get_width(), largest);
  int32_t x = 0, y = 0;
  ASSERT_TRUE(firstInk(t, x, y));
  EXPECT_EQ(vxtest::readPixel(x, y), vxtest::rgb(0x00FF00));
}

// Stamped on an atlas, the text is drawn from the atlas's copy until its next change,
// which draws it from a graphic of its own again.
TEST_P(TextDrawing, AStampedTextIsDrawnFromTheAtlasUntilItChanges) {
  auto t = rt::make<VxText>(100, 100, 0, rt::String("I"), 24);
  t->set_systemFont("_sans");
  t->set_color(0x00FF00);
  vxtest::probe()->add(t);
  int32_t x = 0, y = 0;
  t->regenGraphic();
  ASSERT_TRUE(firstInk(t, x, y));

  auto atlas = rt::make<graphics::atlas::VxAtlas>("texts");
  ASSERT_TRUE(t->stampOnAtlas(atlas));
  EXPECT_EQ(t->graphic, atlas->_graphic);
  EXPECT_FALSE(t->_regen);
  // Frames set from outside show even over a change made before them.
  t->set_text("L");
  t->set_frames(t->frames);
  EXPECT_FALSE(t->_regen);
  // Paint the atlas's copy: what shows is that copy.
  const auto& region = t->frame->frame;
  atlas->_graphic->bitmap->setPixel32(static_cast<int32_t>(region->x) + x - 100, static_cast<int32_t>(region->y) + y - 100,
                                      static_cast<int32_t>(0xFFFF0000));
  show();
  EXPECT_EQ(t->graphic, atlas->_graphic);
  EXPECT_EQ(vxtest::readPixel(x, y), vxtest::rgb(0xFF0000));

  t->set_color(0x0000FF);
  show();
  EXPECT_NE(t->graphic, atlas->_graphic);
  EXPECT_EQ(vxtest::readPixel(x, y), vxtest::rgb(0x0000FF));

  // Too small an atlas takes nothing, and the text keeps its own graphic.
  auto own = t->graphic;
  auto tiny = rt::make<graphics::atlas::VxAtlas>("tiny", false, 1, false, math::VxPoint::get(4, 4), math::VxPoint::get(4, 4));
  EXPECT_FALSE(t->stampOnAtlas(tiny));
  EXPECT_EQ(t->graphic, own);
}

// The GPU method regenerates a text at its draw; blitting already at the frame's refresh.
TEST_P(TextDrawing, TheFrameRefreshRegeneratesOnlyWhenBlitting) {
  auto t = rt::make<VxText>(100, 100, 0, rt::String("I"), 24);
  t->set_text("J");
  t->calcFrame(false);
  EXPECT_EQ(t->_regen, !blit());
  t->calcFrame(true);
  EXPECT_FALSE(t->_regen);
}
