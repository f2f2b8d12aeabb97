#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/Headless.h"
#include "support/ThrownText.h"
#include "platform/prism/Font.h"
#include "platform/prism/Stage.h"
#include "platform/prism/TextField.h"

namespace {

using prism::TextField;
using prism::TextFormat;

rt::Ref<TextField> field(const char* text, double size = 20, uint32_t color = 0xFF0000) {
  auto f = rt::make<TextField>();
  f->defaultTextFormat = rt::make<TextFormat>("_sans", size, static_cast<int32_t>(color));
  f->text = text;
  return f;
}

TEST(PrismTextField, AutoSizeFollowsTheLaidOutText) {
  auto one = field("Hello");
  one->autoSize = prism::TextFieldAutoSize::LEFT;
  const double w = one->textWidth(), h = one->textHeight();
  EXPECT_GT(w, 20);
  EXPECT_GT(h, 15);
  EXPECT_EQ(one->get_width(), std::ceil(w) + 4);
  EXPECT_EQ(one->get_height(), std::ceil(h) + 4);

  auto two = field("Hello\nHello");
  two->autoSize = prism::TextFieldAutoSize::LEFT;
  EXPECT_EQ(two->numLines(), 2);
  EXPECT_NEAR(two->textHeight(), 2 * h, 1);
  EXPECT_NEAR(two->textWidth(), w, 0.01);

  // A right-sized field keeps its right edge where it was.
  auto right = field("Hi");
  right->x = 100;
  right->autoSize = prism::TextFieldAutoSize::RIGHT;
  const double newWidth = right->get_width();
  EXPECT_NEAR(right->x + newWidth, 200, 1e-9);

  // No auto-size: the field keeps its box whatever the text.
  auto fixed = field("Hello, a rather longer line of text");
  EXPECT_EQ(fixed->get_width(), 100);
  EXPECT_EQ(fixed->get_height(), 100);
  EXPECT_EQ(fixed->textHeight(), h);
}

TEST(PrismTextField, WordWrapBreaksAtSpacesWithinTheWidth) {
  auto f = field("one two three four five six", 16);
  f->wordWrap = true;
  f->width = 80;
  ASSERT_GT(f->numLines(), 2);
  const auto& glyphs = f->glyphs();
  for (const auto& g : glyphs) {
    if (g.codePoint != ' ') {
      EXPECT_LE(g.x + g.advance, 80 - TextField::GUTTER + 0.01) << char(g.codePoint);
    }
  }
  // Words stay whole: a line never starts inside one.
  for (size_t i = 1; i < glyphs.size(); ++i) {
    if (glyphs[i].baseline > glyphs[i - 1].baseline) {
      EXPECT_EQ(glyphs[i - 1].codePoint, ' ');
    }
  }
  // One word longer than the line breaks where it overflows.
  auto longWord = field("abcdefghijklmnopqrstuvwxyz", 16);
  longWord->wordWrap = true;
  longWord->width = 60;
  EXPECT_GT(longWord->numLines(), 1);
}

TEST(PrismTextField, FormatRangesByPosition) {
  struct Case {
    int32_t begin, end;
    const char* red;  // which of the 5 characters turn red
  };
  const Case cases[] = {{-1, -1, "xxxxx"}, {2, -1, "..x.."}, {1, 3, ".xx.."}, {3, 3, "....."}, {3, 99, "...xx"}};
  for (const auto& c : cases) {
    auto f = field("abcde", 12, 0x000000);
    f->setTextFormat(rt::make<TextFormat>(nullptr, rt::Value(), 0xFF0000), c.begin, c.end);
    std::string got;
    for (int32_t i = 0; i < 5; ++i) got += f->getTextFormat(i)->color.toInt() == 0xFF0000 ? 'x' : '.';
    EXPECT_EQ(got, c.red) << c.begin << ", " << c.end;
    // Unset properties stay: the size is still the default's.
    EXPECT_EQ(f->getTextFormat(0)->size.toFloat(), 12);
  }
  // New text returns every character to the default format.
  auto f = field("abcde", 12, 0x000000);
  f->setTextFormat(rt::make<TextFormat>(nullptr, rt::Value(), 0xFF0000));
  f->text = "fghij";
  EXPECT_EQ(f->getTextFormat(0)->color.toInt(), 0);
  // Text that comes back without its range, or with a format that changed nothing, draws
  // as the plain field of that text.
  const auto plainPixels = field("abcde", 12, 0x000000)->renderedPixels()->pixels();
  for (const uint32_t colour : {0xFF0000u, 0x000000u}) {
    auto again = field("abcde", 12, 0x000000);
    again->setTextFormat(rt::make<TextFormat>(nullptr, rt::Value(), colour), 1, 3);
    again->renderedPixels();
    again->text = "fghij";
    again->setTextFormat(rt::make<TextFormat>(nullptr, rt::Value(), 0x0000FF), 2, 2);  // drops it, lays nothing out
    again->text = "abcde";
    EXPECT_EQ(again->renderedPixels()->pixels(), plainPixels) << std::hex << colour;
  }
}

// A format that changes no character leaves the field as it was, whether every character
// was the default or some had formats of their own; one that changes some changes only those.
TEST(PrismTextField, AFormatThatChangesNothingLeavesTheFieldAsItWas) {
  struct Case { const char* how; bool ownFormats; uint32_t colour; int32_t begin, end; const char* red; };
  const Case cases[] = {
      {"all default, the default's colour", false, 0x000000, -1, -1, "....."},
      {"all default, the default's colour on a range", false, 0x000000, 1, 3, "....."},
      {"own formats, the colours they have", true, 0x000000, 3, 5, ".xx.."},
      {"own formats, red again", true, 0xFF0000, 1, 3, ".xx.."},
      {"all default, red on a range", false, 0xFF0000, 1, 3, ".xx.."},
  };
  const auto plainPixels = field("abcde", 12, 0x000000)->renderedPixels()->pixels();
  auto redPixels = [] {
    auto f = field("abcde", 12, 0x000000);
    f->setTextFormat(rt::make<TextFormat>(nullptr, rt::Value(), 0xFF0000), 1, 3);
    return f->renderedPixels()->pixels();
  }();
  for (const Case& c : cases) {
    auto f = field("abcde", 12, 0x000000);
    if (c.ownFormats) f->setTextFormat(rt::make<TextFormat>(nullptr, rt::Value(), 0xFF0000), 1, 3);
    f->setTextFormat(rt::make<TextFormat>(nullptr, rt::Value(), c.colour), c.begin, c.end);
    std::string got;
    for (int32_t i = 0; i < 5; ++i) got += f->getTextFormat(i)->color.toInt() == 0xFF0000 ? 'x' : '.';
    EXPECT_EQ(got, c.red) << c.how;
    EXPECT_EQ(f->getTextFormat(0)->size.toFloat(), 12) << c.how;
    EXPECT_EQ(f->renderedPixels()->pixels(), std::string(c.red) == "....." ? plainPixels : redPixels) << c.how;
  }
}

TEST(PrismTextField, CharactersAreCountedAsTheTextCountsThem) {
  // A broken sequence is one character of its own; the letters after it stay letters.
  auto f = field("\xE0" "AB\xC3\xA9");
  EXPECT_EQ(f->length(), f->text.length());
  std::vector<int32_t> codes;
  for (const auto& g : f->glyphs()) codes.push_back(g.codePoint);
  EXPECT_EQ(codes, (std::vector<int32_t>{0xFFFD, 'A', 'B', 0xE9}));
}

TEST(PrismTextField, AlignmentBoldAndSpacingMoveGlyphs) {
  auto startOf = [](const char* align, rt::Value bold = {}, rt::Value spacing = {}) {
    auto f = field("Hi", 20);
    f->width = 200;
    f->defaultTextFormat->align = align;
    f->defaultTextFormat->bold = bold;
    f->defaultTextFormat->letterSpacing = spacing;
    const auto& g = f->glyphs();
    return std::pair{g[0].x, g[1].x - g[0].x};
  };
  const auto [left, advance] = startOf("left");
  EXPECT_EQ(left, TextField::GUTTER);
  EXPECT_GT(startOf("center").first, left + 50);
  EXPECT_GT(startOf("right").first, startOf("center").first);
  EXPECT_GT(startOf("left", true).second, advance);
  EXPECT_NEAR(startOf("left", {}, 5).second, advance + 5, 1e-9);
}

TEST(PrismTextField, PixelsShowTheGlyphsInTheirColour) {
  // U+2588 FULL BLOCK: a glyph that is solid in its middle.
  auto f = field("\u2588", 30, 0x00FF00);
  f->height = 50;
  f->border = true;
  f->borderColor = 0x0000FF;
  auto px = f->renderedPixels();
  ASSERT_TRUE(px);
  EXPECT_EQ(px->get_width(), 100);
  EXPECT_EQ(px->get_height(), 50);
  const auto& g = f->glyphs()[0];
  const int32_t cx = static_cast<int32_t>(g.x + g.advance / 2), cy = static_cast<int32_t>(g.baseline) - 8;
  EXPECT_EQ(static_cast<uint32_t>(px->getPixel32(cx, cy)), 0xFF00FF00u);
  EXPECT_EQ(static_cast<uint32_t>(px->getPixel32(0, 0)), 0xFF0000FFu);
  EXPECT_EQ(static_cast<uint32_t>(px->getPixel32(95, 25)), 0u);  // transparent beside the text

  // Unchanged fields keep their pixels; a change redraws them.
  const uint64_t version = px->version();
  EXPECT_EQ(f->renderedPixels().get(), px.get());
  EXPECT_EQ(px->version(), version);
  f->defaultTextFormat->color = 0xFF0000;
  EXPECT_EQ(static_cast<uint32_t>(f->renderedPixels()->getPixel32(cx, cy)), 0xFFFF0000u);

  auto empty = field("");
  empty->width = 0;
  EXPECT_FALSE(empty->renderedPixels());

  // Sizes no texture could hold render nothing rather than allocate gigabytes.
  auto huge = field("x");
  huge->width = 20000;
  huge->height = 10;
  EXPECT_FALSE(huge->renderedPixels());
  huge->width = 10000;
  huge->height = 10000;
  EXPECT_FALSE(huge->renderedPixels());
  huge->width = 4000;
  huge->height = 4000;
  EXPECT_TRUE(huge->renderedPixels());
}

// A font the fuzz run found: glyphs thousands of pixels a side, which took a gigabyte
// and half a minute to render for the corner a field showed.
class GiantGlyphFont : public prism::Font {
  RT_CLASS(GiantGlyphFont, prism::Font, "tests.GiantGlyphFont")
 public:
  void construct() {
    prism::Font::construct("Giant Glyphs");
    __fromFile(VX_FUZZ_CORPUS "/font/huge-glyphs");
  }
};
RT_REGISTER(GiantGlyphFont)
void GiantGlyphFont::bind(rt::ClassBuilder<GiantGlyphFont>& c) { c.constructor<>(); }

TEST(PrismTextField, AGlyphTooLargeForAnyFieldHasNoInk) {
  const auto inked = [](const rt::Ref<prism::BitmapData>& px) {
    int count = 0;
    for (int32_t y = 0; y < px->get_height(); ++y)
      for (int32_t x = 0; x < px->get_width(); ++x) count += px->getPixel32(x, y) != 0;
    return count;
  };
  // A solid block at 3,000 pixels is nine million pixels of coverage; at 1,000 it draws.
  auto giant = field("\u2588", 3000);
  giant->width = giant->height = 64;
  ASSERT_TRUE(giant->renderedPixels());
  EXPECT_EQ(inked(giant->renderedPixels()), 0);
  auto large = field("\u2588", 1000);
  large->width = large->height = 64;
  EXPECT_GT(inked(large->renderedPixels()), 0);

  prism::Font::registerFontClass(&GiantGlyphFont::staticClass());
  auto found = field("AVA fi", 18);
  found->defaultTextFormat->font = "Giant Glyphs";
  found->defaultTextFormat->bold = true;
  found->defaultTextFormat->italic = true;
  ASSERT_TRUE(found->renderedPixels());
  EXPECT_EQ(inked(found->renderedPixels()), 0);
}

TEST(PrismTextField, ControlCharactersDrawNothing) {
  auto f = field("\t\t\x01", 30, 0x00FF00);
  f->height = 50;
  auto px = f->renderedPixels();
  ASSERT_TRUE(px);
  for (int32_t y = 0; y < px->get_height(); ++y)
    for (int32_t x = 0; x < px->get_width(); ++x) ASSERT_EQ(px->getPixel32(x, y), 0) << x << "," << y;
}

TEST(PrismTextField, GlyphsOfOneFaceAreKeptApartBySizeAndStyle) {
  // Glyphs are kept per face once rendered: each size and style must still get its own.
  struct Style {
    double size;
    bool bold, italic;
  };
  const Style styles[] = {{20, false, false}, {40, false, false}, {20, true, false}, {20, false, true}};
  auto pixelsOf = [](const Style& s) {
    auto f = field("Rg", s.size);
    f->defaultTextFormat->bold = s.bold;
    f->defaultTextFormat->italic = s.italic;
    return f->renderedPixels()->pixels();
  };
  std::vector<std::vector<uint32_t>> first;
  for (const auto& s : styles) first.push_back(pixelsOf(s));
  for (size_t i = 0; i < first.size(); ++i)
    for (size_t j = i + 1; j < first.size(); ++j) EXPECT_NE(first[i], first[j]) << i << " and " << j;
  // Again in the other order: every style draws as it did.
  for (size_t i = first.size(); i-- > 0;) EXPECT_EQ(pixelsOf(styles[i]), first[i]) << i;
}

TEST(PrismTextField, AGlyphFirstDrawnAfterItsLayoutShowsItsStyle) {
  // The load that measures a glyph also renders it for drawing: that load must be the
  // style's own (a bold outline grown), so one glyph at one place differs from the plain one.
  struct Style {
    const char* name;
    bool bold, italic;
  };
  const Style styles[] = {{"bold", true, false}, {"italic", false, true}, {"bold italic", true, true}};
  auto pixelsOf = [](bool bold, bool italic) {
    auto f = field("l", 26);
    f->width = f->height = 40;
    f->defaultTextFormat->bold = bold;
    f->defaultTextFormat->italic = italic;
    return f->renderedPixels()->pixels();
  };
  auto inked = [](const std::vector<uint32_t>& px) {
    return std::count_if(px.begin(), px.end(), [](uint32_t p) { return p != 0; });
  };
  const std::vector<uint32_t> plain = pixelsOf(false, false);
  for (const Style& s : styles) {
    const std::vector<uint32_t> styled = pixelsOf(s.bold, s.italic);
    EXPECT_NE(styled, plain) << s.name;
    if (s.bold) {
      EXPECT_GT(inked(styled), inked(plain)) << s.name;
    }
  }
}

TEST(PrismTextField, AFieldChangedStepByStepLaysOutAndDrawsAsAFreshOne) {
  // A score line counting up (same width, one more digit, fewer), then other settings.
  struct Step {
    const char* text;
    double width = 0;  // 0: sized to the text
  };
  const Step steps[] = {{" 1750000  \n"}, {" 1750350  \n"}, {" 1750350  \n"}, {" 17503500  \n"},
                        {" 99  \n"},      {" 99  \n", 150}, {" 1000  \n", 150}, {" 1000  \n"}};
  auto setUp = [](const rt::Ref<TextField>& f, const Step& step) {
    f->text = step.text;
    f->autoSize = step.width == 0 ? prism::TextFieldAutoSize::LEFT : prism::TextFieldAutoSize::NONE;
    if (step.width != 0) {
      f->width = step.width;
      f->height = 60;
    }
  };
  auto changed = field("", 34, 0xFFA500);
  for (const Step& step : steps) {
    setUp(changed, step);
    auto fresh = field("", 34, 0xFFA500);
    setUp(fresh, step);
    const std::string what = std::string(step.text) + " at width " + std::to_string(step.width);
    ASSERT_EQ(changed->get_width(), fresh->get_width()) << what;
    ASSERT_EQ(changed->get_height(), fresh->get_height()) << what;
    ASSERT_EQ(changed->glyphs().size(), fresh->glyphs().size()) << what;
    for (size_t i = 0; i < fresh->glyphs().size(); ++i) {
      const auto &a = changed->glyphs()[i], &b = fresh->glyphs()[i];
      EXPECT_EQ(a.codePoint, b.codePoint) << what;
      EXPECT_EQ(a.x, b.x) << what << ", glyph " << i;
      EXPECT_EQ(a.baseline, b.baseline) << what << ", glyph " << i;
    }
    ASSERT_EQ(changed->renderedPixels()->pixels(), fresh->renderedPixels()->pixels()) << what;
  }
}

TEST(PrismTextField, ARedrawOfChangedGlyphsGivesTheFreshPixels) {
  // Only the columns of the glyphs that changed are redrawn: every look must still give
  // the pixels of a fresh field, glyphs overlapping their neighbours and all.
  const char* const texts[] = {"A 1750000 x", "A 1750350 x", "A 1757350 x", "B 1757350 x", "B 1757350 y",
                               "B 17573500 y", "B 99 y", "B 99 y ", "VAVAV", "VAWAV", "VAWAV\nqy", "VAWAV\npy",
                               "VgWAV\npy", "VAWAV\npy", "T 1.0\nmid\nS 9", "T 1.1\nmid\nS 8", "T 1.1\nmid\nS 10",
                               "T 7.1\nmid\nS 11", "V 7.1\nmAd\nS 11", "V 7.1\nmAd\nS 11\n"};
  struct Look {
    const char* what;
    void (*setUp)(TextField&);
  };
  const Look looks[] = {
      {"plain", [](TextField&) {}},
      {"underlined", [](TextField& f) { f.defaultTextFormat->underline = true; }},
      {"on a background with a border",
       [](TextField& f) {
         f.background = true;
         f.backgroundColor = 0x102030;
         f.border = true;
         f.borderColor = 0x00FF00;
       }},
      {"centred in a wide field",
       [](TextField& f) {
         f.autoSize = prism::TextFieldAutoSize::NONE;
         f.width = 400;
         f.defaultTextFormat->align = prism::TextFormatAlign::CENTER;
       }},
      {"squeezed together", [](TextField& f) { f.defaultTextFormat->letterSpacing = -9; }},
      {"italic, a range in its own colour",
       [](TextField& f) {
         f.defaultTextFormat->italic = true;
         f.setTextFormat(rt::make<TextFormat>(nullptr, rt::Value(), 0x0000FF), 3, 6);
       }},
  };
  auto make = [](const Look& look, const char* text) {
    auto f = field(text, 34, 0xFFA500);
    f->multiline = true;
    f->autoSize = prism::TextFieldAutoSize::LEFT;
    look.setUp(*f);
    return f;
  };
  for (const Look& look : looks) {
    auto changed = make(look, texts[0]);
    changed->renderedPixels();
    for (const char* text : texts) {
      changed->text = text;
      look.setUp(*changed);  // new text drops the ranges
      const rt::Ref<prism::BitmapData> got = changed->renderedPixels();
      ASSERT_EQ(got->pixels(), make(look, text)->renderedPixels()->pixels()) << look.what << ": " << text;
    }
  }

  // The last digits changing redraw their columns and the rows of their ink, not the
  // whole field: the empty line under them is left alone.
  auto score = make(looks[0], " 1750000  \n");
  const int32_t fieldHeight = score->renderedPixels()->pixelHeight();
  const std::vector<TextField::Glyph> before = score->glyphs();
  const uint64_t redraws = score->lastRedraw().serial;
  score->text = " 1750350  \n";
  score->renderedPixels();
  const TextField::Redraw& redraw = score->lastRedraw();
  EXPECT_EQ(redraw.serial, redraws + 1);
  EXPECT_GT(redraw.bound().x0, before[4].x);
  EXPECT_LT(redraw.bound().x1, before[7].x + before[7].advance);
  EXPECT_LT(redraw.bound().x0, redraw.bound().x1);
  EXPECT_GT(redraw.bound().y0, 0);
  EXPECT_LT(redraw.bound().y0, redraw.bound().y1);
  EXPECT_LE(redraw.bound().y1, before[4].baseline + 2);
  EXPECT_LT(redraw.bound().y1, fieldHeight / 2);

  // Changes on the first and the last line are two boxes, and the line between them (tabs,
  // which draw nothing, and a word) is left alone; the bound is their union.
  auto readout = make(looks[0], "Time 1.0\n\t\tSection\nStep 9");
  readout->renderedPixels();
  const std::vector<TextField::Glyph> lines = readout->glyphs();
  readout->text = "Time 1.1\n\t\tSection\nStep 8";
  readout->renderedPixels();
  const TextField::Redraw& two = readout->lastRedraw();
  ASSERT_EQ(two.boxes.size(), 2u);
  const auto middle = std::find_if(lines.begin(), lines.end(), [](const TextField::Glyph& g) { return g.codePoint == 'c'; });
  ASSERT_NE(middle, lines.end());
  const double middleTop = middle->baseline - 30, middleBottom = middle->baseline + 4;
  const auto bound = two.bound();
  for (const auto& box : two.boxes) {
    EXPECT_LT(box.x0, box.x1);
    EXPECT_TRUE(box.y1 <= middleTop || box.y0 >= middleBottom) << box.y0 << ".." << box.y1;
    EXPECT_TRUE(box.intersect(bound) == box);
  }
  EXPECT_LT(two.boxes[0].x1 - two.boxes[0].x0, readout->renderedPixels()->pixelWidth() / 3);
}

TEST(PrismTextField, NeighbouringRangesOfOtherSizesAndStylesEachGetTheirOwnGlyphs) {
  // Each pair of characters alone, then all of them in one field, one range per pair: more
  // sizes of one face than the face keeps its quick rows for, taken in turn.
  struct Style {
    double size;
    bool italic;
  };
  const Style styles[] = {{23, false}, {37, false}, {23, true}, {37, true}, {29, false}, {45, false}, {19, false}};
  constexpr int32_t kPairs = static_cast<int32_t>(std::size(styles));
  auto styled = [](const Style& s) {
    auto f = rt::make<TextFormat>();
    f->size = s.size;
    f->italic = s.italic;
    return f;
  };
  auto mixed = field("RgRgRgRgRgRgRg");
  mixed->width = 700;
  for (int32_t i = 0; i < kPairs; ++i) mixed->setTextFormat(styled(styles[i]), 2 * i, 2 * i + 2);
  const auto& glyphs = mixed->glyphs();
  ASSERT_EQ(glyphs.size(), 2u * kPairs);
  for (int32_t i = 0; i < kPairs; ++i) {
    auto alone = field("Rg");
    alone->setTextFormat(styled(styles[i]));
    for (size_t k = 0; k < 2; ++k)
      EXPECT_EQ(glyphs[2 * i + k].advance, alone->glyphs()[k].advance) << "pair " << i << ", glyph " << k;
  }
  // The line is as high as its largest characters make it.
  auto largest = field("Rg");
  largest->setTextFormat(styled(styles[5]));
  EXPECT_EQ(glyphs[0].baseline, largest->glyphs()[0].baseline);
  EXPECT_EQ(mixed->textHeight(), largest->textHeight());
  // Drawn, each pair's pixels are those of the pair alone, where the field shows them.
  auto px = mixed->renderedPixels();
  for (int32_t i = 0; i < kPairs; ++i) {
    auto alone = field("Rg");
    alone->width = mixed->width;
    alone->height = mixed->height;
    alone->setTextFormat(styled(styles[i]));
    const int32_t shift = static_cast<int32_t>(std::lround(glyphs[2 * i].x) - std::lround(alone->glyphs()[0].x));
    const int32_t dy =
        static_cast<int32_t>(std::lround(glyphs[0].baseline) - std::lround(alone->glyphs()[0].baseline));
    auto own = alone->renderedPixels();
    // The middle of the pair's first glyph's box, where no neighbour reaches.
    const auto& g = alone->glyphs()[0];
    int32_t inked = 0;
    for (int32_t y = 0; y < own->get_height(); ++y)
      for (int32_t x = static_cast<int32_t>(g.x + 2); x < static_cast<int32_t>(g.x + g.advance - 2); ++x) {
        const uint32_t p = static_cast<uint32_t>(own->getPixel32(x, y));
        if (p == 0 || y + dy < 0 || y + dy >= px->get_height()) continue;
        ++inked;
        ASSERT_EQ(static_cast<uint32_t>(px->getPixel32(x + shift, y + dy)), p) << "pair " << i << " at " << x << ", " << y;
      }
    EXPECT_GT(inked, 0) << "pair " << i;
  }
}

TEST(PrismTextField, DrawingAFieldIntoABitmapCopiesItsPixelsWithTheMatrix) {
  auto f = field("\u2588", 30, 0x00FF00);
  f->autoSize = prism::TextFieldAutoSize::LEFT;
  const auto& g = f->glyphs()[0];
  const int32_t cx = static_cast<int32_t>(g.x + g.advance / 2), cy = static_cast<int32_t>(g.baseline) - 8;
  auto target = rt::make<prism::BitmapData>(100, 100, true, 0);
  target->draw(f, rt::make<prism::Matrix>(1, 0, 0, 1, 10, 20));
  EXPECT_EQ(static_cast<uint32_t>(target->getPixel32(cx + 10, cy + 20)), 0xFF00FF00u);
  EXPECT_EQ(static_cast<uint32_t>(target->getPixel32(5, 15)), 0u);  // above and left of the offset
}

TEST(PrismTextField, TheStageShowsTextFields) {
  auto& stage = vxtest::stage();
  stage.setColor(0);
  auto f = field("\u2588", 30, 0xFFFFFF);
  f->autoSize = prism::TextFieldAutoSize::LEFT;
  f->x = 50;
  f->y = 60;
  stage.addChild(f);
  const auto& g = f->glyphs()[0];
  const int32_t cx = 50 + static_cast<int32_t>(g.x + g.advance / 2), cy = 60 + static_cast<int32_t>(g.baseline) - 8;
  stage.render();
  EXPECT_EQ(vxtest::readPixel(cx, cy), vxtest::rgb(0xFFFFFF));
  EXPECT_EQ(vxtest::readPixel(49, 59), vxtest::rgb(0x000000));
  stage.removeChild(f);
}

// Appending a character at a time, measuring after each, gives what the whole text laid
// out afresh gives: in place where the field can extend its line, afresh where it cannot.
TEST(PrismTextField, TextAppendedCharacterByCharacterLaysOutAsTheWholeText) {
  struct Case {
    const char* name;
    const char* start;
    const char* added;  // appended one code point at a time
    std::function<void(TextField&)> setUp;
  };
  const Case cases[] = {
      {"plain", "", "Type me, AV To Wa.", [](TextField&) {}},
      {"after text", "Hello ", "world", [](TextField&) {}},
      {"kerning and spacing", "", "AVAWAY To", [](TextField& f) {
         f.defaultTextFormat->kerning = true;
         f.defaultTextFormat->letterSpacing = 3;
         f.defaultTextFormat->indent = 5;
       }},
      {"sized to the text", "", "grows", [](TextField& f) { f.autoSize = prism::TextFieldAutoSize::LEFT; }},
      {"password", "ab", "c\xC3\xA9" "d", [](TextField& f) { f.displayAsPassword = true; }},
      {"second line", "one\n", "two", [](TextField& f) {}},
      {"centred (laid out afresh)", "", "mid", [](TextField& f) { f.defaultTextFormat->align = "center"; }},
      {"wrapped (laid out afresh)", "", "aaaa bbbb cccc dddd", [](TextField& f) {
         f.wordWrap = true;
         f.width = 60;
       }},
      {"a break added (laid out afresh)", "x", "a\nb", [](TextField& f) {}},
  };
  for (const Case& c : cases) {
    auto built = field(c.start, 18);
    c.setUp(*built);
    built->textWidth();
    const std::u32string added = rt::toCodePoints(c.added);
    for (char32_t cp : added) {
      built->appendText(rt::String(rt::fromCodePoints(std::u32string(1, cp))));
      built->textWidth();
    }
    auto fresh = field((std::string(c.start) + std::string(c.added)).c_str(), 18);
    c.setUp(*fresh);
    EXPECT_EQ(built->text.text(), fresh->text.text()) << c.name;
    EXPECT_EQ(built->textWidth(), fresh->textWidth()) << c.name;
    EXPECT_EQ(built->textHeight(), fresh->textHeight()) << c.name;
    EXPECT_EQ(built->get_width(), fresh->get_width()) << c.name;
    EXPECT_EQ(built->get_height(), fresh->get_height()) << c.name;
    ASSERT_EQ(built->glyphs().size(), fresh->glyphs().size()) << c.name;
    for (size_t i = 0; i < fresh->glyphs().size(); ++i) {
      const auto &a = built->glyphs()[i], &b = fresh->glyphs()[i];
      EXPECT_EQ(a.charIndex, b.charIndex) << c.name << ", glyph " << i;
      EXPECT_EQ(a.codePoint, b.codePoint) << c.name << ", glyph " << i;
      EXPECT_EQ(a.x, b.x) << c.name << ", glyph " << i;
      EXPECT_EQ(a.baseline, b.baseline) << c.name << ", glyph " << i;
      EXPECT_EQ(a.advance, b.advance) << c.name << ", glyph " << i;
    }
    EXPECT_EQ(built->renderedPixels()->pixels(), fresh->renderedPixels()->pixels()) << c.name;
  }
  auto f = field("a");
  EXPECT_EQ(vxtest::thrownValueText([&] { f->appendText(nullptr); }), "Null Object Reference");
}

TEST(PrismTextField, APasswordShowsStarsAndKeepsItsText) {
  auto secret = field("h\xC3\xA9llo", 20, 0xFFFFFF);
  secret->displayAsPassword = true;
  auto stars = field("*****", 20, 0xFFFFFF);
  EXPECT_EQ(secret->textWidth(), stars->textWidth());
  for (const auto& g : secret->glyphs()) EXPECT_EQ(g.codePoint, '*');
  EXPECT_EQ(secret->renderedPixels()->pixels(), stars->renderedPixels()->pixels());
  EXPECT_EQ(secret->text.text(), "h\xC3\xA9llo");
  secret->displayAsPassword = false;
  EXPECT_EQ(secret->glyphs()[1].codePoint, 0xE9);
}

TEST(PrismTextField, ScrollingMovesTheTextLeftWithinWhatTheTextOverhangs) {
  auto wide = field("WWWWWWWWWWWWWWWW", 20, 0xFFFFFF);
  wide->width = 60;
  wide->height = 30;
  const int32_t overhang = static_cast<int32_t>(std::ceil(wide->textWidth() + 4 - 60));
  ASSERT_GT(overhang, 20);
  EXPECT_EQ(wide->maxScrollH(), overhang);
  EXPECT_EQ(wide->get_scrollH(), 0);
  const std::vector<uint32_t> unscrolled = wide->renderedPixels()->pixels();
  EXPECT_EQ(wide->set_scrollH(13), 13);
  const std::vector<uint32_t> scrolled = wide->renderedPixels()->pixels();
  // Column x now shows what column x + 13 showed.
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x + 13 < 60; ++x)
      ASSERT_EQ(scrolled[y * 60 + x], unscrolled[y * 60 + x + 13]) << x << "," << y;
  EXPECT_EQ(wide->set_scrollH(-5), 0);
  EXPECT_EQ(wide->set_scrollH(10000), overhang);
  // Text that shrinks takes the scroll back within it.
  wide->text = "W";
  EXPECT_EQ(wide->get_scrollH(), 0);
  EXPECT_EQ(field("short")->maxScrollH(), 0);
}

}  // namespace
