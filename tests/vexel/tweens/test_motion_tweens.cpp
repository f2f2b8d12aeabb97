/*
 * Tests tweens that move an object along a line, a curve or a circle, comparing the tween's own
 * point with the object's position after hand-sized steps. An object is placed at the point of the
 * previous update, so it trails its tween by one step until the last update puts it on the end
 * point. While attached, it is immovable, and it gets its earlier flag back when the tween ends or
 * is cancelled.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Record.h"
#include "support/ThrownText.h"
#include "vexel/VxObject.h"
#include "vexel/tweens/TweenTarget.h"
#include "vexel/tweens/motion/Motion.h"

using namespace rt;
using vexel::VxObject;
using vexel::tweens::VxTween;
using namespace vexel::tweens::motion;
using vxtest::Tweens;

namespace {
constexpr double PI = 3.141592653589793;
Ref<VxObject> object() { return make<VxObject>(); }
}  // namespace

TEST(LinearMotion, ObjectShowsThePreviousPointAndReachesTheEndInTheLastUpdate) {
  Tweens m;
  auto obj = object();
  auto t = m.manager->linearMotion(obj, 10, 20, 30, 60, 2);
  EXPECT_TRUE(obj->immovable);
  // One of two seconds is half the way, so the tween moves on to (20, 40) while the object is
  // still at the start.
  m.step(1);
  EXPECT_EQ(obj->x, 10);  // placed at the point of the previous update
  EXPECT_EQ(t->x, 20);
  EXPECT_EQ(t->y, 40);
  m.step(1);
  EXPECT_EQ(obj->x, 30);
  EXPECT_EQ(obj->y, 60);
  EXPECT_FALSE(obj->immovable);  // restored at the end
}

TEST(LinearMotion, SpeedFormAndTheCachedDistance) {
  Tweens m;
  // The false makes 100 a speed instead of a duration: the line is 500 long, so it takes 500 / 100
  // = 5 seconds.
  auto t = m.manager->linearMotion(object(), 0, 0, 300, 400, 100, false);
  EXPECT_EQ(t->duration, 5);
  EXPECT_EQ(Reflect::getProperty(Value(t), "distance").toFloat(), 500);
  auto stopped = m.manager->linearMotion(object(), 0, 0, 300, 400, 0, false);
  EXPECT_EQ(stopped->duration, 0);  // no usable speed: never runs
  EXPECT_FALSE(stopped->active);
}

TEST(LinearMotion, StandingStillFinishesAtItsDurationEvenDuringTheDelay) {
  Tweens m;
  auto t = m.manager->linearMotion(object(), 5, 5, 5, 5, 1, true, record({{"startDelay", 3}}));
  m.step(0.5);
  EXPECT_FALSE(t->finished);
  m.step(0.5);
  // Only 1 second has passed. Had the delay of 3 counted, the tween would have needed 4.
  EXPECT_EQ(m.size(), 0);
}

TEST(LinearMotion, LoopingKeepsTheObjectImmovableUntilCancelled) {
  Tweens m;
  auto obj = object();
  auto t = m.manager->linearMotion(obj, 0, 0, 1, 1, 1, true, record({{"type", VxTween::LOOPING}}));
  // Two steps pass the end twice, and neither pass releases the object, because a looping tween
  // isn't finished there.
  m.step(1);
  m.step(1);
  EXPECT_TRUE(obj->immovable);
  t->cancel();
  EXPECT_FALSE(obj->immovable);
  obj->set_immovable(true);
  auto kept = m.manager->linearMotion(obj, 0, 0, 1, 1, 1);
  m.step(1);
  EXPECT_TRUE(obj->immovable);  // the flag it had when attached
}

TEST(QuadMotion, FollowsTheCurveAndMeasuresIt) {
  Tweens m;
  auto obj = object();
  auto t = m.manager->quadMotion(obj, 0, 0, 50, 100, 100, 0, 2);
  m.step(1);
  // Halfway, the control point weighs a half and each end a quarter: x = 25 + 25 = 50 and y = 0.5
  // * 100 = 50.
  EXPECT_DOUBLE_EQ(t->x, 50);
  EXPECT_DOUBLE_EQ(t->y, 50);
  EXPECT_LT(t->_distance, 0);  // not measured with a duration until asked
  // A negative _distance means not measured yet; the getter measures the curve and stores the
  // result for later calls.
  double length = t->get_distance();
  EXPECT_NEAR(length, 147.89428575453212, 1e-9);
  EXPECT_EQ(t->_distance, length);
  m.step(1);
  EXPECT_EQ(obj->x, 100);
  EXPECT_EQ(obj->y, 0);

  struct Case { double cx, cy, toX, toY, want; };
  // A straight control point, three points in one, a curve doubling back on its line.
  for (Case c : {Case{50, 0, 100, 0, 100}, Case{0, 0, 0, 0, 0}, Case{100, 0, 50, 0, 250.0 / 3}}) {
    auto q = m.manager->quadMotion(object(), 0, 0, c.cx, c.cy, c.toX, c.toY, 10, false);
    EXPECT_NEAR(q->get_distance(), c.want, 0.01) << c.cx << "," << c.toX;
    EXPECT_TRUE(std::isfinite(q->duration));
  }
}

TEST(CubicMotion, IsTheBezierCurveAndTakesADuration) {
  Tweens m;
  auto t = m.manager->cubicMotion(object(), 0, 0, 0, 100, 100, 100, 100, 0, 4);
  EXPECT_EQ(t->duration, 4);
  m.step(2);
  // At t = 0.5 the weights are 1, 3, 3 and 1 eighths: x = (300 + 100) / 8 = 50 and y = (300 + 300)
  // / 8 = 75.
  EXPECT_DOUBLE_EQ(t->x, 50);
  EXPECT_DOUBLE_EQ(t->y, 75);
}

TEST(CircularMotion, StartsAtItsAngleAndTurnsTheAskedWay) {
  Tweens m;
  auto obj = object();
  auto cw = m.manager->circularMotion(obj, 100, 100, 10, 90, true, 4);
  EXPECT_NEAR(cw->x, 100, 1e-9);  // above the centre on the y-down screen
  EXPECT_NEAR(cw->y, 90, 1e-9);
  m.step(0.01);
  EXPECT_NEAR(obj->x, 100, 1e-9);  // the start point, not the origin
  EXPECT_GT(cw->x, 100);           // clockwise goes right first
  auto ccw = m.manager->circularMotion(object(), 0, 0, 10, 90, false, 4);
  m.step(0.01);
  EXPECT_LT(ccw->x, 0);
  EXPECT_NEAR(Reflect::getProperty(Value(cw), "circumference").toFloat(), 20 * PI, 1e-12);
  // The circumference is 20 * PI, so a speed of PI takes 20 seconds.
  auto bySpeed = m.manager->circularMotion(object(), 0, 0, 10, 0, true, PI, false);
  EXPECT_NEAR(bySpeed->duration, 20, 1e-12);
}

TEST(Motion, IsTweenOfCountsOnlyPositionFieldsAndNeedsAnObject) {
  Tweens m;
  auto obj = object();
  auto t = m.manager->circularMotion(obj, 0, 0, 1, 0, true, 1);
  EXPECT_TRUE(t->isTweenOf(Value(obj)));
  EXPECT_TRUE(t->isTweenOf(Value(obj), "x"));
  EXPECT_TRUE(t->isTweenOf(Value(obj), "y"));
  EXPECT_FALSE(t->isTweenOf(Value(obj), "angle"));
  // The match is by identity: a fresh object at the same position isn't this tween's target.
  EXPECT_FALSE(t->isTweenOf(Value(object())));
  EXPECT_EQ(vxtest::thrownText([&] { m.manager->linearMotion(nullptr, 0, 0, 1, 1); }), "Null Object Reference");
  EXPECT_EQ(m.size(), 1);
}
