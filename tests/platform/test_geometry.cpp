/*
 * Checks the geometry value types with small hand-computed cases: how matrices and colour
 * transforms combine, where rectangles begin and end, and how packed ARGB colours are scaled,
 * offset and clamped. The tests share no state, so each runs alone and in any order. Exact
 * compares are used where the arithmetic is exact, and tolerant ones for the matrix round trip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/prism/geom/ColorTransform.h"
#include "platform/prism/geom/Matrix.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"

using namespace prism;

TEST(Geometry, MatrixConcatAppliesTheSecondAfterTheFirst) {
  Matrix m;
  m.scale(2, 3);
  Matrix move(1, 0, 0, 1, 10, 20);
  // Scale first, then move: x is 1 * 2 + 10 = 12. The other order would give (1 + 10) * 2 = 22.
  m.concat(move);
  EXPECT_EQ(m.transformX(1, 1), 12);
  EXPECT_EQ(m.transformY(1, 1), 23);

  // invert() works in place, so a copy is inverted; m is still needed to map (5, 7) to (20, 41).
  Matrix inverse(m.a, m.b, m.c, m.d, m.tx, m.ty);
  inverse.invert();
  double x = m.transformX(5, 7), y = m.transformY(5, 7);
  EXPECT_DOUBLE_EQ(inverse.transformX(x, y), 5);
  EXPECT_DOUBLE_EQ(inverse.transformY(x, y), 7);

  Matrix singular(0, 0, 0, 0, 4, 5);
  singular.invert();  // no division by zero
  EXPECT_TRUE((singular.a == 1 && singular.d == 1 && singular.tx == -4 && singular.ty == -5));
}

TEST(Geometry, RectangleIntersectionAndUnion) {
  Rectangle a(0, 0, 10, 10), b(5, 5, 10, 10), far(20, 20, 1, 1), empty;
  auto i = a.intersection(b);
  EXPECT_TRUE(i->equals(Rectangle(5, 5, 5, 5)));
  // Without overlap the result is still an object, an empty rectangle, not null.
  EXPECT_TRUE(a.intersection(far)->isEmpty());
  EXPECT_FALSE(a.intersects(Rectangle(10, 0, 5, 5)));  // touching edges do not overlap
  EXPECT_TRUE(a.unionWith(b)->equals(Rectangle(0, 0, 15, 15)));
  EXPECT_TRUE(a.unionWith(empty)->equals(a));
  // The left and top edges belong to the rectangle, the right and bottom ones do not.
  EXPECT_TRUE(a.contains(0, 0));
  EXPECT_FALSE(a.contains(10, 5));
}

TEST(Geometry, ColorTransformChannelsAndColor) {
  ColorTransform half(0.5, 1, 1, 0.5, 0, 255, 0, 0);
  // Red 255 * 0.5 = 127.5 rounds up to 0x80, green is 0 + 255, alpha 0x80 halves to 0x40.
  EXPECT_EQ(half.apply(0x80FF0000u), 0x4080FF00u);
  EXPECT_EQ(ColorTransform(2, 2, 2, 2, 0, 0, 0, 0).apply(0xFF808080u), 0xFFFFFFFFu);  // clamped

  ColorTransform tint;
  tint.set_color(0x123456);
  EXPECT_EQ(tint.get_color(), 0x123456);
  // White comes out as the tint itself, so the input's colour no longer counts, while its alpha is
  // kept.
  EXPECT_EQ(tint.apply(0xFFFFFFFFu), 0xFF123456u);

  ColorTransform first(0.5, 1, 1, 1, 10, 0, 0, 0), second(0.5, 1, 1, 1, 20, 0, 0, 0);
  first.concat(second);
  EXPECT_EQ(first.redMultiplier, 0.25);
  // 10 + 0.5 * 20 = 20; the opposite order would give 10 * 0.5 + 20 = 25.
  EXPECT_EQ(first.redOffset, 20);  // the second's offset goes through the first's multiplier
}

// The checks every draw makes read the bits; they must answer as comparing the values
// does, in every channel, for signed zeros, NaN, infinities and the neighbours of 1 and 0.
TEST(Geometry, ColorTransformChecksAnswerAsValueComparesDo) {
  const double values[] = {1,
                           0,
                           -0.0,
                           -1,
                           std::nextafter(1.0, 2.0),
                           std::nextafter(1.0, 0.0),
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           -std::numeric_limits<double>::quiet_NaN(),
                           255};
  for (double v : values) {
    for (int channel = 0; channel < 4; ++channel) {
      SCOPED_TRACE(testing::Message() << v << " in channel " << channel);
      // A fresh transform each round, so that just one channel departs from the defaults.
      ColorTransform t;
      double* multipliers[] = {&t.redMultiplier, &t.greenMultiplier, &t.blueMultiplier, &t.alphaMultiplier};
      double* offsets[] = {&t.redOffset, &t.greenOffset, &t.blueOffset, &t.alphaOffset};
      *multipliers[channel] = v;
      *offsets[channel] = v;
      // Channel 3 is alpha, which this check leaves out; the offset check below counts it.
      EXPECT_EQ(t.hasRGBMultipliers(), channel < 3 && v != 1);
      EXPECT_EQ(t.hasRGBAOffsets(), v != 0);
    }
  }
}
