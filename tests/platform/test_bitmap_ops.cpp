#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/prism/Bitmap.h"
#include "platform/prism/BitmapData.h"
#include "platform/prism/CpuRasteriser.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/Error.h"
#include "platform/prism/Graphics.h"
#include "platform/prism/geom/ColorTransform.h"
#include "platform/prism/geom/Matrix.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "platform/prism/utils/ByteArray.h"
#include "runtime/Error.h"

namespace {

using prism::BitmapData;
using prism::BlendMode;
using prism::ColorTransform;
using prism::Matrix;
using prism::Point;
using prism::Rectangle;

using Bmp = rt::Ref<BitmapData>;

Bmp bitmap(int32_t w, int32_t h, uint32_t fill = 0, bool transparent = true) {
  return rt::make<BitmapData>(w, h, transparent, static_cast<int32_t>(fill));
}
rt::Ref<Rectangle> rect(double x, double y, double w, double h) { return rt::make<Rectangle>(x, y, w, h); }
rt::Ref<Point> point(double x, double y) { return rt::make<Point>(x, y); }
uint32_t px(const Bmp& b, int32_t x, int32_t y) { return static_cast<uint32_t>(b->getPixel32(x, y)); }

// Rows of a bitmap as hex text, for whole-picture comparisons.
std::vector<std::string> rows(const Bmp& b) {
  std::vector<std::string> out;
  char buf[16];
  for (int32_t y = 0; y < b->get_height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < b->get_width(); ++x) {
      snprintf(buf, sizeof buf, "%s%08X", x ? " " : "", px(b, x, y));
      row += buf;
    }
    out.push_back(row);
  }
  return out;
}

// A 3 x 2 source with distinct pixels, some partly transparent.
Bmp sample() {
  auto b = bitmap(3, 2);
  const uint32_t p[6] = {0xFF102030, 0x80FF0000, 0x0A643C14, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF};
  for (int i = 0; i < 6; ++i) b->setPixel32(i % 3, i / 3, static_cast<int32_t>(p[i]));
  return b;
}

TEST(BitmapCopy, ReplacesOrMergesAndClipsToBothBitmaps) {
  auto dst = bitmap(4, 3, 0xFF000000);
  uint64_t before = dst->version();
  dst->copyPixels(sample(), rect(0, 0, 3, 2), point(1, 1));
  EXPECT_GT(dst->version(), before);
  // Replacing keeps the source's alpha exactly, even the nearly transparent pixel.
  EXPECT_EQ(rows(dst), (std::vector<std::string>{"FF000000 FF000000 FF000000 FF000000",
                                                 "FF000000 FF102030 80FF0000 0A643C14",
                                                 "FF000000 FF00FF00 400000FF FFFFFFFF"}));

  auto merged = bitmap(3, 2, 0xFF0000FF);
  merged->copyPixels(sample(), rect(0, 0, 3, 2), point(0, 0), nullptr, nullptr, true);
  EXPECT_EQ(px(merged, 0, 0), 0xFF102030u);
  EXPECT_EQ(px(merged, 1, 0), 0xFF80007Fu);  // half red over blue
  EXPECT_EQ(px(merged, 1, 1), 0xFF0000FFu);

  // A source rectangle starting left of the source moves the landing point with it;
  // parts past the destination's edge are cut.
  auto clipped = bitmap(3, 2);
  clipped->copyPixels(sample(), rect(-1, 0, 3, 1), point(0, 0));
  EXPECT_EQ(rows(clipped)[0], "00000000 FF102030 80FF0000");
  auto off = bitmap(3, 2, 0x11111111);
  off->copyPixels(sample(), rect(0, 0, 3, 2), point(2, 1));
  EXPECT_EQ(rows(off), (std::vector<std::string>{"11111111 11111111 11111111", "11111111 11111111 FF102030"}));
  off->copyPixels(sample(), rect(0, 0, 3, 2), point(5, 0));  // wholly outside: nothing
  EXPECT_EQ(px(off, 2, 1), 0xFF102030u);

  // An opaque destination keeps every pixel opaque.
  auto opaque = bitmap(3, 2, 0, false);
  opaque->copyPixels(sample(), rect(0, 0, 3, 2), point(0, 0));
  EXPECT_EQ(px(opaque, 1, 0), 0xFFFF0000u);

  EXPECT_THROW(dst->copyPixels(nullptr, rect(0, 0, 1, 1), point(0, 0)), rt::Thrown);
  EXPECT_THROW(dst->copyPixels(sample(), nullptr, point(0, 0)), rt::Thrown);
}

// A mode and transform a known-clear bitmap is drawn with.
struct DrawSettingsForClear {
  BlendMode mode;
  rt::Ref<ColorTransform> ct;
};

// A bitmap filled whole with 0 is known clear until anything changes it: filling it with 0
// again changes nothing, and drawing it changes nothing unless the draw sets alpha.
TEST(BitmapCopy, AWholeClearFillIsKnownUntilAnyChange) {
  auto cleared = [] {
    auto b = bitmap(8, 4, 0xFF112233u);
    b->fill(0);
    return b;
  };
  EXPECT_FALSE(bitmap(8, 4, 0)->knownClear());  // made clear, not filled so
  EXPECT_FALSE(bitmap(8, 4, 0, false)->knownClear());
  auto opaque = bitmap(8, 4, 0xFF112233u, false);
  opaque->fill(0);  // an opaque bitmap keeps its alpha
  EXPECT_FALSE(opaque->knownClear());
  auto b = cleared();
  EXPECT_TRUE(b->knownClear());
  const uint64_t version = b->version();
  b->fill(0);
  EXPECT_EQ(b->version(), version);
  EXPECT_EQ(b->pixels(), std::vector<uint32_t>(32, 0u));

  const std::pair<const char*, std::function<void(BitmapData&)>> changes[] = {
      {"a pixel set, to 0 too", [](BitmapData& t) { t.setPixel32(1, 1, 0); }},
      {"a part filled with 0", [](BitmapData& t) { t.fillRect(0, 0, 2, 2, 0); }},
      {"pixels taken to edit", [](BitmapData& t) { t.editPixels(); }},
      {"a copy into it", [](BitmapData& t) { t.copyPixels(bitmap(2, 2, 0x80FFFFFFu), rect(0, 0, 2, 2), point(1, 1)); }},
      {"a draw into it", [](BitmapData& t) { t.draw(bitmap(2, 2, 0x80FFFFFFu)); }},
  };
  for (const auto& [what, change] : changes) {
    auto changed = cleared();
    change(*changed);
    EXPECT_FALSE(changed->knownClear()) << what;
  }

  // Drawn: nothing changes, but where the mode sets alpha or the transform raises it.
  const DrawSettingsForClear draws[] = {
      {BlendMode::NORMAL, nullptr}, {BlendMode::ERASE, nullptr}, {BlendMode::ALPHA, nullptr},
      {BlendMode::NORMAL, rt::make<ColorTransform>(1, 1, 1, 1, 0, 0, 0, 64)}};
  for (const auto& [mode, ct] : draws) {
    for (bool smoothing : {false, true}) {
      auto known = bitmap(12, 6, 0x80336699u), unknown = known->clone();
      known->draw(cleared(), rt::make<Matrix>(1.5, 0, 0, 1, 1, 1), ct, mode, nullptr, smoothing);
      unknown->draw(bitmap(8, 4, 0), rt::make<Matrix>(1.5, 0, 0, 1, 1, 1), ct, mode, nullptr, smoothing);
      EXPECT_EQ(known->pixels(), unknown->pixels()) << static_cast<int>(mode) << " smoothing " << smoothing;
    }
  }
}

TEST(BitmapCopy, OverlappingSelfCopyReadsThePixelsAsTheyWere) {
  auto b = bitmap(4, 1);
  for (int x = 0; x < 4; ++x) b->setPixel32(x, 0, 0xFF000000 | x);
  b->copyPixels(b, rect(0, 0, 3, 1), point(1, 0));
  EXPECT_EQ(rows(b)[0], "FF000000 FF000000 FF000001 FF000002");
}

TEST(BitmapCopy, AlphaBitmapScalesTheSourceAlpha) {
  auto src = bitmap(2, 1, 0xFFFF0000);
  auto mask = bitmap(3, 1);
  mask->setPixel32(1, 0, 0x80000000);
  mask->setPixel32(2, 0, 0xFF000000);
  auto dst = bitmap(2, 1);
  // The mask is read from alphaPoint (1, 0) on; outside the mask counts as 0.
  dst->copyPixels(src, rect(0, 0, 2, 1), point(0, 0), mask, point(1, 0));
  EXPECT_EQ(rows(dst)[0], "80FF0000 FFFF0000");
  dst->copyPixels(src, rect(0, 0, 2, 1), point(0, 0), mask, point(2, 0));
  EXPECT_EQ(rows(dst)[0], "FFFF0000 00FF0000");
}

// A merging copy, and a plain draw without a colour transform, lay each source pixel over
// its destination with the plain blend, for every pair of alphas (the whole-number
// shortcuts included).
TEST(BitmapCopy, AMergeIsThePlainBlendForEveryAlphaPair) {
  for (const uint32_t colour : {0x000000u, 0x3C7FF0u, 0xFFFFFFu}) {
    const uint32_t under = colour ^ 0xA5C3E1u;
    auto source = bitmap(256, 256), start = bitmap(256, 256);
    std::vector<uint32_t>& s = source->editPixels();
    std::vector<uint32_t>& d = start->editPixels();
    for (uint32_t y = 0; y < 256; ++y)
      for (uint32_t x = 0; x < 256; ++x) {
        s[y * 256 + x] = y << 24 | colour;
        d[y * 256 + x] = x << 24 | under;
      }
    auto copied = start->clone(), drawn = start->clone();
    copied->copyPixels(source, source->get_rect(), point(0, 0), nullptr, nullptr, true);
    prism::cpu::drawBitmap(*drawn, *source, Matrix(), nullptr, BlendMode::NORMAL, {0, 0, 256, 256}, false);
    for (uint32_t y = 0; y < 256; ++y)
      for (uint32_t x = 0; x < 256; ++x) {
        const uint32_t blend =
            prism::cpu::composite(x << 24 | under, prism::cpu::unpack(y << 24 | colour), BlendMode::NORMAL);
        ASSERT_EQ(px(copied, x, y), blend)
            << std::hex << "colour " << colour << ", destination alpha " << x << ", source alpha " << y;
        // A clear texel leaves the pixel as it was when drawn.
        ASSERT_EQ(px(drawn, x, y), y == 0 ? x << 24 | under : blend)
            << std::hex << "drawn: colour " << colour << ", destination alpha " << x << ", source alpha " << y;
      }
  }
}

// An upright smoothed draw with the plain blend is worked out in whole numbers; through a
// colour transform (one that changes nothing) the general loop samples the same places.
TEST(BitmapDraw, AnUprightSmoothedDrawIsWithinAUnitOfTheGeneralSampling) {
  uint32_t seed = 99;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  const uint32_t alphas[] = {0x00, 0x00, 0x30, 0x80, 0xFF, 0xFF, 0xFF};
  auto source = bitmap(23, 17);
  for (int32_t y = 0; y < 17; ++y)
    for (int32_t x = 0; x < 23; ++x)
      source->setPixel32(x, y, static_cast<int32_t>(alphas[next() % 7] << 24 | (next() & 0xFFFFFF)));
  const auto unchanging = rt::make<ColorTransform>(1, 1, 1, 1 + 1e-12);
  const double placements[][4] = {{0.7, 0.7, 3.3, 2.1}, {1.3, 1.3, -2.5, 0.25}, {2.5, 1.75, 0.5, 0.5},
                                  {-1.5, 1, 40, 1}, {1, 1, 0.5, 0}, {0.5, 3, 7, -4}};
  for (bool opaqueTarget : {false, true}) {
    for (const auto& p : placements) {
      auto start = bitmap(48, 40, 0, !opaqueTarget);
      for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 48; ++x)
          start->setPixel32(x, y, static_cast<int32_t>(alphas[next() % 7] << 24 | (next() & 0xFFFFFF)));
      auto fast = start->clone(), general = start->clone();
      auto m = rt::make<Matrix>(p[0], 0, 0, p[1], p[2], p[3]);
      fast->draw(source, m, nullptr, std::nullopt, nullptr, true);
      general->draw(source, m, unchanging, std::nullopt, nullptr, true);
      for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 48; ++x) {
          if ((px(fast, x, y) | px(general, x, y)) >> 24 == 0) continue;  // a clear pixel has no colour
          for (int shift : {0, 8, 16, 24})
            ASSERT_NEAR(int(px(fast, x, y) >> shift & 0xFF), int(px(general, x, y) >> shift & 0xFF), 1)
                << "scale " << p[0] << "," << p[1] << " at " << x << "," << y << " shift " << shift
                << (opaqueTarget ? " onto an opaque target" : "");
        }
    }
  }
}

// A large draw is shared out in bands of rows; it leaves the pixels of drawing it in
// small pieces, each drawn whole.
TEST(BitmapDraw, ALargeDrawInBandsLeavesThePixelsOfSmallPieces) {
  auto source = bitmap(300, 200);
  std::vector<uint32_t>& s = source->editPixels();
  for (uint32_t y = 0; y < 200; ++y)
    for (uint32_t x = 0; x < 300; ++x) s[y * 300 + x] = ((x * 7 + y * 3) % 256) << 24 | (x * 0x010203u + y * 0x030201u);
  auto whole = bitmap(700, 500, 0xFF204060u), pieces = whole->clone();
  const auto m = rt::make<Matrix>(2.2, 0, 0, 2.3, 5.5, -3.25);
  whole->draw(source, m, nullptr, std::nullopt, nullptr, true);
  for (int32_t y = 0; y < 500; y += 50)
    for (int32_t x = 0; x < 700; x += 100) pieces->draw(source, m, nullptr, std::nullopt, rect(x, y, 100, 50), true);
  EXPECT_EQ(whole->pixels(), pieces->pixels());
}

TEST(BitmapDraw, BitmapsThroughMatrixClipAndTransform) {
  // The identity copies straight pixels exactly.
  auto same = bitmap(3, 2);
  same->draw(sample());
  EXPECT_EQ(rows(same), rows(sample()));

  // A translation lands whole pixels; the clip keeps the rest untouched.
  auto moved = bitmap(5, 3, 0xFF000000);
  moved->draw(sample(), rt::make<Matrix>(1, 0, 0, 1, 2, 1), nullptr, std::nullopt, rect(0, 0, 4, 3));
  EXPECT_EQ(rows(moved), (std::vector<std::string>{"FF000000 FF000000 FF000000 FF000000 FF000000",
                                                   "FF000000 FF000000 FF102030 FF800000 FF000000",
                                                   "FF000000 FF000000 FF00FF00 FF000040 FF000000"}));

  // A quarter turn clockwise: source (x, y) lands at (height - 1 - y, x).
  auto turned = bitmap(2, 3);
  auto m = rt::make<Matrix>();
  m->rotate(M_PI / 2);
  m->translate(2, 0);
  turned->draw(sample(), m);
  EXPECT_EQ(rows(turned), (std::vector<std::string>{"FF00FF00 FF102030", "400000FF 80FF0000",
                                                    "FFFFFFFF 0A643C14"}));

  // Scaled up 2x with no smoothing every source pixel becomes a 2 x 2 block.
  auto big = bitmap(6, 4);
  big->draw(sample(), rt::make<Matrix>(2, 0, 0, 2, 0, 0));
  EXPECT_EQ(px(big, 0, 0), 0xFF102030u);
  EXPECT_EQ(px(big, 1, 1), 0xFF102030u);
  EXPECT_EQ(px(big, 2, 1), 0x80FF0000u);
  EXPECT_EQ(px(big, 5, 3), 0xFFFFFFFFu);

  // The colour transform applies to the straight channels before blending.
  auto tinted = bitmap(3, 2);
  tinted->draw(sample(), nullptr, rt::make<ColorTransform>(0, 1, 1, 0.5, 255, 0, 0, 0));
  EXPECT_EQ(px(tinted, 0, 0), 0x80FF2030u);
  EXPECT_EQ(px(tinted, 2, 1), 0x80FFFFFFu);

  // An alpha offset makes clear pixels show; opaque ones still blend through a transform.
  auto clear = bitmap(2, 1);
  clear->setPixel32(1, 0, static_cast<int32_t>(0xFF808080u));
  auto raised = bitmap(2, 1, 0xFF0000FF);
  raised->draw(clear, nullptr, rt::make<ColorTransform>(1, 1, 1, 0.5, 0, 0, 0, 128));
  EXPECT_EQ(px(raised, 0, 0), 0xFF00007Fu);
  EXPECT_EQ(px(raised, 1, 0), 0xFF808080u);
  auto halved = bitmap(2, 1, 0xFF0000FF);
  halved->draw(clear, nullptr, rt::make<ColorTransform>(1, 1, 1, 0.5));
  EXPECT_EQ(px(halved, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(px(halved, 1, 0), 0xFF4040C0u);
}

TEST(BitmapDraw, BlendModesCombineWithTheDestination) {
  struct Case {
    BlendMode mode;
    uint32_t src, dst, expected;
  };
  const Case cases[] = {
      {BlendMode::NORMAL, 0x80FF0000, 0xFF0000FF, 0xFF80007F},
      {BlendMode::ADD, 0xFF808080, 0xFF909090, 0xFFFFFFFF},
      {BlendMode::SUBTRACT, 0xFF204060, 0xFF808080, 0xFF604020},
      {BlendMode::MULTIPLY, 0xFF808080, 0xFFFFFF00, 0xFF808000},
      {BlendMode::SCREEN, 0xFF000000, 0xFF336699, 0xFF336699},
      {BlendMode::LIGHTEN, 0xFF10F010, 0xFF801080, 0xFF80F080},
      {BlendMode::DARKEN, 0xFF10F010, 0xFF801080, 0xFF101010},
      {BlendMode::DIFFERENCE, 0xFF10F010, 0xFF801080, 0xFF70E070},
      {BlendMode::INVERT, 0xFF123456, 0xFF00FF80, 0xFFFF007F},
      {BlendMode::ALPHA, 0x80000000, 0xFFFF0000, 0x80FF0000},
      {BlendMode::ERASE, 0xC0000000, 0xFFFF0000, 0x3FFF0000},
      // Onto a transparent destination every colour blend shows the source.
      {BlendMode::MULTIPLY, 0xFF336699, 0x00000000, 0xFF336699},
  };
  for (const Case& c : cases) {
    auto src = bitmap(1, 1, c.src);
    auto dst = bitmap(1, 1, c.dst);
    dst->draw(src, nullptr, nullptr, c.mode);
    EXPECT_EQ(px(dst, 0, 0), c.expected) << static_cast<int>(c.mode) << " " << std::hex << c.src;
  }
}

TEST(BitmapDraw, SmoothingBlendsNeighboursWithoutBleedingColourFromTransparentPixels) {
  auto src = bitmap(2, 1);
  src->setPixel32(0, 0, 0xFF000000);
  src->setPixel32(1, 0, 0xFFFFFFFF);
  auto dst = bitmap(1, 1);
  // Half a pixel across: the centre of the single target pixel falls between the two.
  dst->draw(src, rt::make<Matrix>(1, 0, 0, 1, -0.5, 0), nullptr, std::nullopt, nullptr, true);
  uint32_t mid = px(dst, 0, 0);
  EXPECT_EQ(mid >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>((mid >> 16) & 0xFF), 128, 1);

  auto edge = bitmap(2, 1);
  edge->setPixel32(0, 0, 0xFFFF0000);  // red beside transparent black
  auto out = bitmap(1, 1);
  out->draw(edge, rt::make<Matrix>(1, 0, 0, 1, -0.5, 0), nullptr, std::nullopt, nullptr, true);
  EXPECT_EQ(px(out, 0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_NEAR(static_cast<int>(px(out, 0, 0) >> 24), 128, 1);
}

// The blend mode, colour transform and target kind a pixel-by-pixel draw check runs under.
struct DrawSettings {
  const char* what;
  BlendMode mode;
  rt::Ref<ColorTransform> ct;
  bool transparentTarget;
};

// Every pixel a plain draw leaves is the blend of its texel over what was there, however
// often the same pairs met before under other settings: drawing remembers blends, and
// skips clear rows and columns.
TEST(BitmapDraw, EachPixelIsItsTexelBlendedOverTheOldPixelWhateverWasDrawnBefore) {
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  // Texels of few alphas and colours, so pairs repeat; clear rows and columns among them.
  const uint32_t alphas[] = {0x00, 0x01, 0x40, 0x80, 0xC3, 0xFE, 0xFF};
  const uint32_t colours[] = {0x000000, 0xFFA500, 0x123456, 0xFFFFFF};
  auto source = bitmap(9, 7);
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 9; ++x)
      if (y != 3 && x != 0 && x != 8)
        source->setPixel32(x, y, static_cast<int32_t>(alphas[next() % 7] << 24 | colours[next() % 4]));
  const DrawSettings cases[] = {
      {"plain", BlendMode::NORMAL, nullptr, true},
      {"alpha halved", BlendMode::NORMAL, rt::make<ColorTransform>(1, 1, 1, 0.5), true},
      {"tinted", BlendMode::NORMAL, rt::make<ColorTransform>(0.5, 1, 0, 1, 40, 0, -8, 0), true},
      {"negative zero offset", BlendMode::NORMAL, rt::make<ColorTransform>(1, 1, 1, 1, -0.0, 0, 0, 0), true},
      {"alpha raised", BlendMode::NORMAL, rt::make<ColorTransform>(1, 1, 1, 1, 0, 0, 0, 64), true},
      {"plain again", BlendMode::NORMAL, nullptr, true},
      {"identity transform", BlendMode::NORMAL, rt::make<ColorTransform>(), true},
      {"opaque target", BlendMode::NORMAL, nullptr, false},
      {"multiply", BlendMode::MULTIPLY, nullptr, true},
      {"erase", BlendMode::ERASE, nullptr, true},
      {"alpha mode", BlendMode::ALPHA, rt::make<ColorTransform>(1, 1, 1, 0.5), true},
  };
  // Translations of whole and part pixels, scales a hair and a little off 1 (the first
  // still reading as a shift), and a mirror, through both drawing loops.
  const double placements[][6] = {{1, 0, 0, 1, 0, 0},          {1, 0, 0, 1, 1.2, -0.6}, {1.0001, 0, 0, 0.9999, 0.3, 1.2},
                                  {1.06, 0, 0, 0.94, 0.45, 0}, {-1, 0, 0, 1, 9, 0},     {1, 0.5, 0, 1, 0, 0}};
  for (const DrawSettings& c : cases) {
    for (const auto& p : placements) {
      auto target = bitmap(10, 8, 0, c.transparentTarget);
      for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 10; ++x)
          target->setPixel32(x, y, static_cast<int32_t>(alphas[next() % 7] << 24 | colours[next() % 4]));
      auto matrix = rt::make<Matrix>(p[0], p[1], p[2], p[3], p[4], p[5]);
      // Twice over itself: the second draw blends onto the first one's results.
      for (int round = 0; round < 2; ++round) {
        std::vector<uint32_t> before = target->pixels();
        target->draw(source, matrix, c.ct, c.mode);
        auto inverse = rt::make<Matrix>(p[0], p[1], p[2], p[3], p[4], p[5]);
        inverse->invert();
        for (int32_t y = 0; y < 8; ++y) {
          for (int32_t x = 0; x < 10; ++x) {
            const double u = inverse->a * (x + 0.5) + inverse->c * (y + 0.5) + inverse->tx;
            const double v = inverse->b * (x + 0.5) + inverse->d * (y + 0.5) + inverse->ty;
            const uint32_t old = before[static_cast<size_t>(y) * 10 + x];
            uint32_t expected = old;
            if (u >= 0 && v >= 0 && u < 9 && v < 7) {
              const auto texel = static_cast<uint32_t>(source->getPixel32(static_cast<int32_t>(std::floor(u)),
                                                                          static_cast<int32_t>(std::floor(v))));
              const prism::cpu::Rgba colour = prism::cpu::transform(prism::cpu::unpack(texel), c.ct.get());
              if (colour.a > 0 || c.mode == BlendMode::ALPHA)
                expected = target->normalisePixel(prism::cpu::composite(old, colour, c.mode));
            }
            ASSERT_EQ(px(target, x, y), expected)
                << c.what << " at " << x << "," << y << " round " << round << " placement " << p[4];
          }
        }
      }
    }
  }
}

TEST(BitmapDraw, CopiesLaidInOnePassGiveThePixelsOfDrawingThemOneByOne) {
  uint32_t seed = 777;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  const uint32_t alphas[] = {0x00, 0x01, 0x40, 0x80, 0xC3, 0xFE, 0xFF};
  const uint32_t colours[] = {0x000000, 0xFFA500, 0x123456, 0xFFFFFF};
  auto randomPixel = [&] { return alphas[next() % 7] << 24 | colours[next() % 4]; };
  // A small source with clear rows and columns, and a wider one mostly clear, as text is.
  auto small = bitmap(9, 7);
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 1; x < 8; ++x)
      if (y != 3) small->setPixel32(x, y, static_cast<int32_t>(randomPixel()));
  auto wide = bitmap(40, 12);
  for (int32_t y = 2; y < 10; ++y)
    for (int32_t x = 3; x < 37; ++x)
      if (next() % 3 == 0) wide->setPixel32(x, y, static_cast<int32_t>(randomPixel()));
  // One with opaque strokes several pixels wide between softer pixels, as a text's ink is.
  auto strokes = bitmap(40, 12);
  for (int32_t y = 1; y < 11; ++y)
    for (int32_t x = 2; x < 38; ++x)
      strokes->setPixel32(x, y, static_cast<int32_t>((x + y) % 9 < 6 ? 0xFF000000u | colours[next() % 4] : randomPixel()));

  const DrawSettings settings[] = {
      {"plain", BlendMode::NORMAL, nullptr, true},
      {"identity transform", BlendMode::NORMAL, rt::make<ColorTransform>(), true},
      {"alpha halved", BlendMode::NORMAL, rt::make<ColorTransform>(1, 1, 1, 0.5), true},
      {"tinted", BlendMode::NORMAL, rt::make<ColorTransform>(0.5, 1, 0, 1, 40, 0, -8, 0), true},
      {"alpha raised", BlendMode::NORMAL, rt::make<ColorTransform>(1, 1, 1, 1, 0, 0, 0, 64), true},
      {"opaque target", BlendMode::NORMAL, nullptr, false},
      {"add", BlendMode::ADD, nullptr, true},
      {"alpha mode", BlendMode::ALPHA, nullptr, true},
  };
  using Copies = std::vector<prism::Affine>;
  auto shifted = [](std::initializer_list<std::pair<double, double>> offsets) {
    Copies copies;
    for (auto [x, y] : offsets) copies.push_back({1, 0, 0, 1, x, y});
    return copies;
  };
  Copies many, moreThanMasksHold;
  for (int i = 0; i < 21; ++i) many.push_back({1, 0, 0, 1, (i % 7) - 3.0, (i % 5) - 2.0});
  for (int i = 0; i < 40; ++i) moreThanMasksHold.push_back({1, 0, 0, 1, (i % 7) - 3.0, (i % 3) - 1.0});
  const std::pair<const char*, Copies> placements[] = {
      // An outline's eight copies around the text, a part pixel out, over the edges.
      {"outline", shifted({{-2.2, -2.2}, {-1, -2.2}, {0.2, -2.2}, {0.2, -1}, {0.2, 0.2}, {-1, 0.2}, {-2.2, 0.2}, {-2.2, -1}})},
      {"whole pixels, repeated", shifted({{0, 0}, {2, 0}, {-3, 1}, {2, 0}})},
      // Offsets a hair either side of where a read moves to the next texel.
      {"a hair off whole pixels", shifted({{0.5 - 1e-9, 0}, {-0.5 + 1e-9, 1}, {0.5 - 1e-15, -1}, {1.5 + 1e-15, 0.5 - 1e-15}})},
      {"one far outside", shifted({{500, 0}, {1, 1}})},
      // The same with the text itself over its border, as a text with an outline is laid.
      {"outline and the text", shifted({{-1.2, -1.2}, {0, -1.2}, {1.2, -1.2}, {1.2, 0}, {1.2, 1.2}, {0, 1.2}, {-1.2, 1.2}, {-1.2, 0}, {0, 0}})},
      {"more copies than one run", many},
      {"more copies than a mask holds", moreThanMasksHold},
      {"far apart", shifted({{0, 0}, {0, 3000}})},
      {"scaled among shifts", {{1, 0, 0, 1, 1, 0}, {2, 0, 0, 1.5, -1, 0}, {1, 0, 0, 1, 0, 1}}},
      {"mirrored", {{-1, 0, 0, 1, 9, 0}, {1, 0, 0, 1, 1, 1}}},
      {"turned", {{1, 0.5, 0, 1, 0, 0}}},
      {"flat", {{0, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 2, 2}}},
      {"none", {}},
  };
  // Copies in a colour (all, or all but the last as a text's border under the text), and
  // over the region cleared first.
  struct Laid {
    const char* what;
    std::optional<uint32_t> inColour;
    size_t lastInOwnColours = 0;
    bool clearedFirst = false;
  };
  const Laid laids[] = {{"own colours", std::nullopt},
                        {"in black", 0x000000},
                        {"in orange but the last", 0xFFA500, 1},
                        {"in black but the last three", 0x000000, 3},
                        {"in orange but the last ten", 0xFFA500, 10},
                        {"cleared first", std::nullopt, 0, true},
                        {"in blue but the last, cleared first", 0x123456, 1, true}};
  auto recoloured = [](const Bmp& source, uint32_t colour) {
    auto taken = source->clone();
    for (uint32_t& p : taken->editPixels())
      if (p >> 24) p = (p & 0xFF000000u) | colour;
    return taken;
  };
  // The whole target, and a part of it whose copies all read inside the wider source.
  const prism::cpu::PixelRegion regions[] = {{0, 0, 30, 14}, {8, 4, 21, 9}};
  for (const DrawSettings& s : settings) {
    for (const auto& [what, copies] : placements) {
      for (const Bmp& source : {small, wide, strokes}) {
        for (const prism::cpu::PixelRegion& region : regions) {
          for (const Laid& laid : laids) {
            prism::cpu::CopiesLaid how{laid.inColour, SIZE_MAX, laid.clearedFirst};
            if (laid.lastInOwnColours) how.coloured = copies.size() - std::min(copies.size(), laid.lastInOwnColours);
            auto oneByOne = bitmap(30, 14, 0, s.transparentTarget);
            for (int32_t y = 0; y < 14; ++y)
              for (int32_t x = 0; x < 30; ++x) oneByOne->setPixel32(x, y, static_cast<int32_t>(randomPixel()));
            auto onePass = oneByOne->clone();
            if (how.clearedFirst)
              oneByOne->fillRect(region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0, 0);
            const Bmp inColour = how.inColour ? recoloured(source, *how.inColour) : source;
            for (size_t i = 0; i < copies.size(); ++i) {
              const prism::Affine& p = copies[i];
              prism::cpu::drawBitmap(*oneByOne, i < how.coloured ? *inColour : *source,
                                     Matrix(p.a, p.b, p.c, p.d, p.tx, p.ty), s.ct.get(), s.mode, region, false);
            }
            prism::cpu::drawBitmapCopies(*onePass, *source, copies, s.ct.get(), s.mode, region, how);
            ASSERT_EQ(rows(onePass), rows(oneByOne))
                << s.what << ", " << what << ", source " << source->get_width() << ", " << laid.what << ", region "
                << region.x0 << "," << region.y0;
          }
        }
      }
    }
  }
  // A bitmap copied into itself reads its pixels as they were before each copy.
  auto self = wide->clone(), selfOneByOne = wide->clone();
  const Copies around = shifted({{1, 0}, {0, 1}});
  for (const prism::Affine& p : around)
    prism::cpu::drawBitmap(*selfOneByOne, *selfOneByOne, Matrix(1, 0, 0, 1, p.tx, p.ty), nullptr, BlendMode::NORMAL,
                           {0, 0, 40, 12}, false);
  prism::cpu::drawBitmapCopies(*self, *self, around, nullptr, BlendMode::NORMAL, {0, 0, 40, 12});
  EXPECT_EQ(rows(self), rows(selfOneByOne));
}

TEST(BitmapDraw, APlainBlendOntoThePixelsOwnColourIsTheBlendForEveryColourAndAlphaPair) {
  // Every pixel alpha across, every texel alpha down, for every channel value (the channels
  // blend alike: each colour carries three values), untransformed and through a plain transform.
  auto texels = bitmap(256, 256);
  auto start = bitmap(256, 256);
  const auto plain = rt::make<ColorTransform>();
  for (const ColorTransform* ct : {static_cast<const ColorTransform*>(nullptr), static_cast<const ColorTransform*>(plain.get())}) {
    for (uint32_t level = 0; level < 86; ++level) {
      const uint32_t colour = level << 16 | (level + 85) << 8 | (level + 170);
      std::vector<uint32_t>& texelPixels = texels->editPixels();
      std::vector<uint32_t>& startPixels = start->editPixels();
      for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x) {
          texelPixels[y * 256 + x] = y << 24 | colour;
          startPixels[y * 256 + x] = x << 24 | colour;
        }
      auto target = start->clone();
      prism::cpu::drawBitmap(*target, *texels, Matrix(), ct, BlendMode::NORMAL, {0, 0, 256, 256}, false);
      const std::vector<uint32_t>& out = target->pixels();
      for (uint32_t y = 1; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x) {
          const prism::cpu::Rgba texel = prism::cpu::transform(prism::cpu::unpack(y << 24 | colour), ct);
          ASSERT_EQ(out[y * 256 + x], prism::cpu::composite(x << 24 | colour, texel, BlendMode::NORMAL))
              << std::hex << "colour " << colour << ", pixel alpha " << x << ", texel alpha " << y
              << (ct ? ", plain transform" : "");
        }
    }
  }
}

TEST(BitmapDraw, DisplayTreesDrawVectorFillsAndPlacedChildren) {
  auto root = rt::make<prism::Sprite>();
  // A solid square from (1, 1) to (5, 5) in the root's own drawing.
  auto& g = root->graphics();
  g->beginFill(0x3366CC, 1);
  g->moveTo(1, 1);
  g->lineTo(5, 1);
  g->lineTo(5, 5);
  g->lineTo(1, 5);
  g->endFill();
  // A child bitmap placed at (6, 0) at half alpha, and a hidden child.
  auto child = rt::make<prism::Bitmap>(bitmap(2, 2, 0xFFFFFFFF));
  child->x = 6;
  child->alpha = 0.5;
  root->addChild(child);
  auto hidden = rt::make<prism::Bitmap>(bitmap(8, 8, 0xFFFF0000));
  hidden->visible = false;
  root->addChild(hidden);
  root->x = 100;  // the root's own placement is not used

  auto dst = bitmap(8, 6, 0xFF000000);
  dst->draw(root);
  EXPECT_EQ(px(dst, 0, 0), 0xFF000000u);
  EXPECT_EQ(px(dst, 1, 1), 0xFF3366CCu);
  EXPECT_EQ(px(dst, 4, 4), 0xFF3366CCu);
  EXPECT_EQ(px(dst, 5, 5), 0xFF000000u);
  EXPECT_EQ(px(dst, 6, 0), 0xFF808080u);
  EXPECT_EQ(px(dst, 7, 1), 0xFF808080u);
  EXPECT_EQ(px(dst, 7, 2), 0xFF000000u);

  // The matrix scales the whole tree; the clip limits where it lands.
  auto scaled = bitmap(16, 12);
  scaled->draw(root, rt::make<Matrix>(2, 0, 0, 2, 0, 0), nullptr, std::nullopt, rect(0, 0, 6, 12));
  EXPECT_EQ(px(scaled, 2, 2), 0xFF3366CCu);
  EXPECT_EQ(px(scaled, 5, 9), 0xFF3366CCu);
  EXPECT_EQ(px(scaled, 6, 4), 0u);  // clipped
  EXPECT_EQ(px(scaled, 1, 1), 0u);

  // A half-transparent fill keeps its colour on a transparent bitmap.
  auto glass = rt::make<prism::Sprite>();
  glass->graphics()->beginFill(0xFF0000, 0.5);
  glass->graphics()->moveTo(0, 0);
  glass->graphics()->lineTo(2, 0);
  glass->graphics()->lineTo(2, 2);
  glass->graphics()->lineTo(0, 2);
  auto clear = bitmap(2, 2);
  clear->draw(glass);
  EXPECT_EQ(px(clear, 1, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_NEAR(static_cast<int>(px(clear, 1, 1) >> 24), 128, 1);

  EXPECT_THROW(dst->draw(rt::make<Rectangle>()), rt::Thrown);
}

TEST(BitmapDraw, ChildColourTransformsScrollRectanglesAndBitmapFills) {
  auto root = rt::make<prism::Sprite>();
  // A 4 x 1 bitmap fill tiled over a rectangle, moved two pixels right by its matrix.
  auto tile = bitmap(2, 1);
  tile->setPixel32(0, 0, 0xFFFF0000);
  tile->setPixel32(1, 0, 0xFF0000FF);
  auto shape = rt::make<prism::Sprite>();
  shape->graphics()->beginBitmapFill(tile, rt::make<Matrix>(1, 0, 0, 1, 1, 0));
  shape->graphics()->drawRect(0, 0, 4, 1);
  shape->graphics()->endFill();
  root->addChild(shape);
  // A child whose own colour transform turns it green, shown through a scroll
  // rectangle that shows its pixels 1..2 at the child's origin (6, 1).
  auto picture = rt::make<prism::Bitmap>(bitmap(4, 1, 0xFFFFFFFF));
  picture->setColorTransform(ColorTransform(0, 1, 0));
  picture->x = 6;
  picture->y = 1;
  picture->set_scrollRect(rect(1, 0, 2, 1));
  root->addChild(picture);

  auto dst = bitmap(10, 2);
  dst->draw(root, nullptr, rt::make<ColorTransform>(1, 1, 1, 0.5));
  EXPECT_EQ(rows(dst), (std::vector<std::string>{
                           "800000FF 80FF0000 800000FF 80FF0000 00000000 00000000 00000000 00000000 00000000 00000000",
                           "00000000 00000000 00000000 00000000 00000000 00000000 8000FF00 8000FF00 00000000 00000000"}));
}

// Draws one sprite's vector drawing into a fresh transparent bitmap.
Bmp render(const std::function<void(prism::Graphics&)>& paint, int32_t w = 10, int32_t h = 10) {
  auto sprite = rt::make<prism::Sprite>();
  paint(*sprite->graphics());
  auto out = bitmap(w, h);
  out->draw(sprite);
  return out;
}
bool filled(const Bmp& b, int32_t x, int32_t y) { return (px(b, x, y) >> 24) > 0xC0; }
bool empty(const Bmp& b, int32_t x, int32_t y) { return (px(b, x, y) >> 24) < 0x40; }

TEST(BitmapDraw, OutlinesAreDrawnOverTheirFillAndEndWithANaNThickness) {
  auto lines = render([](prism::Graphics& g) {
    g.lineStyle(1, 0xFFFFFF, 1, false, "normal", "none");
    g.moveTo(0, 2.5);
    g.lineTo(10, 2.5);
    g.lineStyle(3, 0x00FF00, 1, false, "normal", "none");
    g.moveTo(0, 6.5);
    g.lineTo(10, 6.5);
    g.lineStyle();  // no outline from here on
    g.moveTo(0, 9.5);
    g.lineTo(10, 9.5);
  });
  EXPECT_EQ(px(lines, 4, 2), 0xFFFFFFFFu);
  EXPECT_TRUE(empty(lines, 4, 1));
  EXPECT_TRUE(empty(lines, 4, 3));
  for (int y : {5, 6, 7}) EXPECT_EQ(px(lines, 4, y), 0xFF00FF00u) << y;
  EXPECT_TRUE(empty(lines, 4, 4));
  EXPECT_TRUE(empty(lines, 4, 9));

  auto framed = render([](prism::Graphics& g) {
    g.beginFill(0xFF0000);
    g.lineStyle(2, 0x000000);
    g.drawRect(2, 2, 6, 6);
    g.endFill();
  });
  EXPECT_EQ(px(framed, 2, 2), 0xFF000000u);  // the outline covers 1..3 around each side
  EXPECT_EQ(px(framed, 7, 5), 0xFF000000u);
  EXPECT_EQ(px(framed, 5, 5), 0xFFFF0000u);
  EXPECT_TRUE(empty(framed, 0, 0));
}

TEST(BitmapDraw, CurvesAndRoundShapes) {
  struct Shape {
    const char* name;
    std::function<void(prism::Graphics&)> paint;
    std::vector<std::pair<int, int>> in, out;
  };
  const Shape shapes[] = {
      {"circle", [](prism::Graphics& g) { g.beginFill(0xFFFFFF); g.drawCircle(5, 5, 4); },
       {{5, 5}, {1, 5}, {5, 1}, {7, 7}}, {{0, 0}, {9, 5}, {5, 9}, {8, 8}}},
      {"ellipse", [](prism::Graphics& g) { g.beginFill(0xFFFFFF); g.drawEllipse(0, 3, 10, 4); },
       {{5, 4}, {1, 5}, {8, 5}}, {{5, 1}, {5, 8}, {0, 3}}},
      {"round rect", [](prism::Graphics& g) { g.beginFill(0xFFFFFF); g.drawRoundRect(0, 0, 10, 10, 6); },
       {{5, 0}, {0, 5}, {9, 5}, {5, 5}}, {{0, 0}, {9, 0}, {0, 9}, {9, 9}}},
      {"one round corner",
       [](prism::Graphics& g) { g.beginFill(0xFFFFFF); g.drawRoundRectComplex(0, 0, 10, 10, 5, 0, 0, 0); },
       {{9, 0}, {9, 9}, {0, 9}, {5, 5}}, {{0, 0}}},
      // The radii come top-left, top-right, bottom-left, bottom-right.
      {"bottom-left corner",
       [](prism::Graphics& g) { g.beginFill(0xFFFFFF); g.drawRoundRectComplex(0, 0, 10, 10, 0, 0, 5, 0); },
       {{0, 0}, {9, 0}, {9, 9}, {5, 5}}, {{0, 9}}},
      // A corner ellipse flat on one axis rounds nothing: the plain rectangle.
      {"flat corners", [](prism::Graphics& g) { g.beginFill(0xFFFFFF); g.drawRoundRect(0, 0, 10, 10, 6, 0); },
       {{0, 0}, {9, 0}, {9, 5}, {0, 9}, {9, 9}}, {}},
      // A curve from (0, 0) pulled towards (10, 0) to (10, 10), closed by the fill.
      {"curve", [](prism::Graphics& g) { g.beginFill(0xFFFFFF); g.curveTo(10, 0, 10, 10); g.lineTo(10, 0); },
       {{8, 1}, {9, 2}}, {{2, 5}, {4, 8}}},
  };
  for (const Shape& s : shapes) {
    auto b = render(s.paint);
    for (auto [x, y] : s.in) EXPECT_TRUE(filled(b, x, y)) << s.name << " " << x << "," << y;
    for (auto [x, y] : s.out) EXPECT_TRUE(empty(b, x, y)) << s.name << " " << x << "," << y;
  }
}

TEST(BitmapDraw, GradientFillsRunAlongTheirBox) {
  auto paint = [](const char* interpolation, double rotation) {
    return [=](prism::Graphics& g) {
      auto box = rt::make<Matrix>();
      box->createGradientBox(10, 10, rotation);
      g.beginGradientFill("linear", {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, box, "pad", interpolation);
      g.drawRect(0, 0, 10, 10);
    };
  };
  auto across = render(paint("rgb", 0));
  auto red = [](uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); };
  EXPECT_LT(red(px(across, 0, 3)), 20);
  EXPECT_GT(red(px(across, 9, 3)), 235);
  EXPECT_NEAR(red(px(across, 5, 3)), 140, 16);
  EXPECT_EQ(px(across, 5, 0), px(across, 5, 9));  // nothing changes down a column
  // In linear light the middle is brighter than in sRGB.
  auto linear = render(paint("linearRGB", 0));
  EXPECT_GT(red(px(linear, 5, 3)), red(px(across, 5, 3)) + 25);
  // Turned a quarter, the gradient runs top to bottom.
  auto down = render(paint("rgb", M_PI / 2));
  EXPECT_LT(red(px(down, 5, 0)), 20);
  EXPECT_GT(red(px(down, 5, 9)), 235);
  EXPECT_EQ(px(down, 0, 5), px(down, 9, 5));

  // Stop alphas carry over; radial gradients grow from the centre.
  auto fade = render([](prism::Graphics& g) {
    auto box = rt::make<Matrix>();
    box->createGradientBox(10, 10);
    g.beginGradientFill("radial", {0xFF0000, 0xFF0000}, {1, 0}, {0, 255}, box);
    g.drawRect(0, 0, 10, 10);
  });
  EXPECT_GT(px(fade, 5, 5) >> 24, 0xC0u);
  EXPECT_LT(px(fade, 0, 0) >> 24, 0x10u);
  EXPECT_EQ(px(fade, 5, 5) & 0xFFFFFF, 0xFF0000u);
}

TEST(BitmapChannels, CopyChannelAndColorTransform) {
  auto dst = bitmap(2, 1, 0xFF112233);
  auto src = bitmap(2, 1, 0x40AABBCC);
  dst->copyChannel(src, rect(0, 0, 1, 1), point(1, 0), 8, 8);  // alpha to alpha
  dst->copyChannel(src, rect(0, 0, 1, 1), point(0, 0), 1, 4);  // red to blue
  EXPECT_EQ(rows(dst)[0], "FF1122AA 40112233");
  auto opaque = bitmap(1, 1, 0xFF112233, false);
  opaque->copyChannel(src, rect(0, 0, 1, 1), point(0, 0), 8, 8);
  EXPECT_EQ(px(opaque, 0, 0), 0xFF112233u);

  auto b = bitmap(2, 1, 0x80402010);
  b->colorTransform(rect(1, 0, 5, 5), rt::make<ColorTransform>(2, 0.5, 1, 1, 0, 0, 300, -64));
  // Red doubled, green halved, blue 16 + 300 limited to 255, alpha 128 - 64.
  EXPECT_EQ(rows(b)[0], "80402010 408010FF");
}

// A large area is transformed as each pixel alone would be: every byte value in every
// channel, rounding halves and limits included, and an opaque bitmap stays opaque.
TEST(BitmapChannels, AColorTransformOfALargeAreaIsEachPixelsOwn) {
  // Every channel changed, and fades (the alpha alone, with and without an offset).
  for (const auto& ct : {rt::make<ColorTransform>(0.5, 1.5, -1, 0.25, 0.5, -20, 255, 10.5),
                         rt::make<ColorTransform>(1, 1, 1, 0.6),
                         rt::make<ColorTransform>(1, 1, 1, 0.3, 0, 0, 0, -7.5)}) {
    for (const bool transparent : {true, false}) {
      auto b = bitmap(256, 4, 0, transparent);
      for (uint32_t x = 0; x < 256; ++x)
        for (uint32_t y = 0; y < 4; ++y)
          b->setPixel32(x, y,
                        static_cast<int32_t>(((x + y * 64) & 0xFF) << 24 | x << 16 | (255 - x) << 8 | (x * 7 & 0xFF)));
      auto expected = b->clone();
      b->colorTransform(rect(0, 0, 256, 4), ct);
      for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 256; ++x) {
          const uint32_t want = expected->normalisePixel(ct->apply(px(expected, x, y)));
          ASSERT_EQ(px(b, x, y), want) << std::hex << "pixel " << px(expected, x, y) << ", transparent " << transparent
                                       << ", alpha multiplier " << ct->alphaMultiplier;
        }
    }
  }
}

TEST(BitmapBytes, PixelsAsBytesAlphaFirstAndBack) {
  auto b = sample();
  auto bytes = b->getPixels(rect(1, 0, 5, 2));  // cut to the bitmap: 2 x 2
  ASSERT_EQ(bytes->get_length(), 16);
  EXPECT_EQ(bytes->get_position(), 0);
  EXPECT_EQ(bytes->readUnsignedByte(), 0x80);
  EXPECT_EQ(bytes->readUnsignedByte(), 0xFF);
  bytes->set_position(8);  // row 1, first pixel: 400000FF
  EXPECT_EQ(bytes->readUnsignedByte(), 0x40);
  bytes->set_position(16);
  EXPECT_THROW(bytes->readUnsignedByte(), rt::Thrown);

  auto copy = bitmap(2, 2);
  bytes->set_position(0);
  copy->setPixels(rect(0, 0, 2, 2), bytes);
  EXPECT_EQ(rows(copy), (std::vector<std::string>{"80FF0000 0A643C14", "400000FF FFFFFFFF"}));
  // Too few bytes: the pixels read so far stay, then a RangeError.
  auto shortBytes = rt::make<prism::ByteArray>(std::vector<uint8_t>{0xFF, 1, 2, 3, 0xFF});
  auto partial = bitmap(2, 1);
  EXPECT_THROW(partial->setPixels(rect(0, 0, 2, 1), shortBytes), rt::Thrown);
  EXPECT_EQ(rows(partial)[0], "FF010203 00000000");
}

TEST(BitmapThreshold, MatchingPixelsTakeTheColourAndAreCounted) {
  auto src = bitmap(3, 1, 0xFFFFFFFF);
  src->setPixel32(1, 0, 0xFF00FF00);
  auto dst = bitmap(3, 1, 0x11111111);
  EXPECT_EQ(dst->threshold(src, rect(0, 0, 3, 1), point(0, 0), "==", 0xFFFFFFFF, 0, -1, true), 2);
  EXPECT_EQ(rows(dst)[0], "00000000 FF00FF00 00000000");
  auto keep = bitmap(3, 1, 0x11111111);
  // Masked to red: the white pixels' red is above 0x80, the green pixel's is not and,
  // without copySource, it stays as it was.
  EXPECT_EQ(keep->threshold(src, rect(0, 0, 3, 1), point(0, 0), ">", 0x800000, 0xFF123456, 0xFF0000), 2);
  EXPECT_EQ(rows(keep)[0], "FF123456 11111111 FF123456");
  EXPECT_THROW(keep->threshold(src, rect(0, 0, 3, 1), point(0, 0), "=~", 0), rt::Thrown);
}

TEST(BitmapMerge, WeightsEachChannel) {
  auto src = bitmap(1, 1, 0xFFFF8000);
  auto dst = bitmap(1, 1, 0x000080FF);
  dst->merge(src, rect(0, 0, 1, 1), point(0, 0), 256, 128, 0, 128);
  EXPECT_EQ(px(dst, 0, 0), 0x7FFF80FFu);
}

}  // namespace

TEST(BitmapChanges, TheAreaChangedSinceAVersionIsKnownForTheLastFewChanges) {
  using prism::cpu::PixelRegion;
  auto same = [](const std::optional<PixelRegion>& got, const PixelRegion& want) {
    return got && *got == want;
  };
  auto b = rt::make<BitmapData>(40, 30, true, 0);
  const uint64_t made = b->version();
  EXPECT_TRUE(b->changedSince(made) && b->changedSince(made)->empty());
  EXPECT_FALSE(b->changedSince(made - 1)) << "making it is a change of size";
  EXPECT_FALSE(b->changedSince(made + 1)) << "a version still to come";

  b->fillRect(-5, 2, 10, 3, -1);  // clipped to the bitmap
  EXPECT_TRUE(same(b->changedSince(made), {0, 2, 5, 5}));
  b->setPixel32(30, 20, -1);
  b->setPixel(31, 25, 0x00FF00);
  EXPECT_TRUE(same(b->changedSince(made), {0, 2, 32, 26}));
  b->editPixels({35, 0, 50, 1});
  EXPECT_TRUE(same(b->changedSince(made), {0, 0, 40, 26}));
  const uint64_t later = b->version();
  b->fillRect(100, 100, 5, 5, -1);  // wholly outside: no change at all
  EXPECT_EQ(b->version(), later);

  // A change without an area, or more changes than are kept, is not known in part.
  b->editPixels();
  EXPECT_FALSE(b->changedSince(later));
  const uint64_t afterWhole = b->version();
  for (int32_t i = 0; i < 8; ++i) b->setPixel32(i, 0, -1);
  EXPECT_TRUE(same(b->changedSince(afterWhole), {0, 0, 8, 1}));
  b->setPixel32(9, 0, -1);
  EXPECT_FALSE(b->changedSince(afterWhole));
  EXPECT_TRUE(same(b->changedSince(afterWhole + 1), {1, 0, 10, 1}));
}
