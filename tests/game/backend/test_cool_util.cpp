/*
 * Pins down the static helpers of CoolUtil with literal inputs and expected results, from rounding
 * and text splitting to colours and calls that leave the program. Tests that read or open paths
 * first set up a WorkingFolder, so their relative paths resolve inside it. Tests that build
 * sprites or text call gametest::startUp() before creating them. Calls meant for the desktop end
 * in OpenerCapture, which records them, while rt::TraceCapture collects the lines written along
 * the way. The last test reaches the same helpers through reflection.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/support/GameHarness.h"
#include "game/support/WorkingFolder.h"
#include "platform/gale/System.h"
#include "runtime/FileSystem.h"
#include "runtime/Function.h"
#include "runtime/Trace.h"
#include "source/backend/CoolUtil.h"
#include "support/Headless.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/text/VxText.h"

using backend::CoolUtil;

namespace {

// Copies the list into plain strings so that EXPECT_EQ can compare it whole. The list is
// dereferenced unchecked, so it must not be null.
std::vector<std::string> texts(const rt::Ref<backend::TextList>& list) {
  std::vector<std::string> out;
  for (const rt::String& s : *list) out.push_back(s.text());
  return out;
}

// Everything handed to the desktop's opener while alive.
struct OpenerCapture {
  std::vector<std::string> opened;
  OpenerCapture() {
    // The hook keeps a pointer to this object, so a capture has to stay where it was built; a copy
    // would not receive the calls.
    gale::System::setOpenerForTesting([this](const rt::String& url) {
      opened.push_back(url.text());
      return true;
    });
  }
  // The hook must go before the vector does, or a later open would write into a destroyed object.
  ~OpenerCapture() { gale::System::setOpenerForTesting(nullptr); }
};

}  // namespace

TEST(CoolUtilNumbers, QuantizeFloorDecimalAndNumberArray) {
  // The second argument is the number of steps per unit: 1.26 * 4 = 5.04 rounds to 5, and 5 / 4 =
  // 1.25. Likewise 0.125 * 4 = 0.5 rounds up to 1, giving 0.25.
  EXPECT_DOUBLE_EQ(CoolUtil::quantize(1.26, 4), 1.25);
  EXPECT_DOUBLE_EQ(CoolUtil::quantize(0.125, 4), 0.25);  // halves go up
  // Zero steps per unit yields an infinity or NaN, not a trap or a clamped number.
  EXPECT_FALSE(std::isfinite(CoolUtil::quantize(1, 0)));

  struct Case { double value; int32_t decimals; double want; };
  // The floor goes towards minus infinity: -2.671 becomes -267.1 hundredths, then -268, so -2.68,
  // where truncation would give -2.67. A negative count of decimals acts like zero, so 5.5 with -1
  // gives 5.
  for (const Case& c : {Case{0.999, 2, 0.99}, Case{2.678, 2, 2.67}, Case{-2.671, 2, -2.68}, Case{3.7, 0, 3},
                        Case{-3.2, 0, -4}, Case{5.5, -1, 5}})
    EXPECT_DOUBLE_EQ(CoolUtil::floorDecimal(c.value, c.decimals), c.want) << c.value << " " << c.decimals;
  // The floored value passes through a 32-bit Int.
  EXPECT_DOUBLE_EQ(CoolUtil::floorDecimal(3e9, 0), 3e9 - 4294967296.0);

  EXPECT_EQ(CoolUtil::numberArray(3)->toString(), "[0,1,2]");
  // The first argument is the exclusive end and the second the start, which is 0 when left out.
  // Equal ends therefore give an empty array.
  EXPECT_EQ(CoolUtil::numberArray(5, 2)->toString(), "[2,3,4]");
  EXPECT_EQ(CoolUtil::numberArray(2, 2)->length(), 0);
}

TEST(CoolUtilText, CapitalizeAndListsFromText) {
  // The rest of the string is lowered as a whole, so the second word loses its capital too.
  EXPECT_EQ(CoolUtil::capitalize("hELLO wORLD").text(), "Hello world");
  EXPECT_EQ(CoolUtil::capitalize("").text(), "");
  // The whole text is trimmed before the split and each line after it. That is why the blank line
  // in the middle survives as "" while the one at the end is gone.
  EXPECT_EQ(texts(CoolUtil::listFromString("  one\r\n two \r\n\r\nthree\n ")),
            (std::vector<std::string>{"one", "two", "", "three"}));
  // Text of nothing but blanks trims to "", and splitting that still gives one empty entry, not an
  // empty list.
  EXPECT_EQ(texts(CoolUtil::listFromString(" \n ")), (std::vector<std::string>{""}));
}

TEST(CoolUtilText, CoolTextFileDropsTheLibraryPrefixAndGivesNothingForAMissingFile) {
  gametest::WorkingFolder folder;
  rt::FileSystem::createDirectory("data");
  folder.write("data/list.txt", "a\r\nb\n");
  EXPECT_EQ(texts(CoolUtil::coolTextFile("data/list.txt")), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(texts(CoolUtil::coolTextFile("shared:data/list.txt")), (std::vector<std::string>{"a", "b"}));
  // A file that can't be read gives a list of length 0, not null, so callers can loop over the
  // result unchecked.
  EXPECT_EQ(CoolUtil::coolTextFile("data/none.txt")->length(), 0);
  EXPECT_EQ(CoolUtil::coolTextFile("data")->length(), 0);  // a folder is no file
}

TEST(CoolUtilColors, SixDigitsWithAnyPrefixNamesAndFallbackWhite) {
  struct Case { const char* text; uint32_t want; };
  // The wanted values are 0xAARRGGBB. After "0x" only the last six digits count, so the 12 in
  // "0x12FF8000" is dropped and alpha becomes FF, whereas "#80FF8000" keeps its 80.
  for (const Case& c : {Case{"#FF8000", 0xFFFF8000}, Case{"0xFF8000", 0xFFFF8000}, Case{"FF8000", 0xFFFF8000},
                        Case{"0x12FF8000", 0xFFFF8000}, Case{"\tFF8000 ", 0xFFFF8000}, Case{"red", 0xFFFF0000},
                        Case{"not a colour", 0xFFFFFFFF}, Case{"", 0xFFFFFFFF},
                        // Every tab and line break goes, wherever it stands; alpha stays after "#".
                        Case{"F\tF\n80\r00", 0xFFFF8000}, Case{"#80FF8000", 0x80FF8000}})
    EXPECT_EQ(static_cast<uint32_t>(CoolUtil::colorFromString(c.text)), c.want) << c.text;
}

TEST(CoolUtilColors, DominantColorCountsOpaqueBlackAsNothing) {
  gametest::startUp();
  auto spriteOf = [](std::vector<uint32_t> pixels, int32_t w, int32_t h) {
    auto bitmap = rt::make<prism::BitmapData>(w, h, true, 0);
    // Pixels are given row by row: in a 2 x 2 sprite, index 3 lands at x = 1, y = 1. The vector
    // needs at least w * h entries.
    for (int32_t i = 0; i < w * h; ++i) bitmap->setPixel32(i % w, i / w, static_cast<int32_t>(pixels[i]));
    auto sprite = rt::make<vexel::VxSprite>();
    sprite->loadGraphic(rt::Value(vexel::graphics::VxGraphic::fromBitmapData(bitmap, true)));
    return sprite;
  };
  // Opaque red, fully clear, opaque black, and green at about half alpha.
  const uint32_t R = 0xFFFF0000, C = 0, K = 0xFF000000, G = 0x8000FF00;
  EXPECT_EQ(static_cast<uint32_t>(CoolUtil::dominantColor(spriteOf({R, R, C, C}, 2, 2))), R);
  // Opaque black is also the answer when nothing was counted, so a caller can't tell an empty
  // sprite from a black one.
  EXPECT_EQ(static_cast<uint32_t>(CoolUtil::dominantColor(spriteOf({C, C, C, C}, 2, 2))), K);
  // One red pixel beats three black ones because black never enters the count.
  EXPECT_EQ(static_cast<uint32_t>(CoolUtil::dominantColor(spriteOf({K, K, K, R}, 2, 2))), R);
  // A translucent colour counts too.
  EXPECT_EQ(static_cast<uint32_t>(CoolUtil::dominantColor(spriteOf({G, G, R, C}, 2, 2))), G);
  // A texture-only bitmap has no pixels to count.
  auto gpu = spriteOf({R, R, R, R}, 2, 2);
  // Only the bitmap is swapped after loading; the same sprite with its red pixels would have given
  // R.
  gpu->graphic->bitmap = prism::BitmapData::fromTexture(rt::make<prism::RectangleTexture>());
  EXPECT_EQ(static_cast<uint32_t>(CoolUtil::dominantColor(gpu)), K);
}

TEST(CoolUtilText, BorderStyleByNameInAnyCaseAndBlanks) {
  using vexel::text::VxTextBorderStyle;
  struct Case { const char* name; VxTextBorderStyle want; };
  gametest::startUp();
  auto text = rt::make<vexel::text::VxText>();
  for (const Case& c : {Case{" Outline ", VxTextBorderStyle::OUTLINE}, Case{"SHADOW", VxTextBorderStyle::SHADOW},
                        Case{"outline_fast", VxTextBorderStyle::OUTLINE_FAST},
                        Case{"OutlineFast", VxTextBorderStyle::OUTLINE_FAST}, Case{"glow", VxTextBorderStyle::NONE}}) {
    // One text object serves all cases, so "glow" arrives while the style is still OUTLINE_FAST.
    // An unknown name must reset it to NONE, not leave it alone.
    CoolUtil::setTextBorderFromString(text, c.name);
    EXPECT_EQ(text->borderStyle, c.want) << c.name;
  }
}

TEST(CoolUtilOutside, SavePathIsCompanyAndCleanedFileName) {
  vxtest::app();
  EXPECT_EQ(CoolUtil::getSavePath().text(), "Quillhart/Solvenna");
}

TEST(CoolUtilOutside, OpenFolderHandsTheFolderToTheOpenerWithoutItsTrailingSlash) {
  gametest::WorkingFolder folder;
  std::filesystem::create_directories(folder.path() / "mods");
  std::filesystem::create_directories(folder.path() / "some folder");
  rt::FileSystem::writeText("mods/script.sh", "echo");
  const std::string cwd = rt::FileSystem::workingDirectory().text();
  OpenerCapture opener;
  rt::TraceCapture traces;
  CoolUtil::openFolder("mods/");
  // With true the path is taken as already absolute; without it, as in the call above, the working
  // directory is put in front.
  CoolUtil::openFolder(rt::String(cwd + "/some folder/"), true);
  EXPECT_EQ(opener.opened, (std::vector<std::string>{cwd + "/mods", cwd + "/some folder"}));
  // An ASSERT, because the next check indexes the first line.
  ASSERT_EQ(traces.lines().size(), 2u);
  EXPECT_NE(traces.lines()[0].find("xdg-open " + cwd + "/mods"), std::string::npos);
  // Only folders are handed over: a file (or nothing) there is not opened.
  testing::internal::CaptureStderr();
  CoolUtil::openFolder("mods/script.sh");
  CoolUtil::openFolder("missing/");
  // Ends the capture and drops the text. GoogleTest allows one stderr capture at a time, so an
  // open one would break the next.
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(opener.opened.size(), 2u);
}

TEST(CoolUtilOutside, BrowserLoadOpensOnlyWebAddresses) {
  OpenerCapture opener;
  rt::TraceCapture traces;
  for (const char* address : {"example.org/page", "https://example.org", "HTTP://Example.org/x",
                              "javascript:alert(1)", "file:///etc/passwd", "mailto:someone@example.org"})
    CoolUtil::browserLoad(address);
  EXPECT_EQ(opener.opened,
            (std::vector<std::string>{"https://example.org/page", "https://example.org", "HTTP://Example.org/x"}));
  // Each refused address leaves a line.
  EXPECT_EQ(traces.lines().size(), 3u);
}

TEST(CoolUtilOutside, AllTwelveOperationsAreCallableByName) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("backend.CoolUtil");
  ASSERT_TRUE(cls);
  // Has to be raised or lowered together with the statics registered for the class.
  EXPECT_EQ(cls->staticNames().size(), 12u);
  auto quantize = rt::Reflect::getStatic(*cls, "quantize");
  ASSERT_TRUE(quantize);
  EXPECT_EQ(rt::callWith(*quantize, 1.26, 4), rt::Value(1.25));
}
