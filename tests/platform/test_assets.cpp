/*
 * Checks the asset path from embedded blocks to usable pixels, text and libraries. Named resources
 * give encoded bytes, images decode them, and bitmaps turn an image's view into ARGB pixels. The
 * library tests write a small manifest to disk, register its path as "lib" and load it by that
 * name; ids then take the form "lib:file". Two caches are involved, one in gale and one in prism,
 * and both are static, as are the library list and the log's throwErrors flag, so the fixture sets
 * them up anew before each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/gale/Assets.h"
#include "platform/gale/Log.h"
#include "platform/gale/Preloader.h"
#include "platform/gale/Resources.h"
#include "platform/prism/Assets.h"
#include "runtime/Error.h"
#include "runtime/FileSystem.h"
#include "runtime/Function.h"
#include "support/Headless.h"

namespace {

// The colour type and bit depth a PNG's header records.
std::pair<int, int> pngForm(const rt::Ref<rt::Bytes>& b) { return {b->data()[25], b->data()[24]}; }

// A resource name with the size its decoded image must have, and the colour form its PNG header
// must record.
struct Picture {
  const char* block;
  int width, height, colourType, bitDepth;
};

// These are the PNG standard's own numbers for the header's colour type: with alpha, without
// alpha, palette, and grey with alpha.
constexpr int RGBA = 6, RGB = 2, PAL = 3, GREY_ALPHA = 4;

// Every picture block, with the size and colour form the decoder must cope with.
const Picture kPictures[] = {
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_box_png", 16, 16, PAL, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_button_png", 18, 54, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_button_arrow_down_png", 18, 54, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_button_arrow_left_png", 18, 54, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_button_arrow_right_png", 18, 54, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_button_arrow_up_png", 18, 54, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_button_thin_png", 18, 54, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_button_toggle_png", 18, 108, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_check_box_png", 16, 16, PAL, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_check_mark_png", 16, 16, PAL, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_chrome_png", 18, 18, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_chrome_flat_png", 12, 12, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_chrome_inset_png", 12, 12, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_chrome_light_png", 18, 18, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_dropdown_mark_png", 10, 6, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_finger_big_png", 32, 32, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_finger_small_png", 16, 16, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_hilight_png", 5, 5, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_invis_png", 5, 5, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_minus_mark_png", 6, 6, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_plus_mark_png", 6, 6, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_radio_png", 11, 11, PAL, 4},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_radio_dot_png", 11, 11, PAL, 1},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_swatch_png", 16, 16, RGB, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_tab_png", 18, 18, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_tab_back_png", 18, 18, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_vexel_ui_img_tooltip_arrow_png", 60, 15, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_images_logo_default_png", 16, 16, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_images_transitions_circle_png", 544, 32, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_images_transitions_diagonal_gradient_png", 318, 128, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_images_transitions_diamond_png", 544, 32, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_images_transitions_square_png", 544, 32, RGBA, 8},
    {"__ASSET__:image___ASSET__vexel_images_ui_button_png", 80, 80, PAL, 8},
    {"__ASSET__:image___ASSET__vxanimate_images_indicator_png", 16, 16, RGBA, 8},
    {"__ASSET__:image___ASSET__vxanimate_images_pivot_png", 16, 16, RGBA, 8},
    {"__ASSET__:bitmap_vexel_system__VxPreloader_GraphicLogoLight", 64, 64, RGBA, 8},
    {"__ASSET__:bitmap_vexel_system__VxPreloader_GraphicLogoCorners", 64, 64, GREY_ALPHA, 8},
    {"__ASSET__:bitmap_vexel_system_GraphicLogo", 100, 100, PAL, 8},
    {"__ASSET__:bitmap_vexel_system_GraphicVirtualInput", 399, 183, RGBA, 8},
    {"__ASSET__:bitmap_vexel_input_mouse__VxMouse_GraphicCursor", 24, 32, RGBA, 8},
    {"__ASSET__:bitmap_vexel_addons_transition__TransitionFade_GraphicDiagonalGradient", 318, 128, RGBA, 8},
    {"__ASSET__:bitmap_vexel_addons_transition_GraphicTransTileSquare", 544, 32, RGBA, 8},
    {"__ASSET__:bitmap_vexel_addons_transition_GraphicTransTileCircle", 544, 32, RGBA, 8},
    {"__ASSET__:bitmap_vexel_addons_transition_GraphicTransTileDiamond", 544, 32, RGBA, 8},
};

// The four counts add up to the total, 35 + 2 + 9 + 6 = 52, so no block falls outside these kinds.
// Adding or dropping an embedded resource means changing the numbers here.
TEST(ResourceStore, HoldsFiftyTwoBlocksOfFourKinds) {
  auto names = gale::Resources::names();
  ASSERT_EQ(names.size(), 52u);
  int images = 0, fonts = 0, bitmaps = 0, files = 0;
  for (const auto& n : names) {
    if (n.view().starts_with("__ASSET__:image_")) ++images;
    else if (n.view().starts_with("GALE_font_")) ++fonts;
    else if (n.view().starts_with("__ASSET__:bitmap_")) ++bitmaps;
    else if (n.view().starts_with("__ASSET__:file_")) ++files;
  }
  EXPECT_EQ(images, 35);
  EXPECT_EQ(fonts, 2);
  EXPECT_EQ(bitmaps, 9);
  EXPECT_EQ(files, 6);
}

TEST(ResourceStore, LooksNamesUpExactlyAndCopiesEachTime) {
  const rt::String name = "__ASSET__:file___ASSET__vexel_sounds_beep_ogg";
  auto a = gale::Resources::get(name);
  auto b = gale::Resources::get(name);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  // Writes into one copy only. The second copy and a fresh lookup must still begin with the 'O' of
  // "OggS", which shows that callers cannot alter the store through what they get.
  a->data()[0] = 'X';
  EXPECT_EQ(b->data()[0], 'O');
  EXPECT_EQ(gale::Resources::get(name)->data()[0], 'O');
  // Near misses: another case, one letter short, all lower case, and empty. A lookup that matched
  // by prefix or ignored case would find one of them.
  for (const char* other : {"__ASSET__:FILE___ASSET__vexel_sounds_beep_ogg", "__ASSET__:file___ASSET__vexel_sounds_beep_og",
                            "__asset__:file___asset__vexel_sounds_beep_ogg", ""}) {
    EXPECT_FALSE(gale::Resources::get(other)) << other;
  }
  EXPECT_FALSE(gale::Resources::get(nullptr));
}

TEST(ResourceStore, EveryPictureDecodesToItsSizeFromItsColourForm) {
  for (const auto& p : kPictures) {
    auto bytes = gale::Resources::get(p.block);
    ASSERT_TRUE(bytes) << p.block;
    // In a PNG, 8 bytes of signature, 8 of chunk length and name and 8 of width and height come
    // first, which puts the bit depth at offset 24 and the colour type at 25. Checking them proves
    // that the block still exercises the decoder path it is listed for.
    EXPECT_EQ(pngForm(bytes), std::make_pair(p.colourType, p.bitDepth)) << p.block;
    auto image = gale::Image::fromBytes(bytes);
    ASSERT_TRUE(image) << p.block;
    EXPECT_EQ(image->width, p.width) << p.block;
    EXPECT_EQ(image->height, p.height) << p.block;
  }
}

TEST(ResourceStore, DataFilesKeepTheirFormats) {
  for (const char* ogg : {"__ASSET__:file___ASSET__vexel_sounds_beep_ogg", "__ASSET__:file___ASSET__vexel_sounds_vexel_ogg"}) {
    EXPECT_EQ(gale::Resources::get(ogg)->toString().substr(0, 4), "OggS") << ogg;
  }
  for (const char* xml : {"__ASSET__:file___ASSET__vexel_vexel_ui_xml_defaults_xml",
                          "__ASSET__:file___ASSET__vexel_vexel_ui_xml_default_popup_xml",
                          "__ASSET__:file___ASSET__vexel_vexel_ui_xml_default_loading_screen_xml"}) {
    // 38 is the length of the expected text, so the comparison stops just before the closing ">".
    EXPECT_EQ(gale::Resources::get(xml)->toString().substr(0, 38), "<?xml version=\"1.0\" encoding=\"utf-8\" ?") << xml;
  }
  auto atlas = gale::Resources::get("__ASSET__:file_vexel_system_VirtualInputData");
  EXPECT_EQ(atlas->length(), 206);
  // The 42 characters are the first two lines with their line feeds, 20 and 22 long. A change of
  // line endings would break this check as well as the length above.
  EXPECT_EQ(atlas->toString().substr(0, 42), "base = 266 46 84 84\nthumb = 266 131 52 52\n");
}

// The fade picture follows an exact rule, so its pixels check the decoder end to end.
TEST(ImageDecoding, GradientAlphaFollowsTheDiagonalRule) {
  auto bitmap = prism::BitmapData::fromImage(
      gale::Image::fromBytes(gale::Resources::get("__ASSET__:image___ASSET__vexel_images_transitions_diagonal_gradient_png")));
  ASSERT_TRUE(bitmap);
  struct Case { int x, y; uint32_t argb; };
  // The expected values fit an alpha of 255 - 4 * (x + y - 254), held between 0 and 255. At (255,
  // 0) the sum is 255 and the alpha 251, or 0xFB; at (200, 117) the sum is 317 and the alpha 3; at
  // (317, 127) it is below zero and becomes 0. The colour stays white throughout, even where
  // nothing shows.
  for (const Case& c : {Case{0, 0, 0xFFFFFFFFu}, Case{254, 0, 0xFFFFFFFFu}, Case{255, 0, 0xFBFFFFFFu},
                        Case{200, 117, 0x03FFFFFFu}, Case{317, 127, 0x00FFFFFFu}, Case{100, 154 - 100, 0xFFFFFFFFu}}) {
    EXPECT_EQ(static_cast<uint32_t>(bitmap->getPixel32(c.x, c.y)), c.argb) << c.x << "," << c.y;
  }
}

// A view of a buffer (shifted, cropped or wider than it) converts each pixel it covers to
// 0xAARRGGBB and reads 0 (opaque black when not transparent) where it covers none; rows
// long enough for whole groups of four and a few left over.
TEST(BitmapData, FromImageConvertsEveryPixelOfItsView) {
  auto buffer = rt::make<gale::ImageBuffer>(9, 3);
  // As 37 is odd, values do not repeat within 256 bytes, so a swapped channel or a pixel taken
  // from the wrong place shows up.
  for (size_t i = 0; i < buffer->data.size(); ++i) buffer->data[i] = static_cast<uint8_t>(i * 37 + 11);
  struct View { int offsetX, offsetY, width, height; };
  // In turn: the whole buffer, a part inside it, a view reaching past it on all sides, one running
  // off the right edge, one wholly to its left, and one starting just beyond its last corner.
  for (const View& v : {View{0, 0, -1, -1}, View{2, 1, 5, 2}, View{-3, -1, 14, 5}, View{4, 0, 9, 3},
                        View{-2, 0, 1, 3}, View{9, 3, 6, 2}}) {
    for (bool transparent : {true, false}) {
      auto image = rt::make<gale::Image>(buffer, v.offsetX, v.offsetY, v.width, v.height);
      auto bitmap = prism::BitmapData::fromImage(image, transparent);
      ASSERT_TRUE(bitmap);
      // A negative width or height stands for the buffer's own, here 9 by 3.
      const int w = v.width < 0 ? 9 : v.width, h = v.height < 0 ? 3 : v.height;
      ASSERT_EQ(bitmap->get_width(), w);
      ASSERT_EQ(bitmap->get_height(), h);
      // The buffer's getPixel32 is the slow reference, one pixel at a time, also for places
      // outside the buffer. For an opaque bitmap the alpha bits are simply forced on and the
      // colour is left as it was.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(static_cast<uint32_t>(bitmap->getPixel32(x, y)),
                    buffer->getPixel32(x + v.offsetX, y + v.offsetY) | (transparent ? 0 : 0xFF000000u))
              << v.offsetX << "," << v.offsetY << " " << w << "x" << h << " at " << x << "," << y;
    }
  }
}

TEST(BitmapData, FillRectFillsOnlyItsOverlapWithTheBitmap) {
  // A rectangle wholly outside, or with no width, leaves every pixel and the version as they
  // were: once clipped, its range can come out reversed.
  struct Case { int x, y, width, height, filled; };
  // The last number is the count of pixels in the overlap. From (-2, -1) a 4 by 3 rectangle keeps
  // columns 0 and 1 and rows 0 and 1, so 4 pixels. From (-6, 0) with width 3 it ends at x = -3;
  // clipping only the start to 0 would give a range from 0 to -3.
  for (const Case& c : {Case{2, 1, 3, 2, 6}, Case{-2, -1, 4, 3, 4}, Case{6, 2, 9, 9, 4}, Case{12, 0, 4, 4, 0},
                        Case{0, 5, 4, 4, 0}, Case{-6, 0, 3, 4, 0}, Case{3, 0, -2, 4, 0}, Case{0, 0, 0, 0, 0},
                        Case{0, 0, 8, 4, 32}}) {
    // Colour 0 is tried too: a fill replaces pixels, alpha included, so filling with full
    // transparency must clear them and not leave the old colour.
    for (uint32_t color : {0u, 0xFF336699u}) {
      auto bitmap = rt::make<prism::BitmapData>(8, 4, true, 0x80808080);
      const uint64_t version = bitmap->version();
      bitmap->fillRect(c.x, c.y, c.width, c.height, static_cast<int32_t>(color));
      int filled = 0;
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
          // The plain test per pixel, with the right and bottom edges left out, against which the
          // clipped fill is compared.
          const bool inside = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
          EXPECT_EQ(static_cast<uint32_t>(bitmap->getPixel32(x, y)), inside ? color : 0x80808080u)
              << c.x << "," << c.y << " " << c.width << "x" << c.height << " at " << x << "," << y;
          filled += inside;
        }
      EXPECT_EQ(filled, c.filled);
      // The version must move when pixels changed and stay when none did, so it can serve to tell
      // whether a bitmap has to be dealt with again.
      EXPECT_EQ(bitmap->version() != version, c.filled > 0) << c.x << "," << c.y;
    }
  }
}

TEST(ImageDecoding, FailureLeavesTheImageAsItWas) {
  auto image = rt::make<gale::Image>();
  // Both null and bytes that are no picture are answered with false, not with an error, and the
  // image keeps its missing buffer and its -1 sizes.
  EXPECT_FALSE(image->__fromBytes(nullptr));
  EXPECT_FALSE(image->__fromBytes(rt::make<rt::Bytes>(std::vector<uint8_t>{'n', 'o', 't', ' ', 'p', 'n', 'g'})));
  EXPECT_FALSE(image->buffer);
  EXPECT_EQ(image->width, -1);
  EXPECT_EQ(image->height, -1);
  // An image without a buffer gives no bitmap at all, rather than an empty one.
  EXPECT_FALSE(prism::BitmapData::fromImage(image));
}

TEST(BitmapData, OpaqueBitmapsKeepFullAlphaAndSetPixelKeepsAlpha) {
  // The alpha given, 0x10, is ignored because the bitmap is not transparent: 0x10203040 is stored
  // as 0xFF203040. The same holds for setPixel32 with an alpha of 0.
  auto opaque = rt::make<prism::BitmapData>(4, 3, false, 0x10203040);
  EXPECT_EQ(static_cast<uint32_t>(opaque->getPixel32(1, 1)), 0xFF203040u);
  opaque->setPixel32(0, 0, 0x00ABCDEF);
  EXPECT_EQ(static_cast<uint32_t>(opaque->getPixel32(0, 0)), 0xFFABCDEFu);

  auto clear = rt::make<prism::BitmapData>(4, 3, true, 0x80FF0000);
  clear->setPixel(2, 1, 0x00FF00);
  // setPixel takes colour only, so the alpha of 0x80 from the bitmap's first fill stays.
  EXPECT_EQ(static_cast<uint32_t>(clear->getPixel32(2, 1)), 0x8000FF00u);
  EXPECT_EQ(clear->getPixel(2, 1), 0x00FF00);
  // Clipped to the 4 by 3 bitmap, this covers the whole of row 2 and nothing above it, which is
  // why (3, 1) keeps its old value.
  clear->fillRect(-2, 2, 10, 10, 0x11223344);
  EXPECT_EQ(static_cast<uint32_t>(clear->getPixel32(3, 2)), 0x11223344u);
  EXPECT_EQ(static_cast<uint32_t>(clear->getPixel32(3, 1)), 0x80FF0000u);
  EXPECT_EQ(clear->getPixel32(4, 0), 0);   // outside
  clear->setPixel32(-1, 0, 0);             // outside: nothing
  // Disposing leaves the object usable for questions: it says it is not readable and has no width.
  // The display cache test relies on this state.
  clear->dispose();
  EXPECT_FALSE(clear->get_readable());
  EXPECT_EQ(clear->get_width(), 0);
}

// A library made from a manifest on disk: a folder of its own per test program.
class AssetLibraryTest : public testing::Test {
 protected:
  // Libraries and caches are static and would carry over from an earlier test, so both kits are
  // cleared before anything is registered.
  void SetUp() override {
    gale::Assets::reset();
    prism::Assets::cache->clear();
    // Makes a logged error come out as a thrown one, which the failure tests catch. A test that
    // turns it off has to turn it on again.
    gale::Log::throwErrors = true;
    root_ = vxtest::storageRoot() + "/library/";
    rt::FileSystem::createDirectory(root_ + "manifest");
    rt::FileSystem::createDirectory(root_ + "files");
    auto image = gale::Resources::get("__ASSET__:image___ASSET__vexel_vexel_ui_img_radio_png");
    // A real embedded picture, 11 pixels wide, becomes the file on disk; the width checks in the
    // image tests refer to it.
    rt::FileSystem::writeBytes(root_ + "files/radio.png", *image);
    rt::FileSystem::writeText(root_ + "files/hello.txt", "hello");
    rt::FileSystem::writeText(root_ + "files/data.bin", "bin");
    // The root path is relative to the manifest's folder and leads to the files written above.
    // Some entries are odd on purpose: "song.ogg" points through its path group to a text file,
    // "made.png" has a class and no path, and "gone.png" names a file that is never written.
    rt::FileSystem::writeText(root_ + "manifest/lib.json", R"({
      "name": "lib", "libraryType": null, "libraryArgs": [], "version": 2, "rootPath": "../files/",
      "assets": [
        {"id": "radio.png", "path": "radio.png", "type": "IMAGE", "preload": false},
        {"id": "hello.txt", "path": "hello.txt", "type": "TEXT"},
        {"id": "data.bin", "path": "data.bin", "type": "BINARY"},
        {"id": "song.ogg", "pathGroup": ["hello.txt"], "type": "MUSIC"},
        {"id": "made.png", "type": "IMAGE", "className": "gale.graphics.Image"},
        {"id": "gone.png", "path": "gone.png", "type": "IMAGE"}
      ]})");
    // This records only where the manifest lies under the name "lib". The library itself appears
    // when a test loads it.
    gale::Assets::libraryPaths->set("lib", root_ + "manifest/lib.json");
  }
  void TearDown() override { gale::Assets::reset(); }
  std::string root_;
};

TEST_F(AssetLibraryTest, TypesMatchByTheKitsRules) {
  auto library = gale::Assets::loadLibrary("lib");
  ASSERT_TRUE(library);
  struct Case { const char* id; const char* type; bool found; };
  // A null type matches whatever is listed. BINARY also accepts an image, SOUND also accepts
  // music, and TEXT accepts binary data but not an image. An asset of type TEXT is not accepted as
  // an image, and an unknown id is not found even without a type.
  for (const Case& c : {Case{"radio.png", nullptr, true}, Case{"radio.png", "IMAGE", true}, Case{"radio.png", "BINARY", true},
                        Case{"radio.png", "TEXT", false}, Case{"song.ogg", "SOUND", true}, Case{"song.ogg", "MUSIC", true},
                        Case{"data.bin", "TEXT", true}, Case{"hello.txt", "IMAGE", false}, Case{"nothing", nullptr, false}}) {
    EXPECT_EQ(gale::Assets::exists(rt::String("lib:") + c.id, c.type), c.found) << c.id << " " << (c.type ? c.type : "null");
  }
  EXPECT_FALSE(gale::Assets::exists("radio.png"));  // no ":" means the library "default"
  EXPECT_EQ(gale::Assets::getText("lib:hello.txt"), "hello");
  EXPECT_EQ(gale::Assets::getText("lib:song.ogg"), "hello");  // the path group's first path
  EXPECT_EQ(library->list("MUSIC")->length(), 1);
}

TEST_F(AssetLibraryTest, ImagesComeFromFilesOrClassesAndTheCacheHoldsThem) {
  gale::Assets::loadLibrary("lib");
  auto a = gale::Assets::getImage("lib:radio.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->width, 11);
  // The second request answers the very same object from the cache; passing false below goes round
  // it and decodes a new one.
  EXPECT_EQ(gale::Assets::getImage("lib:radio.png").get(), a.get());
  EXPECT_NE(gale::Assets::getImage("lib:radio.png", false).get(), a.get());
  auto made = gale::Assets::getImage("lib:made.png");
  ASSERT_TRUE(made);  // made from its class, with no pixels
  EXPECT_FALSE(made->buffer);
  // Listed in the manifest but absent on disk. The answer is null and no error is thrown, although
  // throwErrors is on; an id that is not listed ends the same way.
  EXPECT_FALSE(gale::Assets::getImage("lib:gone.png"));
  EXPECT_FALSE(gale::Assets::getImage("lib:nothing.png"));
}

TEST_F(AssetLibraryTest, DisplayKitBitmapsAreCachedByIdWhileReadable) {
  gale::Assets::loadLibrary("lib");
  auto a = prism::Assets::getBitmapData("lib:radio.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->get_width(), 11);
  EXPECT_EQ(prism::Assets::getBitmapData("lib:radio.png").get(), a.get());
  EXPECT_NE(prism::Assets::getBitmapData("lib:radio.png", false).get(), a.get());
  // Disposing makes the cached bitmap unreadable. The cache must then not hand it out again, so
  // the next request builds a new one under the same id.
  a->dispose();
  auto b = prism::Assets::getBitmapData("lib:radio.png");
  ASSERT_TRUE(b);
  EXPECT_NE(b.get(), a.get());
  EXPECT_FALSE(prism::Assets::getBitmapData("lib:made.png"));  // an image without pixels
}

// "change" tells of a library that an id already named being replaced or going; a
// library under a new name, or the same one again, changes no id's asset.
TEST_F(AssetLibraryTest, TheDisplayKitSaysChangeWhenALibraryIsReplacedOrUnloaded) {
  int changes = 0;
  // Kept in a variable because the same function value has to be given again to remove the
  // listener.
  const rt::Value listener = rt::closure([&changes](rt::Args args) {
    EXPECT_EQ(args[0].as<prism::Event>()->type(), "change");
    ++changes;
    return rt::Value();
  });
  prism::Assets::addEventListener("change", listener);
  EXPECT_TRUE(prism::Assets::hasEventListener("change"));
  auto library = gale::Assets::loadLibrary("lib");
  struct Case { const char* what; std::function<void()> act; int changes; };
  // The cases run in order and share one state: the library that is replaced is then unloaded,
  // which leaves nothing for the second unloading. Moving a case changes the counts of those after
  // it.
  const Case cases[] = {
      {"a new name", [] {}, 0},
      {"the same library again", [&] { gale::Assets::registerLibrary("lib", library); }, 0},
      {"another library in its place", [&] { gale::Assets::loadLibrary("lib"); }, 1},
      {"unloaded", [] { gale::Assets::unloadLibrary("lib"); }, 1},
      {"unloaded when not there", [] { gale::Assets::unloadLibrary("lib"); }, 0},
      {"a null library in its place", [&] {
         // The name is free again at this point, so this registration raises nothing. Only the
         // null put in its place counts, which makes the expected 1.
         gale::Assets::registerLibrary("lib", library);
         gale::Assets::registerLibrary("lib", nullptr);
       }, 1},
  };
  for (const Case& c : cases) {
    // Set back before each act, so that a count belongs to its own case.
    changes = 0;
    c.act();
    EXPECT_EQ(changes, c.changes) << c.what;
  }
  // The dispatcher outlives this test while the listener refers to its local counter, so the
  // listener has to be taken off.
  prism::Assets::removeEventListener("change", listener);
  EXPECT_FALSE(prism::Assets::hasEventListener("change"));
}

TEST_F(AssetLibraryTest, BothCachesDropEntriesByIdPrefix) {
  gale::Assets::loadLibrary("lib");
  prism::Assets::getBitmapData("lib:radio.png");
  prism::Assets::cache->setSound("songs:tune.ogg", rt::make<prism::Sound>());
  prism::Assets::cache->setSound("sounds:click.ogg", rt::make<prism::Sound>());
  gale::Assets::getImage("lib:radio.png");
  // Null will do as the sound here, since only the keys matter to clearing by prefix. "lib:songs"
  // holds the prefix in the middle and must survive.
  gale::Assets::cache->audio->set("songs:tune.ogg", nullptr);
  gale::Assets::cache->audio->set("lib:songs", nullptr);

  prism::Assets::cache->clear("songs");
  EXPECT_FALSE(prism::Assets::cache->getSound("songs:tune.ogg"));
  EXPECT_TRUE(prism::Assets::cache->getSound("sounds:click.ogg"));
  // Clearing by "songs" leaves ids with other beginnings alone, and the two kits' caches are
  // cleared separately.
  EXPECT_TRUE(prism::Assets::cache->hasBitmapData("lib:radio.png"));
  gale::Assets::cache->clear("songs");
  EXPECT_FALSE(gale::Assets::cache->audio->exists("songs:tune.ogg"));
  EXPECT_TRUE(gale::Assets::cache->audio->exists("lib:songs"));  // only a leading match counts
  EXPECT_TRUE(gale::Assets::cache->image->exists("lib:radio.png"));
  gale::Assets::cache->clear("lib:");
  EXPECT_EQ(gale::Assets::cache->image->size(), 0);
  // Without a prefix everything goes, including the sound that survived the clearing by "songs".
  prism::Assets::cache->clear();
  EXPECT_FALSE(prism::Assets::cache->getSound("sounds:click.ogg"));
}

TEST_F(AssetLibraryTest, LoadFailuresNameTheLibrary) {
  rt::FileSystem::writeText(root_ + "manifest/bad.json", "{ not json");
  rt::FileSystem::writeText(root_ + "manifest/odd.json", R"({"libraryType": "no.such.Library", "assets": []})");
  // Paths for three kinds of failure: a manifest that does not parse, one that parses but asks for
  // an unknown library type, and one that is not on disk. The name "unlisted" gets no path at all,
  // and its message has the same form as that of the missing file.
  gale::Assets::libraryPaths->set("bad", root_ + "manifest/bad.json");
  gale::Assets::libraryPaths->set("odd", root_ + "manifest/odd.json");
  gale::Assets::libraryPaths->set("gone", root_ + "manifest/gone.json");
  struct Case { const char* name; const char* message; };
  for (const Case& c : {Case{"gone", "There is no asset library with an ID of \"gone\""},
                        Case{"unlisted", "There is no asset library with an ID of \"unlisted\""},
                        Case{"bad", "Cannot parse asset manifest for library \"bad\""},
                        Case{"odd", "Cannot open library \"odd\""}}) {
    try {
      gale::Assets::loadLibrary(c.name);
      // Reached only when loadLibrary returns, so a load that wrongly succeeds cannot pass
      // unnoticed.
      ADD_FAILURE() << c.name << " loaded";
    } catch (const rt::Thrown& e) {
      EXPECT_EQ(e.value().toText(), c.message);
    }
    // A failed load must leave nothing registered under the name.
    EXPECT_FALSE(gale::Assets::hasLibrary(c.name));
  }
}

TEST_F(AssetLibraryTest, LibraryPreloaderReportsEachLibraryThenCompletes) {
  // Built from an empty asset list in memory, so it needs no files and tests the way a finished
  // library object is added, beside one added by name.
  auto ready = gale::AssetLibrary::fromManifest(gale::AssetManifest::parse(R"({"assets": []})", ""));
  gale::Preloader preloader;
  std::vector<std::pair<int, int>> progress;
  int completions = 0;
  preloader.onProgress.add([&](int32_t l, int32_t t) { progress.emplace_back(l, t); });
  preloader.onComplete.add([&] { ++completions; });
  preloader.addLibraryName("lib");
  preloader.addLibrary(ready);
  preloader.load();
  // Progress gives the number loaded and the total, once for each library: (1, 2), then (2, 2).
  // Completion comes once, not once per library.
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
  EXPECT_EQ(completions, 1);
  // A library loaded by name through the preloader is registered as well, just as if loadLibrary
  // had been called.
  EXPECT_TRUE(gale::Assets::hasLibrary("lib"));
}

TEST_F(AssetLibraryTest, AFailedLibraryGoesToTheLogAndNeverCompletes) {
  gale::Preloader preloader;
  int completions = 0;
  preloader.onComplete.add([&] { ++completions; });
  preloader.addLibraryName("gone");
  try {
    preloader.load();
    ADD_FAILURE() << "the log should raise the error";
  } catch (const rt::Thrown& e) {
    // With throwErrors on, the logged failure leaves load as an error whose text names the
    // library.
    EXPECT_EQ(e.value().toText(), "There is no asset library with an ID of \"gone\"");
  }
  // Now the log swallows the error and load returns. The preloader still must not count as
  // complete, although "lib" is also in its list and can be loaded.
  gale::Log::throwErrors = false;
  gale::Preloader quiet;
  quiet.onComplete.add([&] { ++completions; });
  quiet.addLibraryName("gone");
  quiet.addLibraryName("lib");
  quiet.load();
  EXPECT_FALSE(quiet.complete());
  // Both preloaders share this counter, so zero covers the one that threw and the one that stayed
  // quiet.
  EXPECT_EQ(completions, 0);
  // The flag is static and only this fixture's SetUp sets it, so it is put back for tests outside
  // the fixture.
  gale::Log::throwErrors = true;
}

}  // namespace
