/*
 * Exercises frame collections without any atlas text: frames are made by hand and added to an
 * atlas over a 100x100 graphic. The first tests cover the two views a collection keeps of its
 * frames, an ordered list and a map by name, which can disagree after a replacement or an unnamed
 * frame. The later ones cover single-image collections, mainly when a request finds an existing
 * collection and when it makes a new one, and the bitmaps cached for single frames and for
 * borders.
 */
#include <gtest/gtest.h>

#include "GraphicsFixture.h"
#include "runtime/Error.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/graphics/frames/VxImageFrame.h"

namespace {

using vexel::VxG;
using vexel::graphics::VxGraphic;
using vexel::graphics::frames::VxAtlasFrames;
using vexel::graphics::frames::VxFrame;
using vexel::graphics::frames::VxFrameKind;
using vexel::graphics::frames::VxFramesCollection;
using vexel::graphics::frames::VxImageFrame;
using vexel::math::VxPoint;
using vexel::math::VxRect;

class CollectionTest : public vxtest::GraphicsTest {
 protected:
  void SetUp() override {
    // The base set-up runs first, then the graphic is made, because the atlas is built over it.
    GraphicsTest::SetUp();
    graphic = VxGraphic::fromRectangle(100, 100, 0);
    atlas = rt::make<VxAtlasFrames>(graphic);
  }
  // The source size equals the region and the offset is zero, so the frame counts as untrimmed and
  // any offset seen later was set by the test.
  VxFrame::Ref add(const char* name, double x = 0, double y = 0, double w = 10, double h = 10) {
    return atlas->addAtlasFrame(VxRect::get(x, y, w, h), VxPoint::get(w, h), VxPoint::get(0, 0), name);
  }
  // Makes a frame that belongs to no collection yet, so that a test can push it itself.
  static VxFrame::Ref named(const VxGraphic::Ref& g, const char* name) {
    auto f = rt::make<VxFrame>(g);
    f->name = name;
    f->set_frame(VxRect::get(0, 0, 4, 4));
    return f;
  }
  VxGraphic::Ref graphic;
  VxAtlasFrames::Ref atlas;
};

TEST_F(CollectionTest, PushingANamePresentAlreadyKeepsTheFirstUnlessReplacing) {
  auto first = named(graphic, "a");
  atlas->pushFrame(first);
  auto second = named(graphic, "a");
  // On a name clash the frame already present is returned and the new one is left untouched, so
  // callers must go on with the return value, not with the frame they passed.
  EXPECT_EQ(atlas->pushFrame(second), first);
  EXPECT_EQ(atlas->get_numFrames(), 1);
  EXPECT_EQ((*second->blitMatrix)[0], 0);  // not computed

  // Replacing only redirects the name. The old frame stays in the list, so the count grows to 2
  // and the index lookup, which takes the first frame with that name, still gives 0 although
  // getByName returns the frame at index 1.
  EXPECT_EQ(atlas->pushFrame(second, true), second);
  EXPECT_EQ(atlas->get_numFrames(), 2);
  EXPECT_EQ(atlas->getByName("a"), second);
  EXPECT_EQ(atlas->getIndexByName("a"), 0);
  EXPECT_EQ(atlas->getFrameIndex(second), 1);

  // Null names never clash, so both frames are added, at 2 and 3; looking up the null name gives
  // the first of them.
  atlas->pushFrame(named(graphic, nullptr));
  atlas->pushFrame(named(graphic, nullptr));
  EXPECT_EQ(atlas->get_numFrames(), 4);
  EXPECT_EQ(atlas->getIndexByName(nullptr), 2);
  EXPECT_EQ(atlas->getByIndex(-1), nullptr);
  EXPECT_EQ(atlas->getByIndex(4), nullptr);
}

TEST_F(CollectionTest, AtlasFramesKeepTheGivenRectangleAndReleaseThePoints) {
  auto rect = VxRect::get(-10, -10, 30, 30);
  VxPoint size = VxPoint::get(30, 30), offset = VxPoint::get(1, 2);
  auto f = atlas->addAtlasFrame(rect, size, offset, "a");
  // The caller's rectangle is clipped in place and becomes the frame's own, so it must not be
  // reused afterwards. Running from -10 to 20, it is cut to 0 to 20, which leaves a width of 20.
  EXPECT_EQ(f->frame, rect);
  EXPECT_EQ(rect->x, 0);
  EXPECT_EQ(rect->width, 20);
  EXPECT_TRUE(size->_inPool);
  EXPECT_EQ(f->offset->y, 2);

  VxPoint keptSize = VxPoint::get(1, 1), keptOffset = VxPoint::get(0, 0);
  // A name already in use returns the existing frame early, before the size point goes back to the
  // pool, so the caller still owns that point.
  EXPECT_EQ(atlas->addAtlasFrame(VxRect::get(0, 0, 1, 1), keptSize, keptOffset, "a"), f);
  EXPECT_FALSE(keptSize->_inPool);

  // A region past the right edge is moved to x = 100 with no width. It is logged but still added,
  // which makes two frames with "a".
  auto outside = atlas->addAtlasFrame(VxRect::get(120, 0, 10, 10), VxPoint::get(10, 10), VxPoint::get(0, 0));
  EXPECT_EQ(outside->frame->x, 100);
  EXPECT_EQ(outside->frame->width, 0);
  EXPECT_TRUE(log.saw("The frame null has incorrect data and results in an image with the size of (0, 0)"));
  EXPECT_EQ(atlas->get_numFrames(), 2);
}

TEST_F(CollectionTest, EmptyFramesAreListedButNotNamed) {
  auto f = atlas->addEmptyFrame(VxRect::get(3, 4, 12, 7));
  EXPECT_EQ(f->type, VxFrameKind::EMPTY);
  // The rectangle supplies only the source size; the frame itself covers no pixels.
  EXPECT_EQ(f->frame->width, 0);
  EXPECT_EQ(f->sourceSize->x, 12);
  EXPECT_EQ(atlas->getFrameIndex(f), 0);
  EXPECT_EQ(atlas->framesByName->size(), 0);
}

TEST_F(CollectionTest, PrefixOperationsVisitNamedFramesOnly) {
  add("walk0");
  add("walk1");
  add("idle0");
  atlas->pushFrame(named(graphic, nullptr));
  // The empty prefix matches each named frame, but the unnamed one is skipped, so the result is 3
  // of 4.
  EXPECT_EQ(atlas->getAllByPrefix("")->length(), 3);
  EXPECT_EQ(atlas->getAllByPrefix("walk")->length(), 2);

  atlas->addFramesOffsetByPrefix("walk", 2, 3);
  EXPECT_EQ(atlas->getByName("walk1")->offset->y, 3);
  EXPECT_EQ(atlas->getByName("idle0")->offset->y, 0);
  atlas->setFramesOffsetByPrefix("jump", 1, 1);
  EXPECT_TRUE(log.saw("no frames found with the prefix \"jump\""));
  // Cleared so that the emptiness check below sees only the two calls that must stay silent: one
  // with its warning turned off and a plain query.
  log.texts.clear();
  atlas->setFramesOffsetByPrefix("jump", 1, 1, false);
  atlas->getAllByPrefix("jump");
  EXPECT_TRUE(log.texts.empty());
  atlas->forEachByPrefix("jump", [](const VxFrame::Ref&) {}, true, "custom text");
  EXPECT_TRUE(log.saw("custom text"));

  atlas->setFrameOffset("idle0", 2, 2);
  // Adding builds on the offset set just before: 2 + 5 = 7 and 2 - 3 = -1.
  atlas->addFrameOffset("idle0", 5, -3);
  EXPECT_EQ(atlas->getByName("idle0")->offset->x, 7);
  EXPECT_EQ(atlas->getByName("idle0")->offset->y, -1);
  atlas->setFrameDuration("idle0", 0.25);
  EXPECT_EQ(atlas->getByName("idle0")->duration, 0.25);
  atlas->addFrameOffset("ghost", 1, 1);
  EXPECT_TRUE(log.saw("No frame called ghost"));
}

TEST_F(CollectionTest, DestroyDropsEverythingAndTheBaseHasNoBorderOperation) {
  auto f = add("a");
  auto plain = rt::make<VxFramesCollection>(graphic);
  EXPECT_EQ(vxtest::thrownText([&] { plain->addBorder(VxPoint::get(1, 1)); }), "To be overriden in subclasses");
  atlas->destroy();
  // Destroying a collection also destroys its frames, so a frame reference held elsewhere survives
  // as an object but has lost its rectangle.
  EXPECT_EQ(f->frame, nullptr);
  EXPECT_EQ(atlas->frames, nullptr);
  EXPECT_EQ(atlas->framesByName, nullptr);
  EXPECT_EQ(atlas->parent.lock(), nullptr);
  EXPECT_EQ(atlas->type, nullptr);
  EXPECT_FALSE(bool(atlas->border));
  // A collection can be made without a graphic and starts out empty.
  auto orphan = rt::make<VxFramesCollection>(nullptr);
  EXPECT_EQ(orphan->get_numFrames(), 0);
}

TEST_F(CollectionTest, ByNameSurface) {
  add("a");
  rt::Value v(atlas);
  // getProperty runs the getter, while field looks only at stored fields and so gives null for the
  // computed numFrames. Having no setter, it throws when written to.
  EXPECT_EQ(rt::Reflect::getProperty(v, "numFrames").toInt(), 1);
  EXPECT_TRUE(rt::Reflect::field(v, "numFrames").isNull());
  EXPECT_EQ(rt::Reflect::getProperty(v, "framesHash").as<rt::MapBase>()->size(), 1);
  rt::Value args[] = {rt::Value("a")};
  EXPECT_FALSE(rt::Reflect::callNamed(v, "getByName", rt::Args(args, 1)).isNull());
  EXPECT_THROW(rt::Reflect::setField(v, "numFrames", 3), rt::Thrown);
}

// ---- single-image collections ----

TEST_F(CollectionTest, WholeImageCollectionIsMadeOnceAndShared) {
  auto g = VxGraphic::fromRectangle(64, 32, 0);
  auto whole = VxImageFrame::fromGraphic(g);
  EXPECT_EQ(VxImageFrame::fromGraphic(g), whole);
  EXPECT_EQ(g->get_imageFrame(), whole);
  auto f = whole->get_frame();
  EXPECT_EQ(f->frame->width, 64);
  EXPECT_TRUE(f->name.isNull());
  EXPECT_EQ(whole->get_numFrames(), 1);
}

TEST_F(CollectionTest, AZeroSizedRegionIsWidenedAndNotFoundAgain) {
  auto g = VxGraphic::fromRectangle(64, 32, 0);
  auto region = VxRect::get(10, 10, 0, 0);
  auto first = VxImageFrame::fromGraphic(g, region);
  // A zero size means "up to the edge": 64 - 10 = 54 and 32 - 10 = 22. The result is written into
  // the caller's rectangle.
  EXPECT_EQ(region->width, 54);
  EXPECT_EQ(first->get_frame()->frame->height, 22);
  auto second = VxImageFrame::fromGraphic(g, VxRect::get(10, 10, 0, 0));
  // The search compares the size as passed, 0x0, with the stored 54x22 and finds nothing, so a
  // second collection is made. Asking for the full size does find the first, within a small
  // tolerance.
  EXPECT_NE(second, first);
  EXPECT_EQ(VxImageFrame::fromGraphic(g, VxRect::get(10, 10, 54, 22 + 1e-8)), first);
}

TEST_F(CollectionTest, DestroyedGraphicsGiveNoCollection) {
  auto g = VxGraphic::fromRectangle(8, 8, 0);
  g->destroy();
  // Both ways to the whole-image collection answer null once the graphic is destroyed, so callers
  // have to check.
  EXPECT_EQ(VxImageFrame::fromGraphic(g), nullptr);
  EXPECT_EQ(g->get_imageFrame(), nullptr);
}

TEST_F(CollectionTest, FromFrameCoversTheSameAreaWithoutTheFrameData) {
  auto f = add("a", 5, 6, 7, 8);
  f->offset.set(3, 3);
  auto single = VxImageFrame::fromFrame(f);
  auto only = single->get_frame();
  EXPECT_EQ(only->frame->x, 5);
  // Only the area is taken over. The offset of (3, 3) and the name "a" stay with the atlas frame,
  // because the new collection is found again by region alone.
  EXPECT_EQ(only->offset->x, 0);
  EXPECT_TRUE(only->name.isNull());
  EXPECT_EQ(VxImageFrame::fromFrame(f), single);
}

TEST_F(CollectionTest, EmptySingleFramesAreFoundBySizeOnly) {
  auto e = VxImageFrame::fromEmptyFrame(graphic, VxRect::get(0, 0, 12, 9));
  // An empty frame covers no pixels, so its position plays no part in the search. Its size must
  // match exactly, without the tolerance used for regions.
  EXPECT_EQ(VxImageFrame::fromEmptyFrame(graphic, VxRect::get(5, 5, 12, 9)), e);
  EXPECT_NE(VxImageFrame::fromEmptyFrame(graphic, VxRect::get(5, 5, 12 + 1e-8, 9)), e);
  EXPECT_EQ(e->get_frame()->type, VxFrameKind::EMPTY);
  EXPECT_EQ(VxImageFrame::findFrame(graphic, VxRect::get(0, 0, 0, 0)), nullptr);
  EXPECT_EQ(VxImageFrame::fromEmptyFrame(nullptr, VxRect::get(0, 0, 1, 1)), nullptr);
}

TEST_F(CollectionTest, BordersMakeNewCollectionsEachTime) {
  auto g = VxGraphic::fromRectangle(64, 64, 0);
  auto whole = g->get_imageFrame();
  auto b1 = rt::dynamicCast<VxImageFrame>(whole->addBorder(VxPoint::get(1, 1)));
  EXPECT_EQ(b1->border->x, 1);
  EXPECT_EQ(b1->get_frame()->frame->x, 1);
  EXPECT_EQ(b1->get_frame()->frame->width, 62);
  auto b2 = whole->addBorder(VxPoint::get(1, 1));
  // Unlike atlases, single-image collections do not look for an earlier one with the same border:
  // each call gives a new collection with its own border point. Only a zero border returns the
  // collection itself.
  EXPECT_NE(b2, b1);
  EXPECT_NE(b2->border.ptr(), b1->border.ptr());
  EXPECT_EQ(whole->addBorder(VxPoint::get(0, 0)), whole);
}

TEST_F(CollectionTest, GraphicOfAFrameIsCachedUnderItsName) {
  auto g = VxGraphic::fromBitmapData(coordinateBitmap(20, 20), false, "chars");
  auto atlasOfChars = rt::make<VxAtlasFrames>(g);
  auto f = atlasOfChars->addAtlasFrame(VxRect::get(2, 3, 4, 5), VxPoint::get(4, 5), VxPoint::get(0, 0), "idle0001");
  auto made = VxGraphic::fromFrame(f);
  // The key is the source's key, a colon and the frame's name, and it is also how the second call
  // finds the same graphic.
  EXPECT_EQ(made->key.text(), "chars:idle0001");
  EXPECT_EQ(made->get_imageFrame()->get_frame()->name.text(), "idle0001");
  // Each pixel of the source encodes its own position, so the copy's corner must hold the value of
  // (2, 3), where the frame starts.
  EXPECT_EQ(made->bitmap->getPixel32(0, 0), coordinate(2, 3));
  EXPECT_EQ(VxGraphic::fromFrame(f), made);

  auto nameless = atlasOfChars->addAtlasFrame(VxRect::get(0, 0, 32, 32), VxPoint::get(20, 20), VxPoint::get(0, 0));
  // Without a name the region's text stands in for it, after clipping: the 32x32 request is cut to
  // the 20x20 bitmap.
  EXPECT_EQ(VxGraphic::fromFrame(nameless)->key.text(), "chars:(x: 0 | y: 0 | w: 20 | h: 20)");
}

TEST_F(CollectionTest, BitmapWithBordersIsCachedAndCutWithoutItsBorder) {
  auto source = VxGraphic::fromBitmapData(coordinateBitmap(30, 20), false, "img");
  auto bordered = VxImageFrame::fromBitmapAddSpacesAndBorders(rt::Value(source), VxPoint::get(2, 2));
  ASSERT_NE(bordered, nullptr);
  auto cached = VxG::bitmap->get("img_Border:2_2");
  ASSERT_NE(cached, nullptr);
  // The border is added on both sides, 30 + 2 * 2 = 34, and the frame then starts at 2 so that it
  // shows only the original 30 pixels.
  EXPECT_EQ(cached->width, 34);
  EXPECT_EQ(bordered->parent.lock(), cached);
  EXPECT_EQ(bordered->border->x, 2);
  auto f = bordered->get_frame();
  EXPECT_EQ(f->frame->x, 2);
  EXPECT_EQ(f->frame->width, 30);
  // The border repeats the edge pixels.
  EXPECT_EQ(cached->bitmap->getPixel32(0, 0), coordinate(0, 0));
  // Column 33 minus the border is 31, beyond the last source column, so it repeats column 29; row
  // 5 minus 2 is row 3.
  EXPECT_EQ(cached->bitmap->getPixel32(33, 5), coordinate(29, 3));
  auto again = VxImageFrame::fromBitmapAddSpacesAndBorders(rt::Value(source), VxPoint::get(2, 2));
  // The bordered bitmap is reused from the cache, but the collection over it is new each time.
  EXPECT_EQ(again->parent.lock(), cached);
  EXPECT_NE(again, bordered);

  // A weak border, given when the bordered copy is still to be made, cuts the same frame
  // and is not taken for the new collection's own border.
  auto other = VxGraphic::fromBitmapData(coordinateBitmap(30, 20), false, "other");
  VxPoint weak = VxPoint::weak(2, 2);
  auto fromWeak = VxImageFrame::fromBitmapAddSpacesAndBorders(rt::Value(other), weak);
  ASSERT_NE(fromWeak, nullptr);
  EXPECT_EQ(fromWeak->parent.lock(), VxG::bitmap->get("other_Border:2_2"));
  EXPECT_EQ(fromWeak->border->x, 2);
  EXPECT_NE(fromWeak->border.ptr(), weak.ptr());
  EXPECT_EQ(fromWeak->get_frame()->frame->x, 2);
  EXPECT_EQ(fromWeak->get_frame()->frame->width, 30);
}

}  // namespace
