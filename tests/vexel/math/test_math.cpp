/*
 * Pins down VxMath's static helpers at their edges: rounding, clamping, integer wrapping and
 * overflow, NaN, fast trigonometry, rectangles and distances. The distance and pointer tests use
 * small local objects with just the fields that are read, and a MouseSource that holds the pointer
 * for its scope. The last test calls the functions by name, where a null or wrongly typed argument
 * is converted before the function sees it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/Error.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/math/VxMath.h"
#include "vexel/support/MouseSource.h"

using namespace rt;
using vexel::math::VxMath;
using vexel::math::VxPoint;
using vexel::math::VxRect;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kPi = 3.141592653589793;

// What the helpers read of a sprite: position and origin.
struct Sprite : Object {
  double x = 0, y = 0;
  VxPoint origin = VxPoint::get();
};
Ref<Sprite> sprite(double x, double y, double ox = 0, double oy = 0) {
  auto s = make<Sprite>();
  s->x = x;
  s->y = y;
  s->origin.set(ox, oy);
  return s;
}
struct Touch : Object {
  int32_t screenX = 0, screenY = 0;
};

using vxtest::MouseSource;
using vxtest::thrownText;

}  // namespace

TEST(MathRounding, RoundDecimalHalvesUp) {
  struct Case { double value; int32_t precision; double expected; };
  // Halves go towards positive infinity, so -2.5 gives -2. The first row stays at 1 because 1.005
  // is stored slightly low and scales to just under 100.5. A negative precision acts like 0:
  // 123.456 becomes 123, not 120.
  const Case cases[] = {{1.005, 2, 1}, {2.5, 0, 3}, {-2.5, 0, -2}, {123.456, -1, 123}, {1.23456, 3, 1.235}, {-1.5, 0, -1}};
  for (const auto& c : cases) EXPECT_EQ(VxMath::roundDecimal(c.value, c.precision), c.expected) << c.value;
}

TEST(MathRanges, BoundsAndComparisons) {
  EXPECT_EQ(VxMath::bound(5, 10, 3), 3);  // crossed bounds: the maximum wins
  EXPECT_EQ(VxMath::bound(12, 10, 3), 3);
  // NaN fails both comparisons, so neither bound replaces it.
  EXPECT_TRUE(std::isnan(VxMath::bound(kNaN, 0, 1)));
  EXPECT_EQ(VxMath::bound(-4, std::nullopt, 3), -4);
  EXPECT_EQ(VxMath::bound(-4, 0), 0);
  EXPECT_TRUE(VxMath::inBounds(5, std::nullopt, std::nullopt));
  EXPECT_FALSE(VxMath::inBounds(kNaN, 0, 10));
  EXPECT_TRUE(VxMath::inBounds(10, 0, 10));
  EXPECT_EQ(VxMath::numericComparison(1, 2), -1);
  EXPECT_EQ(VxMath::numericComparison(2, 1), 1);
  EXPECT_EQ(VxMath::numericComparison(2, 2), 0);
  // NaN is neither less nor greater, so it reports as equal; a sort using this comparison cannot
  // place it.
  EXPECT_EQ(VxMath::numericComparison(kNaN, 1), 0);
  EXPECT_EQ(VxMath::lerp(2, 4, 0.25), 2.5);
  EXPECT_EQ(VxMath::remapToRange(5, 0, 10, 100, 200), 150);
  // The source range 1 to 1 has no width, so the division by zero gives infinity and does not
  // raise.
  EXPECT_TRUE(std::isinf(VxMath::remapToRange(5, 1, 1, 0, 1)));
  EXPECT_TRUE(VxMath::equal(1, 1.00000005));
  EXPECT_FALSE(VxMath::equal(1, 1.0000002));
  EXPECT_FALSE(VxMath::equal(1, 1.0000001));  // the stored difference is just above 1e-7
}

TEST(MathIntegers, WrapAddAndParity) {
  // Both ends belong to the range, so its size is max - min + 1. For 12 in 0 to 9 the size is 10
  // and the result 2; 3 to 3 has size 1, so 5 gives 3.
  struct Wrap { int32_t value, min, max, expected; };
  // -25 below -3: k = trunc(22 / 7 + 1) = 4, so -25 + 28 = 3.
  const Wrap wraps[] = {{12, 0, 9, 2}, {-1, 0, 9, 9}, {-10, 0, 9, 0}, {5, 3, 3, 3}, {-25, -3, 3, 3}, {4, -3, 3, -3}};
  for (const auto& w : wraps) EXPECT_EQ(VxMath::wrap(w.value, w.min, w.max), w.expected) << w.value;
  // A minimum one above the maximum makes the size 0, which is the modulus.
  EXPECT_EQ(thrownText([] { VxMath::wrap(5, 4, 3); }), "Mod by 0 Error.");
  EXPECT_EQ(VxMath::maxAdd(8, 5, 10), 10);
  // The sum is also held at a lower limit, 0 unless given: 2 - 5 is -3 and comes back as 0.
  EXPECT_EQ(VxMath::maxAdd(2, -5, 10), 0);
  EXPECT_EQ(VxMath::maxAdd(2, -5, 10, -1), -1);
  EXPECT_EQ(VxMath::maxAdd(2147483647, 1, 2147483647, -2147483647 - 1), -2147483647 - 1);  // wraps first
  EXPECT_TRUE(VxMath::isOdd(3.9));
  EXPECT_TRUE(VxMath::isEven(4.9));
  // Truncation gives -3, which is odd; rounding down would give -4 and fail here.
  EXPECT_TRUE(VxMath::isOdd(-3.5));
  EXPECT_EQ(VxMath::signOf(0), 1);
  EXPECT_EQ(VxMath::signOf(-0.0), 1);
  // Anything not below zero counts as positive, NaN included, which is why 0 and 5 share a sign
  // but -1 and 0 do not.
  EXPECT_EQ(VxMath::signOf(kNaN), 1);
  EXPECT_TRUE(VxMath::sameSign(0, 5));
  EXPECT_FALSE(VxMath::sameSign(-1, 0));
  // The lowest int has no positive counterpart, so a caller cannot rely on a result of at least 0.
  EXPECT_EQ(VxMath::absInt(-2147483647 - 1), -2147483647 - 1);
  EXPECT_EQ(VxMath::absInt(-3), 3);
  EXPECT_EQ(VxMath::maxInt(2, 3), 3);
  EXPECT_EQ(VxMath::minInt(2, 3), 2);
}

TEST(MathText, DecimalsOfTheTextForm) {
  struct Case { double n; int32_t decimals; };
  // The count follows the printed number, not the stored one: 0.1 + 0.2 is slightly above 0.3 yet
  // has one decimal, and 1e-7 in exponent form has no decimal point, so 0.
  const Case cases[] = {{1.25, 2}, {3.0, 0}, {0.1 + 0.2, 1}, {1e-7, 0}, {100, 0}, {0.125, 3}};
  for (const auto& c : cases) EXPECT_EQ(VxMath::getDecimals(c.n), c.decimals) << c.n;
}

TEST(MathTrig, FastSineAndCosine) {
  EXPECT_EQ(VxMath::fastSin(0), 0);
  EXPECT_NEAR(VxMath::fastSin(kPi / 2), 1, 1e-9);
  EXPECT_NEAR(VxMath::fastCos(0), 1, 1e-9);
  EXPECT_NEAR(VxMath::fastSin(kPi), -1.6e-10, 1e-10);
  // The input lies beyond pi, so it must be folded back first. The expected value is the
  // approximation's own; the true sine is about -0.5440, outside this tolerance.
  EXPECT_NEAR(VxMath::fastSin(10), -0.5442, 1e-4);
  for (double n = -kPi; n <= kPi; n += 0.01) EXPECT_NEAR(VxMath::fastSin(n), std::sin(n), 0.0012) << n;
  EXPECT_EQ(VxMath::sinh(0), 0);
  EXPECT_DOUBLE_EQ(VxMath::sinh(1), (std::exp(1.0) - std::exp(-1.0)) * 0.5);
}

TEST(MathRects, PointInRectangles) {
  EXPECT_TRUE(VxMath::pointInCoordinates(10, 10, 0, 0, 10, 10));
  EXPECT_FALSE(VxMath::pointInCoordinates(10.5, 10, 0, 0, 10, 10));
  EXPECT_TRUE(VxMath::pointInVxRect(0, 0, VxRect::get(0, 0, 1, 1)));
  {
    MouseSource noMouse;
    EXPECT_TRUE(VxMath::mouseInVxRect(false, nullptr));  // no rectangle: contains the mouse, unread
    EXPECT_EQ(thrownText([] { VxMath::mouseInVxRect(true, VxRect::get()); }), "Null Object Reference");
  }
  {
    MouseSource mouse({5, 5, 50, 50});
    // The flag picks the pair: true reads (5, 5), inside, and false reads (50, 50), outside.
    EXPECT_TRUE(VxMath::mouseInVxRect(true, VxRect::get(0, 0, 10, 10)));
    EXPECT_FALSE(VxMath::mouseInVxRect(false, VxRect::get(0, 0, 10, 10)));
  }
  struct KitRect : Object { double x = 1, y = 1, width = 2, height = 2; };
  // The far edge is inclusive: 1 + 2 = 3 on both axes.
  EXPECT_TRUE(VxMath::pointInRectangle(3, 3, make<KitRect>()));
  EXPECT_FALSE(VxMath::pointInRectangle(0, 3, make<KitRect>()));
}

TEST(MathDistances, OriginPointsPointsAndPointers) {
  auto a = sprite(0, 0, 1, 1), b = sprite(10, 0, 1, 1);
  EXPECT_EQ(VxMath::distanceBetween(a, b), 10);
  // The limit itself is outside unless the last argument asks to include it.
  EXPECT_FALSE(VxMath::isDistanceWithin(a, b, 10));
  EXPECT_TRUE(VxMath::isDistanceWithin(a, b, 10, true));
  // Distances are returned as whole numbers with the fraction dropped, so 3.5 becomes 3.
  EXPECT_EQ(VxMath::distanceBetween(sprite(0, 0), sprite(3.5, 0)), 3);
  VxPoint target = VxPoint::weak(4, 5);
  // Measured from the origin point (1, 1): differences of 3 and 4 give 5.
  EXPECT_EQ(VxMath::distanceToPoint(a, target), 5);
  EXPECT_TRUE(target->_inPool);
  EXPECT_TRUE(VxMath::isDistanceToPointWithin(a, VxPoint::get(4, 5), 5, true));
  auto t = make<Touch>();
  t->screenX = 1;
  t->screenY = 11;
  EXPECT_EQ(VxMath::distanceToTouch(a, t), 10);
  EXPECT_TRUE(VxMath::isDistanceToTouchWithin(a, t, 10.5));
  MouseSource mouse({100, 100, 7, 5});  // the screen position counts
  // From (1, 1) to (7, 5) is the root of 36 + 16, about 7.21, which is cut to 7.
  EXPECT_EQ(VxMath::distanceToMouse(a), 7);
  EXPECT_FALSE(VxMath::isDistanceToMouseWithin(a, 7));
}

TEST(MathByName, FunctionsAndTheirArguments) {
  const ClassInfo* cls = Type::resolveClass("vexel.math.VxMath");
  ASSERT_TRUE(cls);
  auto fn = [&](const char* name) { return *Reflect::getStatic(*cls, name); };
  EXPECT_EQ(callWith(fn("bound"), 5, Value(), 3), Value(3));  // a null bound is not applied
  EXPECT_EQ(callWith(fn("bound"), -5, Value(), 3), Value(-5));
  EXPECT_EQ(callWith(fn("maxAdd"), 2, -5, 10), Value(0));
  EXPECT_EQ(callWith(fn("equal"), 1, 1.00000005), Value(true));
  EXPECT_EQ(callWith(fn("wrap"), 12, 0, 9), Value(2));
  EXPECT_EQ(callWith(fn("mouseInVxRect"), false, Value()), Value(true));
  // Objects of the wrong class count as null.
  EXPECT_EQ(thrownText([&] { callWith(fn("distanceBetween"), VxRect::get(), VxRect::get()); }), "Null Object Reference");
  EXPECT_FALSE(Reflect::getStatic(*cls, "EPSILON"));
  // Pins the number of names open to reflection, so exposing or hiding a function means changing
  // this count.
  EXPECT_EQ(Type::getClassFields(cls).size(), 34u);
}
