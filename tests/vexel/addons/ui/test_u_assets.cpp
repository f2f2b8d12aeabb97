/*
 * These tests pin how short ids turn into asset paths, and how bitmaps, scaled images, tile sheets
 * and sprites are then found or made from those paths. The path tests are pure string checks,
 * while the fixture tests file images and fonts in a test library and look at what lands in the
 * graphic cache. The scaling helpers that return a string give back a cache key, so a test takes
 * that key to VxG::bitmap to inspect the picture. Cache entries made early in a test are often the
 * input of later lines, so the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ThrownText.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/FontFixer.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UIFixture.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/support/LogCapture.h"
#include "vexel/support/TestLibrary.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;
using addons::ui::FontFixer;
using addons::ui::U;

namespace {

// A null string becomes visible text, so a missing path shows up as a plain mismatch in a failed
// comparison.
std::string text(const rt::String& s) { return s.isNull() ? "(null)" : s.text(); }

// Colours with a high alpha byte, such as 0xFF112233, don't fit a positive int32_t, hence the cast
// here and the cast back to unsigned in pixel().
rt::Ref<prism::BitmapData> filled(int32_t w, int32_t h, uint32_t argb) {
  return rt::make<prism::BitmapData>(w, h, true, static_cast<int32_t>(argb));
}

// The unsigned result lets a test compare against literals like 0xFF112233u and shift out the
// alpha byte without sign extension.
uint32_t pixel(const rt::Ref<prism::BitmapData>& b, int32_t x, int32_t y) {
  return static_cast<uint32_t>(b->getPixel32(x, y));
}

TEST(UPaths, ImageIdsBecomeAssetPaths) {
  struct Case { const char* id; const char* path; };
  // Plain ids are lowercased and their dashes become underscores. "raw:" drops the asset folder
  // and keeps dashes but still lowercases, while "RAW:" keeps the case as well. A folder prefix or
  // a known ending that is already there isn't added twice.
  for (const Case& c : {Case{"Button-Big", "assets/gfx/button_big.png"}, Case{"photo.JPG", "assets/gfx/photo.jpg"},
                        Case{"raw:UI/Back-1.png", "ui/back-1.png"}, Case{"RAW:Skins/A-b", "skins/a-b.png"},
                        Case{"assets/gfx/ui/box", "assets/gfx/ui/box.png"}, Case{"map.stitch.txt", "assets/gfx/map.stitch.txt"}}) {
    EXPECT_EQ(text(U::gfx(c.id)), c.path) << c.id;
  }
  EXPECT_EQ(text(U::gfx("x", "a", "", "c")), "assets/gfx/a/x.png");  // only the leading run of folders
  // Only the id is normalised: the folders "UI" and "Tabs" keep their capitals while "Tab-1"
  // becomes "tab_1".
  EXPECT_EQ(text(U::gfx("Tab-1", "UI", "Tabs")), "assets/gfx/UI/Tabs/tab_1.png");
  EXPECT_EQ(text(U::gfx("raw:x-y", "d")), "assets/gfx/d/raw:x_y.png");  // a folder first: "raw:" is no longer leading

  // An unrecognised last extension is replaced: "a.png.old" loses ".old" and then gains ".png",
  // giving "a.png.png". A bare ".png" counts as a name with no extension, so it gains one too.
  for (const Case& c : {Case{"assets/gfx/ui/box", "assets/gfx/ui/box.png"}, Case{"level.stitch.txt", "assets/gfx/level.stitch.txt"},
                        Case{"a.png.old", "assets/gfx/a.png.png"}, Case{"a.jpg", "assets/gfx/a.jpg"},
                        Case{".png", "assets/gfx/.png.png"}, Case{"RAW:Keep-Case", "Keep-Case.png"}}) {
    EXPECT_EQ(text(U::get_gfx(c.id)), c.path) << c.id;
  }
  // For sounds only the upper-case "RAW:" is a marker; the lower-case form stays in the file name.
  for (const Case& c : {Case{"click", "assets/sfx/click.ogg"}, Case{"RAW:snd/x", "snd/x.ogg"}, Case{"raw:x", "assets/sfx/raw:x.ogg"}})
    EXPECT_EQ(text(U::sfx(c.id)), c.path) << c.id;
  EXPECT_EQ(text(U::slash()), "\\");
  EXPECT_EQ(text(U::fixSlash("a/b/c.png")), "a\\b\\c.png");
}

TEST(UPaths, CompassNames) {
  struct Case { int32_t x, y; const char* name; };
  // Negative y is north, as y grows downwards. The two axes treat out-of-range values differently:
  // an x outside -1 to 1 gives "NONE" whatever y is, as with (-2, 5), but a valid x with a bad y
  // gives an empty string, as with (0, 2).
  for (const Case& c : {Case{-1, -1, "NW"}, Case{-1, 0, "W"}, Case{-1, 1, "SW"}, Case{0, -1, "N"}, Case{0, 0, "NONE"},
                        Case{0, 1, "S"}, Case{1, -1, "NE"}, Case{1, 0, "E"}, Case{1, 1, "SE"}, Case{2, 0, "NONE"},
                        Case{0, 2, ""}, Case{-2, 5, "NONE"}, Case{1, -2, ""}}) {
    EXPECT_EQ(text(U::dirStr(c.x, c.y)), c.name) << c.x << "," << c.y;
  }
}

class UAssets : public vxtest::UITest {
 protected:
  // GoogleTest builds a new fixture for each test, so assets filed here by one test come from a
  // library object of its own.
  vxtest::TestLibrary library_{"u-assets"};
};

TEST_F(UAssets, FontPathsTakeTheStyleSuffixAndFallBackToOtf) {
  library_.font("assets/fonts/verab.ttf", "DejaVuSans-Bold.ttf").font("assets/fonts/monoi.otf", "DejaVuSansMono.ttf");
  // This lookup has to come before the FontFixer check below, because resolving the path is what
  // makes the font's own name known there.
  EXPECT_EQ(text(U::font("vera", "Bold")), "assets/fonts/verab.ttf");
  EXPECT_EQ(text(FontFixer::fix("DejaVu Sans Bold")), "assets/fonts/verab.ttf");  // filed on the way
  EXPECT_EQ(text(U::font("mono", "italic")), "assets/fonts/monoi.otf");           // only the .otf exists
  EXPECT_EQ(text(U::font("gone", "z")), "assets/fonts/gonez.ttf");                // neither: the .ttf path
  // The style letter goes after whatever the name ends with, and a name already holding ".ttf"
  // gets no second extension, so "vera.ttf" in bold ends in ".ttfb".
  EXPECT_EQ(text(U::font("vera.ttf", "bold")), "assets/fonts/vera.ttfb");
  EXPECT_EQ(text(U::font("assets/fonts/vera", nullptr)), "assets/fonts/vera.ttf");
  EXPECT_EQ(text(U::font("vera", "b", ".otf")), "assets/fonts/verab.otf");
  struct Case { const char* style; const char* suffix; };
  // Styles are matched without regard to case. Each listed way of asking for bold and italic
  // together collapses to "z", and an unknown style such as "heavy" adds nothing instead of
  // failing. Both helpers must agree on the suffix.
  for (const Case& c : {Case{"b", "b"}, Case{"BOLD", "b"}, Case{"i", "i"}, Case{"Italic", "i"}, Case{"bi", "z"},
                        Case{"ib", "z"}, Case{"bold-italic", "z"}, Case{"boldi", "z"}, Case{"bolditalic", "z"},
                        Case{"ibold", "z"}, Case{"italic-bold", "z"}, Case{"italicbold", "z"}, Case{"z", "z"},
                        Case{"", ""}, Case{"none", ""}, Case{"regular", ""}, Case{"heavy", ""}}) {
    EXPECT_EQ(text(U::fontStr("f", c.style)), std::string("assets/fonts/f") + c.suffix) << c.style;
    EXPECT_EQ(text(U::_font("assets/fonts/f", c.style)), std::string("assets/fonts/f") + c.suffix) << c.style;
  }
}

TEST_F(UAssets, BitmapsComeFromTheGraphicCacheBeforeTheLibraries) {
  library_.image("assets/gfx/a.png", filled(3, 2, 0xFF112233));
  auto own = filled(1, 1, 0xFFFFFFFF);
  // A bitmap passed in comes back as the same object, not a copy.
  EXPECT_EQ(U::getBmp(rt::Value(own)), own);
  auto fromLibrary = U::getBmp("assets/gfx/a.png");
  ASSERT_TRUE(fromLibrary);
  EXPECT_EQ(fromLibrary->get_width(), 3);
  EXPECT_EQ(pixel(fromLibrary, 2, 1), 0xFF112233u);

  // The cached picture is 5x5 under the same path as the library's 3x2 one, so the identity check
  // below shows which source answered.
  auto cached = VxG::bitmap->add(rt::Value(filled(5, 5, 0xFF00FF00)), false, "assets/gfx/a.png");
  EXPECT_EQ(U::getBmp("assets/gfx/a.png"), cached->bitmap);  // the cache answers first
  EXPECT_EQ(U::getBmp(rt::Value(cached)), cached->bitmap);
  // An unknown path, a value of an unsuitable type and null all give an empty reference, so
  // callers have to test the result.
  EXPECT_FALSE(U::getBmp("assets/gfx/none.png"));
  EXPECT_FALSE(U::getBmp(rt::Value(3)));
  EXPECT_FALSE(U::getBmp(rt::Value()));
  // The matrix is one shared object, so a caller that keeps it may see it changed by the next
  // user.
  EXPECT_EQ(U::getMatrix(), U::getMatrix());
}

TEST_F(UAssets, ScaledImagesAreMadeOncePerSize) {
  auto source = filled(10, 4, 0xFF0000FF);
  // Blue on the left and red on the right let the sampled pixels below show that the picture was
  // stretched and not just enlarged or cropped.
  source->fillRect(5, 0, 5, 4, static_cast<int32_t>(0xFFFF0000));
  library_.image("assets/gfx/bar.png", source);
  // A size of -1 keeps the source's own size on that axis. When both axes match the source,
  // including a near miss like 4.005 against 4, the plain path is returned.
  EXPECT_EQ(text(U::loadScaledImage("bar", -1, -1)), "assets/gfx/bar.png");
  EXPECT_EQ(text(U::loadScaledImage("bar", 10, 4.005)), "assets/gfx/bar.png");
  EXPECT_FALSE(VxG::bitmap->checkCache("assets/gfx/bar.png"));  // nothing cached for the plain size

  // Sizes are cut to whole pixels, not rounded: 20.7 by 8.2 becomes 20x8. That is why 20.2 by 8.9
  // further down yields the same key and finds the same graphic.
  const rt::String key = U::loadScaledImage("bar", 20.7, 8.2, false);
  EXPECT_EQ(text(key), "assets/gfx/bar.png_20x8");
  auto graphic = VxG::bitmap->get(key);
  ASSERT_TRUE(graphic);
  EXPECT_EQ(graphic->width, 20);
  EXPECT_EQ(graphic->height, 8);
  EXPECT_EQ(pixel(graphic->bitmap, 2, 2), 0xFF0000FFu);
  EXPECT_EQ(pixel(graphic->bitmap, 15, 6), 0xFFFF0000u);
  EXPECT_EQ(U::loadScaledImage("bar", 20.2, 8.9), key);
  EXPECT_EQ(VxG::bitmap->get(key), graphic);  // found, not made again
  // The axes are independent: -1 takes the source height of 4, so the result is 30x4 and not the
  // proportional 30x12.
  EXPECT_EQ(text(U::loadScaledImage("bar", 30, -1)), "assets/gfx/bar.png_30x4");
  EXPECT_TRUE(U::loadScaledImage("missing", 5, 5).isNull());
}

TEST_F(UAssets, UniformScalesOnBlackAndToAHeight) {
  auto source = filled(8, 4, 0xFFFFFFFF);
  // One half-transparent and one fully transparent pixel are planted in the corner. At scale 2
  // they cover x 0 to 1 and x 2 to 3 of the top two rows, which is where the black variant is
  // sampled.
  source->setPixel32(0, 0, static_cast<int32_t>(0x80FFFFFFu));
  source->setPixel32(1, 0, 0);
  library_.image("assets/gfx/logo.png", source);

  const rt::String half = U::loadMonoScaledImage("logo", 0.5, false);
  EXPECT_EQ(text(half), "assets/gfx/logo.png_ScaleX0.5");
  ASSERT_TRUE(VxG::bitmap->get(half));
  EXPECT_EQ(VxG::bitmap->get(half)->width, 4);
  EXPECT_EQ(VxG::bitmap->get(half)->height, 2);
  // The height helper turns its target into a scale, 2 / 4 = 0.5, and so arrives at the key made
  // above.
  EXPECT_EQ(U::loadImageScaleToHeight("logo", 2, false), half);

  // A scale within a small distance of 1 counts as 1 and yields the plain path. The 0.25 call
  // further down reads only from the cache, so it needs the source to be stored under this path by
  // then.
  EXPECT_EQ(text(U::loadMonoScaledImage("logo", 1.0005)), "assets/gfx/logo.png");
  ASSERT_TRUE(VxG::bitmap->get("assets/gfx/logo.png"));  // the source itself, under its path
  EXPECT_EQ(VxG::bitmap->get("assets/gfx/logo.png")->width, 8);

  // The last argument puts the picture on black. The key records the scale alone and says nothing
  // of that choice.
  const rt::String black = U::loadMonoScaledImage("logo", 2, false, false, true);
  EXPECT_EQ(text(black), "assets/gfx/logo.png_ScaleX2");
  auto b = VxG::bitmap->get(black)->bitmap;
  EXPECT_EQ(b->get_width(), 16);
  EXPECT_EQ(pixel(b, 5, 5), 0xFFFFFFFFu);        // opaque stays
  EXPECT_EQ(pixel(b, 2, 0), 0u);                  // transparent stays transparent
  const uint32_t partly = pixel(b, 0, 0);         // half transparent white: darkened towards black
  EXPECT_EQ(partly >> 24, 0x80u);
  // White at alpha 0x80 over black gives 255 * 128 / 255 = 128 per channel; the margin of 2
  // absorbs rounding.
  EXPECT_NEAR(static_cast<int>((partly >> 16) & 0xFF), 0x80, 2);

  // From the cache: the entry under the path is the source.
  EXPECT_EQ(text(U::loadMonoScaledImage("logo", 0.25, false, true)), "assets/gfx/logo.png_ScaleX0.25");
  // With the cache as the only source, a path that has no entry there gives a null key.
  EXPECT_TRUE(U::loadMonoScaledImage("other", 0.25, false, true).isNull());

  EXPECT_EQ(vxtest::thrownText([] { U::loadMonoScaledImage("logo", 0); }),
            "Error! Scale must be positive & > 0! (Scale was = 0)");
  EXPECT_TRUE(U::loadMonoScaledImage("missing", 0).isNull());  // no image, no complaint about the scale
}

// An image made in code may sit in the graphic cache under an image path: a scale of 1
// leaves it there, and the scalers reading from the cache scale it, not the file.
TEST_F(UAssets, AGraphicCachedUnderThePathStaysAndIsTheCachedSource) {
  library_.image("assets/gfx/logo.png", filled(8, 4, 0xFFFFFFFF));
  // Size and colour both differ from the file (3x3 red against 8x4 white), so each check below can
  // tell the two sources apart.
  auto made = VxG::bitmap->add(rt::Value(filled(3, 3, 0xFFFF0000)), false, "assets/gfx/logo.png");
  EXPECT_EQ(text(U::loadMonoScaledImage("logo", 1)), "assets/gfx/logo.png");
  EXPECT_EQ(VxG::bitmap->get("assets/gfx/logo.png"), made);

  const rt::String doubled = U::loadImageScaleToHeight("logo", 6, false, true);
  EXPECT_EQ(text(doubled), "assets/gfx/logo.png_ScaleX2");  // 6 over the cached 3, not the file's 4
  ASSERT_TRUE(VxG::bitmap->get(doubled));
  EXPECT_EQ(VxG::bitmap->get(doubled)->width, 6);
  EXPECT_EQ(pixel(VxG::bitmap->get(doubled)->bitmap, 5, 5), 0xFFFF0000u);
}

TEST_F(UAssets, TileSheetsAreRescaledTileByTile) {
  // With 16x16 tiles, 40x20 holds two whole columns and one whole row, leaving 8 pixels over on
  // the right and 4 at the bottom.
  auto sheet = filled(40, 20, 0xFF0000FF);
  sheet->fillRect(16, 0, 16, 16, static_cast<int32_t>(0xFFFF0000));
  sheet->fillRect(32, 0, 8, 20, static_cast<int32_t>(0xFF00FF00));  // the partial tile column
  library_.image("sheet.png", sheet);
  auto scaled = U::scaleTileBmp("sheet.png", 2, 16, 16, -1, -1, false);
  ASSERT_TRUE(scaled);
  // Only whole tiles survive: 2 columns * 32 = 64 wide and 1 row * 32 = 32 high.
  EXPECT_EQ(scaled->get_width(), 64);
  EXPECT_EQ(scaled->get_height(), 32);
  EXPECT_EQ(pixel(scaled, 10, 10), 0xFF0000FFu);
  EXPECT_EQ(pixel(scaled, 40, 20), 0xFFFF0000u);
  // The last pixel is still red, so no green from the dropped partial column has leaked in.
  EXPECT_EQ(pixel(scaled, 63, 31), 0xFFFF0000u);

  // A frame height of -1 rounds the frame down to whole pixels and scales to it.
  auto odd = U::scaleTileBmp("sheet.png", 1.55, 16, 16, 20);
  // The given frame width of 20 is used as it is, 2 * 20 = 40, while the height comes from the
  // scale: 16 * 1.55 = 24.8, cut to 24.
  EXPECT_EQ(odd->get_width(), 40);
  EXPECT_EQ(odd->get_height(), 24);
  auto same = U::scaleTileBmp("sheet.png", 1.0004, 16, 16);
  EXPECT_NE(same, nullptr);
  EXPECT_EQ(same->get_width(), 40);  // a copy of the whole sheet, partial tiles too
  EXPECT_FALSE(U::scaleTileBmp("none.png", 2, 16, 16));
  // A sheet made in code, known only to the graphic cache.
  VxG::bitmap->add(rt::Value(filled(32, 16, 0xFF00FF00)), false, "made-in-code");
  auto fromCache = U::scaleTileBmp("made-in-code", 0.5, 16, 16, -1, -1, false);
  ASSERT_TRUE(fromCache);
  EXPECT_EQ(fromCache->get_width(), 16);
  EXPECT_EQ(fromCache->get_height(), 8);
  EXPECT_EQ(pixel(fromCache, 3, 3), 0xFF00FF00u);

  EXPECT_EQ(text(U::scaleAndStoreTileset("sheet.png", 2, 16, 16)), "sheet.png_x2");
  ASSERT_TRUE(VxG::bitmap->get("sheet.png_x2"));
  EXPECT_EQ(VxG::bitmap->get("sheet.png_x2")->width, 64);
  // The name is returned even when there is no sheet to scale, so a non-null result doesn't prove
  // that an image was stored; only the cache can tell.
  EXPECT_EQ(text(U::scaleAndStoreTileset("none.png", 0.5, 16, 16)), "none.png_x0.5");
  EXPECT_FALSE(VxG::bitmap->checkCache("none.png_x0.5"));
}

// A large real sheet of small tiles is scaled whole and quietly: 1024 x 1024 of 2 x 2 tiles
// is a quarter of a million of them.
TEST_F(UAssets, ALargeSheetOfSmallTilesIsScaledWhole) {
  auto sheet = filled(1024, 1024, 0xFF0000FF);
  // The marker fills just the last tile. Scaled by 2 it covers 2044 to 2047 on each axis, so x =
  // 2043 must still be blue: a shift of one pixel would show.
  sheet->fillRect(1022, 1022, 2, 2, static_cast<int32_t>(0xFF00FF00));
  library_.image("big.png", sheet);
  // The capture has to exist before the scaling call, or messages logged during it would be
  // missed.
  vxtest::LogCapture log;
  auto scaled = U::scaleTileBmp("big.png", 2, 2, 2, -1, -1, false);
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->get_width(), 2048);
  EXPECT_EQ(scaled->get_height(), 2048);
  EXPECT_EQ(pixel(scaled, 2047, 2047), 0xFF00FF00u);
  EXPECT_EQ(pixel(scaled, 2043, 2047), 0xFF0000FFu);
  // GoogleTest evaluates the streamed part only on failure, so front() isn't called on an empty
  // list.
  EXPECT_TRUE(log.texts.empty()) << log.texts.front();
}

TEST_F(UAssets, BitmapsReadAsLayersOfOneColour) {
  auto b = filled(2, 2, 0xFF000000);
  b->setPixel32(0, 0, static_cast<int32_t>(0xFFABCDEF));
  EXPECT_EQ(text(U::bmpToCSVLayer(0xABCDEF, b)), "1, 0\n0, 0");
  // The array form is the same layer flattened row by row, without row breaks.
  EXPECT_EQ(U::bmpToArrayIntLayer(0xABCDEF, b)->items(), (std::vector<int32_t>{1, 0, 0, 0}));
  // Pixels are compared as 24-bit RGB, so a colour that carries alpha bits matches nothing and the
  // layer is all zeros.
  EXPECT_EQ(U::bmpToArrayIntLayer(static_cast<int32_t>(0xFFABCDEF), b)->items(), (std::vector<int32_t>{0, 0, 0, 0}));
  b->setPixel32(1, 1, 0x00ABCDEF);  // alpha is not looked at
  EXPECT_EQ(text(U::bmpToCSVLayer(0xABCDEF, b)), "1, 0\n0, 1");
}

TEST_F(UAssets, SpritesForAnyGraphicSource) {
  auto g = VxG::bitmap->add(rt::Value(filled(6, 3, 0xFFFFFFFF)), false, "six");
  auto plain = U::fs(rt::Value(g));
  // Comparing the class itself, not just the type of the reference, would catch a subclass being
  // returned here.
  EXPECT_EQ(plain->getClass(), &VxSprite::staticClass());
  EXPECT_EQ(plain->graphic, g);
  auto widget = U::fsx("six");
  EXPECT_EQ(widget->graphic, g);
  EXPECT_EQ(widget->x, 0);
  // The widget sprite also remembers the key it was loaded from.
  EXPECT_EQ(text(widget->_originalKey), "six");
}

}  // namespace
