/*
 * Checks direction flag sets, single directions and axis values first through direct calls, then
 * by name through reflection. Each direction is one hex digit of the flag value: 0x0001 left,
 * 0x0010 right, 0x0100 up, 0x1000 down, so the expected numbers can be read digit by digit. The
 * tests share no state and need no order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Error.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/util/VxAxes.h"
#include "vexel/util/VxDirection.h"
#include "vexel/util/VxDirectionFlags.h"

using namespace vexel::util;
using Flags = VxDirectionFlags;

namespace {
using vxtest::thrownText;
// Gives null its own text, so that a null string and an empty one stay distinct: flags 0x0002
// print as "", while the direction 0x0011 has no text at all.
std::string str(const rt::String& s) { return s.isNull() ? "<null>" : s.text(); }
}  // namespace

TEST(DirectionFlags, SetTests) {
  // has needs every bit of its argument, hasAny a single shared one; hence WALL has not ANY, yet
  // hasAny of it.
  EXPECT_TRUE(Flags::ANY.has(Flags::WALL));
  EXPECT_FALSE(Flags::WALL.has(Flags::ANY));
  EXPECT_TRUE(Flags::WALL.hasAny(Flags::ANY));
  // The empty set is contained in every value but shares a bit with none, so the two queries must
  // disagree on NONE, even for 0 and for -1 with all bits set.
  for (int32_t flags : {0x0000, 0x0001, 0x1111, -1}) {
    EXPECT_TRUE(Flags(flags).has(Flags::NONE)) << flags;
    EXPECT_FALSE(Flags(flags).hasAny(Flags::NONE)) << flags;
  }
  EXPECT_EQ(Flags::ANY.without(Flags::UP), 0x1011);
  EXPECT_EQ(Flags::NONE.with(Flags::FLOOR), Flags::DOWN);
  EXPECT_EQ(Flags::fromBools(true, true, true, true), Flags::ANY);
  // One true among four shows a mix-up in argument order, which the all-true and all-false calls
  // cannot.
  EXPECT_EQ(Flags::fromBools(false, false, true, false), Flags::CEILING);
  EXPECT_EQ(Flags::fromBools(false, false, false, false), Flags::NONE);
  // A single direction is the flag value holding just it.
  EXPECT_TRUE(Flags(Flags::ANY).has(VxDirection::LEFT));
}

TEST(DirectionFlags, AnglesOfSingleAndDiagonalDirectionsOnly) {
  struct Case { int32_t flags; double degrees; };
  // Up is negative, as y grows downwards: right and down, 0x1010, is 45. Opposite pairs, three or
  // four directions, no direction and unknown bits all give 0, the same as plain right, so a
  // result of 0 does not prove a direction.
  const Case cases[] = {
      {0x0001, 180}, {0x0010, 0},    {0x0100, -90}, {0x1000, 90},  {0x1010, 45},  {0x1001, 135},
      {0x0110, -45}, {0x0101, -135}, {0x0011, 0},   {0x1111, 0},   {0x1100, 0},   {0x0000, 0},
      {0x0111, 0},   {0x0002, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Flags(c.flags).get_degrees(), c.degrees) << std::hex << c.flags;
  EXPECT_DOUBLE_EQ(Flags::LEFT.get_radians(), M_PI);
  EXPECT_DOUBLE_EQ(Flags::UP.get_radians(), -M_PI / 2);
}

TEST(DirectionFlags, TextForms) {
  EXPECT_EQ(str(Flags::NONE.toString()), "NONE");
  EXPECT_EQ(str(Flags::ANY.toString()), "L | R | U | D");
  EXPECT_EQ(str(Flags::WALL.toString()), "L | R");
  // Names follow the order L, R, U, D, not the order in which the flags were combined.
  EXPECT_EQ(str(Flags(Flags::UP | Flags::RIGHT).toString()), "R | U");
  // A nonzero value without a known bit is not NONE; no name is joined, which leaves an empty
  // text.
  EXPECT_EQ(str(Flags(0x0002).toString()), "");

  EXPECT_EQ(str(VxDirection::LEFT.toString()), "L");
  EXPECT_EQ(str(VxDirection::DOWN.toString()), "D");
  EXPECT_EQ(str(VxDirection(0x0011).toString()), "<null>");
}

TEST(Axes, ValuesParsingAndText) {
  // 0x101 contains the x bit 0x01 and is still refused, so get_x is more than a test of that bit.
  EXPECT_FALSE(VxAxes(0x101).get_x());
  EXPECT_TRUE(VxAxes(0x10).get_y());
  EXPECT_TRUE(VxAxes::XY.get_x());
  EXPECT_FALSE(VxAxes::Y.get_x());
  EXPECT_EQ(VxAxes::fromBools(true, true), VxAxes::XY);
  EXPECT_EQ(VxAxes::fromBools(false, false), VxAxes::NONE);

  struct Parse { rt::String text; int32_t axes; };
  // Case and letter order don't matter, and null and empty text both mean no axis.
  const Parse parses[] = {
      {rt::String(), 0x00}, {"", 0x00}, {"NONE", 0x00}, {"x", 0x01},  {"Y", 0x10},
      {"both", 0x11},       {"xY", 0x11}, {"yX", 0x11}, {"YX", 0x11},
  };
  for (const auto& p : parses) EXPECT_EQ(VxAxes::fromString(p.text), p.axes) << str(p.text);
  // Nothing is trimmed or split, and the error repeats the rejected text unchanged.
  for (const char* bad : {" x", "x ", "z", "x,y"})
    EXPECT_EQ(thrownText([&] { VxAxes::fromString(bad); }), std::string("Invalid axes value: ") + bad);

  EXPECT_EQ(str(VxAxes::X.toString()), "x");
  EXPECT_EQ(str(VxAxes::XY.toString()), "xy");
  EXPECT_EQ(str(VxAxes::NONE.toString()), "none");
  EXPECT_EQ(str(VxAxes(0x101).toString()), "<null>");
}

TEST(Axes, HoldersAnswerOperationsByNameAndListTheirConstants) {
  const rt::ClassInfo* flags = rt::Type::resolveClass("vexel.util._VxDirectionFlags.VxDirectionFlags_Impl_");
  ASSERT_NE(flags, nullptr);
  // The comparison covers order too: a constant or operation that is added, dropped or moved
  // changes this list.
  EXPECT_EQ(rt::Type::getClassFields(flags),
            (std::vector<rt::String>{"LEFT", "RIGHT", "UP", "DOWN", "NONE", "CEILING", "FLOOR", "WALL", "ANY",
                                     "get_degrees", "get_radians", "has", "hasAny", "with", "without", "toString",
                                     "fromBools"}));
  // Constants are listed by name, yet reading one by name gives null; only the operations answer.
  EXPECT_TRUE(rt::Reflect::field(flags->asValue(), "LEFT").isNull());
  // Called by name, the flag value itself travels as the first argument.
  EXPECT_EQ(rt::Reflect::callNamed(flags->asValue(), "toString", std::vector<rt::Value>{0x1111}), rt::Value("L | R | U | D"));

  const rt::ClassInfo* axes = rt::Type::resolveClass("vexel.util._VxAxes.VxAxes_Impl_");
  ASSERT_NE(axes, nullptr);
  EXPECT_EQ(rt::Type::getClassFields(axes), (std::vector<rt::String>{"X", "Y", "XY", "NONE", "get_self", "get_x",
                                                                     "get_y", "toString", "fromBools", "fromString"}));
  EXPECT_EQ(rt::Reflect::callNamed(axes->asValue(), "fromString", std::vector<rt::Value>{"Both"}), rt::Value(0x11));

  const rt::ClassInfo* dir = rt::Type::resolveClass("vexel.util._VxDirection.VxDirection_Impl_");
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(rt::Type::getClassFields(dir), (std::vector<rt::String>{"LEFT", "RIGHT", "UP", "DOWN", "toString"}));
}
