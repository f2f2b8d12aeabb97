/*
 * Builds bitmap fonts from small sheets made in memory, along the monospace, XNA, AngelCode and
 * default-font paths, and checks the resulting cells, metrics, kerning and borders. A finished
 * font sits on the graphic of its source and is looked up by frame and border, so several tests
 * ask a second time and compare pointers. The graphics live in the shared VxG::bitmap cache, which
 * the fixture resets before each test. Expected cells are compared as plain rectangles copied out
 * of the frames.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/prism/BitmapData.h"
#include "support/ThrownText.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxBitmapFont.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/text/BMFontFixtures.h"

using namespace vexel::graphics;
using namespace vexel::graphics::frames;
using vexel::math::VxPoint;
using vexel::math::VxRect;
using vxtest::thrownText;
using vexel::VxG;

namespace {

rt::Ref<prism::BitmapData> sheet(int32_t w, int32_t h, int32_t fill = static_cast<int32_t>(0xFF000000)) {
  return rt::make<prism::BitmapData>(w, h, true, fill);
}

// Plain copy of a frame's rectangle; the two operators below let EXPECT_EQ compare by value and
// print both sides when they differ.
struct RectValues { double x, y, w, h; };
RectValues rectOf(const VxFrame::Ref& f) { return {f->frame->x, f->frame->y, f->frame->width, f->frame->height}; }
bool operator==(const RectValues& a, const RectValues& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
std::ostream& operator<<(std::ostream& o, const RectValues& r) {
  return o << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

}  // namespace

class BitmapFontTest : public fonttest::FontTest {
 protected:
  // The base call boots the engine and comes first, as VxG::bitmap is used right after it. Without
  // the reset, a graphic and the font kept on it could carry over from an earlier test.
  void SetUp() override {
    FontTest::SetUp();
    vexel::VxG::bitmap->reset();
  }
};

TEST_F(BitmapFontTest, MonospaceGridFillsCellsRowByRowAndIsCachedOnItsGraphic) {
  // 160 / 16 gives ten columns and 16 / 16 one row, so twelve letters meet ten cells. J, the
  // tenth, starts at 9 * 16 = 144, and K and L are left out without an error.
  auto font = VxBitmapFont::fromMonospace(sheet(160, 16), "ABCDEFGHIJKL", VxPoint::get(16, 16));
  for (char c = 'A'; c <= 'J'; ++c) {
    ASSERT_TRUE(font->charExists(c)) << c;
    EXPECT_EQ(font->getCharAdvance(c), 16);
  }
  EXPECT_EQ(rectOf(font->getCharFrame('J')), (RectValues{144, 0, 16, 16}));
  EXPECT_FALSE(font->charExists('K'));
  EXPECT_FALSE(font->charExists('L'));
  EXPECT_EQ(font->spaceWidth, 16);
  EXPECT_EQ(font->lineHeight, 16);
  EXPECT_EQ(font->size, 16);
  EXPECT_EQ(font->fontName, font->parent.lock()->key);
  EXPECT_TRUE(font->parent.lock()->persist);
  EXPECT_FALSE(font->parent.lock()->destroyOnNoUse);

  // The same source gives the same font, whatever else is asked.
  auto again = VxBitmapFont::fromMonospace(rt::Value(font->parent.lock()), "XYZ", VxPoint::get(8, 8));
  EXPECT_EQ(again.get(), font.get());
  EXPECT_EQ(VxBitmapFont::findFont(font->frame).get(), font.get());
  // The border is part of the lookup: no font with a border of (1, 0) was made for this frame, so
  // the result is null.
  EXPECT_FALSE(VxBitmapFont::findFont(font->frame, VxPoint::get(1, 0)));
}

TEST_F(BitmapFontTest, MonospaceSpacingRegionAndRepeatedLetters) {
  // (34 + 2) / 10 = 3.6 columns: three; a repeated letter still uses up its cell.
  auto font = VxBitmapFont::fromMonospace(sheet(40, 20), "AAB?", VxPoint::get(8, 8), VxRect::get(0, 2, 34, 8),
                                          VxPoint::get(2, 2));
  // Cells are 8 + 2 = 10 apart, counted from the region's corner. The second A takes the cell at x
  // 10, so B lands at 20, and y is the region's 2.
  EXPECT_EQ(rectOf(font->getCharFrame('A')), (RectValues{0, 2, 8, 8}));
  EXPECT_EQ(rectOf(font->getCharFrame('B')), (RectValues{20, 2, 8, 8}));
  EXPECT_FALSE(font->charExists('?'));  // one row only: (8 + 2) / 10
  EXPECT_EQ(font->frames->length(), 2);
}

TEST_F(BitmapFontTest, GlyphFramesOffsetsKerningAndUnknownCodes) {
  auto font = VxBitmapFont::fromMonospace(sheet(32, 32), "", VxPoint::get(8, 8));
  // The source height becomes 7 + 3 = 10, glyph height plus vertical offset. The stored offset
  // keeps its sign even where it does not widen the source.
  font->setCharFrame('g', VxRect::get(0, 0, 5, 7), 6, VxPoint::get(-2, 3));
  auto glyph = font->getCharFrame('g');
  ASSERT_TRUE(glyph);
  EXPECT_EQ(glyph->name, rt::String("g"));
  EXPECT_EQ(glyph->sourceSize->x, 5);   // a negative offset adds nothing
  EXPECT_EQ(glyph->sourceSize->y, 10);
  EXPECT_EQ(glyph->offset->x, -2);
  EXPECT_EQ(glyph->offset->y, 3);
  EXPECT_EQ(font->getCharWidth('g'), 5);

  font->addCharFrame('g', VxRect::get(8, 0, 4, 4), nullptr, 9);  // the first glyph wins
  EXPECT_EQ(font->getCharAdvance('g'), 6);
  font->addCharFrame('h', VxRect::get(8, 0, 0, 4), nullptr, 9);  // zero-sized: skipped in silence
  EXPECT_FALSE(font->charExists('h'));
  EXPECT_TRUE(log.texts.empty());
  font->setCharFrame('h', VxRect::get(8, 0, 0, 4), 9);  // logged, added all the same
  EXPECT_TRUE(font->charExists('h'));
  ASSERT_EQ(log.texts.size(), 1u);
  // With start 0, rfind matches only at the front of the line, so this pins the prefix and leaves
  // the printed size open.
  EXPECT_EQ(log.texts[0].rfind("[ERROR] Invalid frame size: ", 0), 0u) << log.texts[0];
  EXPECT_NE(log.texts[0].find(" for char \"h\" in font \""), std::string::npos) << log.texts[0];

  font->addKerningPair('A', 'V', -2);
  // A second amount for the same pair replaces the first. The lookups below miss once at the
  // second letter (A, W) and once at the first (B, V); both give 0.
  font->addKerningPair('A', 'V', -3);
  EXPECT_EQ(font->getKerning('A', 'V'), -3);
  EXPECT_EQ(font->getKerning('A', 'W'), 0);
  EXPECT_EQ(font->getKerning('B', 'V'), 0);
  EXPECT_FALSE(font->getCharFrame('Z'));
  EXPECT_EQ(font->getCharAdvance('Z'), 0);
  EXPECT_EQ(font->getCharWidth('Z'), 0);
}

TEST_F(BitmapFontTest, BordersMakeOneFontPerTotal) {
  auto font = VxBitmapFont::fromMonospace(sheet(32, 8), "AB", VxPoint::get(8, 8));
  font->addKerningPair('A', 'B', 1);
  auto once = rt::dynamicCast<VxBitmapFont>(font->addBorder(VxPoint::get(1, 1)));
  ASSERT_TRUE(once);
  EXPECT_EQ(once->border->x, 1);
  EXPECT_EQ(font->addBorder(VxPoint::get(1, 1)).get(), once.get());
  // Borders add up: 1 on top of 1 is a separate font for 2, while asking the plain font for 1
  // again returned the earlier object.
  auto twice = rt::dynamicCast<VxBitmapFont>(once->addBorder(VxPoint::get(1, 1)));
  EXPECT_EQ(twice->border->x, 2);
  EXPECT_NE(twice.get(), once.get());
  // The border takes a pixel off each side, making the 8x8 cell 6x6, but the advance stays at the
  // full 8.
  EXPECT_EQ(once->getCharAdvance('B'), 8);
  EXPECT_EQ(once->getCharFrame('A')->sourceSize->x, 6);
  EXPECT_EQ(once->getCharFrame('A')->sourceSize->y, 8);  // the line height again, not the bordered 6
  EXPECT_EQ(once->getKerning('A', 'B'), 0);  // kerning is not copied
  EXPECT_EQ(once->lineHeight, 8);
}

TEST_F(BitmapFontTest, TransformPointFollowsTheFrameTurn) {
  auto graphic = VxG::bitmap->add(sheet(64, 64));
  struct Case { int32_t angle; double x, y; };
  // With the frame (10, 20, 30, 40) and the point (2, 3): at 90, x is 10 + 3 and y is 20 + 40 - 2;
  // at -90, x is 10 + 30 - 3 and y is 20 + 2; at 0 the frame's corner is simply added.
  for (const Case& c : {Case{90, 13, 58}, Case{-90, 37, 22}, Case{0, 12, 23}}) {
    auto frame = rt::make<VxFrame>(graphic, c.angle);
    frame->set_frame(VxRect::get(10, 20, 30, 40));
    auto p = rt::make<prism::Point>(2, 3);
    // The point is changed in place and handed back, so each case needs a fresh one.
    EXPECT_EQ(VxBitmapFont::transformPoint(p, frame).get(), p.get());
    EXPECT_EQ(p->x, c.x) << c.angle;
    EXPECT_EQ(p->y, c.y) << c.angle;
  }
}

TEST_F(BitmapFontTest, XnaSheetIsScannedAndItsBackgroundsCleared) {
  // Two backgrounds are in play: bg fills the gaps and marks where a cell ends, while cellBg lies
  // behind the ink and is passed to fromXNA to be cleared as well.
  const int32_t bg = static_cast<int32_t>(0xFF00FF00), cellBg = static_cast<int32_t>(0xFF0000FF);
  auto bitmap = sheet(20, 12, bg);
  // Row 0: a 3x4 cell at x 1 and a 2x4 cell at x 6; row 1: a 4x2 cell at x 1.
  bitmap->fillRect(1, 1, 3, 4, cellBg);
  bitmap->setPixel32(2, 2, static_cast<int32_t>(0xFFFFFFFF));
  bitmap->fillRect(6, 1, 2, 4, cellBg);
  bitmap->fillRect(1, 6, 4, 2, cellBg);
  auto graphic = VxG::bitmap->add(bitmap);
  // The font covers the left 16 columns only; the strip right of it keeps its colours.
  auto region = graphic->get_imageFrame()->get_frame()->subFrameTo(VxRect::get(0, 0, 16, 12));
  auto font = VxBitmapFont::fromXNA(rt::Value(region), " ab", cellBg);
  // Letters go to cells from left to right, then down. The white pixel at (2, 2) does not split
  // the first cell, because it is not the gap colour.
  EXPECT_EQ(rectOf(font->getCharFrame(' ')), (RectValues{1, 1, 3, 4}));
  EXPECT_EQ(rectOf(font->getCharFrame('a')), (RectValues{6, 1, 2, 4}));
  EXPECT_EQ(rectOf(font->getCharFrame('b')), (RectValues{1, 6, 4, 2}));
  EXPECT_EQ(font->spaceWidth, 3);
  EXPECT_EQ(font->getCharAdvance('a'), 2);
  // The tallest cell, 4 pixels, sets both size and line height; the 2-pixel b has its source
  // height raised to the same 4.
  EXPECT_EQ(font->size, 4);
  EXPECT_EQ(font->lineHeight, 4);
  EXPECT_EQ(font->getCharFrame('b')->sourceSize->y, 4);
  EXPECT_EQ(bitmap->getPixel32(0, 0), 0);            // background, inside
  EXPECT_EQ(bitmap->getPixel32(1, 1), 0);            // glyph background, inside
  EXPECT_EQ(bitmap->getPixel32(2, 2), static_cast<int32_t>(0xFFFFFFFF));  // ink stays
  EXPECT_EQ(bitmap->getPixel32(18, 0), bg);          // outside the frame
  EXPECT_EQ(VxBitmapFont::fromXNA(rt::Value(region)).get(), font.get());
}

TEST_F(BitmapFontTest, AngelCodeDescriptionFillsTheFont) {
  const char* description =
      "info face=\"Tiny\" size=12 bold=1 italic=0\n"
      "common lineHeight=10 base=8 scaleW=64 scaleH=64 pages=1\n"
      "char id=32 x=0 y=0 width=1 height=30 xoffset=0 yoffset=0 xadvance=4\n"
      "char id=65 x=1 y=0 width=5 height=7 xoffset=-3 yoffset=6 xadvance=6\n"
      "char id=66 x=6 y=0 width=5 height=7 xoffset=1 yoffset=1 xadvance=6\n"
      "kerning first=65 second=66 amount=-1\n";
  auto font = VxBitmapFont::fromAngelCode(sheet(64, 64), rt::String(description));
  EXPECT_EQ(font->fontName, rt::String("Tiny"));
  EXPECT_EQ(font->size, 12);
  EXPECT_TRUE(font->bold);
  EXPECT_FALSE(font->italic);
  EXPECT_EQ(font->spaceWidth, 4);
  EXPECT_EQ(font->lineHeight, 13);  // the A's bottom (6 + 7); the space's 30 does not count
  // This is the most negative xoffset with its sign turned, so the A's -3 gives 3. The font named
  // P below has only an offset of 2 and stays at 0.
  EXPECT_EQ(font->minOffsetX, 3);
  EXPECT_EQ(font->getKerning('A', 'B'), -1);
  EXPECT_EQ(font->getCharFrame('B')->sourceSize->y, 13);
  EXPECT_EQ(font->getCharFrame('B')->offset->x, 1);
  // Cached: a second description for the same source is not read.
  EXPECT_EQ(VxBitmapFont::fromAngelCode(rt::Value(font->parent.lock()), rt::String("garbage")).get(), font.get());

  auto positive = VxBitmapFont::fromAngelCode(sheet(8, 8), rt::String(
      "info face=P size=1\ncommon lineHeight=2\nchar id=65 x=0 y=0 width=1 height=1 xoffset=2\n"));
  EXPECT_EQ(positive->minOffsetX, 0);

  // The bitmap is kept in a variable because adding it again leads to its existing graphic, and so
  // to the font that the throwing call never returned. The fault is the second char, which has no
  // id.
  auto bitmap = sheet(8, 8);
  EXPECT_EQ(thrownText([&] {
              VxBitmapFont::fromAngelCode(bitmap, rt::String("info face=P size=1\ncommon lineHeight=2\n"
                                                             "char id=65 x=0 y=0 width=1 height=1\nchar x=1 width=1 height=1\n"));
            }),
            "Invalid font data!");
  // The half-filled font stays on its graphic with the glyphs read before the fault.
  auto half = VxBitmapFont::findFont(VxG::bitmap->add(bitmap)->get_imageFrame()->get_frame());
  ASSERT_TRUE(half);
  EXPECT_TRUE(half->charExists('A'));

  // Without an info or a common block nothing is read into the font.
  for (const char* text : {"common lineHeight=2\nchar id=65 x=0 y=0 width=1 height=1\n",
                           "info face=P size=1\nchar id=65 x=0 y=0 width=1 height=1\n"}) {
    SCOPED_TRACE(text);
    auto lacking = sheet(8, 8);
    EXPECT_EQ(thrownText([&] { VxBitmapFont::fromAngelCode(lacking, rt::String(text)); }), "Null Object Reference");
    auto empty = VxBitmapFont::findFont(VxG::bitmap->add(lacking)->get_imageFrame()->get_frame());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->frames->length(), 0);
  }
}

TEST_F(BitmapFontTest, DefaultFontHasThePrintableCharactersButTheGraveAccent) {
  auto font = VxBitmapFont::getDefaultFont();
  std::set<int32_t> missing;
  // Codes 32 to 126 are 95 characters, so one missing leaves the 94 frames expected below.
  // Collecting the gaps in a set makes a failure name the codes.
  for (int32_t code = 32; code <= 126; ++code) if (!font->charExists(code)) missing.insert(code);
  EXPECT_EQ(missing, std::set<int32_t>{'`'});
  EXPECT_EQ(font->frames->length(), 94);
  EXPECT_EQ(VxBitmapFont::getDefaultFont().get(), font.get());
  EXPECT_EQ(font->parent.lock()->key, rt::String("DEFAULT_FONT_KEY"));
  // Cells lie 7 pixels apart from (1, 1); the grey around them is gone.
  EXPECT_EQ(rectOf(font->getCharFrame('!')), (RectValues{8, 1, 2, 6}));
  EXPECT_EQ(font->getCharFrame('g')->frame->height, 7);
  EXPECT_EQ(font->lineHeight, 7);
  EXPECT_EQ(font->parent.lock()->bitmap->getPixel32(0, 0), 0);
  EXPECT_EQ(font->parent.lock()->bitmap->getPixel32(8, 1), static_cast<int32_t>(0xFFFFFFFF));  // the "!"'s ink
}
