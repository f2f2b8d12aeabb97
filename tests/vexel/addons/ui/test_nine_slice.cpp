/*
 * Paints sprites from nine pieces of a source image and checks the resulting pixels, cache keys,
 * cut counts and user counts. The fixture's source encodes each pixel's own position, so one
 * canvas pixel read back tells which source pixel landed there. Sharing has two levels: a finished
 * image is found by its graphic key, and otherwise the pieces come from the section cache or are
 * cut. Destroying or resizing a sprite gives up its use of a paint id, and the last user takes the
 * pieces along.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Reflect.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/UIFixture.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/support/LogCapture.h"
#include "vexel/support/TestLibrary.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;
using addons::ui::VxUI9SliceSprite;
using addons::ui::interfaces::IResizable;
using Slice = VxUI9SliceSprite;

namespace {

// The nine-slice caches are shared by every sprite: each test starts them empty and
// puts the program's back.
class NineSlice : public vxtest::UITest {
 protected:
  // The maps are replaced by null rather than emptied, so the saved ones keep their entries for
  // TearDown. The bitmapsCreated count is saved but not zeroed, which is why the tests compare it
  // with a value read earlier.
  void SetUp() override {
    UITest::SetUp();
    created_ = Slice::bitmapsCreated;
    useCache_ = Slice::useSectionCache;
    sections_ = Slice::sectionCache;
    counters_ = Slice::cacheCounter;
    Slice::useSectionCache = true;
    Slice::sectionCache = nullptr;
    Slice::cacheCounter = nullptr;
    // A 16 x 16 source whose every pixel says where it was: 0xFF000000 | x << 8 | y.
    auto source = rt::make<prism::BitmapData>(16, 16, true, 0);
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x) source->setPixel32(x, y, at(x, y));
    VxG::bitmap->add(rt::Value(source), false, "src16")->persist = true;
  }
  void TearDown() override {
    Slice::bitmapsCreated = created_;
    Slice::useSectionCache = useCache_;
    Slice::sectionCache = sections_;
    Slice::cacheCounter = counters_;
    UITest::TearDown();
  }
  static int32_t at(int32_t x, int32_t y) { return static_cast<int32_t>(0xFF000000u | (x << 8) | y); }
  static rt::Ref<prism::Rectangle> size(double w, double h) { return rt::make<prism::Rectangle>(0, 0, w, h); }
  static rt::Ref<rt::Array<int32_t>> slice(std::initializer_list<int32_t> v) { return rt::newArray<int32_t>(v); }
  // The default slice splits the 16-pixel source into columns of 6, 5 and 5 pixels (0 to 5, 6 to
  // 10, 11 to 15), and the rows likewise.
  static Slice::Ref panel(double w, double h, std::initializer_list<int32_t> s = {6, 6, 11, 11},
                          int32_t tile = Slice::TILE_NONE, rt::Value graphic = rt::Value("src16")) {
    return rt::make<Slice>(0, 0, graphic, size(w, h), slice(s), tile);
  }
  static rt::Ref<prism::BitmapData> pixels(const Slice::Ref& s) { return s->graphic->bitmap; }
  // Where a canvas pixel came from in the source, as (x, y).
  static std::pair<int32_t, int32_t> from(const Slice::Ref& s, int32_t x, int32_t y) {
    // The alpha is dropped here: a transparent pixel decodes to (0, 0) as well, so the tests for
    // blank canvas read getPixel32 directly.
    const uint32_t p = static_cast<uint32_t>(pixels(s)->getPixel32(x, y));
    return {static_cast<int32_t>((p >> 8) & 0xFF), static_cast<int32_t>(p & 0xFF)};
  }

 private:
  int32_t created_ = 0;
  bool useCache_ = true;
  rt::Ref<rt::StringMap<Slice::BitmapRef>> sections_;
  rt::Ref<rt::StringMap<rt::Ref<addons::ui::SliceCacheCounter>>> counters_;
};

using Pos = std::pair<int32_t, int32_t>;

TEST_F(NineSlice, CornersKeepTheirSizeWhileEdgesAndMiddleStretch) {
  auto s = panel(100, 40);
  ASSERT_EQ(pixels(s)->get_width(), 100);
  ASSERT_EQ(pixels(s)->get_height(), 40);
  // The corners, pixel for pixel, at (0, 0), (95, 0), (0, 35) and (95, 35).
  for (int32_t j = 0; j < 5; ++j) {
    for (int32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(from(s, i, j), Pos(i, j));
      EXPECT_EQ(from(s, 95 + i, j), Pos(11 + i, j));
      EXPECT_EQ(from(s, i, 35 + j), Pos(i, 11 + j));
      EXPECT_EQ(from(s, 95 + i, 35 + j), Pos(11 + i, 11 + j));
    }
  }
  EXPECT_EQ(from(s, 5, 5), Pos(5, 5));
  // Edges stretch along one axis only; the middle, 89 x 29 at (6, 6), along both.
  for (int32_t x : {6, 50, 94}) {
    auto [sx, sy] = from(s, x, 3);
    EXPECT_TRUE(sx >= 6 && sx <= 10) << x;
    EXPECT_EQ(sy, 3);
    auto [mx, my] = from(s, x, 20);
    EXPECT_TRUE(mx >= 6 && mx <= 10 && my >= 6 && my <= 10) << x;
  }
  for (int32_t y : {6, 20, 34}) {
    auto [lx, ly] = from(s, 2, y);
    EXPECT_EQ(lx, 2);
    EXPECT_TRUE(ly >= 6 && ly <= 10) << y;
  }
  // The paint lists the pieces it used in its counter, row by row. The numbers in a key are x, y,
  // width and height, so src16_6_0_5_6_ is the top edge, 5 x 6 at (6, 0).
  auto counter = Slice::cacheCounter->get(s->paintScale9_id);
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->useCount, 1);
  std::vector<std::string> keys;
  for (const auto& k : *counter->subKeys) keys.push_back(k.text());
  EXPECT_EQ(keys, (std::vector<std::string>{"src16_0_0_6_6_", "src16_6_0_5_6_", "src16_11_0_5_6_", "src16_0_6_6_5_",
                                            "src16_6_6_5_5_", "src16_11_6_5_5_", "src16_0_11_6_5_", "src16_6_11_5_5_",
                                            "src16_11_11_5_5_"}));
  // The tile mode is not part of this id, though it is part of the graphic key, so differently
  // tiled sprites of one size are separate images that share a counter.
  EXPECT_EQ(s->paintScale9_id.text(), "src16_6,6,11,11_(x: 0 | y: 0 | w: 100 | h: 40)");
}

TEST_F(NineSlice, TilingRepeatsEdgesAndMiddleInsteadOfStretching) {
  auto across = panel(100, 40, {6, 6, 11, 11}, Slice::TILE_H);
  // The 5-pixel piece starts again every 5 pixels: x = 12 shows source column 7. The 89-pixel span
  // takes 17 whole copies and 4 columns of the next, so x = 94 shows column 9.
  for (int32_t x = 6; x < 95; ++x) EXPECT_EQ(from(across, x, 2), Pos(6 + (x - 6) % 5, 2)) << x;
  auto [lx, ly] = from(across, 3, 30);  // the left edge still stretches down
  EXPECT_EQ(lx, 3);
  EXPECT_TRUE(ly >= 6 && ly <= 10);

  auto both = panel(100, 40, {6, 6, 11, 11}, Slice::TILE_BOTH);
  // Steps of 4 and 7 share no factor with 5, so the samples reach all five rows and columns of the
  // tile.
  for (int32_t y = 6; y < 35; y += 4)
    for (int32_t x = 6; x < 95; x += 7) EXPECT_EQ(from(both, x, y), Pos(6 + (x - 6) % 5, 6 + (y - 6) % 5)) << x << "," << y;
  EXPECT_EQ(from(both, 3, 17), Pos(3, 6 + 11 % 5));  // left edge repeats down
  EXPECT_EQ(from(both, 97, 37), Pos(13, 13));      // corners never change
}

TEST_F(NineSlice, ANarrowTargetSkipsTheMiddleColumnAndTheRightOverwritesTheLeft) {
  // The right column starts at 8 - 5 = 3, and the middle would be 8 - 6 - 5 = -3 wide. The order
  // of painting decides x = 3 to 5, where both corners fall.
  auto s = panel(8, 40);
  EXPECT_EQ(from(s, 2, 2), Pos(2, 2));
  EXPECT_EQ(from(s, 3, 2), Pos(11, 2));  // the top right corner lies over the top left one
  EXPECT_EQ(from(s, 7, 38), Pos(15, 14));
  auto tiny = panel(0.4, 0);
  EXPECT_EQ(pixels(tiny)->get_width(), 1);
  EXPECT_EQ(pixels(tiny)->get_height(), 1);
}

TEST_F(NineSlice, ABadSliceArrayIsReplacedAndOnlyAWrongLengthWarns) {
  vxtest::LogCapture log;
  auto three = panel(20, 20, {6, 6, 11});
  EXPECT_TRUE(log.saw("Invalid 9slice array, expected a length of 4"));
  EXPECT_EQ(three->_slice9->items(), (std::vector<int32_t>{4, 4, 7, 7}));
  log.texts.clear();
  auto none = rt::make<Slice>(0, 0, rt::Value("src16"), size(20, 20));
  EXPECT_TRUE(log.texts.empty());
  EXPECT_EQ(none->_slice9->items(), (std::vector<int32_t>{4, 4, 7, 7}));
  EXPECT_EQ(none->graphic->key.text(), "src16_4,4,7,7_20x20_0_false");
}

TEST_F(NineSlice, PaintedImagesAndCutPiecesAreShared) {
  auto first = panel(100, 40);
  const int32_t afterFirst = Slice::bitmapsCreated;
  auto second = panel(100, 40);
  EXPECT_EQ(second->graphic, first->graphic);  // loaded from the graphic cache: nothing painted
  EXPECT_EQ(Slice::bitmapsCreated, afterFirst);
  EXPECT_EQ(Slice::cacheCounter->get(first->paintScale9_id)->useCount, 1);  // the second did not count
  // A piece key holds source coordinates but no target size, so a new width needs a new image and
  // no new cuts.
  auto wider = panel(120, 40);
  EXPECT_NE(wider->graphic, first->graphic);
  EXPECT_EQ(Slice::bitmapsCreated, afterFirst);  // the same pieces, cut once

  // New widths force a real paint, since a size already painted could come from the graphic cache
  // and cut nothing.
  Slice::useSectionCache = false;
  panel(130, 40);
  EXPECT_EQ(Slice::bitmapsCreated, afterFirst + 9);
  panel(140, 40);
  EXPECT_EQ(Slice::bitmapsCreated, afterFirst + 18);
}

TEST_F(NineSlice, TheLastUserToGoDropsThePieces) {
  auto a = panel(100, 40);
  auto b = panel(100, 40, {6, 6, 11, 11}, Slice::TILE_H);  // another image of the same paint
  const rt::String id = a->paintScale9_id;
  ASSERT_EQ(b->paintScale9_id, id);
  EXPECT_EQ(Slice::cacheCounter->get(id)->useCount, 2);
  const int32_t cut = Slice::bitmapsCreated;
  b->destroy();
  EXPECT_EQ(Slice::cacheCounter->get(id)->useCount, 1);
  EXPECT_TRUE(Slice::sectionCache->exists("src16_6_6_5_5_"));
  // With no user left, the counter goes together with the pieces in its subKeys, which empties the
  // section cache, as no other paint used it.
  a->destroy();
  EXPECT_FALSE(Slice::cacheCounter->exists(id));
  EXPECT_EQ(Slice::sectionCache->size(), 0);
  panel(90, 30);
  EXPECT_EQ(Slice::bitmapsCreated, cut + 9);  // cut again

  auto moving = panel(50, 20);
  const rt::String before = moving->paintScale9_id;
  moving->resize(60, 20);  // to another paint: the old one had no other user
  EXPECT_FALSE(Slice::cacheCounter->exists(before));
  EXPECT_EQ(Slice::cacheCounter->get(moving->paintScale9_id)->useCount, 1);
  moving->noLongerUsingCachedID("no such id");
  moving->purgeSections("no such id");

  // With section caching off there are no pieces to drop: purging removes the counter.
  auto uncached = panel(70, 20);
  const rt::String uncachedId = uncached->paintScale9_id;
  Slice::sectionCache = nullptr;
  uncached->purgeSections(uncachedId);
  EXPECT_FALSE(Slice::cacheCounter->exists(uncachedId));
}

TEST_F(NineSlice, AResizeKeepsTheAnchorInPlace) {
  auto s = rt::make<Slice>(50, 60, rt::Value("src16"), size(40, 20), slice({6, 6, 11, 11}), Slice::TILE_NONE, false,
                           "", -1, math::VxPoint::get(1, 1));
  // The first paint already grows the sprite from nothing about its anchor.
  EXPECT_EQ(s->x, 10);
  // With the anchor at (1, 1) the whole growth goes left and up: x = 50 - 40 = 10 and y = 60 - 20
  // = 40.
  EXPECT_EQ(s->y, 40);
  s->resize(50, 24);  // 10 x 4 larger: the bottom right corner stays put
  EXPECT_EQ(s->x, 0);
  EXPECT_EQ(s->y, 36);
  rt::Value v(s);
  IResizable::of(v)->resize(30, 30);  // the interface reaches the nine-slice resize
  EXPECT_EQ(pixels(s)->get_width(), 30);
  EXPECT_EQ(s->x, 20);
  EXPECT_EQ(s->y, 30);
}

TEST_F(NineSlice, DeferredSpritesTakeTheirSizeWithoutPainting) {
  const int32_t cut = Slice::bitmapsCreated;
  // The 2 is the ratio of width to height: with RESIZE_RATIO_Y the width of 80 stays and the
  // height of 30 becomes 80 / 2 = 40. The final true puts painting off.
  auto s = rt::make<Slice>(0, 0, rt::Value("src16"), size(80, 30), slice({6, 6, 11, 11}), Slice::TILE_NONE, false, "",
                           2, nullptr, Slice::RESIZE_RATIO_Y, true);
  EXPECT_EQ(s->get_width(), 80);
  EXPECT_EQ(s->get_height(), 40);  // held to the ratio
  EXPECT_EQ(Slice::bitmapsCreated, cut);
  EXPECT_EQ(s->paintScale9_id.text(), "");
}

TEST_F(NineSlice, ChromeKeysFollowTheAssetSliceSizeTileAndSmoothing) {
  vxtest::TestLibrary library("nine-slice");
  library.engineImage("vexel/vexel-ui/img/chrome.png");
  auto s = rt::make<Slice>(0, 0, rt::Value(), size(100, 40), slice({6, 6, 11, 11}));
  EXPECT_EQ(s->_asset_id.text(), "vexel/vexel-ui/img/chrome.png");
  EXPECT_EQ(s->graphic->key.text(), "vexel/vexel-ui/img/chrome.png_6,6,11,11_100x40_0_false");
  EXPECT_EQ(s->paintScale9_id.text(), "vexel/vexel-ui/img/chrome.png_6,6,11,11_(x: 0 | y: 0 | w: 100 | h: 40)");
  EXPECT_TRUE(Slice::sectionCache->exists("vexel/vexel-ui/img/chrome.png_6_0_5_6_"));
  // The graphic key drops the fraction of 100.7 while the paint id keeps it, so widths 100 and
  // 100.7 agree in the first and differ in the second.
  auto tiled = rt::make<Slice>(0, 0, rt::Value(), size(100.7, 40), slice({6, 6, 11, 11}), Slice::TILE_BOTH, true);
  EXPECT_EQ(tiled->graphic->key.text(), "vexel/vexel-ui/img/chrome.png_6,6,11,11_100x40_17_true");
  EXPECT_EQ(tiled->paintScale9_id.text(), "vexel/vexel-ui/img/chrome.png_6,6,11,11_(x: 0 | y: 0 | w: 100.7 | h: 40)");
}

TEST_F(NineSlice, EmptyAndNegativeSourcePiecesPaintNothingAndNeverHang) {
  // Equal edges leave the top, middle and bottom column without a source: tiled, such a
  // piece would be repeated forever. It is skipped and the canvas shows there.
  auto empty = panel(60, 30, {6, 6, 6, 11}, Slice::TILE_BOTH);
  // The right column starts at source x = 6 and is 10 wide. On the canvas it begins at 60 - 10 =
  // 50, so x = 55 shows column 6 + 5 = 11, while x = 30 lies in the empty middle, where -1 is
  // opaque white.
  EXPECT_EQ(from(empty, 2, 2), Pos(2, 2));
  EXPECT_EQ(pixels(empty)->getPixel32(30, 2), -1);
  EXPECT_EQ(from(empty, 55, 2), Pos(11, 2));  // the right column is there
  // A slice past the image leaves the right column a negative source: nothing to cut.
  Slice::sectionCache = nullptr;
  // The section cache was reset so that the left pieces, whose keys match the case above, are cut
  // and counted again. The columns are 6, 14 and 16 - 20 = -4 wide, which leaves two columns of
  // three pieces.
  const int32_t cut = Slice::bitmapsCreated;
  auto past = panel(60, 30, {6, 6, 20, 11}, Slice::TILE_BOTH);
  EXPECT_EQ(from(past, 2, 2), Pos(2, 2));
  EXPECT_EQ(Slice::bitmapsCreated, cut + 6);  // three of the nine pieces have no area
}

TEST_F(NineSlice, AGoneImageIsPaintedAgainAndAMissingSourceIsTransparent) {
  auto s = panel(50, 20);
  VxG::bitmap->removeByKey(s->graphic->key);
  s->resize(50, 20);  // the same paint id, but its image left the cache
  EXPECT_EQ(from(s, 0, 0), Pos(0, 0));
  // This pixel shows the repaint, since a blank one would decode to (0, 0): it lies 47 - 45 = 2
  // into the right column, so 11 + 2 = 13, and the row works out the same.
  EXPECT_EQ(from(s, 47, 17), Pos(13, 13));
  // Painting again under an id the sprite already holds must not count it twice, or the pieces
  // would outlive their last user.
  EXPECT_EQ(Slice::cacheCounter->get(s->paintScale9_id)->useCount, 1);

  vxtest::LogCapture log;
  auto missing = panel(30, 30, {6, 6, 11, 11}, Slice::TILE_NONE, rt::Value("nowhere.png"));
  EXPECT_TRUE(log.saw("VxUI9SliceSprite: no source image \"nowhere.png\""));
  EXPECT_EQ(pixels(missing)->getPixel32(10, 10), 0);
  auto odd = panel(30, 30, {6, 6, 11, 11}, Slice::TILE_NONE, rt::Value(12));
  EXPECT_EQ(pixels(odd)->getPixel32(0, 0), 0);
}

TEST_F(NineSlice, BitmapSourcesAreKnownOnlyByTheirId) {
  auto red = rt::make<prism::BitmapData>(16, 16, true, static_cast<int32_t>(0xFFFF0000));
  auto blue = rt::make<prism::BitmapData>(16, 16, true, static_cast<int32_t>(0xFF0000FF));
  // Keys are made from the id, not from the pixels, so two bitmaps with equal id, slice, size,
  // tile and smoothing meet in one cached image. Passing a separate id, as with "blue" below,
  // keeps them apart.
  auto a = panel(40, 20, {6, 6, 11, 11}, Slice::TILE_NONE, rt::Value(red));
  auto b = panel(40, 20, {6, 6, 11, 11}, Slice::TILE_NONE, rt::Value(blue));
  EXPECT_EQ(b->graphic, a->graphic);  // both under the empty id: the red image is shared
  EXPECT_EQ(static_cast<uint32_t>(pixels(b)->getPixel32(20, 10)), 0xFFFF0000u);
  auto own = rt::make<Slice>(0, 0, rt::Value(blue), size(40, 20), slice({6, 6, 11, 11}), Slice::TILE_NONE, false, "blue");
  EXPECT_EQ(static_cast<uint32_t>(pixels(own)->getPixel32(20, 10)), 0xFF0000FFu);

  auto cached = VxG::bitmap->add(rt::Value(blue), false, "blue-graphic");
  auto fromGraphic = panel(40, 20, {6, 6, 11, 11}, Slice::TILE_NONE, rt::Value(cached));
  EXPECT_EQ(fromGraphic->_asset_id.text(), "blue-graphic");
  EXPECT_EQ(fromGraphic->_raw_pixels, blue);
}

TEST_F(NineSlice, RectanglesFromText) {
  struct Case { const char* text; std::vector<int32_t> ints; };
  // Text that is not a number counts as 0, but there must be exactly four parts, or both functions
  // return null.
  for (const Case& c : {Case{"6,6,11,11", {6, 6, 11, 11}}, Case{"a,6,11,11", {0, 6, 11, 11}}, Case{"6,6,11", {}},
                        Case{"1,2,3,4,5", {}}}) {
    auto ints = Slice::getRectIntsFromString(c.text);
    EXPECT_EQ(ints ? ints->items() : std::vector<int32_t>{}, c.ints) << c.text;
    auto rect = Slice::getRectFromString(c.text);
    EXPECT_EQ(bool(rect), !c.ints.empty()) << c.text;
    if (rect) {
      // The third number is taken as the width, unlike in a slice array, where it is the right
      // cut: 6,6,11,11 gives a rectangle 11 wide.
      EXPECT_EQ(rect->width, c.ints[2]);
    }
  }
}

TEST_F(NineSlice, ByNameItIsMadeWithThirteenArgumentsAndListsItsStatics) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.addons.ui.VxUI9SliceSprite");
  ASSERT_NE(cls, nullptr);
  // The values follow the constructor's order, with null for the asset id and the anchor; the
  // twelfth is the deferral flag and the last the color.
  rt::Value args[] = {5, 6, rt::Value("src16"), rt::Value(size(30, 20)), rt::Value(slice({6, 6, 11, 11})),
                      Slice::TILE_H, false, rt::Value(), -1, rt::Value(), 1, false, 0xFF808080};
  auto made = rt::Type::createInstance(cls, rt::Args(args, 13)).as<Slice>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->x, 5);
  EXPECT_EQ(made->_tile, Slice::TILE_H);
  EXPECT_EQ(static_cast<uint32_t>(made->color), 0xFF808080u);
  EXPECT_EQ(made->graphic->key.text(), "src16_6,6,11,11_30x20_16_false");
  auto statics = cls->staticNames();
  ASSERT_GE(statics.size(), 4u);
  EXPECT_EQ(statics[0].text(), "bitmapsCreated");
  EXPECT_EQ(statics[3].text(), "cacheCounter");
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "bitmapsCreated")->toInt(), Slice::bitmapsCreated);
  auto paint = rt::Reflect::getStatic(*cls, "makePaintScale9Id");
  ASSERT_TRUE(paint);
  // The id carries three decimals, so rectangles that differ only beyond them, such as widths
  // 10.12345 and 10.123, get the same one.
  rt::Value idArgs[] = {"a", rt::Value(slice({1, 2, 3, 4})), rt::Value(math::VxRect::get(0, 0, 10.12345, 5))};
  EXPECT_EQ(rt::call(*paint, rt::Args(idArgs, 3)).toText().text(), "a_1,2,3,4_(x: 0 | y: 0 | w: 10.123 | h: 5)");
  auto fields = rt::Type::getInstanceFields(cls);
  ASSERT_GE(fields.size(), 7u);
  EXPECT_EQ(fields[0].text(), "_bmpCanvas");
  EXPECT_EQ(fields[1].text(), "paintScale9_id");
}

}  // namespace
