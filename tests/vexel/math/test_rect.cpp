/*
 * Checks rectangles: their pool, edge setters, overlap and union, rounding, rotated bounds,
 * conversion to display-kit rectangles, and access by script name. Results are mostly compared
 * through expectRect, which wants exact values, while rotation allows for a small trigonometric
 * error. Weak rectangles and points passed as inputs go back to their pools during the call,
 * whereas a rectangle passed as the output stays with the caller. Pool counts are relative,
 * because the pool is shared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/prism/geom/Rectangle.h"
#include "runtime/Error.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/math/VxRect.h"

using namespace rt;
using vexel::math::VxPoint;
using vexel::math::VxRect;
using vxtest::thrownText;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compares with exact equality, so it suits only results free of rounding error, and a NaN in any
// field fails.
void expectRect(const Ref<VxRect>& r, double x, double y, double w, double h) {
  EXPECT_EQ(r->x, x);
  EXPECT_EQ(r->y, y);
  EXPECT_EQ(r->width, w);
  EXPECT_EQ(r->height, h);
}

// Has just the four fields a display-kit rectangle needs, to show that the copy functions work on
// any such type.
struct FlashRect : Object {
  double x = 0, y = 0, width = 0, height = 0;
};

}  // namespace

TEST(RectPool, PutThenGetReturnsTheSameObjectLastInFirstOut) {
  auto a = VxRect::get(1, 2, 3, 4), b = VxRect::get();
  int32_t spares = VxRect::get_pool()->length();
  a->put();
  b->put();
  // The second put of b is ignored; otherwise the pool would hold b twice and hand one object to
  // two callers.
  b->put();
  EXPECT_EQ(VxRect::get_pool()->length(), spares + 2);
  auto first = VxRect::get(9, 9, 9, 9);
  EXPECT_EQ(first, b);
  EXPECT_FALSE(first->_inPool);
  EXPECT_FALSE(first->_weak);
  expectRect(first, 9, 9, 9, 9);
  EXPECT_EQ(VxRect::get(), a);
}

TEST(RectPool, WeakInputsReturnOutputsStay) {
  auto r = VxRect::get(0, 0, 10, 10);
  auto w = VxRect::weak(1, 2, 3, 4);
  EXPECT_TRUE(r->overlaps(w));
  EXPECT_TRUE(w->_inPool);
  auto target = VxRect::weak(1, 2, 3, 4);
  // An output is returned to the caller, so being weak does not send it back here. If it did, the
  // next get could overwrite the result.
  EXPECT_EQ(r->copyTo(target), target);
  EXPECT_FALSE(target->_inPool);
  expectRect(target, 0, 0, 10, 10);
  auto p = VxPoint::weak(5, 5);
  EXPECT_TRUE(r->containsPoint(p));
  EXPECT_TRUE(p->_inPool);
  auto p1 = VxPoint::weak(3, 1), p2 = VxPoint::weak(1, 4);
  // The corners may come in any order: x runs from 1 to 3 and y from 1 to 4, which gives a size of
  // 2 by 3.
  expectRect(VxRect::get()->fromTwoPoints(p1, p2), 1, 1, 2, 3);
  EXPECT_TRUE(p1->_inPool && p2->_inPool);
  auto copied = VxRect::weak(5, 6, 7, 8);
  expectRect(r->copyFrom(copied), 5, 6, 7, 8);
  EXPECT_TRUE(copied->_inPool);
  auto self = VxRect::weak(0, 0, 1, 1);
  // The argument is weak and is also the rectangle being changed, so it ends up in the pool while
  // its values are still the ones to check.
  self->union_(self);  // read before it goes back
  expectRect(self, 0, 0, 1, 1);
  EXPECT_TRUE(self->_inPool);
}

TEST(Rect, EdgesAndEmptiness) {
  auto r = VxRect::get(0, 0, 10, 10);
  // Moving the left or top edge keeps the opposite edge where it is: the right edge stays at 10,
  // so the width becomes 10 - 2 = 8.
  r->set_left(2);
  expectRect(r, 2, 0, 8, 10);
  r->set(0, 0, 10, 10)->set_bottom(4);
  expectRect(r, 0, 0, 10, 4);
  r->set_top(1);
  expectRect(r, 0, 1, 10, 3);
  r->set_right(5);
  EXPECT_EQ(r->get_right(), 5);
  EXPECT_EQ(r->get_bottom(), 4);
  // Only a width or height of exactly zero counts as empty, so negative sizes and NaN do not.
  EXPECT_FALSE(VxRect::get(0, 0, -5, 3)->get_isEmpty());
  EXPECT_TRUE(VxRect::get(0, 0, 0, 99)->get_isEmpty());
  EXPECT_FALSE(VxRect::get(0, 0, kNaN, 1)->get_isEmpty());
}

TEST(Rect, ContainmentOverlapAndIntersection) {
  auto r = VxRect::get(0, 0, 10, 10);
  // A point on the far edge is inside, but two rectangles that merely share an edge do not
  // overlap, as the next pair shows.
  EXPECT_TRUE(r->containsXY(10, 10));
  EXPECT_TRUE(r->containsXY(0, 0));
  EXPECT_FALSE(r->containsXY(10.1, 0));
  auto edge = VxRect::get(10, 0, 5, 5);
  EXPECT_FALSE(r->overlaps(edge));
  auto none = VxRect::get(7, 7, 7, 7);
  // With no overlap the given result is returned untouched, so a reused one keeps its old values
  // and does not become empty.
  EXPECT_EQ(r->intersection(edge, none), none);  // keeps its values
  expectRect(none, 7, 7, 7, 7);
  auto fresh = r->intersection(edge);
  EXPECT_TRUE(fresh->get_isEmpty());
  // Across, 5 to 10 is shared; down, 0 to 10 meets -5 to 5 and leaves 0 to 5.
  expectRect(r->intersection(VxRect::get(5, -5, 10, 10)), 5, 0, 5, 5);
  expectRect(VxRect::get(0, 0, 1, 1)->union_(VxRect::get(2, 3, 1, 1)), 0, 0, 3, 4);
  expectRect(VxRect::get(0, 0, 1, 1)->unionWithPoint(VxPoint::get(-1, 5)), -1, 0, 2, 5);
  auto withNaN = VxRect::get(0, 0, 1, 1)->union_(VxRect::get(kNaN, 0, 1, 1));
  EXPECT_TRUE(std::isnan(withNaN->x));
}

TEST(Rect, RoundingAndEquality) {
  // Halves round upwards, towards positive infinity: 2.5 becomes 3, but -2.5 becomes -2. The size
  // is rounded on its own, separately from the position.
  expectRect(VxRect::get(2.5, -2.5, 0.49, -0.5)->round(), 3, -2, 0, 0);
  expectRect(VxRect::get(1.5, -1.5, 2.1, -0.1)->floor(), 1, -2, 2, -1);
  expectRect(VxRect::get(1.5, -1.5, 2.1, -0.1)->ceil(), 2, -1, 3, 0);
  // Rounding passes through a 32-bit integer, so 3e9 wraps round to -1294967296.
  expectRect(VxRect::get(3e9, 0, 0, 0)->floor(), 3e9 - 4294967296.0, 0, 0, 0);
  EXPECT_TRUE(VxRect::get(0, 0, 1, 1)->equals(VxRect::get(1e-7, 0, 1, 1)));
  EXPECT_FALSE(VxRect::get(0, 0, 1, 1)->equals(VxRect::get(0, 0, 1, 1.0000002)));
  EXPECT_FALSE(VxRect::get(kNaN, 0, 1, 1)->equals(VxRect::get(kNaN, 0, 1, 1)));
}

TEST(Rect, RotatedBounds) {
  auto r = VxRect::get(0, 0, 10, 20);
  // Whole turns, in either direction, skip the trigonometry and give the exact input back.
  for (double d : {360.0, -720.0, 0.0}) expectRect(r->getRotatedBounds(d), 0, 0, 10, 20);
  // Turning about 0,0 with y pointing down sends the corner 10,0 to 0,10 and the corner 0,20 to
  // -20,0, hence x -20 and a size of 20 by 10.
  auto q = r->getRotatedBounds(90);
  EXPECT_NEAR(q->x, -20, 1e-12);
  EXPECT_NEAR(q->y, 0, 1e-12);
  EXPECT_NEAR(q->width, 20, 1e-12);
  EXPECT_NEAR(q->height, 10, 1e-12);
  auto minus = r->getRotatedBounds(-90);  // the row of 270 and above
  auto plus = r->getRotatedBounds(270);
  expectRect(minus, plus->x, plus->y, plus->width, plus->height);
  EXPECT_NEAR(minus->x, 0, 1e-12);
  EXPECT_NEAR(minus->y, -10, 1e-12);
  // Turning about the centre, into the rectangle itself.
  auto self = VxRect::get(0, 0, 10, 20);
  auto origin = VxPoint::weak(5, 10);
  // Source and target are one object, so every value needed must be read before the first is
  // written.
  EXPECT_EQ(self->getRotatedBounds(180, origin, self), self);
  EXPECT_TRUE(origin->_inPool);
  EXPECT_NEAR(self->x, 0, 1e-12);
  EXPECT_NEAR(self->y, 0, 1e-12);
  EXPECT_NEAR(self->width, 10, 1e-12);
  EXPECT_NEAR(self->height, 20, 1e-12);
}

TEST(Rect, DebugTextAndDisplayKitRectangles) {
  EXPECT_EQ(VxRect::get(1.5, 2, 10, 1.0 / 3)->toString().text(), "(x: 1.5 | y: 2 | w: 10 | h: 0.333)");
  auto kit = VxRect::get(1, 2, 3, 4)->copyToFlash<FlashRect>();
  EXPECT_EQ(kit->height, 4);
  kit->x = 9;
  expectRect(VxRect::get()->copyFromFlash(kit), 9, 2, 3, 4);
  // A null target is an error for copyTo, unlike for copyToFlash, which makes a rectangle of its
  // own.
  EXPECT_EQ(thrownText([&] { VxRect::get()->copyTo(nullptr); }), "Null Object Reference");
}

TEST(RectByName, PropertiesStaticsAndCreation) {
  const ClassInfo* cls = Type::resolveClass("vexel.math.VxRect");
  ASSERT_TRUE(cls);
  Value r = Type::createInstance(cls, std::vector<Value>{Value(1), Value(2)});
  EXPECT_EQ(Reflect::field(r, "width"), Value(0));
  EXPECT_EQ(Reflect::getProperty(r, "right"), Value(1));
  EXPECT_TRUE(Reflect::field(r, "right").isNull());  // property only
  Reflect::setProperty(r, "left", 0);
  // The right edge was 1 + 0 = 1 and stays put when the left moves to 0, so the width grows to 1.
  // The height is still 0, which keeps the rectangle empty.
  EXPECT_EQ(Reflect::field(r, "width"), Value(1));
  EXPECT_TRUE(Reflect::getProperty(r, "isEmpty").toBool());
  const Value other[] = {Value(VxRect::get(0, 5, 1, 1))};
  Value u = Reflect::callNamed(r, "union", other);
  // The heights run from 2 to 2 and from 5 to 6, so the union covers 2 to 6, a height of 4.
  EXPECT_EQ(Reflect::field(u, "height"), Value(4));
  EXPECT_EQ(Reflect::getStatic(*cls, "pool", Access::Property), Value(VxRect::get_pool()));
  EXPECT_EQ(Reflect::getStatic(*cls, "_pool"), Value(VxRect::_pool()));
  Value weak = callWith(*Reflect::getStatic(*cls, "weak"), 1, 2, 3, 4);
  EXPECT_TRUE(Reflect::field(weak, "_weak").toBool());
  Value empty = Type::createEmptyInstance(cls);
  EXPECT_EQ(Reflect::field(empty, "x"), Value(0));
  EXPECT_FALSE(Reflect::field(empty, "_inPool").toBool());
  // copyToFlash with no target, or a null one, makes a display-kit rectangle.
  Value from(VxRect::get(1, 2, 3, 4));
  for (bool leftOut : {true, false}) {
    const Value nullTarget[] = {Value()};
    // An empty argument list and an explicit null are different calls by name, and both have to
    // lead to a new rectangle.
    Value made = Reflect::callNamed(from, "copyToFlash", leftOut ? Args() : Args(nullTarget));
    auto kit = made.as<prism::Rectangle>();
    ASSERT_TRUE(kit) << leftOut;
    EXPECT_EQ(kit->x, 1);
    EXPECT_EQ(kit->height, 4);
  }
}
