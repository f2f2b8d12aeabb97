// Text sprites drawn through the cameras and read back from the headless window.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/prism/Stage.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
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
