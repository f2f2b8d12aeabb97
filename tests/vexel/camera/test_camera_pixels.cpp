// Camera output read back from the headless window: the engine draws a frame into the
// cameras' canvases, the stage draws its display list, and pixels are read.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/prism/Stage.h"
#include "platform/prism/gl/Renderer.h"
#include "support/Headless.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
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

class CameraPixels : public vxtest::DrawingTest {
 protected:
  void TearDown() override {
    for (auto& extra : extras) vxtest::stage().removeChild(extra);
    DrawingTest::TearDown();
  }
  // A square of colour at a point of the camera's drawing space, as objects draw.
  static void mark(const rt::Ref<VxCamera>& camera, double x, double y, double size, uint32_t rgb) {
    auto g = camera->canvas->graphics();
    g->beginFill(rgb, 1);
    g->drawRect(x, y, size, size);
    g->endFill();
  }
  std::vector<rt::Ref<prism::DisplayObject>> extras;
};

TEST_F(CameraPixels, ZoomedCameraShowsTheCentredView) {
  auto c = VxG::camera;
  c->set_zoom(2);
  c->scroll.set(100, 50);
  ASSERT_EQ(c->get_viewLeft(), 420);
  ASSERT_EQ(c->get_viewTop(), 230);
  vxtest::frame(17);
  // World points less the scroll: where a sprite at that world point draws.
  mark(c, 420 - 100, 230 - 50, 2, 0xFF0000);
  mark(c, 740 - 100, 410 - 50, 2, 0x00FF00);
  vxtest::stage().render();
  EXPECT_EQ(vxtest::readPixel(0, 0), vxtest::rgb(0xFF0000));
  EXPECT_EQ(vxtest::readPixel(3, 3), vxtest::rgb(0xFF0000));  // two world pixels, four window pixels
  EXPECT_EQ(vxtest::readPixel(4, 4), vxtest::rgb(0x000000));
  EXPECT_EQ(vxtest::readPixel(640, 360), vxtest::rgb(0x00FF00));
  EXPECT_EQ(vxtest::readPixel(639, 359), vxtest::rgb(0x000000));
}

TEST_F(CameraPixels, BackgroundAndOverlaysPaintInOrder) {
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

TEST_F(CameraPixels, LaterCamerasLieOnTopWithinTheirFootprint) {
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

TEST_F(CameraPixels, ClipOfNoWindowSizeDrawsNothing) {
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

// The default batch shader on a kit sprite, configured the way a batch configures it.
TEST_F(CameraPixels, BatchShaderAppliesTheColourTransformToStraightColour) {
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
