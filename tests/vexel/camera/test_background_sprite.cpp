/*
 * Checks the sprite that fills whole cameras with a colour and the sub-state that uses it as its
 * background. Most tests call draw and then inspect the camera's queue of draw items without
 * rendering; the parameterised one renders and reads pixels back from the stage. Tests that queue
 * items without rendering clear the queues themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/prism/Stage.h"
#include "support/Headless.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/VxSubState.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/support/EngineHarness.h"
#include "vexel/system/VxBGSprite.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using namespace vexel;
using graphics::tile::VxDrawQuadsItem;
using system::VxBGSprite;

namespace {

class BackgroundSprite : public vxtest::DrawingTest {
 protected:
  // Returns null for an empty queue, for more than one item and for an item of another kind, so a
  // non-null result also proves that exactly one batch was queued.
  static rt::Ref<VxDrawQuadsItem> onlyBatch(const rt::Ref<VxCamera>& c) {
    if (!c->_headOfDrawStack || c->_headOfDrawStack->next) return nullptr;
    return rt::dynamicCast<VxDrawQuadsItem>(c->_headOfDrawStack);
  }
};

TEST_F(BackgroundSprite, StretchesOverEachVisibleCamerasView) {
  // A zoom of 2 halves what the camera sees, so the sprite has to cover 1280 / 2 = 640 by 720 / 2
  // = 360 there, against the full 1280 x 720 on the default camera.
  auto zoomed = VxG::cameras->add(rt::make<VxCamera>(0.0, 0.0, 1280, 720, 1.0));
  zoomed->set_zoom(2);
  auto hidden = VxG::cameras->add(rt::make<VxCamera>());
  hidden->set_visible(false);
  auto gone = VxG::cameras->add(rt::make<VxCamera>());
  gone->exists = false;
  auto bg = rt::make<VxBGSprite>();
  bg->x = 50;  // position, scale and scroll factor play no part
  bg->draw();
  struct Case { rt::Ref<VxCamera> camera; double width, height; };
  for (const Case& k : {Case{VxG::camera, 1280, 720}, Case{zoomed, 640, 360}}) {
    auto batch = onlyBatch(k.camera);
    ASSERT_TRUE(batch);
    // Six numbers make up one matrix, so there is a single quad. Entries 0 and 3 are its
    // horizontal and vertical scale, and entry 4 its horizontal offset, which stays 0 although the
    // sprite's x is 50.
    ASSERT_EQ(batch->transforms->length(), 6);
    EXPECT_EQ(batch->transforms->get(0), k.width);
    EXPECT_EQ(batch->transforms->get(3), k.height);
    EXPECT_EQ(batch->transforms->get(4), 0);
    EXPECT_EQ(batch->graphics, bg->graphic);
  }
  EXPECT_FALSE(hidden->_headOfDrawStack);
  EXPECT_FALSE(gone->_headOfDrawStack);
  for (auto c : {VxG::camera, zoomed, hidden, gone}) c->clearDrawStack();
}

// The sprite's colour reaches the batch; its own smoothing and shader do not.
TEST_F(BackgroundSprite, PassesOnItsColourTransformOnly) {
  auto bg = rt::make<VxBGSprite>();
  // Red is kept, green and blue are multiplied by 0, and alpha by 0.5. The red offset of 10 is
  // what makes the batch report colour offsets.
  bg->setColorTransform(1, 0, 0, 0.5, 10, 0, 0, 0);
  bg->antialiasing = true;
  bg->shader = rt::make<graphics::tile::VxGraphicsShader>();
  bg->draw();
  auto batch = onlyBatch(VxG::camera);
  ASSERT_TRUE(batch);
  EXPECT_TRUE(batch->colored);
  EXPECT_TRUE(batch->hasColorOffsets);
  EXPECT_EQ(batch->alphas->get(0), 0.5);
  EXPECT_FALSE(batch->antialiasing);
  EXPECT_FALSE(batch->shader);
  VxG::camera->clearDrawStack();
}

// Two sprites must not share a cached graphic, so their keys differ behind a common prefix. The
// bitmap is opaque white, which lets a colour multiplier come out as exactly that colour.
TEST_F(BackgroundSprite, EachHasABitmapOfItsOwn) {
  auto first = rt::make<VxBGSprite>(), second = rt::make<VxBGSprite>();
  EXPECT_NE(first->graphic, second->graphic);
  EXPECT_NE(first->graphic->bitmap, second->graphic->bitmap);
  EXPECT_EQ(first->graphic->key.text().rfind("bg_graphic_", 0), 0u);
  EXPECT_EQ(static_cast<uint32_t>(first->graphic->bitmap->getPixel32(0, 0)), 0xFFFFFFFFu);
  EXPECT_EQ(first->scrollFactor->x, 0);
}

// Tile rendering draws the sub-state's background sprite; blit rendering, which has
// none, fills each camera with the colour.
class SubStateBackground : public vxtest::DrawnBothWays {};
VX_DRAWN_BOTH_WAYS(SubStateBackground);

TEST_P(SubStateBackground, TheColourCoversTheCameras) {
  auto sub = rt::make<VxSubState>(static_cast<int32_t>(0x80FF0000u));
  EXPECT_EQ(static_cast<bool>(sub->_bgSprite), !blit());
  vxtest::frame(17);
  sub->draw();
  VxG::cameras->render();
  vxtest::stage().render();
  // The colour's alpha is 0x80, or 128 of 255, so full red over black comes out near 128; one step
  // of rounding either way is accepted.
  auto got = vxtest::readPixel(640, 360);
  EXPECT_LE(std::abs(got.r - 128), 1) << got;
  EXPECT_EQ(got.g, 0);
  // Changing the colour on the living sub-state must show on the next draw. It is opaque this
  // time, so nothing of the earlier red may remain, and the pixel read lies in the corner instead
  // of the centre.
  sub->set_bgColor(static_cast<int32_t>(0xFF00FF00u));
  vxtest::frame(17);
  sub->draw();
  VxG::cameras->render();
  vxtest::stage().render();
  EXPECT_EQ(vxtest::readPixel(1, 1), vxtest::rgb(0x00FF00));
  sub->destroy();
}

TEST_F(BackgroundSprite, ASubStateColourIsDrawnOnTheCamerasWhateverItsAlpha) {
  // Two of the colours have an alpha of zero, one is barely visible and one is opaque; even the
  // fully transparent ones must queue something.
  for (const uint32_t colour : {0x00000000u, 0x00FF00FFu, 0x01000000u, 0xFF000000u}) {
    SCOPED_TRACE(colour);
    auto sub = rt::make<VxSubState>(static_cast<int32_t>(colour));
    sub->draw();
    EXPECT_TRUE(VxG::camera->_headOfDrawStack);
    // Emptied on each pass, or an item left from the previous colour would satisfy the check for
    // the next one.
    VxG::camera->clearDrawStack();
    sub->destroy();
  }
}

}  // namespace
