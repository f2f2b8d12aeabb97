/*
 * Exercises VxText through its public setters, its dirty flag and the pixels it produces. Setters
 * store a value and may raise _regen; regenGraphic then lays out the field and redraws the
 * graphic, so the tests here set a state, regenerate, and read the bitmap, the field or the flag.
 * Drawing is checked in two ways: by measuring the ink of a colour, and by comparing whole pixel
 * arrays with a second rendering, either a slower copy-by-copy one or a freshly made text. The
 * last test drives the same class through reflection by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/prism/geom/Matrix.h"
#include "runtime/Reflect.h"
#include "runtime/Trace.h"
#include "support/Headless.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/text/BMFontFixtures.h"
#include "vexel/support/TestLibrary.h"
#include "vexel/text/VxText.h"

using namespace vexel::text;
using vexel::VxG;

namespace {

// Opaque pixels of the text's graphic, with the rightmost and lowest of them.
struct Ink {
  // The starting bounds are deliberately inverted, so the first counted pixel replaces all four.
  // With no ink, count stays 0 and the bounds keep these values, which is why tests assert on
  // count before trusting an edge.
  int32_t count = 0, maxX = -1, maxY = -1, minX = 1 << 20, minY = 1 << 20;
};
// Scans the graphic as it stands and does not call regenGraphic, so changes still pending in the
// text are not seen.
Ink inkOf(const rt::Ref<VxText>& t, uint32_t rgb, bool anyColour = false) {
  Ink ink;
  auto bitmap = t->graphic->bitmap;
  for (int32_t y = 0; y < bitmap->get_height(); ++y) {
    for (int32_t x = 0; x < bitmap->get_width(); ++x) {
      uint32_t p = static_cast<uint32_t>(bitmap->getPixel32(x, y));
      // Pixels under half opacity are skipped: alpha 0x7F is ignored, 0x80 counts. This keeps
      // faint antialiased fringes from widening the bounds.
      if ((p >> 24) < 0x80) continue;
      // The match on the lower 24 bits is exact, so a pixel blended from text and border colours
      // belongs to neither.
      if (!anyColour && (p & 0xFFFFFF) != rgb) continue;
      ++ink.count;
      ink.maxX = std::max(ink.maxX, x);
      ink.maxY = std::max(ink.maxY, y);
      ink.minX = std::min(ink.minX, x);
      ink.minY = std::min(ink.minY, y);
    }
  }
  return ink;
}

// A fieldWidth of 0 gives an auto-sized, unwrapped text. Setting the system font marks the text
// dirty, so a test that needs a clean flag has to call regenGraphic first.
rt::Ref<VxText> makeText(const char* text, double fieldWidth = 0, int32_t size = 16) {
  auto t = rt::make<VxText>(0, 0, fieldWidth, rt::String(text), size);
  t->set_systemFont("_sans");
  return t;
}

}  // namespace

class TextSpriteTest : public fonttest::FontTest {
 protected:
  // The app is booted before VxG::bitmap is used. Emptying the bitmap cache each time makes
  // graphic keys start afresh, which the test expecting the first key to be exactly "text" depends
  // on.
  void SetUp() override {
    vxtest::app();
    FontTest::SetUp();
    VxG::bitmap->reset();
  }
};

TEST_F(TextSpriteTest, AnEmptyTextLaysOutOneSpace) {
  // A null string and an empty one must end the same: text reads back as "", while the field holds
  // a space so that there is a line whose height can be measured.
  for (const char* initial : {static_cast<const char*>(nullptr), ""}) {
    auto t = rt::make<VxText>(0, 0, 0, rt::String(initial));
    EXPECT_EQ(t->text, rt::String(""));
    EXPECT_EQ(t->textField->text, rt::String(" "));
    ASSERT_TRUE(t->graphic);
    EXPECT_EQ(t->graphic->height, static_cast<int32_t>(std::ceil(t->textField->textHeight())) + VxText::VERTICAL_GUTTER);
    EXPECT_FALSE(t->_regen);
  }
}

TEST_F(TextSpriteTest, OnlyChangesMarkTheTextDirty) {
  auto t = makeText("Hello");
  t->regenGraphic();
  t->set_text("Hello");
  EXPECT_FALSE(t->_regen);  // the field already shows it
  t->set_text("Hullo");
  EXPECT_TRUE(t->_regen);

  // These always mark it, even with the current value.
  struct Case { const char* what; std::function<void()> set; };
  const Case always[] = {
      {"size", [&] { t->set_size(t->get_size()); }},
      {"letterSpacing", [&] { t->set_letterSpacing(0); }},
      {"alignment", [&] { t->set_alignment(t->get_alignment()); }},
      {"font", [&] { t->set_font(t->get_font()); }},
      {"systemFont", [&] { t->set_systemFont("_sans"); }},
  };
  // The flag is cleared before each setter, so a case cannot pass on the dirt left by the one
  // before it.
  for (const Case& c : always) {
    t->regenGraphic();
    c.set();
    EXPECT_TRUE(t->_regen) << c.what;
  }
  // Border values change nothing visible while there is no border.
  t->regenGraphic();
  // With no border style these setters only store their values. The stored size is checked below,
  // and switching a style on is what finally asks for a redraw.
  t->set_borderColor(static_cast<int32_t>(0xFFFF0000));
  t->set_borderSize(3);
  t->set_borderQuality(0.5);
  EXPECT_FALSE(t->_regen);
  EXPECT_EQ(t->borderSize, 3);
  t->set_borderStyle(VxTextBorderStyle::OUTLINE);
  EXPECT_TRUE(t->_regen);
}

TEST_F(TextSpriteTest, GraphicSizeFollowsTheField) {
  auto t = makeText("Hello there");
  EXPECT_FALSE(t->get_wordWrap());
  EXPECT_TRUE(t->get_autoSize());
  EXPECT_EQ(t->get_width(), std::ceil(t->textField->get_width()));
  // Kept as the height of a single line at size 16; the wrapped text below has the same size, so
  // exceeding this height proves it broke into lines.
  const double oneLine = t->get_height();
  EXPECT_EQ(oneLine, std::ceil(t->textField->textHeight()) + 4);

  t->set_text("");  // nothing laid out: the height stays
  EXPECT_EQ(t->get_height(), oneLine);

  // A positive field width turns word wrap on and fixes the width at 60, whatever the text would
  // need.
  auto wrapped = makeText("one two three four five six seven", 60);
  EXPECT_TRUE(wrapped->get_wordWrap());
  EXPECT_EQ(wrapped->get_width(), 60);
  EXPECT_GT(wrapped->get_height(), oneLine);

  // An explicit height is used exactly; going back to 0 returns to the measured text height plus
  // 4.
  wrapped->set_fieldHeight(50);
  EXPECT_EQ(wrapped->get_height(), 50);  // no gutter
  wrapped->set_fieldHeight(0);
  EXPECT_EQ(wrapped->get_height(), std::ceil(wrapped->textField->textHeight()) + 4);
}

TEST_F(TextSpriteTest, ATextLongerThanAnyScreenShowsIsCutWithOneLine) {
  rt::TraceCapture trace;
  // Exactly at the limit nothing is cut and nothing is traced; the limit itself is still allowed.
  const std::string shortText(VxText::MOST_CHARACTERS, 'A');
  auto t = makeText(shortText.c_str(), 400);
  EXPECT_EQ(t->text.text(), shortText);
  EXPECT_TRUE(trace.lines().empty());
  // A million characters laid out whole took gigabytes for a picture no screen shows.
  const rt::String million(std::string(1000000, 'A'));
  // The setter hands back what was stored, the cut text, not the million characters it was given.
  EXPECT_EQ(rt::Reflect::setProperty(t, "text", million).toText().text(), shortText);
  EXPECT_EQ(t->text.text(), shortText);
  EXPECT_EQ(t->textField->text.text(), shortText);
  ASSERT_EQ(trace.lines().size(), 1u);
  EXPECT_NE(trace.lines()[0].find("A text of 1000000 characters is cut to its first 16384"), std::string::npos)
      << trace.lines()[0];
  // Made with it, the field gets the cut text too; cut by characters, not bytes.
  auto made = rt::make<VxText>(0, 0, 400, rt::String(std::string(VxText::MOST_CHARACTERS + 1, 'A') + "\xC3\xA9"));
  EXPECT_EQ(made->text.length(), VxText::MOST_CHARACTERS);
  EXPECT_EQ(made->textField->text.length(), VxText::MOST_CHARACTERS);
}

// Sizes, spacing and borders by name past any picture a frame draws: the text's picture
// stays within the largest field the kit draws, each side and all of it (a field past it
// shows no ink, and the picture keeps its size), and its border's copies stop at its edge.
TEST_F(TextSpriteTest, NumbersPastAnyPictureKeepItWithinTheLargestFieldDrawn) {
  const struct {
    const char* name;
    rt::Value value;
  } cases[] = {{"size", rt::Value(100000)},
               {"fieldWidth", rt::Value(1e9)},
               {"fieldHeight", rt::Value(1e9)},
               {"letterSpacing", rt::Value(1e7)},
               {"borderSize", rt::Value(1e9)}};
  // Each case starts from a fresh bordered text, so only one number is out of range at a time.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = makeText("Score: 0 | Misses: 0 | Rating: ?", 600);
    t->setBorderStyle(VxTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFF000000u), 2, 1);
    rt::Reflect::setProperty(t, c.name, c.value);
    t->regenGraphic();
    const prism::BitmapData& picture = *t->graphic->bitmap;
    EXPECT_LE(picture.get_width(), prism::TextField::kMostRenderedSide);
    EXPECT_LE(picture.get_height(), prism::TextField::kMostRenderedSide);
    // The product is taken in 64 bits because two int32_t sides can overflow: 50000 x 50000 is
    // 2500000000, above the int32_t maximum of 2147483647.
    EXPECT_LE(int64_t{picture.get_width()} * picture.get_height(), prism::TextField::kMostRenderedPixels);
  }
}

TEST_F(TextSpriteTest, EachTextHasAGraphicOfItsOwn) {
  auto a = makeText("a");
  auto b = makeText("b");
  EXPECT_EQ(a->graphic->key, rt::String("text"));
  EXPECT_NE(b->graphic->key, a->graphic->key);
  // rfind with position 0 can only match at the very start, so this is a prefix test: the second
  // key is "text" with something added.
  EXPECT_EQ(b->graphic->key.text().rfind("text", 0), 0u);
  // A new size replaces the graphic and drops the old one from the cache.
  rt::String oldKey = b->graphic->key;
  b->set_text("a much longer text than before");
  b->regenGraphic();
  EXPECT_NE(b->graphic->key, oldKey);
  EXPECT_FALSE(VxG::bitmap->get(oldKey));
}

TEST_F(TextSpriteTest, BorderValuesAndColour) {
  auto t = makeText("x");
  struct Q { double given, stored; };
  // Quality is clamped to the range 0 to 1, and the setter returns the clamped value: 3 becomes 1,
  // -1 becomes 0, and 0.25 passes unchanged.
  for (const Q& q : {Q{3, 1}, Q{-1, 0}, Q{0.25, 0.25}}) {
    EXPECT_EQ(t->set_borderQuality(q.given), q.stored);
    EXPECT_EQ(t->borderQuality, q.stored);
  }
  t->set_borderColor(static_cast<int32_t>(0xFF00FF00));
  EXPECT_FALSE(t->_hasBorderAlpha);
  // Alpha values of 0, 0x80 and 0xFE all count as transparent; even one step below 0xFF must set
  // the flag.
  for (uint32_t c : {0u, 0x8000FF00u, 0xFE00FF00u}) {
    t->set_borderColor(static_cast<int32_t>(c));
    EXPECT_TRUE(t->_hasBorderAlpha) << std::hex << c;
  }

  t->set_color(0x00FF00);
  t->regenGraphic();
  int32_t stored = t->color;
  t->set_color(static_cast<int32_t>(0x7700FF00));  // same lower 24 bits: nothing at all
  EXPECT_EQ(t->color, stored);
  EXPECT_FALSE(t->_regen);
  // The colour field keeps all 32 bits, while the format receives only the lower 24.
  t->set_color(static_cast<int32_t>(0xFF0000FF));
  EXPECT_EQ(t->color, static_cast<int32_t>(0xFF0000FF));
  EXPECT_EQ(t->_defaultFormat->color, rt::Value(0x0000FF));
  EXPECT_TRUE(t->_regen);
}

TEST_F(TextSpriteTest, SetFormatWithNoArgumentsResetsToDefaults) {
  auto t = makeText("x");
  t->set_alignment("right");
  t->setBorderStyle(VxTextBorderStyle::SHADOW, static_cast<int32_t>(0xFFFF0000), 3, 0.5);
  t->set_size(30);
  // Everything set above differs from its default, so each check below shows a real reset, apart
  // from alignment, which a call without arguments does not touch.
  t->setFormat();
  EXPECT_TRUE(t->get_embedded());
  EXPECT_EQ(t->get_font(), vexel::system::VxAssets::FONT_DEFAULT);
  EXPECT_EQ(t->get_size(), 8);
  EXPECT_EQ(t->_defaultFormat->color, rt::Value(0xFFFFFF));
  EXPECT_EQ(t->borderStyle, VxTextBorderStyle::NONE);
  EXPECT_EQ(t->borderColor, 0);
  EXPECT_EQ(t->borderSize, 1);
  EXPECT_EQ(t->borderQuality, 1);
  EXPECT_EQ(t->get_alignment(), rt::String("right"));  // left as it was
}

TEST_F(TextSpriteTest, TextIsDrawnWhiteOverItsShadow) {
  auto plain = makeText("I", 0, 24);
  // The borderless letter gives the reference bounds for every border below, all drawn from the
  // same letter at the same size.
  Ink white = inkOf(plain, 0xFFFFFF);
  ASSERT_GT(white.count, 0);

  auto shadowed = makeText("I", 0, 24);
  shadowed->setBorderStyle(VxTextBorderStyle::SHADOW, static_cast<int32_t>(0xFFFF0000), 2);
  shadowed->regenGraphic();
  Ink top = inkOf(shadowed, 0xFFFFFF);
  Ink shadow = inkOf(shadowed, 0xFF0000);
  ASSERT_GT(shadow.count, 0);
  EXPECT_EQ(top.minX, white.minX);  // the text itself stays at the origin
  EXPECT_EQ(shadow.maxX, white.maxX + 2);  // copies down and to the right, up to the border size
  EXPECT_EQ(shadow.maxY, white.maxY + 2);

  // The offset is in multiples of the border size: at (2, 2) the text itself lands one
  // border size up and to the left of the origin.
  auto offset = makeText("I", 0, 24);
  // Traced for one axis: the shadow copies advance the draw position by the border size, +2, then
  // it moves back by offset times size, 2 x 2 = 4, so the text lands at 2 - 4 = -2.
  offset->shadowOffset->set(2, 2);
  offset->setBorderStyle(VxTextBorderStyle::SHADOW, static_cast<int32_t>(0xFFFF0000), 2);
  offset->regenGraphic();
  Ink moved = inkOf(offset, 0xFFFFFF);
  EXPECT_EQ(moved.minX, white.minX - 2);
  EXPECT_EQ(moved.minY, white.minY - 2);
  EXPECT_EQ(inkOf(offset, 0xFF0000).maxX, white.maxX + 2);  // the copies stay where they were

  auto outlined = makeText("I", 0, 24);
  outlined->setBorderStyle(VxTextBorderStyle::OUTLINE, static_cast<int32_t>(0xFF0000FF), 1);
  outlined->regenGraphic();
  Ink ring = inkOf(outlined, 0x0000FF);
  EXPECT_EQ(ring.minX, white.minX - 1);
  EXPECT_EQ(ring.maxX, white.maxX + 1);

  // A partly transparent border colour composites the border at its alpha.
  auto faint = makeText("I", 0, 24);
  faint->setBorderStyle(VxTextBorderStyle::OUTLINE, static_cast<int32_t>(0x800000FF), 1);
  faint->regenGraphic();
  // Looks for the highest alpha among pure blue pixels. The outline's copies overlap, and if each
  // were blended at half alpha on its own, two layers would already reach about 0xC0; staying near
  // 0x80 shows the border is blended once as a whole. The tolerance of 2 allows for rounding.
  uint32_t strongest = 0;
  for (uint32_t p : faint->graphic->bitmap->pixels())
    if ((p & 0xFFFFFF) == 0x0000FF) strongest = std::max(strongest, p >> 24);
  EXPECT_NEAR(static_cast<int>(strongest), 0x80, 2);
}

// Every draw of the field lands one pixel up and to the left of the draw matrix.
TEST_F(TextSpriteTest, TheFieldIsDrawnOnePixelUpAndLeft) {
  for (const char* text : {"I", "Two\nlines"}) {
    auto t = makeText(text, 0, 24);
    t->regenGraphic();
    auto expected = rt::make<prism::BitmapData>(t->graphic->width, t->graphic->height, true, 0);
    // The last two matrix values are the translation, (-1, -1). Comparing all pixels with this
    // direct draw pins the offset for one line and for several.
    expected->draw(t->textField, rt::make<prism::Matrix>(1, 0, 0, 1, -1, -1));
    EXPECT_EQ(t->graphic->bitmap->pixels(), expected->pixels()) << text;
  }
}

// A font given by its asset id is shown under the font's own name.
TEST_F(TextSpriteTest, AFontAssetIdGivesTheFontsName) {
  // The font is registered under an id that differs from its family name, so the checks can tell
  // which of the two the text reports.
  vxtest::TestLibrary library("text-fonts");
  library.font("fonts/sans.ttf", "DejaVuSans.ttf");
  auto t = makeText("x");
  EXPECT_EQ(t->set_font("fonts/sans.ttf"), rt::String("DejaVu Sans"));
  EXPECT_EQ(t->get_font(), rt::String("DejaVu Sans"));
  EXPECT_EQ(t->_defaultFormat->font, rt::String("DejaVu Sans"));
  EXPECT_TRUE(t->get_embedded());
  // A system font is taken by name, never looked up.
  t->set_systemFont("fonts/sans.ttf");
  EXPECT_EQ(t->get_systemFont(), rt::String("fonts/sans.ttf"));
  // Choosing a system font does not forget the embedded one; get_font still names it.
  EXPECT_EQ(t->get_font(), rt::String("DejaVu Sans"));
}

TEST_F(TextSpriteTest, ADestroyedTextOnlyStoresItsText) {
  auto t = makeText("x");
  t->destroy();
  EXPECT_FALSE(t->textField);
  EXPECT_FALSE(t->shadowOffset);
  EXPECT_EQ(t->set_text("later"), rt::String("later"));
  EXPECT_EQ(t->text, rt::String("later"));
  // Without a field these setters have nothing to act on, and the getters fall back to 0 and false
  // instead of reporting the values just given.
  t->set_fieldWidth(50);
  t->set_fieldHeight(50);
  t->set_autoSize(true);
  EXPECT_EQ(t->get_fieldWidth(), 0);
  EXPECT_EQ(t->get_fieldHeight(), 0);
  EXPECT_FALSE(t->get_autoSize());
  t->regenGraphic();  // nothing to lay out: no harm
  t->calcFrame(true);
}

namespace {

// The text redrawn as it once was: the field drawn in the border colour once per copy, at
// the offsets of each border style, then in its own colour over them.
std::vector<uint32_t> drawnCopyByCopy(const rt::Ref<VxText>& t) {
  t->regenGraphic();  // the graphic at its size
  const auto& bitmap = t->graphic->bitmap;
  bitmap->fillRect(bitmap->get_rect(), 0);
  // When the border colour is not opaque, its copies are gathered in _borderPixels first, so that
  // buffer must start empty or an earlier border would show through.
  if (t->_hasBorderAlpha) t->_borderPixels->fillRect(t->_borderPixels->get_rect(), 0);
  t->copyTextFormat(t->_defaultFormat, t->_formatAdjusted);
  t->_matrix->identity();
  // The border is built in steps of delta. Size 2 at quality 1 gives two steps of 1; at quality 0
  // the product is 0, and the minimum of one step also keeps the division below from dividing by
  // zero.
  const int32_t iterations = std::max(1, rt::toInt(t->borderSize * t->borderQuality));
  const double delta = t->borderSize / iterations;
  t->applyFormats(t->_formatAdjusted, true);
  // The outlines use c as the distance of the current ring, growing by delta each step. The shadow
  // uses delta itself, because its moves add up in the matrix.
  double c = delta;
  for (int32_t i = 0; i < iterations; ++i, c += delta) {
    switch (t->borderStyle) {
      case VxTextBorderStyle::SHADOW: t->copyTextWithOffset(delta, delta); break;
      case VxTextBorderStyle::OUTLINE:
        // Each offset is relative to the previous copy. The path starts at (-c, -c) and walks
        // round the square clockwise through all eight neighbours, ending at (-c, 0).
        for (auto [x, y] : {std::pair{-c, -c}, {c, 0.0}, {c, 0.0}, {0.0, c}, {0.0, c}, {-c, 0.0}, {-c, 0.0}, {0.0, -c}})
          t->copyTextWithOffset(x, y);
        // The walk ended at (-c, 0), so this returns the matrix to the origin for the next ring.
        t->_matrix->translate(c, 0);
        break;
      case VxTextBorderStyle::OUTLINE_FAST:
        // Only the four corners are drawn, ending at (-c, c); the translation after it undoes
        // exactly that.
        for (auto [x, y] : {std::pair{-c, -c}, {2 * c, 0.0}, {0.0, 2 * c}, {-2 * c, 0.0}}) t->copyTextWithOffset(x, y);
        t->_matrix->translate(c, -c);
        break;
      case VxTextBorderStyle::NONE: break;
    }
  }
  if (t->borderStyle == VxTextBorderStyle::SHADOW)
    t->_matrix->translate(-t->shadowOffset->x * t->borderSize, -t->shadowOffset->y * t->borderSize);
  // The border must be composited before the text is drawn in its own colours, or it would cover
  // the letters.
  t->applyBorderTransparency();
  t->applyFormats(t->_formatAdjusted, false);
  t->drawTextFieldTo(bitmap);
  return bitmap->pixels();
}

}  // namespace

// Compares the pictures exactly over 5 looks, 3 styles, 6 borders and 4 border colours, 360
// combinations, each on a new text.
TEST_F(TextSpriteTest, BordersDrawnInOnePassMatchTheFieldDrawnOncePerCopy) {
  struct Look {
    const char* text;
    int32_t size;
    uint32_t colour;
    double letterSpacing = 0;
    bool ranged = false;  // a range of its own colour and border colour
  };
  // The looks include trailing blanks with a newline, a half-transparent text colour, letters
  // pushed over each other by negative spacing, and a range with its own colours.
  const Look looks[] = {{"I", 24, 0xFFFFFFFF},
                        {" 1750000  \n", 34, 0xFFFFA500},
                        {"Two lines,\nthe second", 13, 0x80336699},
                        {"overlapping", 20, 0xFF20C040, -7},
                        {"ranged", 18, 0xFFFFFFFF, 0, true}};
  struct Border {
    double size, quality;
  };
  const Border borders[] = {{1, 1}, {1.2, 1}, {1.25, 1}, {2, 2}, {3, 0.5}, {2, 0}};  // quality 0: still one pass
  const uint32_t borderColours[] = {0xFF000000, 0xFF0000FF, 0x80FF0000, 0x01000000};
  for (const Look& look : looks) {
    for (VxTextBorderStyle style : {VxTextBorderStyle::OUTLINE, VxTextBorderStyle::OUTLINE_FAST, VxTextBorderStyle::SHADOW}) {
      for (const Border& border : borders) {
        for (uint32_t borderColour : borderColours) {
          auto t = makeText(look.text, 0, look.size);
          t->set_color(static_cast<int32_t>(look.colour));
          t->setBorderStyle(style, static_cast<int32_t>(borderColour), border.size, border.quality);
          if (look.letterSpacing != 0) t->set_letterSpacing(look.letterSpacing);
          if (look.ranged)
            t->addFormat(rt::make<VxTextFormat>(rt::Value(0xFF0000), rt::Value(false), rt::Value(false), rt::Value(0xFF00FF00)), 1, 4);
          t->regenGraphic();
          // A copy, not a reference: drawnCopyByCopy clears and redraws the very same bitmap, so a
          // reference would compare the picture with itself.
          const std::vector<uint32_t> onePass = t->graphic->bitmap->pixels();
          ASSERT_EQ(onePass, drawnCopyByCopy(t))
              << look.text << ", style " << static_cast<int>(style) << ", border " << border.size << " x "
              << border.quality << ", colour " << std::hex << borderColour;
        }
      }
    }
  }
}

TEST_F(TextSpriteTest, AChangedTextRedrawsAsAFreshOne) {
  // A score line counting: digits changing at the end, in the middle and at the start,
  // the width changing, one more digit, fewer; once between changes the picture and the
  // field's pixels are drawn over from outside, which the next change must not keep.
  const char* const lines[] = {" 1750000  \n", " 1750350  \n", " 1757350  \n", " 9757350  \n", " 1111350  \n",
                               " 1111354  \n", " 11113540  \n", " 99  \n",      " 1000  \n",    " 1000  \n",
                               " 1001  \n",    "T 1.0\nmid\nS 9\n", "T 1.1\nmid\nS 9\n", "T 1.1\nmid\nS 8\n",
                               "T 1.2\nmid\nS 7\n", "T 7.2\nmAd\nS 77\n"};
  // Indices into lines: before that line is set, the picture or the field's pixels are spoiled.
  constexpr size_t kPictureDrawnOver = 2, kFieldDrawnOver = 5;
  struct Look {
    VxTextBorderStyle style;
    double borderSize;
    uint32_t borderColour;
    const char* alignment = nullptr;
    double fieldWidth = 0;
    bool underline = false;
  };
  const Look looks[] = {{VxTextBorderStyle::OUTLINE, 1.2, 0xFF000000},
                        {VxTextBorderStyle::OUTLINE_FAST, 2, 0xFF0000FF},
                        {VxTextBorderStyle::SHADOW, 2, 0xFFFF0000},
                        {VxTextBorderStyle::NONE, 1, 0},
                        {VxTextBorderStyle::OUTLINE, 1, 0xFF000000, "center", 300},
                        {VxTextBorderStyle::NONE, 1, 0, "right", 300, true}};
  auto make = [](const Look& look, const char* line) {
    auto t = makeText(line, look.fieldWidth);
    t->setFormat("_sans", 34, static_cast<int32_t>(0xFFFFA500), look.alignment, look.style,
                 static_cast<int32_t>(look.borderColour), false);
    // Border size is not among the arguments given to setFormat, so it is set afterwards.
    t->set_borderSize(look.borderSize);
    if (look.underline) t->set_underline(true);
    t->regenGraphic();
    return t;
  };
  // One text lives through all the lines of a look, so anything wrongly kept from an earlier line
  // shows up against the fresh text made for each line.
  for (const Look& look : looks) {
    auto changed = make(look, lines[0]);
    for (size_t i = 0; i < std::size(lines); ++i) {
      if (i == kPictureDrawnOver) changed->graphic->bitmap->fillRect(0, 0, 8, 8, static_cast<int32_t>(0xFF00FF00));
      if (i == kFieldDrawnOver)
        changed->textField->renderedPixels()->fillRect(0, 0, 8, 8, static_cast<int32_t>(0xFF00FF00));
      changed->set_text(lines[i]);
      changed->regenGraphic();
      auto fresh = make(look, lines[i]);
      // pixels() is a flat list without a shape: 10 x 20 and 20 x 10 both hold 200 entries, so the
      // width is compared separately.
      ASSERT_EQ(changed->graphic->width, fresh->graphic->width);
      ASSERT_EQ(changed->graphic->bitmap->pixels(), fresh->graphic->bitmap->pixels())
          << "style " << static_cast<int>(look.style) << ", line " << i << ": " << lines[i];
    }
  }
}

TEST_F(TextSpriteTest, FormatRangesColourTheirCharacters) {
  auto t = makeText("abcdef");
  auto red = rt::make<VxTextFormat>(rt::Value(0xFF0000));
  auto blue = rt::make<VxTextFormat>(rt::Value(0x0000FF));
  // Range ends are exclusive and later ranges win. Red takes 1 and 2, then blue takes 2 up to the
  // end of the text, its 99 being cut to 6. The range starting at -5 is ignored whole, so
  // characters 0 and 1 do not turn blue.
  t->addFormat(red, 1, 3)->addFormat(blue, 2, 99)->addFormat(red, 9, 10)->addFormat(blue, -5, 2);
  t->regenGraphic();  // the last two positions are past the text or invalid: no harm
  std::vector<uint32_t> colours;
  for (const auto& g : t->textField->glyphs()) colours.push_back(g.color & 0xFFFFFF);
  EXPECT_EQ(colours, (std::vector<uint32_t>{0xFFFFFF, 0xFF0000, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF}));

  // Removing blue uncovers the red range beneath it: character 2 turns red again and 3 to 5 return
  // to white.
  t->removeFormat(blue);
  EXPECT_TRUE(t->_regen);
  t->regenGraphic();
  colours.clear();
  for (const auto& g : t->textField->glyphs()) colours.push_back(g.color & 0xFFFFFF);
  EXPECT_EQ(colours, (std::vector<uint32_t>{0xFFFFFF, 0xFF0000, 0xFF0000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));

  auto rules = rt::make<VxTextFormatMarkerPairList>();
  rules->push(rt::make<VxTextFormatMarkerPair>(blue, rt::String("*")));
  // The markers are stripped and the range is counted in the stripped text: "yz" is 1 to 3 in
  // "xyzw". Ranges added earlier are gone, leaving a single one.
  t->applyMarkup("x*yz*w", rules);
  EXPECT_EQ(t->text, rt::String("xyzw"));
  ASSERT_EQ(t->_formatRanges->length(), 1);
  EXPECT_EQ((*t->_formatRanges)[0]->range->start, 1);
  EXPECT_EQ((*t->_formatRanges)[0]->range->end, 3);
  // Without rules the call does nothing at all; even the new text is not taken.
  t->applyMarkup("untouched", nullptr);
  EXPECT_EQ(t->text, rt::String("xyzw"));
}

TEST_F(TextSpriteTest, ReachableByName) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.text.VxText");
  ASSERT_NE(cls, nullptr);
  rt::Value t = cls->createInstance(std::vector<rt::Value>{0, 0, 0, "by name", 12});
  rt::Reflect::setProperty(t, "size", 20);
  EXPECT_EQ(rt::Reflect::getProperty(t, "size"), rt::Value(20));
  EXPECT_EQ(rt::Reflect::getProperty(t, "embedded"), rt::Value(true));
  rt::Reflect::callNamed(t, "setFormat", std::vector<rt::Value>{});
  EXPECT_EQ(rt::Reflect::getProperty(t, "size"), rt::Value(8));

  // The accessors are methods of their own too, with the properties' effects.
  auto text = t.as<VxText>();
  auto call = [&](const char* name, std::vector<rt::Value> args = {}) { return rt::Reflect::callNamed(t, name, args); };
  // Clears the flag so that only set_bold can have raised it when it is checked below.
  text->regenGraphic();
  EXPECT_EQ(call("set_bold", {true}), rt::Value(true));
  EXPECT_TRUE(text->get_bold());
  EXPECT_TRUE(text->_regen);
  EXPECT_EQ(call("get_bold"), rt::Value(true));
  call("set_alignment", {"center"});
  EXPECT_EQ(call("get_alignment"), rt::Value("center"));
  // A fixed width reached by name has the same side effects as the property: word wrap goes on and
  // auto-size goes off.
  call("set_fieldWidth", {120});
  EXPECT_EQ(call("get_fieldWidth"), rt::Value(120));
  EXPECT_EQ(call("get_wordWrap"), rt::Value(true));
  EXPECT_EQ(call("get_autoSize"), rt::Value(false));
  call("set_borderStyle", {textBorderStyleEnum().createByIndex(2)});
  EXPECT_EQ(text->borderStyle, VxTextBorderStyle::OUTLINE);
  EXPECT_EQ(call("set_borderQuality", {3}), rt::Value(1));
  call("set_systemFont", {"_sans"});
  EXPECT_EQ(call("get_embedded"), rt::Value(false));
  EXPECT_EQ(call("get_systemFont"), rt::Value("_sans"));
  // A null font selects the default one and leaves system-font mode, so embedded turns true again.
  call("set_font", {rt::Value()});
  EXPECT_EQ(call("get_font"), rt::Value(vexel::system::VxAssets::FONT_DEFAULT));
  EXPECT_EQ(call("get_embedded"), rt::Value(true));
  EXPECT_EQ(call("get_size"), rt::Value(8));
  // Property reads by name must still work on a destroyed text, giving the same fallback values as
  // the getters.
  t.as<VxText>()->destroy();
  EXPECT_EQ(rt::Reflect::getProperty(t, "fieldWidth"), rt::Value(0));
  EXPECT_EQ(rt::Reflect::getProperty(t, "autoSize"), rt::Value(false));
}
