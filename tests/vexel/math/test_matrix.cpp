/*
 * Checks VxMatrix construction, exact quarter and half turns, rotation by a given cosine and sine,
 * and the basic set, translate, scale and rotate steps. Results are read through fields(), in the
 * order a, b, c, d, tx, ty, and compared exactly. Operations change the matrix in place, so
 * several tests depend on the steps before them. The last test repeats the rotations and
 * single-coordinate transforms by name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Reflect.h"
#include "vexel/math/VxMatrix.h"

using namespace rt;
using vexel::math::VxMatrix;

namespace {

// Vector equality does not tell -0.0 from 0, so tests that care about the sign of a zero add
// signbit checks.
std::vector<double> fields(const VxMatrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

}  // namespace

TEST(Matrix, ConstructionDefaultsToTheIdentity) {
  EXPECT_EQ(fields(*make<VxMatrix>()), (std::vector<double>{1, 0, 0, 1, 0, 0}));
  EXPECT_EQ(fields(*make<VxMatrix>(2.0)), (std::vector<double>{2, 0, 0, 1, 0, 0}));
  const ClassInfo* cls = Type::resolveClass("vexel.math.VxMatrix");
  ASSERT_TRUE(cls);
  // The null second argument and the missing ones take the identity's values, not 0 throughout, so
  // d is still 1.
  Value byName = Type::createInstance(cls, std::vector<Value>{Value(3), Value()});
  EXPECT_EQ(fields(*byName.as<VxMatrix>()), (std::vector<double>{3, 0, 0, 1, 0, 0}));
  EXPECT_EQ(Reflect::field(Type::createEmptyInstance(cls), "d"), Value(1));
}

TEST(Matrix, QuarterTurnsAreExact) {
  auto m = make<VxMatrix>(1.5, -2.25, 0.1, 3.0, 5.0, 0.0);
  auto start = fields(*m);
  // Each turn just swaps and negates fields, so nothing rounds and four turns restore the start
  // exactly.
  for (int i = 0; i < 4; ++i) m->rotateByPositive90();
  EXPECT_EQ(fields(*m), start);
  m->rotateByPositive90()->rotateByNegative90();
  EXPECT_EQ(fields(*m), start);
  auto t = make<VxMatrix>(1.0, 0.0, 0.0, 1.0, 5.0, 0.0);
  t->rotateByPositive90();
  // The new tx is the negated old ty, so 0 becomes -0.0 while the old tx of 5 moves to ty.
  EXPECT_EQ(t->tx, 0);
  EXPECT_TRUE(std::signbit(t->tx));
  EXPECT_EQ(t->ty, 5);
  auto half = make<VxMatrix>();
  half->rotateBy180();
  EXPECT_EQ(fields(*half), (std::vector<double>{-1, -0.0, -0.0, -1, -0.0, -0.0}));
  EXPECT_TRUE(std::signbit(half->b) && std::signbit(half->c) && std::signbit(half->tx) && std::signbit(half->ty));
}

TEST(Matrix, RotationWithTrigPostMultiplies) {
  auto m = make<VxMatrix>(1.5, -2.25, 0.1, 3.0, 5.0, 7.0);
  auto start = fields(*m);
  m->rotateWithTrig(1, 0);
  EXPECT_EQ(fields(*m), start);
  auto q = make<VxMatrix>(1.5, -2.25, 0.1, 3.0, 5.0, 7.0);
  q->rotateWithTrig(0, 1);  // what the exact quarter turn gives, up to signed zeros
  auto p = make<VxMatrix>(1.5, -2.25, 0.1, 3.0, 5.0, 7.0);
  p->rotateByPositive90();
  EXPECT_EQ(fields(*q), fields(*p));
  // The point turns after the transform: (1, 0) maps to (a + tx, b + ty) and is then rotated.
  double c = std::cos(0.3), s = std::sin(0.3);
  auto r = make<VxMatrix>(2.0, 0.0, 0.0, 2.0, 1.0, 0.0);
  // Both coordinates must be taken before the matrix is rotated, since they are the input to the
  // expected values: here (3, 0).
  double x = r->transformX(1, 0), y = r->transformY(1, 0);
  r->rotateWithTrig(c, s);
  EXPECT_DOUBLE_EQ(r->transformX(1, 0), x * c - y * s);
  EXPECT_DOUBLE_EQ(r->transformY(1, 0), x * s + y * c);
  auto id = make<VxMatrix>();
  EXPECT_EQ(id->transformX(3.5, -2), 3.5);
  EXPECT_EQ(id->transformY(3.5, -2), -2);
}

TEST(Matrix, KitOperations) {
  auto m = make<VxMatrix>();
  m->setTo(1, 2, 3, 4, 5, 6);
  m->translate(1, -1);
  m->scale(2, 3);
  // Translation comes first and is scaled too: tx is (5 + 1) * 2 = 12 and ty is (6 - 1) * 3 = 15.
  EXPECT_EQ(fields(*m), (std::vector<double>{2, 6, 6, 12, 12, 15}));
  m->identity();
  m->rotate(0.5);
  auto n = make<VxMatrix>();
  n->rotateWithTrig(std::cos(0.5), std::sin(0.5));
  EXPECT_EQ(fields(*m), fields(*n));
}

TEST(MatrixByName, RotationsAndSingleCoordinateTransforms) {
  Value m(make<VxMatrix>(2.0, 0.0, 0.0, 3.0, 1.0, -1.0));
  auto call = [&](const char* name, std::vector<Value> args = {}) { return Reflect::callNamed(m, name, args); };
  EXPECT_EQ(call("transformX", {Value(4), Value(5)}), Value(9));   // 4 * 2 + 5 * 0 + 1
  EXPECT_EQ(call("transformY", {Value(4), Value(5)}), Value(14));  // 4 * 0 + 5 * 3 - 1
  EXPECT_EQ(call("rotateByPositive90"), m);
  EXPECT_EQ(fields(*m.as<VxMatrix>()), (std::vector<double>{-0.0, 2, -3, 0, 1, 1}));
  call("rotateByNegative90");
  call("rotateBy180");
  // The negative quarter turn first undoes the positive one, so these are the starting values
  // negated.
  EXPECT_EQ(fields(*m.as<VxMatrix>()), (std::vector<double>{-2, -0.0, -0.0, -3, -1, 1}));
  call("rotateWithTrig", {Value(0), Value(1)});
  // With cosine 0 and sine 1 the new b is the old a, -2.
  EXPECT_EQ(Reflect::field(m, "b"), Value(-2));
}
