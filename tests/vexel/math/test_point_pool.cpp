/*
 * Checks how points are borrowed from and given back to one shared pool, how they compare and
 * print, and how callback points report their changes. The pool is static and outlives each test,
 * so length checks compare against a count taken inside the same test. Handles of type VxPoint
 * wrap the pooled objects; the callback tests build their objects directly and log each call as a
 * letter. The last test reaches the same classes through their script names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "runtime/Error.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/math/VxPoint.h"

using namespace rt;
using vexel::math::VxBasePoint;
using vexel::math::VxCallbackPoint;
using vexel::math::VxPoint;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

using vxtest::thrownText;

// Records which callbacks of a callback point ran, in order.
struct CallbackLog {
  std::string calls;
  // Makes a closure that appends its letter to the log, so the order of calls reads as a string.
  // The closure holds a plain pointer to this log, so the log has to outlive every point that may
  // still call it.
  Value callback(char name) {
    return closure([this, name](Args a) {
      EXPECT_TRUE(a.size() == 1 && a[0].is<VxCallbackPoint>());
      calls += name;
      return Value();
    });
  }
};

}  // namespace

TEST(PointPool, PutThenGetReturnsTheSameObjectLastInFirstOut) {
  VxPoint a = VxPoint::get(1, 2), b = VxPoint::get(3, 4);
  // Counted after both points are taken, since taking them may itself use up spares; only then do
  // two puts add exactly two.
  int32_t spares = VxBasePoint::pool()->length();
  a.put();
  b.put();
  EXPECT_TRUE(a->_inPool);
  EXPECT_EQ(VxBasePoint::pool()->length(), spares + 2);
  b.put();  // a second put changes nothing
  EXPECT_EQ(VxBasePoint::pool()->length(), spares + 2);
  // The pool works as a stack: b went in last, so it comes out first, and a follows.
  VxPoint first = VxPoint::get(5, 6);
  VxPoint second = VxPoint::get();
  EXPECT_EQ(first, b);
  EXPECT_EQ(second, a);
  EXPECT_EQ(first->x, 5);
  EXPECT_EQ(first->y, 6);
  EXPECT_EQ(second->x, 0);  // every way out of the pool assigns new coordinates
  EXPECT_FALSE(first->_inPool);
  // Leaving through get clears the pooled mark and gives a strong point, which no later use hands
  // back on its own.
  EXPECT_FALSE(first->_weak);
}

// With no spare, a point comes from the pool's maker; one written over it by name makes
// every new point until the pool's own is written back.
TEST(PointPool, WithNoSpareANewPointComesFromTheMakerAsWrittenByName) {
  // Emptying the pool forces the next get to make a point. The taken points are held here so that
  // they can go back at the end.
  std::vector<VxPoint> spares;
  while (VxBasePoint::pool()->length() > 0) spares.push_back(VxPoint::get());
  const Value pool(VxBasePoint::pool());
  // The pool is shared with the other tests, so its own maker is kept in order to be written back.
  const Value ownMaker = Reflect::field(pool, "_constructor");
  int32_t made = 0;
  // This maker captures a local by reference, so it must not stay in the pool after the test ends.
  Reflect::setField(pool, "_constructor", closure([&made](Args) {
                      ++made;
                      return Value(make<VxCallbackPoint>(Value()));
                    }));
  VxPoint fromScript = VxPoint::get(3, 4);
  Reflect::setField(pool, "_constructor", ownMaker);
  VxPoint plain = VxPoint::get(5, 6);

  // Still one after two gets: the second ran once the pool's own maker was back in place.
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(Value(fromScript.ref()).is<VxCallbackPoint>());
  // The maker sets no coordinates here; get assigns them afterwards, whichever kind of point it
  // was given.
  EXPECT_EQ(fromScript->x, 3);
  EXPECT_EQ(fromScript->y, 4);
  EXPECT_TRUE(plain->isPlain());
  EXPECT_EQ(plain->x, 5);
  EXPECT_EQ(plain->y, 6);
  EXPECT_FALSE(plain->_inPool);
  EXPECT_FALSE(plain->_weak);
  // Hands the drained spares back, so the shared pool is not left short for whatever runs next.
  for (const VxPoint& p : spares) p.put();
}

TEST(PointPool, WeakPointsReturnAfterOneReleasingUse) {
  VxPoint origin = VxPoint::get();
  // Both offsets lie exactly on the tolerance, which counts as equal. The comparison is also the
  // single use that sends a weak point back.
  VxPoint w = VxPoint::weak(1e-7, -1e-7);
  EXPECT_TRUE(w->_weak);
  EXPECT_TRUE(origin.equals(w));
  EXPECT_TRUE(w->_inPool);
  EXPECT_FALSE(w->_weak);
  EXPECT_EQ(VxPoint::get(), w);  // the spare returned most recently

  VxPoint far = VxPoint::weak(2e-7, 0);
  EXPECT_FALSE(origin.equals(far));  // released whatever the result
  EXPECT_TRUE(far->_inPool);

  // Three ways to obtain a strong point: from the pool, through the handle's own creation, and as
  // a bare object wrapped in a handle. Only the weak mark decides whether putWeak acts, not where
  // the point came from.
  for (VxPoint p : {VxPoint::get(), VxPoint::_new(), VxPoint(rt::make<VxBasePoint>(0.0, 0.0))}) {
    p.putWeak();  // not weak: nothing happens
    EXPECT_FALSE(p->_inPool);
  }
}

TEST(PointPool, EqualityWithinTolerance) {
  struct Case { double ax, ay, bx, by; bool equal; };
  // Each axis is compared on its own: an offset of 1e-7 on both is about 1.41e-7 in a straight
  // line, yet still equal. An offset of 2e-7 on either axis alone is enough to differ.
  const Case cases[] = {
      {0, 0, 1e-7, -1e-7, true}, {0, 0, 2e-7, 0, false}, {0, 0, 0, 2e-7, false},
      {kNaN, 0, kNaN, 0, false}, {1, 1, 1, 1, true},
  };
  for (const auto& c : cases) EXPECT_EQ(VxPoint::get(c.ax, c.ay).equals(VxPoint::get(c.bx, c.by)), c.equal) << c.ax;
  VxPoint n = VxPoint::get(kNaN, 0);
  // NaN fails every ordered comparison, so a point holding one is not equal even to itself; there
  // is no shortcut for the same object.
  EXPECT_FALSE(n.equals(n));
  EXPECT_EQ(thrownText([] { VxPoint::get().equals(nullptr); }), "Null Object Reference");
}

TEST(PointPool, ConstantsAndWorkPoints) {
  EXPECT_EQ(VxPoint::EPSILON, 1e-7);
  // Multiplied step by step in double, as the product rounds to 9.999999999999998e-15 and not to
  // the double nearest 1e-14. Writing the constant as 1e-14 would change its last bits.
  double squared = 1e-7;
  squared *= 1e-7;
  EXPECT_EQ(VxPoint::EPSILON_SQUARED, squared);
  EXPECT_NE(VxPoint::EPSILON_SQUARED, 1e-14);
  EXPECT_EQ(VxPoint::EPSILON_SQUARED, 9.999999999999998e-15);
  // The work points have to be separate objects, or a calculation using two at once would
  // overwrite its own input.
  EXPECT_NE(VxPoint::_point1(), VxPoint::_point2());
  EXPECT_NE(VxPoint::_point2(), VxPoint::_point3());
  EXPECT_FALSE(VxPoint::_point1()->_inPool);
}

TEST(PointPool, DebugText) {
  // Numbers are rounded to three decimals, so 1.23456 prints as 1.235, while whole values print
  // without trailing zeros.
  EXPECT_EQ(VxPoint::get(1.23456, 2).toString().text(), "(x: 1.235 | y: 2)");
  EXPECT_EQ(VxPoint::get(-0.5, 1e20).toString().text(), "(x: -0.5 | y: 1e+20)");
  EXPECT_EQ(Value(VxPoint::get(3, 4).ref()).toText().text(), "(x: 3 | y: 4)");
}

TEST(CallbackPoint, CallbacksFollowEveryChange) {
  CallbackLog log;
  // A single callback serves for all three roles when the other two are left out.
  auto p = make<VxCallbackPoint>(log.callback('X'));
  EXPECT_EQ(log.calls, "");  // making it calls nothing
  p->set(1, 2);              // the object's set: x, y, then xy (all the X callback)
  EXPECT_EQ(log.calls, "XXX");
  log.calls.clear();
  // The handle writes x and then y through their setters, so the callback runs twice, not three
  // times.
  VxPoint(p).set(3, 4);  // the point type's set never runs the XY callback
  EXPECT_EQ(log.calls, "XX");
  EXPECT_EQ(p->x, 3);
  EXPECT_EQ(p->y, 4);

  CallbackLog three;
  auto q = make<VxCallbackPoint>(three.callback('X'), three.callback('Y'), three.callback('B'));
  // One setter runs only its own callback, giving Y; the full set then adds X, Y and B, in that
  // order.
  q->set_y(1);
  q->set(0, 0);
  EXPECT_EQ(three.calls, "YXYB");

  CallbackLog yOnly;
  // With a null first callback there is nothing to fall back on, and the given Y callback does not
  // spread to the other roles.
  auto r = make<VxCallbackPoint>(Value(), yOnly.callback('Y'), Value());
  EXPECT_TRUE(r->_setXYCallback.isNull());
  EXPECT_TRUE(r->_setXCallback.isNull());
  r->set(1, 1);
  EXPECT_EQ(yOnly.calls, "Y");
}

TEST(CallbackPoint, NeverPooledAndDestroyClearsCallbacks) {
  CallbackLog log;
  auto p = make<VxCallbackPoint>(log.callback('X'));
  int32_t spares = VxBasePoint::pool()->length();
  // Both ways of giving a point back do nothing on this class, so the spare count stays as it was.
  p->put();
  VxPoint(p).putWeak();
  EXPECT_FALSE(p->_inPool);
  EXPECT_EQ(VxBasePoint::pool()->length(), spares);
  p->destroy();
  EXPECT_TRUE(p->_setXCallback.isNull() && p->_setYCallback.isNull() && p->_setXYCallback.isNull());
  // Setting a coordinate after destroy still works; with its callbacks cleared, the point just
  // tells nobody.
  p->set_x(5);
  EXPECT_EQ(log.calls, "");
  // A callback's error reaches the caller of the setter.
  auto failing = make<VxCallbackPoint>(closure([](Args) -> Value { throwError("boom"); }));
  EXPECT_EQ(thrownText([&] { failing->set_x(1); }), "boom");
}

TEST(PointByName, FieldsSettersAndCreation) {
  Value p(VxPoint::get(1, 2).ref());
  EXPECT_EQ(Reflect::fields(p), (std::vector<String>{"x", "y", "_weak", "_inPool"}));
  CallbackLog log;
  Value cp(make<VxCallbackPoint>(log.callback('X')));
  Reflect::setProperty(cp, "x", 5);  // through set_x
  EXPECT_EQ(log.calls, "X");
  Reflect::setField(cp, "y", 6);  // stored directly
  EXPECT_EQ(log.calls, "X");
  EXPECT_EQ(Reflect::field(cp, "y"), Value(6));
  // The callbacks are left out of the field list, so by name a callback point looks like a plain
  // one.
  EXPECT_EQ(Reflect::fields(cp), (std::vector<String>{"x", "y", "_weak", "_inPool"}));

  const ClassInfo* cls = Type::resolveClass("vexel.math.VxBasePoint");
  ASSERT_TRUE(cls);
  Value made = Type::createInstance(cls, std::vector<Value>{Value(7), Value(8)});
  EXPECT_EQ(Reflect::field(made, "x"), Value(7));
  EXPECT_FALSE(Reflect::field(made, "_inPool").toBool());
  // Called with x alone, so the missing y takes its default of 0.
  Value weak = callWith(*Reflect::getStatic(*cls, "weak"), 1);
  EXPECT_TRUE(Reflect::field(weak, "_weak").toBool());
  EXPECT_EQ(Reflect::field(weak, "y"), Value(0));
  EXPECT_EQ(Reflect::callNamed(made, "toString", {}), Value("(x: 7 | y: 8)"));
  ASSERT_TRUE(Type::resolveClass("vexel.math.VxCallbackPoint"));
}
