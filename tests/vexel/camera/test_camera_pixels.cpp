// Camera output read back from the headless window: the engine draws a frame into the
// cameras (their canvases, or their buffers when blitting), the stage draws its display
// list, and pixels are read.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/prism/BitmapData.h"
#include "platform/prism/Stage.h"
#include "platform/prism/gl/Renderer.h"
#include "support/Headless.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"

using namespace vexel;
using vxtest::Rgba;
using vxtest::expectNear;

namespace {

void setBool(const rt::Ref<prism::ShaderParameterBool>& p, bool value) {
  p->value = rt::newArray<bool>();
  p->value->push(value);
}

// A square of colour at a world point, drawn as a sprite on the main camera.
rt::Ref<VxSprite> mark(double x, double y, int size, uint32_t rgb) {
  auto s = rt::make<VxSprite>(x, y, rt::Value(rt::make<prism::BitmapData>(size, size, true,
                                                                       static_cast<int32_t>(0xFF000000u | rgb))));
  vxtest::probe()->add(s);
  return s;
}

class CameraPixels : public vxtest::DrawnBothWays {};
VX_DRAWN_BOTH_WAYS(CameraPixels);

TEST_P(CameraPixels, ZoomedCameraShowsTheCentredView) {
  auto c = VxG::camera;
  c->set_zoom(2);
  c->scroll.set(100, 50);
  ASSERT_EQ(c->get_viewLeft(), 420);
  ASSERT_EQ(c->get_viewTop(), 230);
  mark(420, 230, 2, 0xFF0000);
  mark(740, 410, 2, 0x00FF00);
  show();
  EXPECT_EQ(vxtest::readPixel(0, 0), vxtest::rgb(0xFF0000));
  EXPECT_EQ(vxtest::readPixel(3, 3), vxtest::rgb(0xFF0000));  // two world pixels, four window pixels
  EXPECT_EQ(vxtest::readPixel(4, 4), vxtest::rgb(0x000000));
  EXPECT_EQ(vxtest::readPixel(640, 360), vxtest::rgb(0x00FF00));
  EXPECT_EQ(vxtest::readPixel(639, 359), vxtest::rgb(0x000000));
}

TEST_P(CameraPixels, BackgroundAndOverlaysPaintInOrder) {
  auto c = VxG::camera;
  VxG::cameras->set_bgColor(static_cast<int32_t>(0xFF0000FFu));
  show();
  EXPECT_EQ(vxtest::readPixel(100, 100), vxtest::rgb(0x0000FF));
  // A 2 s fade to red: half way at 1 s, then covered for good.
  c->fade(static_cast<int32_t>(0xFFFF0000u), 2);
  c->update(1);
  show();
  expectNear(vxtest::readPixel(100, 100), {128, 0, 127, 255}, 3, "half way");
  c->update(1);
  show();
  EXPECT_EQ(vxtest::readPixel(100, 100), vxtest::rgb(0xFF0000));
  show();
  EXPECT_EQ(vxtest::readPixel(1279, 719), vxtest::rgb(0xFF0000));
  c->stopFX();
  show();
  EXPECT_EQ(vxtest::readPixel(100, 100), vxtest::rgb(0x0000FF));
}

TEST_P(CameraPixels, LaterCamerasLieOnTopWithinTheirFootprint) {
  auto small = VxG::cameras->add(rt::make<VxCamera>(100.0, 50.0, 200, 100, 1.0));
  small->bgColor = static_cast<int32_t>(0xFF00FF00u);
  show();
  EXPECT_EQ(vxtest::readPixel(100, 50), vxtest::rgb(0x00FF00));
  EXPECT_EQ(vxtest::readPixel(299, 149), vxtest::rgb(0x00FF00));
  EXPECT_EQ(vxtest::readPixel(300, 150), vxtest::rgb(0x000000));  // clipped to its footprint
  EXPECT_EQ(vxtest::readPixel(99, 49), vxtest::rgb(0x000000));
  small->set_visible(false);
  show();
  EXPECT_EQ(vxtest::readPixel(150, 100), vxtest::rgb(0x000000));
}

TEST_P(CameraPixels, ClipOfNoWindowSizeDrawsNothing) {
  // A negative initial zoom gives a clip of negative size; a scale of 0 one of no size.
  auto flipped = VxG::cameras->add(rt::make<VxCamera>(0.0, 0.0, 100, 100, -1.0));
  flipped->bgColor = static_cast<int32_t>(0xFFFF0000u);
  EXPECT_LT(flipped->_scrollRect->get_scrollRect()->width, 0);
  show();
  EXPECT_EQ(vxtest::readPixel(50, 50), vxtest::rgb(0x000000));
  VxG::cameras->remove(flipped);

  const double keep = VxG::scaleMode->scale->x;
  VxG::scaleMode->scale->x = 0;
  VxG::cameras->set_bgColor(static_cast<int32_t>(0xFFFF0000u));
  VxG::cameras->resize();
  EXPECT_EQ(VxG::camera->_scrollRect->get_scrollRect()->width, 0);
  vxtest::frame(17);
  const uint32_t stageColor = vxtest::stage().color();
  vxtest::stage().setColor(0x00FF00);
  vxtest::stage().render();
  EXPECT_EQ(vxtest::readPixel(640, 360), vxtest::rgb(0x00FF00));
  vxtest::stage().setColor(stageColor);
  VxG::scaleMode->scale->x = keep;
  VxG::cameras->resize();
}

TEST_P(CameraPixels, AFlashWithoutAlphaCoversOpaquelyAndFadesAway) {
  auto c = VxG::camera;
  c->flash(0x00FF0000, 1);  // an alpha byte of 0 counts as opaque
  show();                   // one step of the second gone
  expectNear(vxtest::readPixel(640, 360), {251, 0, 0, 255}, 2, "just after the start");
  c->update(0.5);
  show();
  expectNear(vxtest::readPixel(10, 710), {119, 0, 0, 255}, 2, "half way");
  c->update(0.5);
  show();
  EXPECT_EQ(vxtest::readPixel(640, 360), vxtest::rgb(0x000000));
}

// Zoomed out a blit camera draws through its blit matrix, which takes no blend mode; a
// tile camera keeps the sprite's blend.
TEST_P(CameraPixels, ZoomedOutBlendsAreDroppedOnlyWhenBlitting) {
  VxG::cameras->set_bgColor(static_cast<int32_t>(0xFF808080u));
  VxG::camera->set_zoom(0.5);
  mark(0, 0, 20, 0xFF0000)->set_blend(prism::BlendMode::MULTIPLY);
  show();
  // World (0, 0) lands a quarter of the way in; 20 world pixels are 10 on screen.
  expectNear(vxtest::readPixel(325, 185), blit() ? Rgba{255, 0, 0, 255} : Rgba{128, 0, 0, 255}, 2, "inside");
  expectNear(vxtest::readPixel(331, 191), {128, 128, 128, 255}, 2, "beside");
  VxG::camera->set_zoom(1);
  show();
  expectNear(vxtest::readPixel(15, 15), {128, 0, 0, 255}, 2, "at zoom 1 both blend");
}

TEST_P(CameraPixels, TheCamerasAlphaAndTintReachItsPicture) {
  auto c = VxG::camera;
  mark(0, 0, 100, 0xFFFFFF);
  c->set_alpha(0.5);
  c->set_color(static_cast<int32_t>(0xFF00FF00u));
  show();
  expectNear(vxtest::readPixel(50, 50), {0, 128, 0, 255}, 2, "white at half, tinted green");
  c->set_alpha(1);
  c->set_color(static_cast<int32_t>(0xFFFFFFFFu));
  show();
  EXPECT_EQ(vxtest::readPixel(50, 50), vxtest::rgb(0xFFFFFF));
}

class BatchShaderPixels : public vxtest::DrawingTest {
 protected:
  void TearDown() override {
    for (auto& extra : extras) vxtest::stage().removeChild(extra);
    DrawingTest::TearDown();
  }
  std::vector<rt::Ref<prism::DisplayObject>> extras;
};

// The default batch shader on a kit sprite, configured the way a batch configures it.
TEST_F(BatchShaderPixels, AppliesTheColourTransformToStraightColour) {
  auto texel = rt::make<prism::BitmapData>(2, 2, true, static_cast<int32_t>(0x80FF0000u));
  auto shader = rt::make<graphics::tile::VxGraphicsShader>();
  auto values = [](std::initializer_list<double> group) {
    auto out = rt::newArray<double>();
    for (int i = 0; i < 4; ++i)
      for (double v : group) out->push(v);
    return out;
  };
  struct Case { double x; bool colorTransform; bool transform; Rgba expect; };
  for (Case k : {Case{0, true, true, {64, 64, 0, 255}},     // offset and alpha on straight colour
                 Case{10, false, true, {64, 0, 0, 255}},    // lists ignored: texel times alpha
                 Case{20, true, false, {128, 0, 0, 255}}}) {  // no transform: the texel as it is
    auto sprite = rt::make<prism::Sprite>();
    sprite->x = k.x;
    vxtest::stage().addChild(sprite);
    extras.push_back(sprite);
    shader->bitmap->input = texel;
    shader->alpha->value = values({0.5});
    shader->colorMultiplier->value = values({1, 1, 1, 1});
    shader->colorOffset->value = values({0, 255, 0, 0});
    setBool(shader->hasTransform, k.transform);
    setBool(shader->hasColorTransform, k.colorTransform);
    sprite->graphics()->beginShaderFill(shader);
    sprite->graphics()->drawQuads(rt::newArray<double>({0, 0, 2, 2}), nullptr,
                                  rt::newArray<double>({1, 0, 0, 1, 0, 0}));
  }
  show();
  EXPECT_EQ(vxtest::stage().renderer().lastCompileError(), "");
  expectNear(vxtest::readPixel(1, 1), {64, 64, 0, 255}, 1, "colour transform");
  expectNear(vxtest::readPixel(11, 1), {64, 0, 0, 255}, 1, "alpha only");
  expectNear(vxtest::readPixel(21, 1), {128, 0, 0, 255}, 1, "untransformed");
}

}  // namespace
