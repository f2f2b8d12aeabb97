/*
 * Pins down the rules that turn doubles and text into numbers and back: float text, conversion to
 * integers, rounding, remainder, minimum and maximum, and parsing. Most tests walk a table of
 * cases and print the input when a row fails, so a changed rule points at its row. Wrapping and
 * clamping are two separate conversions, and one double can give a different integer in each. The
 * tests share only the two constants below, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/Error.h"
#include "runtime/Num.h"
#include "runtime/Value.h"
#include "support/ThrownText.h"

using namespace rt;
using vxtest::thrownText;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(FloatText, FifteenSignificantDigitsWithoutTrailingZeros) {
  struct Case { double value; const char* text; };
  // 0.1 + 0.2 is 0.30000000000000004 as a double, and the seventeenth digit is lost at fifteen,
  // leaving 0.3. Negative zero keeps its sign.
  const Case cases[] = {
      {0.1 + 0.2, "0.3"}, {1e-7, "1e-07"}, {3.0, "3"}, {-2.5, "-2.5"}, {1e20, "1e+20"},
      {1.0 / 3.0, "0.333333333333333"}, {123456789012345678.0, "1.23456789012346e+17"},
      {0.6000000000000001, "0.6"}, {-0.0, "-0"}, {kNaN, "NaN"}, {kInf, "Infinity"}, {-kInf, "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(floatToText(c.value), c.text) << c.value;
}

TEST(FloatToInt, TruncatesAndWrapsLikeA32BitInt) {
  struct Case { double value; int32_t expected; };
  // The truncated value is taken modulo 4294967296: 4294967301 leaves 5, and -2147483649 comes
  // round to INT32_MAX. 1e300 is a multiple of that modulus, so it leaves 0. NaN gives INT32_MIN
  // while both infinities give 0.
  const Case cases[] = {
      {2.9, 2}, {-2.9, -2}, {kNaN, INT32_MIN}, {kInf, 0}, {-kInf, 0},
      {2147483648.0, INT32_MIN}, {4294967296.0 + 5, 5}, {-2147483649.0, INT32_MAX}, {1e300, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(toInt(c.value), c.expected) << c.value;
}

// The rule for a number that becomes a count, a size or an index: truncated, held to the
// integer type's range, NaN giving 0, for the numbers a script may give any function.
TEST(FloatToInt, ClampedToTheTypesRangeWithNaNAsZero) {
  struct Case { double value; int32_t int32; uint8_t byte; int64_t int64; };
  // The literal 9223372036854775807.0 rounds to 2 to the power 63, one above INT64_MAX, so a plain
  // cast of it would be undefined and the upper limit has to be checked first.
  const Case cases[] = {
      {0, 0, 0, 0},
      {1e-300, 0, 0, 0},
      {-1e300, INT32_MIN, 0, INT64_MIN},
      {1e300, INT32_MAX, 255, INT64_MAX},
      {kNaN, 0, 0, 0},
      {2147483648.0, INT32_MAX, 255, 2147483648LL},
      {-2147483649.0, INT32_MIN, 0, -2147483649LL},
      {9223372036854775807.0, INT32_MAX, 255, INT64_MAX},
      {kInf, INT32_MAX, 255, INT64_MAX},
      {-kInf, INT32_MIN, 0, INT64_MIN},
      {2.9, 2, 2, 2},
      {-2.9, -2, 0, -2},
      {300.5, 300, 255, 300},
  };
  for (const auto& c : cases) {
    // Without a template argument the range is that of int32_t.
    EXPECT_EQ(clampToInt(c.value), c.int32) << c.value;
    EXPECT_EQ(clampToInt<uint8_t>(c.value), c.byte) << c.value;
    EXPECT_EQ(clampToInt<int64_t>(c.value), c.int64) << c.value;
  }
}

TEST(FloatToInt, FloorAndCeilGoThroughTheIntConversion) {
  // 3e9 wraps to -1294967296 here; the clamping conversion would give INT32_MAX.
  EXPECT_EQ(floorInt(3e9), static_cast<int32_t>(3e9 - 4294967296.0));
  EXPECT_EQ(floorInt(-1.5), -2);
  EXPECT_EQ(ceilInt(-1.5), -1);
  EXPECT_EQ(ceilInt(1.0000001), 2);
}

TEST(Rounding, HalvesRoundUp) {
  struct Case { double value; int32_t expected; };
  // Halves go towards positive infinity, not away from zero: -2.5 + 0.5 is -2, whose floor is -2.
  const Case cases[] = {{2.5, 3}, {-2.5, -2}, {0.49999999999999994, 1}, {-0.5, 0}, {1.4, 1}, {-1.6, -2}};
  // floor(x + 0.5): 0.49999999999999994 + 0.5 rounds to 1 in doubles, as the rule gives.
  for (const auto& c : cases) EXPECT_EQ(roundInt(c.value), c.expected) << c.value;
}

TEST(IntegerRemainder, FollowsTheDividendAndRefusesZero) {
  EXPECT_EQ(imod(7, 3), 1);
  EXPECT_EQ(imod(-7, 3), -1);
  // The quotient 2147483648 does not fit an int32_t, so a bare % is undefined for this pair in
  // C++.
  EXPECT_EQ(imod(INT32_MIN, -1), 0);
  EXPECT_EQ(thrownText([&] { imod(1, 0); }), "Mod by 0 Error.");
}

TEST(MinMax, NaNOnEitherSideGivesNaN) {
  // The namespace is spelled out because the C library has an fmin and an fmax too, and those
  // return the other operand when one is NaN.
  EXPECT_TRUE(std::isnan(rt::fmin(kNaN, 1)));
  EXPECT_TRUE(std::isnan(rt::fmin(1, kNaN)));
  EXPECT_TRUE(std::isnan(rt::fmax(kNaN, 1)));
  EXPECT_EQ(rt::fmin(-0.5, 2), -0.5);
  EXPECT_EQ(rt::fmax(-0.5, 2), 2);
}

TEST(IntParse, Variants) {
  const IntParse clampHex{};
  // Without hex, "0x1F" stops at the x and gives 0. With Wrap, 4294967297 leaves 1, where the
  // clamping options would give INT32_MAX.
  const IntParse wrapDecimal{.hex = false, .overflow = IntOverflow::Wrap};
  struct Case { const char* text; IntParse options; std::optional<int32_t> expected; };
  const Case cases[] = {
      {"99999999999", clampHex, INT32_MAX},
      {"-99999999999", clampHex, INT32_MIN},
      {"  \t42abc", clampHex, 42},
      {"+7", clampHex, 7},
      {"0x1F", clampHex, 31},
      {"0XfF", clampHex, 255},
      {"0xFFFFFFFF", clampHex, INT32_MAX},
      {"12.7", clampHex, 12},
      {"abc", clampHex, std::nullopt},
      {"", clampHex, std::nullopt},
      {"-", clampHex, std::nullopt},
      {"0x", clampHex, 0},  // the zero before the x is the number
      {"0x1F", wrapDecimal, 0},
      {"4294967297", wrapDecimal, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(parseInt(c.text, c.options), c.expected) << c.text;
}

TEST(IntParse, PathIndicesAreDecimalWithZeroForNoDigits) {
  EXPECT_EQ(parseDecimalOrZero("7"), 7);
  EXPECT_EQ(parseDecimalOrZero("x"), 0);
  EXPECT_EQ(parseDecimalOrZero(""), 0);
  EXPECT_EQ(parseDecimalOrZero("1"), 1);
  // Leading blanks and a sign are accepted, and parsing stops at the bracket.
  EXPECT_EQ(parseDecimalOrZero(" -3]"), -3);
}

TEST(FloatParse, LeadingNumberOrNaN) {
  EXPECT_EQ(parseFloat("12.7abc"), 12.7);
  EXPECT_EQ(parseFloat("  -1e3x"), -1000);
  EXPECT_EQ(parseFloat(".5"), 0.5);
  EXPECT_EQ(parseFloat("5."), 5);
  // An exponent mark with no digits after it is left out of the number.
  EXPECT_EQ(parseFloat("2e"), 2);
  EXPECT_TRUE(std::isnan(parseFloat("abc")));
  EXPECT_TRUE(std::isnan(parseFloat("inf")));
  EXPECT_TRUE(std::isnan(parseFloat("")));
  // The strtod variant also takes hexadecimal and "inf", which parseFloat turns down.
  EXPECT_EQ(parseFloatStrtod("0x10"), 16);
  EXPECT_TRUE(std::isinf(parseFloatStrtod("inf")));
  EXPECT_TRUE(std::isnan(parseFloatStrtod("zz")));
}
