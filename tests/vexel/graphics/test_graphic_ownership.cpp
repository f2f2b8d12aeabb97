/*
 * Checks, with tables of named cases, that graphics and the objects made from them let go of each
 * other. The first test cuts frames from a graphic, drops the graphic's last strong reference and
 * looks through weak references for anything left alive. The second loads a cached graphic into a
 * sprite, destroys the sprite and compares the graphic's use count with the one read beforehand.
 * Case names go to SCOPED_TRACE, so a failure tells which row it came from.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GraphicsFixture.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/graphics/frames/VxBitmapFont.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/frames/VxTileFrames.h"
#include "vexel/math/VxRect.h"
#include "vexel/support/EngineHarness.h"

namespace {

using vexel::VxSprite;
using vexel::graphics::VxGraphic;
using vexel::graphics::frames::VxAtlasFrames;
using vexel::graphics::frames::VxBitmapFont;
using vexel::graphics::frames::VxFramesCollection;
using vexel::graphics::frames::VxImageFrame;
using vexel::graphics::frames::VxTileFrames;
using vexel::math::VxPoint;
using vexel::math::VxRect;

class GraphicOwnership : public vxtest::GraphicsTest {};

// Frames and collections point back at their graphic; the graphic owns them. A graphic
// nobody holds any more goes, with its bitmap and everything cut from it, even without
// destroy.
TEST_F(GraphicOwnership, AGraphicDroppedAfterCuttingItsFramesIsFreed) {
  using Cut = std::function<rt::Ref<VxFramesCollection>(const VxGraphic::Ref&)>;
  struct Case {
    const char* name;
    Cut cut;
  };
  const Case cases[] = {
      {"image frame", [](const VxGraphic::Ref& g) { return rt::Ref<VxFramesCollection>(g->get_imageFrame()); }},
      {"image region",
       [](const VxGraphic::Ref& g) {
         return rt::Ref<VxFramesCollection>(VxImageFrame::fromGraphic(g, VxRect::get(2, 2, 4, 4)));
       }},
      {"empty frame",
       [](const VxGraphic::Ref& g) {
         g->getEmptyFrame(VxPoint::get(3, 3));
         return rt::Ref<VxFramesCollection>(VxImageFrame::fromEmptyFrame(g, VxRect::get(0, 0, 5, 5)));
       }},
      {"atlas",
       [](const VxGraphic::Ref& g) {
         auto atlas = VxAtlasFrames::fromSpriteSheetPacker(rt::Value(g), "a = 0 0 4 4\nb = 4 0 4 4");
         // The bordered collection is derived from the plain one, so this row also covers a
         // collection made from another collection.
         return rt::Ref<VxFramesCollection>(atlas->addBorder(VxPoint::get(1, 1)));
       }},
      {"tiles",
       [](const VxGraphic::Ref& g) {
         auto tiles = VxTileFrames::fromGraphic(g, VxPoint::get(8, 8));
         return tiles->addBorder(VxPoint::get(1, 1));
       }},
      {"bitmap font",
       [](const VxGraphic::Ref& g) {
         return rt::Ref<VxFramesCollection>(VxBitmapFont::fromMonospace(rt::Value(g), "ABCD", VxPoint::get(8, 8)));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto graphic = VxGraphic::createGraphic(coordinateBitmap(32, 16), nullptr, false, false);
    rt::WeakRef<VxGraphic> weakGraphic(graphic);
    rt::WeakRef<prism::BitmapData> weakBitmap(graphic->bitmap);
    // The strong reference returned by the cut is a temporary that ends with this statement. From
    // then on the test holds the cut only weakly, so the next assertion shows that the graphic
    // keeps it alive.
    rt::WeakRef<VxFramesCollection> weakCut(c.cut(graphic));
    ASSERT_FALSE(weakCut.expired());
    // This must be the last strong reference: a frame holding its graphic strongly would form a
    // cycle, and the weak references would not expire.
    graphic = nullptr;
    EXPECT_TRUE(weakGraphic.expired());
    EXPECT_TRUE(weakBitmap.expired());
    EXPECT_TRUE(weakCut.expired());
  }
}

class SpriteGraphicUse : public ::testing::Test {
 protected:
  void SetUp() override {
    vxtest::game();
    vxtest::resetLoop();
  }
};

// A sprite holds one use of its graphic, whatever it loaded and cut; destroyed, it gives
// that use back and nothing of it stays alive.
TEST_F(SpriteGraphicUse, ADestroyedSpriteGivesItsGraphicsUseBack) {
  using Setup = std::function<void(VxSprite&, const VxGraphic::Ref&)>;
  struct Case {
    const char* name;
    Setup setup;
  };
  const Case cases[] = {
      {"whole image", [](VxSprite& s, const VxGraphic::Ref& g) { s.loadGraphic(rt::Value(g)); }},
      {"animated tiles",
       [](VxSprite& s, const VxGraphic::Ref& g) {
         s.loadGraphic(rt::Value(g), true, 8, 8);
         s.animation->add("run", rt::newArray<int32_t>({0, 1, 2, 3}), 30);
         s.animation->play("run");
         s.update(0.1);
       }},
      {"atlas frames",
       [](VxSprite& s, const VxGraphic::Ref& g) {
         s.set_frames(VxAtlasFrames::fromSpriteSheetPacker(rt::Value(g), "a = 0 0 4 4\nb = 4 0 4 4"));
       }},
      {"clipped",
       [](VxSprite& s, const VxGraphic::Ref& g) {
         s.loadGraphic(rt::Value(g));
         s.set_clipRect(VxRect::get(1, 1, 4, 4));
       }},
      {"frames of another sprite",
       [](VxSprite& s, const VxGraphic::Ref& g) {
         auto other = rt::make<VxSprite>();
         other->loadGraphic(rt::Value(g), true, 8, 8);
         s.loadGraphicFromSprite(other);
         // The other sprite gives up its own use here, so a count above the starting value
         // afterwards belongs to the sprite under test.
         other->destroy();
       }},
      {"reloaded",
       [](VxSprite& s, const VxGraphic::Ref& g) {
         s.loadGraphic(rt::Value(g));
         // Replacing the graphic has to give its use back and the last load has to take it again;
         // a use lost or kept in between would show as a wrong count after destroy.
         s.makeGraphic(4, 4, -1);
         s.loadGraphic(rt::Value(g), true, 8, 8);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto graphic = VxGraphic::fromBitmapData(rt::make<prism::BitmapData>(32, 16, true, -1), false, c.name);
    graphic->incrementUseCount();  // someone else's use, so the graphic stays cached
    // Read after the test's own use is added, so this is the level the count must return to.
    const int32_t before = graphic->useCount;
    auto sprite = rt::make<VxSprite>();
    c.setup(*sprite, graphic);
    // Without this check, a setup that took no use would still pass the comparison after destroy.
    EXPECT_GT(graphic->useCount, before);
    sprite->destroy();
    EXPECT_EQ(graphic->useCount, before);
    EXPECT_FALSE(graphic->get_isDestroyed());
    rt::WeakRef<VxSprite> weakSprite(sprite);
    sprite = nullptr;
    EXPECT_TRUE(weakSprite.expired());
    graphic->decrementUseCount();
  }
}

}  // namespace
