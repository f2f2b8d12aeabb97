/*
 * Covers VxPoint's arithmetic, rounding, copying, tests and operators, its exchange with
 * display-kit points, and the same functions called by name. Three things are checked side by
 * side: the numbers, whether a call returns the receiver or a new point, and which weak points go
 * back to the pool. Plain methods change the receiver, the New forms and binary operators produce
 * another point, and compound operators keep the left side. The by-name test passes the receiver
 * as the first argument and shows how missing, null and wrongly typed arguments are treated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/prism/geom/Point.h"
#include "runtime/Error.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/math/VxMatrix.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"

using namespace rt;
using vexel::math::VxCallbackPoint;
using vexel::math::VxPoint;
using vexel::math::VxRect;
using vxtest::thrownText;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A display-kit point stand-in: plain fields, no pool.
struct FlashPoint : Object {
  double x = 0, y = 0;
};

// Records the order in which callbacks fire, one letter each. The closures hold a pointer to this
// object, so it must stay in place and outlive any point that uses them.
struct CallbackLog {
  std::string calls;
  Value callback(char name) {
    return closure([this, name](Args) { calls += name; return Value(); });
  }
};

void expectPoint(const VxPoint& p, double x, double y) {
  EXPECT_EQ(p->x, x);
  EXPECT_EQ(p->y, y);
}

}  // namespace

TEST(PointArithmetic, ChangesThisAndReturnsIt) {
  struct Case { const char* name; std::function<VxPoint(const VxPoint&)> op; double x, y; };
  const Case cases[] = {
      {"add", [](const VxPoint& p) { return p.add(1, -2); }, 4, 2},
      {"addPoint", [](const VxPoint& p) { return p.addPoint(VxPoint::get(1, 1)); }, 4, 5},
      {"subtract", [](const VxPoint& p) { return p.subtract(1, 1); }, 2, 3},
      {"subtractPoint", [](const VxPoint& p) { return p.subtractPoint(VxPoint::get(3, 4)); }, 0, 0},
      {"scale1", [](const VxPoint& p) { return p.scale(2); }, 6, 8},
      {"scale2", [](const VxPoint& p) { return p.scale(2, 3); }, 6, 12},
      {"scalePoint", [](const VxPoint& p) { return p.scalePoint(VxPoint::get(-1, 0.5)); }, -3, 2},
      {"copyFrom", [](const VxPoint& p) { return p.copyFrom(VxPoint::get(7, 8)); }, 7, 8},
      {"negate", [](const VxPoint& p) { return p.negate(); }, -3, -4},
      {"zero", [](const VxPoint& p) { return p.zero(); }, 0, 0},
  };
  for (const auto& c : cases) {
    // A fresh point per row keeps the cases independent, since each operation changes its
    // receiver.
    VxPoint p = VxPoint::get(3, 4);
    // Point equality compares identity, not coordinates, so this proves that the same point came
    // back.
    EXPECT_EQ(c.op(p), p) << c.name;
    EXPECT_EQ(p->x, c.x) << c.name;
    EXPECT_EQ(p->y, c.y) << c.name;
  }
}

TEST(PointArithmetic, RoundingGoesThroughAnInt) {
  // Halves round towards positive infinity on both sides of zero: 2.5 to 3, -2.5 to -2.
  expectPoint(VxPoint::get(2.5, -2.5).round(), 3, -2);
  expectPoint(VxPoint::get(-0.5, 1.9).floor(), -1, 1);
  VxPoint c = VxPoint::get(-0.5, 1.1).ceil();
  expectPoint(c, 0, 2);
  EXPECT_FALSE(std::signbit(c->x));  // +0 from the Int, not -0
  // Values outside the int range wrap by 2 to the 32nd, so 3e9 ends at -1294967296. NaN becomes
  // the lowest int, while the infinities below become 0.
  expectPoint(VxPoint::get(3e9, kNaN).floor(), 3e9 - 4294967296.0, -2147483648.0);
  expectPoint(VxPoint::get(kInf, -kInf).round(), 0, 0);
}

TEST(PointArithmetic, NewPointsAndCopies) {
  VxPoint p = VxPoint::get(3, 4);
  VxPoint copy = p.clone();
  EXPECT_NE(copy, p);
  expectPoint(copy, 3, 4);
  VxPoint target = VxPoint::get();
  EXPECT_EQ(p.copyTo(target), target);
  expectPoint(target, 3, 4);
  VxPoint w = VxPoint::weak(1, 1);
  VxPoint sum = p.addNew(w);
  expectPoint(sum, 4, 5);
  EXPECT_TRUE(w->_inPool);
  EXPECT_NE(sum, w);  // taken before the argument went back
  expectPoint(p.subtractNew(VxPoint::get(1, 1)), 2, 3);
  expectPoint(p.scaleNew(0.5), 1.5, 2);
  expectPoint(p.negateNew(), -3, -4);
  // None of the New calls above may have touched the receiver.
  expectPoint(p, 3, 4);
}

TEST(PointArithmetic, DisplayKitPoints) {
  VxPoint p = VxPoint::get(3, 4);
  // With no target there is nothing to deduce the type from, so it is named explicitly and a new
  // object is made.
  auto made = p.copyToFlash<FlashPoint>();
  EXPECT_EQ(made->x, 3);
  auto given = make<FlashPoint>();
  given->x = 10;
  given->y = 20;
  EXPECT_EQ(p.copyToFlash(given), given);
  EXPECT_EQ(given->y, 4);
  given->x = 10;
  given->y = 20;
  p.addToFlash(given);
  EXPECT_EQ(given->x, 13);
  p.subtractFromFlash(given);
  EXPECT_EQ(given->x, 10);
  expectPoint(p, 3, 4);  // only the kit's point changes
  CallbackLog log;
  // The callbacks are given for x, y and both together. Copying goes through the object's set and
  // ends with the combined one; zero and add fire just the single-axis callbacks, and zero does y
  // first. Code that reacts to changes sees these orders.
  VxPoint cp(make<VxCallbackPoint>(log.callback('X'), log.callback('Y'), log.callback('B')));
  cp.copyFromFlash(given);
  EXPECT_EQ(log.calls, "XYB");  // the object's virtual set
  log.calls.clear();
  cp.zero();
  EXPECT_EQ(log.calls, "YX");
  log.calls.clear();
  cp.add(1, 1);
  EXPECT_EQ(log.calls, "XY");
}

TEST(PointArithmetic, Tests) {
  // The limit is strict and applies to each axis: 1e-7 is already not zero, while 9.9e-8 with
  // either sign is.
  EXPECT_FALSE(VxPoint::get(1e-7, 0).isZero());
  EXPECT_TRUE(VxPoint::get(9.9e-8, -9.9e-8).isZero());
  EXPECT_FALSE(VxPoint::get(kNaN, 0).isZero());
  EXPECT_TRUE(VxPoint::get(1, 2).isValid());
  EXPECT_FALSE(VxPoint::get(1, kNaN).isValid());
  // A valid point needs both coordinates finite, so infinity fails as NaN does.
  EXPECT_FALSE(VxPoint::get(kInf, 0).isValid());
  EXPECT_TRUE(VxPoint::get(10, 10).inCoords(0, 0, 10, 10));
  EXPECT_TRUE(VxPoint::get(0, 0).inCoords(0, 0, 10, 10));
  EXPECT_FALSE(VxPoint::get(10.0001, 5).inCoords(0, 0, 10, 10));
  auto r = VxRect::weak(0, 0, 10, 10);
  EXPECT_TRUE(VxPoint::get(10, 10).inRect(r));
  EXPECT_FALSE(r->_inPool);  // inRect does not release
}

TEST(PointOperators, NewResultsAndReleases) {
  VxPoint a = VxPoint::weak(1, 2), b = VxPoint::weak(3, 4);
  VxPoint sum = a + b;
  expectPoint(sum, 4, 6);
  EXPECT_TRUE(a->_inPool && b->_inPool);
  VxPoint same = VxPoint::weak(1, 1);
  expectPoint(same + same, 2, 2);  // one point in both places goes back once
  EXPECT_TRUE(same->_inPool);
  expectPoint(VxPoint::get(5, 5) - VxPoint::get(1, 2), 4, 3);
  expectPoint(VxPoint::get(1, 2) * 3, 3, 6);
  // Division by zero does not raise: 1 / 0 is infinity and 0 / 0 is NaN.
  VxPoint q = VxPoint::get(1, 0) / 0;
  EXPECT_EQ(q->x, kInf);
  EXPECT_TRUE(std::isnan(q->y));

  VxPoint acc = VxPoint::weak(1, 1);
  VxPoint add = VxPoint::weak(2, 2);
  EXPECT_EQ(acc += add, acc);
  expectPoint(acc, 3, 3);
  EXPECT_TRUE(acc->_weak);   // the receiver stays out and weak
  EXPECT_FALSE(acc->_inPool);
  EXPECT_TRUE(add->_inPool);
  acc -= VxPoint::get(1, 1);
  // The steps build on each other: (3, 3) less (1, 1) is (2, 2), then doubled to (4, 4).
  acc *= 2;
  expectPoint(acc, 4, 4);

  auto f = make<FlashPoint>();
  f->x = 1;
  f->y = 1;
  VxPoint w = VxPoint::weak(2, 3);
  expectPoint(VxPoint::plusFlashOp(w, f), 3, 4);
  EXPECT_TRUE(w->_inPool);
  expectPoint(VxPoint::minusFlashOp(VxPoint::get(2, 3), f), 1, 2);
  // Here the display-kit point is on the left: (1, 1) - (2, 3).
  expectPoint(VxPoint::minusFlashOp2(f, VxPoint::get(2, 3)), -1, -2);
  VxPoint e = VxPoint::weak(0, 0);
  VxPoint::plusEqualFlashOp(e, f);
  VxPoint::minusEqualFlashOp(e, f);
  VxPoint::plusEqualFlashOp(e, f);
  expectPoint(e, 1, 1);
  // The point is weak, yet three compound operations in a row leave it out of the pool, as its
  // owner still uses it.
  EXPECT_FALSE(e->_inPool);
}

TEST(PointOperators, NullArgumentsRaise) {
  EXPECT_EQ(thrownText([] { VxPoint::get().addPoint(nullptr); }), "Null Object Reference");
  // A default-constructed VxPoint holds no object, so even a call without point arguments raises.
  EXPECT_EQ(thrownText([] { VxPoint().add(1, 1); }), "Null Object Reference");
  EXPECT_EQ(thrownText([] { VxPoint::plusOp(VxPoint::get(), nullptr); }), "Null Object Reference");
}

TEST(PointByName, StaticFunctionsOfThePointType) {
  const ClassInfo* impl = Type::resolveClass("vexel.math._VxPoint.VxPoint_Impl_");
  ASSERT_TRUE(impl);
  auto fn = [&](const char* name) {
    auto f = Reflect::getStatic(*impl, name);
    // A missing name is reported here and replaced by null, so the failure message tells which
    // function was not found.
    EXPECT_TRUE(f.has_value()) << name;
    return f.value_or(Value());
  };
  Value p(VxPoint::get(3, 4).ref());
  // Doubles (3, 4) to (6, 8). The calls below keep working on this same point, so their order
  // matters.
  callWith(fn("scale"), p, 2);  // a missing y takes x
  EXPECT_EQ(Reflect::field(p, "y"), Value(8));
  callWith(fn("add"), p, 1, Value());  // a null Float is 0
  EXPECT_EQ(Reflect::field(p, "x"), Value(7));
  // The point is now (7, 8): 49 + 64 = 113.
  EXPECT_EQ(callWith(fn("get_lengthSquared"), p), Value(113));
  Value bounced = callWith(fn("bounce"), Value(VxPoint::get(3, -4).ref()), Value(VxPoint::get(0, 1).ref()));
  EXPECT_EQ(Reflect::field(bounced, "y"), Value(4));  // bounceCoeff defaults to 1
  auto m = make<vexel::math::VxMatrix>(2.0, 0.0, 0.0, 2.0, 1.0, 1.0);
  callWith(fn("transform"), p, m);
  // The matrix scales by 2 and shifts by 1, so 7 becomes 15 and y goes from 8 to 17.
  EXPECT_EQ(Reflect::field(p, "x"), Value(15));
  auto kitMatrix = make<prism::Matrix>();  // the display kit's own matrix, not a VxMatrix
  kitMatrix->ty = 1;
  callWith(fn("transform"), p, kitMatrix);
  // The fresh kit matrix differs from the identity just in ty, so y moves from 17 to 18.
  EXPECT_EQ(Reflect::field(p, "y"), Value(18));
  // An argument of the wrong class becomes null.
  EXPECT_EQ(thrownText([&] { callWith(fn("addPoint"), p, Value("no point")); }), "Null Object Reference");
  // A display-kit point reached by its x and y.
  Value kit(VxPoint::get(0, 0).ref());
  // A pooled point stands in for the display-kit one here, since its x and y are reached by name.
  callWith(fn("copyToFlash"), Value(VxPoint::get(2.5, -1).ref()), kit);
  EXPECT_EQ(Reflect::field(kit, "x"), Value(2.5));
  callWith(fn("addToFlash"), Value(VxPoint::get(1, 1).ref()), kit);
  EXPECT_EQ(Reflect::field(kit, "y"), Value(0));
  // With no target, or a null one, a new display-kit point is made.
  for (bool leftOut : {true, false}) {
    // The argument is left out on the first pass and an explicit null on the second; both must
    // make a new point.
    Value from(VxPoint::get(2.5, -1).ref());
    Value made = leftOut ? callWith(fn("copyToFlash"), from) : callWith(fn("copyToFlash"), from, Value());
    auto madePoint = made.as<prism::Point>();
    ASSERT_TRUE(madePoint) << leftOut;
    EXPECT_EQ(madePoint->x, 2.5);
    EXPECT_EQ(madePoint->y, -1);
  }
  EXPECT_FALSE(Reflect::getStatic(*impl, "EPSILON"));
  // Internal constants and scratch points stay out of reach by name.
  EXPECT_FALSE(Reflect::getStatic(*impl, "_point1"));
}
