/*
 * Covers the vector side of VxPoint: length and normalising, rotation and polar form, angles,
 * products, projections, intersections, bounces and matrix transforms. Besides the numbers, the
 * tests fix who releases weak points: many calls put their argument back in the pool, while the
 * Weak variants and some angle functions leave it out. Degenerate input such as a zero vector or
 * parallel lines yields either an unchanged point or NaN, depending on the function. Checks are
 * exact unless trigonometry rounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vexel/math/VxMatrix.h"
#include "vexel/math/VxPoint.h"

using namespace rt;
using vexel::math::VxMatrix;
using vexel::math::VxPoint;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

void expectPoint(const VxPoint& p, double x, double y) {
  EXPECT_EQ(p->x, x);
  EXPECT_EQ(p->y, y);
}
// NaN never equals itself, so expectPoint cannot be used for such results.
void expectNaNPoint(const VxPoint& p) {
  EXPECT_TRUE(std::isnan(p->x));
  EXPECT_TRUE(std::isnan(p->y));
}

}  // namespace

TEST(PointGeometry, ZeroAndNearZeroPoints) {
  VxPoint z = VxPoint::get(0, 0);
  EXPECT_EQ(z.get_radians(), 0);
  EXPECT_EQ(z.get_degrees(), 0);
  EXPECT_EQ(z.get_length(), 0);
  EXPECT_EQ(z.get_dx(), 0);
  EXPECT_EQ(z.get_dy(), 0);
  // A zero vector has no direction, so each of these setters must leave it alone; dividing by its
  // length would fill it with NaN.
  z.normalize();
  z.set_length(5);
  z.truncate(1);
  z.set_degrees(45);
  z.set_radians(1);
  expectPoint(z, 0, 0);
  EXPECT_TRUE(std::signbit(z.get_ly()));  // negation flips the sign bit

  VxPoint tiny = VxPoint::get(1e-8, 0);
  // Below 1e-7 the vector counts as zero: normalising keeps its value and the unit component reads
  // 0.
  tiny.normalize();
  expectPoint(tiny, 1e-8, 0);
  EXPECT_EQ(tiny.get_dx(), 0);
  expectPoint(VxPoint::get(1e-7, 0).normalize(), 1, 0);  // the near-zero test is strict
}

TEST(PointGeometry, NormalisationIsBitExact) {
  VxPoint p = VxPoint::get(3, 4);
  EXPECT_EQ(p.get_dx(), 0.6);  // divides
  EXPECT_EQ(p.get_dy(), 0.8);
  p.normalize();  // multiplies by the reciprocal
  // Computed as 3 * (1 / 5), which rounds differently from 3 / 5 above. Switching either form to
  // the other breaks one of these checks.
  EXPECT_EQ(p->x, 0.6000000000000001);
  EXPECT_EQ(p->y, 0.8);
  EXPECT_TRUE(VxPoint::get(0.6, 0.8).isNormalized());
  EXPECT_FALSE(VxPoint::get(1.0000001, 0).isNormalized());
  VxPoint t = VxPoint::get(3, 4).truncate(10);
  EXPECT_NEAR(t->x, 3, 1e-12);  // rewritten from the polar form
  EXPECT_NEAR(t->y, 4, 1e-12);
  expectPoint(VxPoint::get(3, 4).truncate(0.5), std::cos(std::atan2(4.0, 3.0)) * 0.5, std::sin(std::atan2(4.0, 3.0)) * 0.5);
  // The smaller of length 5 and -1 becomes the new length, so (3, 4) turns into roughly (-0.6,
  // -0.8).
  VxPoint flipped = VxPoint::get(3, 4).truncate(-1);  // a negative max turns the vector round
  EXPECT_NEAR(flipped->x, -0.6, 1e-15);
}

TEST(PointGeometry, RotationsAndPolarForm) {
  VxPoint p = VxPoint::get(1, 0).rotateByDegrees(90);
  expectPoint(p, 6.123233995736766e-17, 1);
  // The sine comes first here, so (1, 0) means a quarter turn. VxMatrix::rotateWithTrig takes the
  // cosine first, and there the same pair changes nothing.
  expectPoint(VxPoint::get(1, 0).rotateWithTrig(1, 0), 0, 1);
  VxPoint polar = VxPoint::get().setPolarDegrees(2, 180);
  EXPECT_EQ(polar->x, -2);
  EXPECT_NEAR(polar->y, 0, 1e-15);
  // The offset from the pivot, (1, 0), turns to (0, 1) and is added back to (1, 1), giving (1, 2).
  VxPoint around = VxPoint::get(2, 1).pivotDegrees(VxPoint::get(1, 1), 90);
  EXPECT_NEAR(around->x, 1, 1e-15);
  EXPECT_NEAR(around->y, 2, 1e-15);
  VxPoint r = VxPoint::get(3, 4);
  // Setting the angle keeps the length of 5; setting the length afterwards keeps the angle.
  r.set_degrees(0);
  expectPoint(r, 5, 0);
  r.set_length(2);
  expectPoint(r, 2, 0);
}

TEST(PointGeometry, PivotReleasesOnlyThePivot) {
  VxPoint receiver = VxPoint::weak(2, 0);
  VxPoint pivot = VxPoint::weak(0, 0);
  EXPECT_EQ(receiver.pivotDegrees(pivot, 90), receiver);
  EXPECT_TRUE(receiver->_weak);
  EXPECT_FALSE(receiver->_inPool);
  EXPECT_TRUE(pivot->_inPool);
}

TEST(PointGeometry, AnglesAndDistances) {
  struct Heading { double x, y, degrees; };
  // Angles here count from straight up, with right at 90 and down at 180. The function
  // approximates: the listed multiples of 45 come out right, but (2, 1) gives 120 where an
  // arctangent would give about 116.57.
  const Heading headings[] = {{1, 0, 90}, {0, 1, 180}, {-1, 0, -90}, {0, -1, 0}, {0, 0, 0},
                              {1, 1, 135}, {-1, 1, -135}, {2, 1, 120}};
  VxPoint o = VxPoint::get(0, 0);
  for (const auto& h : headings) EXPECT_DOUBLE_EQ(o.angleBetween(VxPoint::get(h.x, h.y)), h.degrees) << h.x << "," << h.y;

  VxPoint a = VxPoint::get(1, 1);
  VxPoint w = VxPoint::weak(4, 5);
  EXPECT_EQ(a.degreesTo(w), 180 / 3.141592653589793 * std::atan2(4.0, 3.0));
  // The From form runs from the argument to the receiver, so both differences are negative.
  EXPECT_EQ(a.radiansFrom(w), std::atan2(-4.0, -3.0));
  EXPECT_FALSE(w->_inPool);  // the To and From forms never release
  EXPECT_EQ(a.distanceTo(w), 5);
  EXPECT_TRUE(w->_inPool);
  EXPECT_EQ(a.dist(VxPoint::weak(4, 5)), 5);
  EXPECT_EQ(a.distSquared(VxPoint::weak(4, 5)), 25);
  EXPECT_DOUBLE_EQ(VxPoint::get(1, 0).degreesBetween(VxPoint::get(0, 2)), 90);
  // The zero vector's length lands in the divisor, and 0 / 0 is NaN.
  EXPECT_TRUE(std::isnan(VxPoint::get(0, 0).radiansBetween(VxPoint::get(1, 0))));
}

TEST(PointGeometry, ProductsAndTests) {
  VxPoint a = VxPoint::get(2, 3);
  EXPECT_EQ(a.dotProduct(VxPoint::get(4, 5)), 23);
  // The sign depends on operand order: 2 * 5 - 3 * 4 = -2. The perpendicular product below has the
  // opposite sign.
  EXPECT_EQ(a.crossProductLength(VxPoint::get(4, 5)), -2);
  EXPECT_EQ(a.perpProduct(VxPoint::get(4, 5)), 2);
  EXPECT_DOUBLE_EQ(a.dotProdWithNormalizing(VxPoint::get(0, 10)), 3);
  // These vectors are at right angles, yet their cross product of 5e-15 is under the threshold, so
  // very short vectors can pass as parallel.
  EXPECT_TRUE(VxPoint::get(1, 0).isParallel(VxPoint::get(0, 5e-15)));  // absolute threshold
  EXPECT_TRUE(VxPoint::get(1, 1).isPerpendicular(VxPoint::get(1, -1)));
  EXPECT_FALSE(VxPoint::get(kNaN, 0).isParallel(VxPoint::get(1, 0)));
  VxPoint w = VxPoint::weak(1, 1);
  a.dotProductWeak(w);
  a.crossProductLengthWeak(w);
  a.isParallelWeak(w);
  EXPECT_FALSE(w->_inPool);
  a.dot(w);
  EXPECT_TRUE(w->_inPool);
}

TEST(PointGeometry, NormalsAndProjections) {
  VxPoint p = VxPoint::get(3, 4);
  expectPoint(p.leftNormal(), 4, -3);
  expectPoint(p.rightNormal(), -4, 3);
  // Both coordinates must be read before either is written; otherwise the new x of 4 would be used
  // for y and give -4.
  EXPECT_EQ(p.leftNormal(p), p);  // the output may be the receiver
  expectPoint(p, 4, -3);
  VxPoint v = VxPoint::get(2, 0);
  // The dot product 6 over the squared length 4 is 1.5, and 1.5 times (2, 0) is (3, 0).
  EXPECT_EQ(VxPoint::get(3, 4).projectTo(v, v), v);  // or the argument
  expectPoint(v, 3, 0);
  expectPoint(VxPoint::get(3, 4).projectToNormalized(VxPoint::get(0, 1)), 0, 4);
  expectNaNPoint(VxPoint::get(3, 4).projectTo(VxPoint::get(0, 0)));
  VxPoint w = VxPoint::weak(1, 0);
  VxPoint out = VxPoint::get(3, 4).projectToNormalizedWeak(w);
  EXPECT_NE(out, w);
  EXPECT_FALSE(w->_inPool);
}

TEST(PointGeometry, Intersections) {
  VxPoint dir = VxPoint::get(2, 0);
  // The receiver is the first line's direction, followed by its start, then the second line's
  // start and direction. They meet halfway along both, at (1, 0).
  expectPoint(dir.findIntersectionInBounds(VxPoint::get(0, 0), VxPoint::get(1, -1), VxPoint::get(0, 2)), 1, 0);
  // The start of the segment is excluded and its far end included, so a hit at a joint shared by
  // two consecutive segments counts once.
  expectNaNPoint(dir.findIntersectionInBounds(VxPoint::get(0, 0), VxPoint::get(0, -1), VxPoint::get(0, 2)));  // t1 = 0
  expectPoint(VxPoint::get(1, 0).findIntersectionInBounds(VxPoint::get(0, 0), VxPoint::get(1, -1), VxPoint::get(0, 2)),
              1, 0);  // t1 = 1, the far end
  expectNaNPoint(VxPoint::get(1, 0).findIntersection(VxPoint::get(0, 0), VxPoint::get(0, 1), VxPoint::get(2, 0)));
  VxPoint given = VxPoint::get();
  EXPECT_EQ(dir.findIntersection(VxPoint::get(0, 0), VxPoint::get(1, -1), VxPoint::get(0, 2), given), given);
  expectPoint(given, 1, 0);
  VxPoint a = VxPoint::weak(0, 0), b = VxPoint::weak(1, -1), v = VxPoint::weak(0, 2);
  // The ratio is how far along the receiver the lines meet: x = 1 on a vector of length 2.
  EXPECT_EQ(dir.ratio(a, b, v), 0.5);
  EXPECT_TRUE(a->_inPool && b->_inPool && v->_inPool);
  EXPECT_TRUE(std::isnan(VxPoint::get(0, 0).ratioWeak(VxPoint::get(), VxPoint::get(), VxPoint::get(1, 0))));
}

TEST(PointGeometry, SidesBouncesAndTransforms) {
  VxPoint o = VxPoint::get(0, 0);
  // Swapping the two points reverses the winding and so the sign; three points on one line give 0.
  EXPECT_EQ(o.sign(VxPoint::get(1, 0), VxPoint::get(0, 1)), 1);
  EXPECT_EQ(o.sign(VxPoint::get(0, 1), VxPoint::get(1, 0)), -1);
  EXPECT_EQ(o.sign(VxPoint::get(1, 0), VxPoint::get(2, 0)), 0);
  expectPoint(VxPoint::get(3, -4).bounce(VxPoint::get(0, 1)), 3, 4);
  // The part along the normal, -4, is removed and returned reversed at half size, so y is 2 and x
  // is untouched.
  expectPoint(VxPoint::get(3, -4).bounce(VxPoint::get(0, 1), 0.5), 3, 2);
  // By default the part along the surface is dropped, so x becomes 0; the friction argument of 1
  // below keeps it whole.
  expectPoint(VxPoint::get(3, -4).bounceWithFriction(VxPoint::get(0, 1)), 0, 4);
  expectPoint(VxPoint::get(3, -4).bounceWithFriction(VxPoint::get(0, 1), 1, 1), 3, 4);
  VxPoint n = VxPoint::weak(0, 1);
  VxPoint::get(1, 1).bounceWithFriction(n);
  EXPECT_TRUE(n->_inPool);
  auto m = make<VxMatrix>(1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
  // The x result uses a, c and tx, and the y result b, d and ty: 9 and 12.
  expectPoint(VxPoint::get(1, 1).transform(m), 1 + 3 + 5, 2 + 4 + 6);
}
