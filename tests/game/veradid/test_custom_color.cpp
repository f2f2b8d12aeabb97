/*
 * Compares the colours CustomVxColor builds with packed 0xAARRGGBB values, then reaches its named
 * colours and a constructor by name through reflection.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "runtime/Reflect.h"
#include "source/veradid/CustomVxColor.h"

using veradid::CustomVxColor;

namespace {

// Keeps the bits while changing the sign, so opaque colours, whose top bit is set, compare with
// the signed results: 0xFFFFFFFF becomes -1.
constexpr int32_t argb(uint32_t v) { return static_cast<int32_t>(v); }

}  // namespace

TEST(CustomVxColor, ConstructorsClampAndPack) {
  struct Case { int32_t got; uint32_t want; const char* what; };
  // In the first row 300 becomes FF, -5 becomes 00 and 128 is 80, under an alpha of FF when none
  // is given. For dark blue, lightness 0.25 at full saturation gives a blue of 0.5, and 127.5
  // rounds up to 0x80. The hue of -90 gives 0 in all four channels, alpha included.
  const Case cases[] = {
      {CustomVxColor::fromRGB(300, -5, 128), 0xFFFF0080, "channels clamped"},
      {CustomVxColor::fromRGB(1, 2, 3, 0), 0x00010203, "alpha given"},
      {CustomVxColor::fromRGBFloat(1, 0.5, 0), 0xFFFF8000, "0.5 rounds up to 128"},
      {CustomVxColor::fromRGBFloat(1e7, 0, 0), 0xFFFF0000, "a red far past 1 is 255"},
      {CustomVxColor::fromRGBFloat(1e9, -1e9, std::nan(""), 1e300), 0xFFFF0000, "far out either way, or no number"},
      {CustomVxColor::fromRGBFloat(0, 0, 1, -1e300), 0x000000FF, "an alpha far below 0 is 0"},
      {CustomVxColor::fromCMYK(-1e9, 1, 1, 0), 0xFFFF0000, "a cyan far below 0"},
      {CustomVxColor::fromHSL(0, 1e9, 0.5, 1), 0xFFFF0000, "a saturation far past 1"},
      {CustomVxColor::fromCMYK(0, 0, 0, 1), 0xFF000000, "all black"},
      {CustomVxColor::fromCMYK(0, 1, 1, 0), 0xFFFF0000, "no cyan"},
      {CustomVxColor::fromHSL(0, 1, 0.5), 0xFFFF0000, "red"},
      {CustomVxColor::fromHSL(120, 1, 0.5), 0xFF00FF00, "green"},
      {CustomVxColor::fromHSL(240, 1, 0.25), 0xFF000080, "dark blue"},
      {CustomVxColor::fromHSL(360, 1, 0.5), 0xFFFF0000, "a full turn"},
      {CustomVxColor::fromHSL(-90, 1, 0.5), 0, "a hue of -60 or below"},
      {CustomVxColor::fromHSB(0, 1, 1), 0xFFFF0000, "the engine's HSB"},
      {CustomVxColor::fromString("no colour"), 0, "no colour reads as transparent"},
      {CustomVxColor::fromString("#FF00FF"), 0xFFFF00FF, "hex text"},
      {CustomVxColor::fromInt(-5), static_cast<uint32_t>(-5), "unchanged"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, argb(c.want)) << c.what;
}

TEST(CustomVxColor, NamedColoursAreWritableStaticsByName) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("veradid.CustomVxColor");
  ASSERT_TRUE(cls);
  EXPECT_EQ(rt::Reflect::getStatic(*cls, "BROWN"), rt::Value(argb(0xFF8B4513)));
  // The named colours are shared by the whole process, so RED is put back for the tests that
  // follow.
  const int32_t saved = CustomVxColor::RED;
  rt::Reflect::setStatic(*cls, "RED", rt::Value(5));
  EXPECT_EQ(CustomVxColor::RED, 5);
  CustomVxColor::RED = saved;
  // Three arguments leave out the alpha, so the call by name has to fill in the opaque default as
  // a direct call does.
  const rt::Value args[] = {rt::Value(255), rt::Value(0), rt::Value(0)};
  EXPECT_EQ(rt::Reflect::callNamed(cls->asValue(), "fromRGB", args), rt::Value(argb(0xFFFF0000)));
}
