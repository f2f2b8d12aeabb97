/*
 * Checks trimming, replacing, padding, hex and line splitting by comparing literal inputs with
 * exact results.
 */
#include <gtest/gtest.h>

#include "runtime/StringTools.h"

using namespace rt;

TEST(StringTools, TrimRemovesControlBlanksOnly) {
  EXPECT_EQ(trim("\t\n\v\f\r a b \r\n"), String("a b"));
  EXPECT_EQ(trim("\xC2\xA0x"), String("\xC2\xA0x"));  // a no-break space is text
  EXPECT_EQ(ltrim("  x "), String("x "));
  EXPECT_EQ(rtrim("  x "), String("  x"));
}

TEST(StringTools, ReplacePadHexAndLines) {
  EXPECT_EQ(replace("a-b-c", "-", "+"), String("a+b+c"));
  EXPECT_EQ(replace("abc", "", "x"), String("abc"));
  EXPECT_EQ(lpad("7", "0", 3), String("007"));
  // Padding adds whole copies of the pad until the length reaches the target, so it may overshoot:
  // ab grows from 2 to 4 to 6 for a target of 5.
  EXPECT_EQ(rpad("ab", "xy", 5), String("abxyxy"));
  EXPECT_EQ(hex(-65536, 8), String("FFFF0000"));
  EXPECT_EQ(hex(255, 1), String("FF"));
  auto lines = textLines("one\r\ntwo \r\n\r\n three\n");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], String("two"));
  EXPECT_EQ(lines[2], String(""));
  EXPECT_EQ(lines[3], String("three"));
}
