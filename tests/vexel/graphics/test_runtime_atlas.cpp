/*
 * Drives the atlas that packs images into one bitmap while the program runs, and checks the node
 * tree, the bitmap and the frames against each other. An added image gets a node one pixel larger
 * each way with the default border, its pixels are copied in, and the atlas grows when no free
 * node fits. Further tests cover queued and scripted input, size limits, rotated storage, the
 * exported text and what clearing or a state change leaves behind. Sizes in the expectations
 * therefore differ by one depending on whether they describe a node or the image in it.
 */
#include <gtest/gtest.h>

#include "GraphicsFixture.h"
#include "runtime/Reflect.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/atlas/VxAtlas.h"
#include "vexel/graphics/atlas/VxNode.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/frames/VxTileFrames.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"

namespace {

using vexel::VxG;
using vexel::graphics::atlas::VxAtlas;
using vexel::graphics::atlas::VxNode;
using vexel::math::VxPoint;
using vexel::math::VxRect;

// Shared helpers for solid test images and node rectangles. The assertion in expectRect leaves
// only the helper when the node is null, so a test that goes on to use the node needs its own
// check.
class RuntimeAtlasTest : public vxtest::GraphicsTest {
 protected:
  static rt::Ref<prism::BitmapData> image(int32_t w, int32_t h, uint32_t color = 0xFFFF0000u) {
    return rt::make<prism::BitmapData>(w, h, true, static_cast<int32_t>(color));
  }
  static void expectRect(const VxNode::Ref& n, int32_t x, int32_t y, int32_t w, int32_t h) {
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->get_x(), x);
    EXPECT_EQ(n->get_y(), y);
    EXPECT_EQ(n->get_width(), w);
    EXPECT_EQ(n->get_height(), h);
  }
};

TEST_F(RuntimeAtlasTest, NodesFitTheirRectangle) {
  auto atlas = rt::make<VxAtlas>("n");
  auto node = rt::make<VxNode>(VxRect::get(0, 0, 32, 16), atlas);
  EXPECT_TRUE(node->canPlace(32, 16));
  EXPECT_TRUE(node->canPlace(10, 10));
  // The limits are inclusive: 32 by 16 fits exactly, and one pixel more on either side does not.
  EXPECT_FALSE(node->canPlace(33, 16));
  EXPECT_FALSE(node->canPlace(32, 17));
  EXPECT_TRUE(node->get_isEmpty());
  node->filled = true;
  EXPECT_FALSE(node->get_isEmpty());
  // canPlace compares sizes only, so a filled node still answers true; whether the node is free is
  // a separate question, answered by get_isEmpty.
  EXPECT_TRUE(node->canPlace(10, 10));
  auto wide = rt::make<VxNode>(VxRect::get(0, 0, 10.7, 1), atlas);
  // A fractional size is cut down to a whole number, 10.7 to 10, while setting the width writes
  // through to the rectangle.
  EXPECT_EQ(wide->get_width(), 10);
  EXPECT_EQ(wide->set_width(12), 12);
  EXPECT_EQ(wide->rect->width, 12);
  EXPECT_EQ(node->getImageFrame(), nullptr);  // the atlas has no frame under ""
}

TEST_F(RuntimeAtlasTest, TheFirstImageSetsTheRootAndIsCopiedIn) {
  auto atlas = rt::make<VxAtlas>("first");
  EXPECT_EQ(atlas->get_width(), 128);
  EXPECT_EQ(atlas->bitmapData, nullptr);
  auto node = atlas->addNode(rt::Value(image(100, 50)), "a");
  // The node includes the border on the right and bottom: 100 + 1 by 50 + 1. The image's own
  // pixels therefore end at (99, 49).
  expectRect(node, 0, 0, 101, 51);
  EXPECT_FALSE(atlas->root->left->right == nullptr);  // vertical division: a row, then the rest below
  EXPECT_EQ(atlas->root->left->get_height(), 51);
  ASSERT_NE(atlas->bitmapData, nullptr);
  EXPECT_EQ(atlas->bitmapData->get_width(), 128);
  EXPECT_EQ(atlas->bitmapData->getPixel32(99, 49), static_cast<int32_t>(0xFFFF0000u));
  EXPECT_EQ(atlas->bitmapData->getPixel32(100, 50), 0);  // the border stays transparent
  // A key already in the atlas returns its existing node and the new image is ignored, so the
  // pixel at the origin stays red instead of turning green.
  EXPECT_EQ(atlas->addNode(rt::Value(image(5, 5, 0xFF00FF00u)), "a"), node);
  EXPECT_EQ(atlas->bitmapData->getPixel32(0, 0), static_cast<int32_t>(0xFFFF0000u));
  EXPECT_EQ(atlas->addNode(rt::Value(image(5, 5))), nullptr);  // a bitmap with no key

  auto other = rt::make<VxAtlas>("tall");
  other->addNode(rt::Value(image(10, 20)), "b");
  // The first image decides the split. 100 by 50 leaves 27 across and 77 down and gives a row; 10
  // by 20 leaves 117 across and 107 down and gives a column. In both cases the larger leftover
  // stays in one piece.
  EXPECT_EQ(other->root->left->get_width(), 11);  // horizontal division: a column
  // 2000 is wider than the default maximum of 1024, so the image is refused even by an empty
  // atlas.
  EXPECT_EQ(rt::make<VxAtlas>("big")->addNode(rt::Value(image(2000, 10)), "c"), nullptr);
}

TEST_F(RuntimeAtlasTest, AFullAtlasGrowsTheCheaperWay) {
  struct Case { bool powerOfTwo; int32_t rootWidth; int32_t bitmapWidth; };
  for (const Case& c : {Case{false, 192, 192}, Case{true, 256, 192}}) {
    auto atlas = rt::make<VxAtlas>("grow", c.powerOfTwo);
    // With its border this image takes exactly 128 by 128, the whole starting atlas, so the next
    // one cannot go in without growth.
    atlas->addNode(rt::Value(image(127, 127)), "full");
    auto node = atlas->addNode(rt::Value(image(63, 127, 0xFF0000FFu)), "side");
    // Growing right gives 192 by 128, or 24576 pixels; growing down would give 128 by 256, or
    // 32768. With powers of two the atlas width is rounded up to 256, but the bitmap is only as
    // wide as the nodes need, 128 + 64.
    expectRect(node, 128, 0, 64, 128);
    EXPECT_EQ(atlas->get_width(), c.rootWidth) << c.powerOfTwo;
    EXPECT_EQ(atlas->get_height(), 128);
    EXPECT_EQ(atlas->bitmapData->get_width(), c.bitmapWidth);
    EXPECT_EQ(atlas->bitmapData->getPixel32(130, 5), static_cast<int32_t>(0xFF0000FFu));
    // A pixel of the first image, to show that the old contents survive the move to a larger
    // bitmap.
    EXPECT_EQ(atlas->bitmapData->getPixel32(5, 5), static_cast<int32_t>(0xFFFF0000u));
  }
}

TEST_F(RuntimeAtlasTest, LaterImagesTakeTheSmallestFreeNode) {
  auto atlas = rt::make<VxAtlas>("fit");
  atlas->addNode(rt::Value(image(60, 60)), "a");
  atlas->addNode(rt::Value(image(60, 60)), "b");
  // With borders the three widths are 61, 61 and 10, which add up to 132, so they cannot share one
  // row of 128. There is room elsewhere in the atlas, so its size must not change.
  auto c = atlas->addNode(rt::Value(image(9, 9)), "c");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(atlas->get_width(), 128);
  EXPECT_EQ(atlas->get_height(), 128);
  EXPECT_TRUE(atlas->hasNodeWithName("c"));
  EXPECT_EQ(atlas->getNode("c"), c);
}

TEST_F(RuntimeAtlasTest, PowersOfTwo) {
  // A packing step of the atlas, called on one by name as scripts do.
  const rt::Value atlas(rt::make<VxAtlas>("p"));
  struct Case { double in; int32_t out; };
  // Zero and negative input give 1, and an exact power is kept. The power above 2e9 would be 2^31,
  // which a signed 32-bit result cannot hold, so the answer stops at 2^30. 3e9 is itself beyond
  // that range and gives 1, as the negatives do.
  for (const Case& c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{3, 4}, Case{64, 64}, Case{100.7, 128},
                        Case{3e9, 1}, Case{2e9, 1 << 30}}) {
    const rt::Value in = rt::Value::exactFloat(c.in);
    EXPECT_EQ(rt::Reflect::callNamed(atlas, "getNextPowerOfTwo", rt::Args(&in, 1)), rt::Value(c.out)) << c.in;
  }
}

TEST_F(RuntimeAtlasTest, QueuedImagesGoInLargestFirst) {
  auto atlas = rt::make<VxAtlas>("queue");
  auto a = rt::record({{"bmd", rt::Value(image(30, 10))}, {"keyStr", "a"}});
  auto b = rt::record({{"bmd", rt::Value(image(50, 5))}, {"keyStr", "b"}});
  auto c = rt::record({{"bmd", rt::Value(image(50, 20))}, {"keyStr", "c"}});
  auto entries = rt::make<VxAtlas::Entries>(std::vector<rt::Ref<rt::Record>>{a, b, c});
  // Width decides before height or area: b covers 250 pixels and a covers 300, yet b comes first
  // because it is 50 wide against 30. Between b and c, equally wide, the height of 20 beats 5.
  entries->sort([&](const rt::Ref<rt::Record>& x, const rt::Ref<rt::Record>& y) { return atlas->bitmapSorter(x, y); });
  EXPECT_EQ(entries->get(0), c);
  EXPECT_EQ(entries->get(1), b);
  EXPECT_EQ(entries->get(2), a);
  atlas->allowRotation = true;
  EXPECT_LT(atlas->bitmapSorter(c, a), 0);

  // The queue calls return the atlas so they can be chained. Generating packs the collected
  // entries and leaves _tempStorage null, so a later queue has to be created anew.
  atlas->createQueue()->addToQueue(image(10, 10), "x")->addToQueue(image(20, 20), "y")->generateFromQueue();
  EXPECT_EQ(atlas->_tempStorage, nullptr);
  EXPECT_TRUE(atlas->hasNodeWithName("x"));
  EXPECT_EQ(atlas->getNode("y")->get_x(), 0);  // the larger one went in first

  // By name a script's own array of entries is sorted in place, then added.
  auto script = rt::make<rt::DynArray>();
  // Pushed in the wrong order on purpose: "t" can only be at index 0 afterwards if the script's
  // own array was reordered rather than a copy.
  for (const auto& [w, key] : std::vector<std::pair<int32_t, const char*>>{{8, "s"}, {12, "t"}})
    script->push(rt::Value(rt::record({{"bmd", rt::Value(image(w, w))}, {"keyStr", key}})));
  rt::Value scriptArgs[] = {rt::Value(script)};
  rt::Reflect::callNamed(rt::Value(atlas), "addFromAtlasObjects", rt::Args(scriptArgs, 1));
  EXPECT_EQ(script->get(0).as<rt::Record>()->get("keyStr").toText(), "t");
  EXPECT_TRUE(atlas->hasNodeWithName("s"));
  EXPECT_EQ(atlas->_tempStorage, nullptr);

  auto bitmaps = rt::make<rt::Array<rt::Ref<prism::BitmapData>>>(std::vector<rt::Ref<prism::BitmapData>>{image(1, 1), image(2, 2)});
  auto keys = rt::make<rt::Array<rt::String>>(std::vector<rt::String>{"k"});
  // Two bitmaps with one key do not pair up, so the call returns null.
  EXPECT_EQ(atlas->addNodes(bitmaps, keys), nullptr);
}

TEST_F(RuntimeAtlasTest, SizeSettersRefuseOutOfRange) {
  auto atlas = rt::make<VxAtlas>("sizes");
  // A minimum above the maximum of 1024, or a maximum below the minimum of 128, is refused; the
  // setter then returns the value still in force.
  EXPECT_EQ(atlas->set_minWidth(2048), 128);
  EXPECT_EQ(atlas->set_maxWidth(100), 1024);
  EXPECT_EQ(atlas->set_width(300), 300);
  EXPECT_EQ(atlas->get_width(), 300);
  EXPECT_EQ(atlas->bitmapData, nullptr);
  auto node = atlas->addNode(rt::Value(image(50, 50)), "after");
  // The image lands in a new strip to the right of the widened area, not inside it: it starts at
  // 300 and the atlas ends at 300 + 51 = 351.
  EXPECT_EQ(node->get_x(), 300);
  EXPECT_EQ(atlas->get_width(), 351);

  // Kept in powers of two, a growing size is rounded and the rounded size returned.
  auto pot = rt::make<VxAtlas>("sizesPot", true);
  EXPECT_EQ(pot->set_width(300), 512);
  EXPECT_EQ(pot->get_width(), 512);
  EXPECT_EQ(pot->set_height(200), 256);
  EXPECT_EQ(pot->get_height(), 256);
  // The return value here is the requested number, not the height in force, so callers should read
  // get_height for the real size.
  EXPECT_EQ(pot->set_height(100), 100);  // not above the height: nothing changes
  EXPECT_EQ(pot->get_height(), 256);
}

TEST_F(RuntimeAtlasTest, FramesAndTextOfThePackedImages) {
  auto atlas = rt::make<VxAtlas>("packed");
  // An atlas with no images yields the header alone.
  EXPECT_EQ(atlas->getLibGdxData().text(), "\npacked\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n");
  atlas->addNode(rt::Value(image(10, 20)), "img");
  auto frames = atlas->getAtlasFrames();
  ASSERT_NE(frames, nullptr);
  auto f = frames->getByName("img");
  ASSERT_NE(f, nullptr);
  // Frames leave the border out, 10 by 20, whereas the exported text below gives the node's size,
  // 11 by 21.
  EXPECT_EQ(f->frame->width, 10);
  EXPECT_EQ(f->frame->height, 20);
  EXPECT_EQ(VxG::bitmap->get("packed"), atlas->get_graphic());
  atlas->addNode(rt::Value(image(4, 4)), "later");
  EXPECT_TRUE(frames->exists("later"));  // placed while the collection exists

  std::string text = atlas->getLibGdxData().text();
  EXPECT_NE(text.find("img\n  rotate: false\n  xy: 0, 0\nsize: 11, 21\norig: 11, 21\n  offset: 0, 0\n  index: -1\n"),
            std::string::npos);
  // Only the regions in the text matter here, so a blank graphic of the atlas's size, 128 by 128,
  // is enough to read it back.
  auto readBack = vexel::graphics::frames::VxAtlasFrames::fromLibGdx(
      rt::Value(vexel::graphics::VxGraphic::fromRectangle(128, 128, 0, true)), rt::String(text));
  EXPECT_EQ(readBack->getByName("img")->frame->width, 11);

  auto single = atlas->getNode("img")->getImageFrame();
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->get_frame()->frame->height, 20);
  auto tiles = atlas->getNode("img")->getTileFrames(VxPoint::get(5, 5));
  // Two tiles across and four down: 10 / 5 times 20 / 5. The next line passes a new but equal
  // point and must get the same collection back.
  EXPECT_EQ(tiles->get_numFrames(), 8);
  EXPECT_EQ(atlas->getNode("img")->getTileFrames(VxPoint::get(5, 5)), tiles);
}

// An image with spacing and tile borders goes in under the key of its cut; its tiles cover
// the image's own tiles, and asking again for that cut gives the same tiles.
TEST_F(RuntimeAtlasTest, AnImageWithSpacesAndBordersIsPlacedOnceAndCutIntoItsTiles) {
  auto atlas = rt::make<VxAtlas>("spaced");
  auto sheet = rt::make<prism::BitmapData>(32, 32, true, 0);
  const int32_t colours[] = {static_cast<int32_t>(0xFFFF0000u), static_cast<int32_t>(0xFF00FF00u),
                             static_cast<int32_t>(0xFF0000FFu), static_cast<int32_t>(0xFFFFFF00u)};
  // Lays out four solid tiles row by row: tile 3 starts at x = 16 * (3 % 2) = 16 and y = 16 * (3 /
  // 2) = 16.
  for (int32_t t = 0; t < 4; ++t)
    sheet->fillRect(rt::make<prism::Rectangle>(16 * (t % 2), 16 * (t / 2), 16, 16), colours[t]);
  auto expectTheSheetsTiles = [&](const rt::Ref<vexel::graphics::frames::VxTileFrames>& tiles) {
    ASSERT_NE(tiles, nullptr);
    ASSERT_EQ(tiles->get_numFrames(), 4);
    for (int32_t t = 0; t < 4; ++t) {
      auto pixels = tiles->getByIndex(t)->paint();
      EXPECT_EQ(pixels->get_width(), 16) << t;
      EXPECT_EQ(pixels->get_height(), 16) << t;
      // Checking two opposite corners of a solid tile reveals a cut that is shifted or that takes
      // in spacing.
      EXPECT_EQ(pixels->getPixel32(0, 0), colours[t]) << t;
      EXPECT_EQ(pixels->getPixel32(15, 15), colours[t]) << t;
    }
  };
  VxPoint size = VxPoint::get(16, 16), spacing = VxPoint::get(2, 2), border = VxPoint::get(1, 1);
  expectTheSheetsTiles(atlas->addNodeWithSpacesAndBorders(rt::Value(sheet), "sheet", size, spacing, border));
  // The key spells out the tile size as it was passed in, 16 by 16, before the borders make it 18
  // by 18. The plain name is not registered.
  EXPECT_TRUE(atlas->hasNodeWithName("sheet_FrameSize:16_16_Spaces:2_2_Border:1_1"));
  EXPECT_FALSE(atlas->hasNodeWithName("sheet"));
  EXPECT_EQ(size->x, 18);  // the caller's tile size grows by the borders
  EXPECT_EQ(size->y, 18);
  // Found again under the same key: the same tiles, and the size is left as it is.
  VxPoint again = VxPoint::get(16, 16);
  // Uses a new point because size now holds 18 by 18 and would ask for a different cut.
  expectTheSheetsTiles(atlas->addNodeWithSpacesAndBorders(rt::Value(sheet), "sheet", again, spacing, border));
  EXPECT_EQ(again->x, 16);
  EXPECT_EQ(atlas->nodes->keys().size(), 1u);
  EXPECT_EQ(atlas->addNodeWithSpacesAndBorders(rt::Value(sheet), nullptr, VxPoint::get(16, 16), spacing), nullptr);
}

TEST_F(RuntimeAtlasTest, ClearAndTheNextState) {
  auto atlas = rt::make<VxAtlas>("cleared");
  atlas->addNode(rt::Value(image(10, 10)), "a");
  // Makes the graphic and its cache entry, so that the cache check after clear has something to
  // prove.
  atlas->get_graphic();
  atlas->clear();
  EXPECT_FALSE(atlas->hasNodeWithName("a"));
  EXPECT_EQ(atlas->bitmapData, nullptr);
  EXPECT_FALSE(VxG::bitmap->checkCache("cleared"));
  EXPECT_EQ(atlas->get_width(), 128);
  EXPECT_EQ(atlas->root->left, nullptr);

  auto plain = rt::make<VxAtlas>("plain");
  auto kept = rt::make<VxAtlas>("kept");
  kept->set_persist(true);
  auto unused = rt::make<VxAtlas>("unused");
  unused->addNode(rt::Value(image(2, 2)), "x");
  unused->get_graphic();
  unused->set_persist(true);
  // A null root marks an atlas that was destroyed by the signal. plain goes because it does not
  // persist. unused goes although it persists: unlike kept, it has a packed image and a graphic
  // that nothing here uses.
  rt::callWith(VxG::signals->preStateCreate->dispatch, rt::Value());
  EXPECT_EQ(plain->root, nullptr);
  EXPECT_NE(kept->root, nullptr);
  EXPECT_EQ(unused->root, nullptr);
  // This one survived the signal, so the test has to end it itself.
  kept->destroy();
}

}  // namespace

namespace {

// The inner scope drops the atlas before the signal is sent, so a handler still registered for it
// would run with its atlas gone.
TEST_F(RuntimeAtlasTest, AnAtlasLetGoOfWithoutDestroyStopsListening) {
  { auto dropped = rt::make<VxAtlas>("dropped"); }
  EXPECT_NO_THROW(rt::callWith(VxG::signals->preStateCreate->dispatch, rt::Value()));
}

}  // namespace

namespace {

TEST_F(RuntimeAtlasTest, AnImageThatFitsOnlyTurnedIsStoredTurned) {
  // Both size limits are 64 by 64, so the atlas cannot grow and turning is the only way left to
  // fit the second image.
  auto atlas = rt::make<VxAtlas>("turned", false, 1, true, VxPoint::get(64, 64), VxPoint::get(64, 64));
  atlas->addNode(rt::Value(image(63, 20)), "flat");
  auto tall = image(20, 63, 0xFF00FF00u);
  tall->setPixel32(0, 0, static_cast<int32_t>(0xFF0000FFu));  // top-left marks the turn
  auto node = atlas->addNode(rt::Value(tall), "tall");
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->rotated);
  // The flat image fills the top 21 rows and leaves 43. Upright, the tall one needs 21 by 64;
  // turned, it needs 64 by 21 and fits at y = 21.
  expectRect(node, 0, 21, 64, 21);
  EXPECT_EQ(atlas->get_width(), 64);
  // A quarter turn clockwise: the source's top-left ends at the top-right.
  EXPECT_EQ(atlas->bitmapData->getPixel32(62, 21), static_cast<int32_t>(0xFF0000FFu));
  // The source's bottom-right pixel (19, 62) ends at the bottom-left of the turned image: x = 62 -
  // 62 = 0 and y = 21 + 19 = 40.
  EXPECT_EQ(atlas->bitmapData->getPixel32(0, 40), static_cast<int32_t>(0xFF00FF00u));
  auto frame = atlas->getAtlasFrames()->getByName("tall");
  // The frame carries the angle that undoes the turn, and its source size stays that of the
  // upright image.
  EXPECT_EQ(frame->angle, -90);
  EXPECT_EQ(frame->sourceSize->x, 20);
  EXPECT_EQ(frame->sourceSize->y, 63);
  // Upright again when painted.
  auto upright = frame->paint();
  EXPECT_EQ(upright->getPixel32(0, 0), static_cast<int32_t>(0xFF0000FFu));
  EXPECT_EQ(upright->getPixel32(19, 62), static_cast<int32_t>(0xFF00FF00u));
  EXPECT_EQ(atlas->addNode(rt::Value(image(63, 63)), "none"), nullptr);  // no way to fit within 64 x 64
}

TEST_F(RuntimeAtlasTest, WithoutAMaximumTheSearchFindsNothingAndTheAtlasGrows) {
  auto atlas = rt::make<VxAtlas>("unbounded");
  atlas->set_maxWidth(0);
  EXPECT_EQ(atlas->maxWidth, 1024);  // refused: below the minimum
  // Writing the field directly bypasses the range check in the setter, which is the only way here
  // to get a maximum of 0.
  atlas->maxWidth = 0;
  atlas->addNode(rt::Value(image(10, 10)), "a");
  atlas->addNode(rt::Value(image(10, 10)), "b");
  atlas->addNode(rt::Value(image(10, 10)), "c");
  // The atlas starts at 128 + 128 = 256, so growth on either side pushes the sum above that. The
  // first image needs no search, because it sets up the root.
  EXPECT_GT(atlas->get_width() + atlas->get_height(), 256);  // every image past the first added a strip
  EXPECT_EQ(atlas->findNodeToInsert(1, 1), nullptr);
}

}  // namespace
