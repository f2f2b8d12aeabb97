/*
 * Checks how a button turns one or more images into its skin: a vertical strip with one frame per
 * look, in the order up, over, down and then the toggled three. The loaders choose a source
 * picture for each look through the frame indices, stretch it by nine slices or take it as it is,
 * and share the finished strip through the bitmap cache. The tests therefore look at three things:
 * the button's size and frame count, single pixels of the strip, and whether two buttons hold the
 * same graphic. The last test reads the looks back from the rendered screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prism/Error.h"
#include "platform/prism/geom/Point.h"
#include "support/ThrownText.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/WidgetFixture.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/support/DrawingTest.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;
using addons::ui::U;
using addons::ui::VxUI9SliceSprite;
using addons::ui::VxUIAssets;
using addons::ui::VxUIButton;
using Button = addons::ui::VxUITypedButton<VxSprite>;

namespace {

using Ints = std::vector<int32_t>;

class ButtonSkins : public vxtest::WidgetTest {
 protected:
  // A null array reads as empty, so a missing index list shows up as a failed comparison instead
  // of a null dereference.
  static Ints ints(const rt::Ref<rt::Array<int32_t>>& a) {
    return a ? Ints(a->items().begin(), a->items().end()) : Ints{};
  }
  static rt::Ref<rt::DynArray> assets(std::initializer_list<rt::Value> list) { return rt::newArray<rt::Value>(list); }
  // Pixels come back signed; the cast lets them be compared with unsigned literals such as
  // 0xFF110000.
  static uint32_t at(const rt::Ref<prism::BitmapData>& b, int32_t x, int32_t y) {
    return static_cast<uint32_t>(b->getPixel32(x, y));
  }
  static rt::Ref<prism::BitmapData> solid(int32_t w, int32_t h, uint32_t colour) {
    return rt::make<prism::BitmapData>(w, h, true, static_cast<int32_t>(colour));
  }
  // Counts only the keys that still hold a graphic.
  static int32_t cached() {
    int32_t n = 0;
    for (const auto& entry : *VxG::bitmap->_cache) n += entry.second ? 1 : 0;
    return n;
  }
};

// Source frames are 18 x 18 and the default button is 80 x 20, so three looks make a strip 60 high
// and six toggle looks one 120 high.
TEST_F(ButtonSkins, TheBuiltInSkinIsThreeLooksCutFromItsImageAndStretchedByNineSlices) {
  auto b = rt::make<Button>();
  b->loadGraphicSlice9();
  EXPECT_EQ(b->get_width(), 80);
  EXPECT_EQ(b->get_height(), 20);
  EXPECT_EQ(b->get_numFrames(), 3);
  EXPECT_FALSE(b->has_toggle);
  EXPECT_EQ(ints(b->_frame_indeces), (Ints{0, 1, 2}));
  EXPECT_EQ(b->_src_w, 18);
  EXPECT_EQ(b->_src_h, 18);
  auto source = U::getBmp(rt::Value(VxUIAssets::IMG_BUTTON));
  auto strip = b->graphic->bitmap;
  // Fatal on purpose: the pixel reads below go down to row 59.
  ASSERT_EQ(strip->get_height(), 60);
  // Corners keep their pixels: each look's come from its own frame of the image.
  for (int32_t look = 0; look < 3; ++look) {
    // Walks the diagonals of the upper left and lower right corners. For look 1 and d = 2, strip
    // pixel (2, 22) must equal source pixel (2, 20), and (77, 37) must equal (15, 33).
    for (int32_t d = 0; d < 6; ++d) {
      EXPECT_EQ(at(strip, d, look * 20 + d), at(source, d, look * 18 + d)) << look;
      EXPECT_EQ(at(strip, 79 - d, look * 20 + 19 - d), at(source, 17 - d, look * 18 + 17 - d)) << look;
    }
  }
  // Rows 10, 30 and 50 are the middles of the three looks, which must differ from their
  // neighbours.
  EXPECT_NE(at(strip, 40, 10), at(strip, 40, 30));
  EXPECT_NE(at(strip, 40, 30), at(strip, 40, 50));
  // The frames cut on the way were dropped; the strip stays for the next such button.
  const int32_t entries = cached();
  auto again = rt::make<Button>();
  again->loadGraphicSlice9();
  EXPECT_EQ(again->graphic, b->graphic);
  EXPECT_EQ(cached(), entries);

  auto toggle = rt::make<Button>();
  toggle->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, true);
  EXPECT_TRUE(toggle->has_toggle);
  EXPECT_EQ(toggle->get_numFrames(), 6);
  EXPECT_EQ(toggle->graphic->bitmap->get_height(), 120);
}

// Too short a list grows to three entries, or six in toggle mode, and each added position i gets i
// - 1: {2} becomes {2, 0, 1}. Given values are clamped to 0 to 5 even without toggle, so 9 turns
// into 5 and -1 into 0. A list longer than needed is not cut.
TEST_F(ButtonSkins, FrameIndicesAreFilledUpFromTheirLengthAndKeptWithinTheSixLooks) {
  struct Case { Ints given; bool toggle; Ints want; };
  const Case cases[] = {{{2}, false, {2, 0, 1}},
                        {{2}, true, {2, 0, 1, 2, 3, 4}},
                        {{9, -1}, false, {5, 0, 1}},
                        {{1, 1, 1, 1}, false, {1, 1, 1, 1}}};
  for (const Case& c : cases) {
    auto b = rt::make<Button>();
    auto given = rt::make<rt::Array<int32_t>>();
    for (int32_t i : c.given) given->push(i);
    b->loadGraphicSlice9(nullptr, 80, 20, nullptr, 0, -1, c.toggle, 0, 0, given);
    EXPECT_EQ(ints(b->_frame_indeces), c.want);
  }
}

// A single image could be one look or a stack of them, so the loader needs the source frame size,
// either passed in or left on the button by an earlier load.
TEST_F(ButtonSkins, OneImageNeedsAFrameSizeUnlessTheButtonKeptOne) {
  auto fresh = rt::make<Button>();
  auto thrown = vxtest::thrownValue([&] { fresh->loadGraphicSlice9(assets({VxUIAssets::IMG_BUTTON}), 80, 20); });
  ASSERT_TRUE(thrown);
  ASSERT_TRUE(thrown->is<prism::Error>());
  EXPECT_EQ(thrown->as<prism::Error>()->message().text().rfind("Ambiguous situation! If you only provide one asset", 0),
            0u);
  EXPECT_EQ(ints(fresh->_frame_indeces), (Ints{0, 1, 2}));  // stored before the failure

  // A default text button took 18 x 18 from its built-in skin.
  auto text = rt::make<VxUIButton>();
  // Slices are the left, top, right and bottom lines of the stretched middle, so 2, 2, 15, 15
  // leaves borders two or three pixels wide on an 18 x 18 frame.
  text->loadGraphicSlice9(assets({VxUIAssets::IMG_BUTTON_THIN}), 60, 30,
                          rt::newArray<rt::Ref<rt::Array<int32_t>>>({rt::newArray<int32_t>({2, 2, 15, 15})}));
  EXPECT_EQ(text->get_width(), 60);
  EXPECT_EQ(text->get_height(), 30);
  EXPECT_EQ(text->get_numFrames(), 3);
}

// Four images switch toggle mode on without the flag being passed.
TEST_F(ButtonSkins, FourImagesMakeAToggleSkinWhoseToggledLooksShowTheFirst) {
  auto b = rt::make<Button>();
  b->loadGraphicSlice9(assets({solid(10, 6, 0xFF110000), solid(10, 6, 0xFF220000), solid(10, 6, 0xFF330000),
                               solid(10, 6, 0xFF440000)}),
                       10, 6);
  EXPECT_TRUE(b->has_toggle);
  EXPECT_EQ(b->get_numFrames(), 6);
  const uint32_t want[] = {0xFF110000, 0xFF220000, 0xFF330000, 0xFF110000, 0xFF110000, 0xFF110000};
  // Samples the middle of each look, six rows apart: look 4 is read at row 27.
  for (int32_t look = 0; look < 6; ++look) EXPECT_EQ(at(b->graphic->bitmap, 5, look * 6 + 3), want[look]) << look;
}

// Unsliced images keep their own 10 x 6 whatever size is asked for, while sliced ones reach 80 x
// 20. The second button never builds the strip, so it must learn the real frame size from what was
// cached and not from its request.
TEST_F(ButtonSkins, ASecondButtonWithTheSameRequestGetsTheCachedStripAtTheFirstOnesSize) {
  VxG::bitmap->add(rt::Value(solid(10, 6, 0xFF0000AA)), false, "skin-up")->persist = true;
  VxG::bitmap->add(rt::Value(solid(10, 6, 0xFF0000BB)), false, "skin-over")->persist = true;
  // Makes a new array on each call, so a shared strip shows that slices are matched by value and
  // not by object.
  auto slices = [] { return rt::newArray<rt::Ref<rt::Array<int32_t>>>({rt::newArray<int32_t>({2, 2, 8, 4})}); };
  struct Case { const char* name; bool sliced; int32_t w, h, frames; };
  const Case cases[] = {{"images as they are", false, 10, 6, 2}, {"sliced images", true, 80, 20, 2}};
  for (const Case& c : cases) {
    auto first = rt::make<Button>();
    first->loadGraphicSlice9(assets({"skin-up", "skin-over"}), 80, 20, c.sliced ? slices() : nullptr);
    auto second = rt::make<Button>();
    second->loadGraphicSlice9(assets({"skin-up", "skin-over"}), 80, 20, c.sliced ? slices() : nullptr);
    EXPECT_EQ(second->graphic, first->graphic) << c.name;
    for (const auto& b : {first, second}) {
      EXPECT_EQ(b->get_width(), c.w) << c.name;
      EXPECT_EQ(b->get_height(), c.h) << c.name;
      EXPECT_EQ(b->get_numFrames(), c.frames) << c.name;
    }
  }
}

// The 18 x 54 stack is narrower than the 80 wide request, so it is cut into three frames of 18 x
// 18; cutting by 80 x 20 would reach outside the image. The 100 x 30 image covers the request and
// gives one 80 x 20 frame.
TEST_F(ButtonSkins, OneImageSmallerThanTheRequestWithoutSlicesIsCutByTheSizeOfItsLooks) {
  VxG::bitmap->add(rt::Value(solid(18, 54, 0xFF00AA00)), false, "small-stack")->persist = true;
  VxG::bitmap->add(rt::Value(solid(18, 18, 0xFF00BB00)), false, "small-one")->persist = true;
  VxG::bitmap->add(rt::Value(solid(100, 30, 0xFF00CC00)), false, "large-one")->persist = true;
  // A one-frame image at least as large as the request is cut by the request.
  struct Case { const char* image; int32_t srcW, srcH, w, h, frames; };
  const Case cases[] = {
      {"small-stack", 18, 18, 18, 18, 3}, {"small-one", 18, 18, 18, 18, 1}, {"large-one", 100, 30, 80, 20, 1}};
  for (const Case& c : cases) {
    for (int32_t again = 0; again < 2; ++again) {  // built, then taken from the cache
      auto b = placed<Button>(100, 100);
      b->loadGraphicSlice9(assets({c.image}), 80, 20, nullptr, 0, -1, false, c.srcW, c.srcH);
      EXPECT_EQ(b->get_width(), c.w) << c.image << again;
      EXPECT_EQ(b->get_height(), c.h) << c.image << again;
      EXPECT_EQ(b->get_numFrames(), c.frames) << c.image << again;
      // Updating and drawing put the frames just cut to use, on the fresh strip and on the cached
      // one.
      update();
      vxtest::stage().render();
    }
  }
}

// Indices 1, 0, 0 make the second image the up look, and the up look sets the frame size: three
// frames of 10 x 10, although the first image is 20 x 20.
TEST_F(ButtonSkins, AnUpLookSmallerThanTheFirstImageStillGivesTheButtonItsFrames) {
  VxG::bitmap->add(rt::Value(solid(20, 20, 0xFF00AA00)), false, "first-big")->persist = true;
  VxG::bitmap->add(rt::Value(solid(10, 10, 0xFF00BB00)), false, "then-small")->persist = true;
  for (int32_t again = 0; again < 2; ++again) {  // built, then taken from the cache
    auto b = placed<Button>(100, 100);
    b->loadGraphicSlice9(assets({"first-big", "then-small"}), 80, 20, nullptr, 0, -1, false, 0, 0,
                         rt::newArray<int32_t>({1, 0, 0}));
    EXPECT_EQ(b->get_width(), 10) << again;
    EXPECT_EQ(b->get_height(), 10) << again;
    EXPECT_EQ(b->get_numFrames(), 3) << again;
    EXPECT_EQ(at(b->graphic->bitmap, 5, 5), 0xFF00BB00u) << again;
    update();
    vxtest::stage().render();
  }
}

// The tiling mode has to be part of what identifies a cached strip; otherwise the tiled button
// would be handed the stretched one.
TEST_F(ButtonSkins, ARequestThatDiffersOnlyInItsTilingPaintsAStripOfItsOwn) {
  // A black frame around a middle whose left column is red: stretched, the red column
  // widens; tiled, it repeats.
  auto image = solid(9, 9, 0xFF000000);
  image->fillRect(3, 3, 3, 3, static_cast<int32_t>(0xFF00FF00u));
  // Painted after the green block, since it overwrites that block's left column.
  image->fillRect(3, 3, 1, 3, static_cast<int32_t>(0xFFFF0000u));
  VxG::bitmap->add(rt::Value(image), false, "striped")->persist = true;
  auto slices = [] { return rt::newArray<rt::Ref<rt::Array<int32_t>>>({rt::newArray<int32_t>({3, 3, 6, 6})}); };
  auto stretched = rt::make<Button>();
  stretched->loadGraphicSlice9(assets({"striped", "striped"}), 30, 9, slices(), VxUI9SliceSprite::TILE_NONE);
  auto tiled = rt::make<Button>();
  tiled->loadGraphicSlice9(assets({"striped", "striped"}), 30, 9, slices(), VxUI9SliceSprite::TILE_BOTH);
  EXPECT_NE(tiled->graphic, stretched->graphic);
  // The middle grows from 3 to 24 columns, starting at x = 3. Stretched eight times, the red
  // column covers x 3 to 10, so 7 is red. Tiled, red returns every third column at 3, 6 and 9, so
  // 7 is green and 9 is red.
  EXPECT_EQ(at(stretched->graphic->bitmap, 7, 4), 0xFFFF0000u);
  EXPECT_EQ(at(tiled->graphic->bitmap, 7, 4), 0xFF00FF00u);
  EXPECT_EQ(at(tiled->graphic->bitmap, 9, 4), 0xFFFF0000u);
}

TEST_F(ButtonSkins, ALookWithoutAPictureIsATransparentFrameOfTheButtonsSize) {
  // One one-frame image in toggle mode: the toggled half has no up look.
  auto b = rt::make<Button>();
  b->loadGraphicSlice9(assets({solid(12, 8, 0xFF00FF00)}), 12, 8, nullptr, 0, -1, true, 12, 8);
  EXPECT_EQ(b->get_numFrames(), 2);
  EXPECT_EQ(at(b->graphic->bitmap, 3, 3), 0xFF00FF00u);
  // Row 11 is row 3 of the second frame; 0 means that alpha is empty as well.
  EXPECT_EQ(at(b->graphic->bitmap, 3, 11), 0u);
  // Indices naming empty slots.
  auto blank = rt::make<Button>();
  // Two images fill slots 0 and 1, so index 2 leaves the up look empty while the over look shows
  // the second image.
  blank->loadGraphicSlice9(assets({solid(12, 8, 0xFFFF0000), solid(12, 8, 0xFF0000FF)}), 12, 8, nullptr, 0, -1, false,
                           0, 0, rt::newArray<int32_t>({2, 1, 0}));
  EXPECT_EQ(at(blank->graphic->bitmap, 3, 3), 0u);
  EXPECT_EQ(at(blank->graphic->bitmap, 3, 11), 0xFF0000FFu);
}

TEST_F(ButtonSkins, AStackOfFourFramesLendsItsToggledOverAndDownLooks) {
  auto b = rt::make<Button>();
  auto four = rt::make<prism::BitmapData>(4, 16, true, 0);
  // Numbers the frames 1 to 4 in the blue byte, so a grabbed pixel tells which frame it came from.
  for (int32_t f = 0; f < 4; ++f) four->fillRect(0, f * 4, 4, 4, static_cast<int32_t>(0xFF000000u | (f + 1)));
  // Look 3 is the stack's own last frame. Looks 4 and 5 lie past its end and are served by the
  // fourth and third frames.
  EXPECT_EQ(at(b->grabButtonFrame(four, 3, true, 4, 4), 0, 0), 0xFF000004u);
  EXPECT_EQ(at(b->grabButtonFrame(four, 4, true, 4, 4), 0, 0), 0xFF000004u);
  EXPECT_EQ(at(b->grabButtonFrame(four, 5, true, 4, 4), 0, 0), 0xFF000003u);
  // Outside any other image the frame keeps the new bitmap's white.
  EXPECT_EQ(at(b->grabButtonFrame(four, 7, false, 4, 4), 0, 0), 0xFFFFFFFFu);
}

TEST_F(ButtonSkins, ImagesPerLookAreStackedAndAResizeGoesBackToTheBuiltInSkin) {
  VxG::bitmap->add(rt::Value(solid(8, 5, 0xFF123456)), false, "look")->persist = true;
  auto b = rt::make<Button>();
  // The two null entries are filled with the first picture, so all three looks show the same
  // colour.
  b->loadGraphicsMultiple(assets({"look", rt::Value(), rt::Value()}));
  EXPECT_EQ(b->get_numFrames(), 3);
  for (int32_t look = 0; look < 3; ++look) EXPECT_EQ(at(b->graphic->bitmap, 4, look * 5 + 2), 0xFF123456u);
  auto before = b->graphic;
  b->loadGraphicsMultiple(assets({"look", "look", "look", "look", "look", "look", "look"}));
  EXPECT_EQ(b->graphic, before);  // more than six: nothing loaded

  // In toggle mode the height is shared by six looks: 30 rows give frames 5 high.
  b->loadGraphicsUpOverDown(rt::Value(solid(8, 30, 0xFF00FF00)), true);
  EXPECT_TRUE(b->has_toggle);
  EXPECT_EQ(b->get_numFrames(), 6);
  // Resizing rebuilds from the three-look built-in skin, so the toggle half goes away with the
  // loaded image.
  b->resize(50, 16);
  EXPECT_FALSE(b->has_toggle);
  EXPECT_EQ(b->get_numFrames(), 3);
  EXPECT_EQ(b->get_width(), 50);
  // With this flag set, the strip a resize makes is fully transparent but still has the requested
  // size.
  b->_no_graphic = true;
  b->resize(40, 10);
  EXPECT_EQ(b->get_width(), 40);
  EXPECT_EQ(at(b->graphic->bitmap, 20, 5), 0u);
}

// The copy repeats the other button's sliced request, so it ends up with the very same cached
// graphic and not just an equal one.
TEST_F(ButtonSkins, CopyGraphicTakesTheSkinAndRebuildsASlicedOneAtTheOthersSize) {
  auto from = rt::make<Button>();
  from->loadGraphicSlice9(nullptr, 90, 24);
  auto to = rt::make<Button>();
  to->copyGraphic(from);
  EXPECT_EQ(to->get_width(), 90);
  EXPECT_EQ(to->get_height(), 24);
  EXPECT_EQ(to->graphic, from->graphic);
  // A blank text button's skin is transparent at every size.
  auto blank = rt::make<VxUIButton>(0, 0, nullptr, rt::Value(), true, true);
  EXPECT_TRUE(blank->_no_graphic);
  EXPECT_EQ(blank->get_numFrames(), 3);
  EXPECT_EQ(at(blank->graphic->bitmap, 40, 10), 0u);
}

// The built-in skin as the screen shows it: the up look, then the over and the down look
// while the pointer moves on and presses.
class SkinPixels : public vxtest::WidgetTest {};

// With the button at (100, 100), screen pixel (140, 110) is column 40, row 10 of the look on show,
// which is strip row look * 20 + 10.
TEST_F(SkinPixels, TheScreenShowsTheLookOfEachState) {
  VxG::cameras->set_bgColor(static_cast<int32_t>(0xFF000000u));
  auto b = placed<Button>(100, 100);
  b->loadGraphicSlice9();
  auto strip = b->graphic->bitmap;
  auto shown = [&](int32_t look) {
    const uint32_t p = static_cast<uint32_t>(strip->getPixel32(40, look * 20 + 10));
    return vxtest::rgb(p & 0xFFFFFF);
  };
  // Pointer and button changes reach the picture only after a step and a render, so every reading
  // does both first.
  auto screen = [] {
    vxtest::step(17);
    vxtest::stage().render();
    return vxtest::readPixel(140, 110);
  };
  const bool cursor = VxG::mouse->visible;
  // The pointer rests on the very pixel being read, so a visible cursor could cover it; the
  // earlier setting is put back at the end.
  VxG::mouse->set_visible(false);
  vxtest::expectNear(screen(), shown(0), 1, "up");
  pointAt(140, 110);
  vxtest::expectNear(screen(), shown(1), 1, "over");
  press();
  vxtest::expectNear(screen(), shown(2), 1, "down");
  release();
  VxG::mouse->set_visible(cursor);
}

}  // namespace
