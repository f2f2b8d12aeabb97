/*
 * Drives objects along paths of straight segments and of joined quadratic curves. Setting the
 * motion up measures the pieces and stores where each begins as a share of the whole length; an
 * update then searches from the current index for the piece that holds the eased progress and
 * places the object on it. The search goes one way, so the index a test expects depends on the
 * steps before it. Points come from a shared pool, and destroying a path gives its points back, so
 * a list belongs to one path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Record.h"
#include "support/ThrownText.h"
#include "vexel/VxObject.h"
#include "vexel/math/VxPoint.h"
#include "vexel/tweens/TweenTarget.h"
#include "vexel/tweens/motion/LinearPath.h"
#include "vexel/tweens/motion/QuadPath.h"

using namespace rt;
using vexel::VxObject;
using vexel::math::VxBasePoint;
using vexel::math::VxPoint;
using vexel::tweens::VxTween;
using namespace vexel::tweens::motion;
using vxtest::Tweens;

namespace {

Ref<VxObject> object() { return make<VxObject>(); }

// The points are taken from the pool and handed over with the list; the path that receives it
// returns them when destroyed.
Ref<Array<VxPoint>> points(std::initializer_list<std::pair<double, double>> xy) {
  auto list = make<Array<VxPoint>>();
  for (auto [x, y] : xy) list->push(VxPoint::get(x, y));
  return list;
}

// An L-shaped path: 100 to the right, then 100 down.
Ref<Array<VxPoint>> ell() { return points({{0, 0}, {100, 0}, {100, 100}}); }

// Two mirrored arches of equal length through (0, 0), (100, 0) and (200, 0).
Ref<Array<VxPoint>> arches() { return points({{0, 0}, {50, 100}, {100, 0}, {150, -100}, {200, 0}}); }

// An easing that hands out the given progress values one update after another.
Value scripted(std::vector<double> values) {
  // The position is shared through a pointer, so copies of the closure continue the same sequence.
  // Each call uses up one value, and after the end the last one repeats. The list must not be
  // empty, since size() - 1 would wrap around.
  auto next = std::make_shared<size_t>(0);
  return closure([values, next](Args) {
    double v = values[std::min(*next, values.size() - 1)];
    ++*next;
    return Value(v);
  });
}

}  // namespace

TEST(LinearPath, CoversTheLengthEvenlyAndPlacesTheObjectEveryUpdate) {
  Tweens m;
  auto obj = object();
  auto t = m.manager->linearPath(obj, ell(), 1);
  EXPECT_EQ(t->distance, 200);
  ASSERT_EQ(t->_pointT->length(), 3);
  // The middle point lies 100 along a length of 200, which is the share 0.5.
  EXPECT_EQ(t->_pointT->get(1), 0.5);
  EXPECT_EQ(t->_pointT->get(2), 1);
  EXPECT_TRUE(obj->immovable);

  struct Step { double seconds, x, y; int32_t index; };
  // Exactly at a point the search stays on the segment that ends there.
  for (Step s : {Step{0.5, 100, 0, 0}, Step{0.25, 100, 50, 1}, Step{0.25, 100, 100, 1}}) {
    m.step(s.seconds);
    EXPECT_DOUBLE_EQ(obj->x, s.x) << t->_secondsSinceStart;
    EXPECT_DOUBLE_EQ(obj->y, s.y) << t->_secondsSinceStart;
    EXPECT_EQ(t->_index, s.index);
  }
  EXPECT_EQ(m.size(), 0);
  EXPECT_FALSE(obj->immovable);
}

TEST(LinearPath, SpeedAndDurationForms) {
  Tweens m;
  struct Case { double value; bool useDuration; double duration, speed; bool runs; };
  // The path is 200 long: a duration of 4 gives the speed 200 / 4 = 50, and a speed of 100 gives
  // 200 / 100 = 2 seconds. A speed of zero or less leaves the tween inactive with a duration of 0.
  for (Case c : {Case{4, true, 4, 50, true}, Case{100, false, 2, 100, true}, Case{0, false, 0, 0, false},
                 Case{-5, false, 0, 0, false}}) {
    auto t = m.manager->linearPath(object(), ell(), c.value, c.useDuration);
    EXPECT_EQ(t->duration, c.duration) << c.value;
    EXPECT_EQ(t->_speed, c.speed) << c.value;
    EXPECT_EQ(t->active, c.runs) << c.value;
  }
}

TEST(LinearPath, PingPongRunsBackFromTheLastPoint) {
  Tweens m;
  auto obj = object();
  auto t = m.manager->linearPath(obj, ell(), 1, true, record({{"type", VxTween::PINGPONG}}));
  m.step(1);
  EXPECT_TRUE(t->backward);
  // Running backward, the index names the point at the far end of the segment, so it starts at the
  // last point, 2, and not at the last segment, 1.
  EXPECT_EQ(t->_index, 2);
  m.step(0.25);
  EXPECT_DOUBLE_EQ(obj->x, 100);
  EXPECT_DOUBLE_EQ(obj->y, 50);
  // The return is now 0.75 done, which is 0.25 of the path from its start: the middle of the first
  // segment, entered from point 1.
  m.step(0.5);
  EXPECT_DOUBLE_EQ(obj->x, 50);
  EXPECT_DOUBLE_EQ(obj->y, 0);
  EXPECT_EQ(t->_index, 1);
}

TEST(LinearPath, AnEasingThatTurnsBackLeavesTheSegmentOnItsExtension) {
  Tweens m;
  auto obj = object();
  auto t = m.manager->linearPath(obj, ell(), 1, true, record({{"ease", scripted({0.75, 0.25})}}));
  m.step(0.1);
  EXPECT_DOUBLE_EQ(obj->y, 50);
  m.step(0.1);
  EXPECT_EQ(t->_index, 1);  // the search only moves forward
  EXPECT_DOUBLE_EQ(obj->x, 100);
  // The segment from 0.5 to 1 is still in use, so progress 0.25 gives (0.25 - 0.5) / 0.5 = -0.5 of
  // it, which is 50 above its start.
  EXPECT_DOUBLE_EQ(obj->y, -50);
}

TEST(LinearPath, SegmentsOfNoLengthKeepThePointFinite) {
  Tweens m;
  // The first list has one segment of no length, and the second has no length at all, so a share
  // of the segment or of the whole would be 0 / 0 without special care.
  for (auto list : {points({{0, 0}, {0, 0}, {10, 0}}), points({{5, 5}, {5, 5}})}) {
    auto obj = object();
    m.manager->linearPath(obj, list, 1);
    for (int i = 0; i < 4; ++i) {
      m.step(0.25);
      EXPECT_TRUE(std::isfinite(obj->x) && std::isfinite(obj->y));
    }
    EXPECT_EQ(obj->x, list->get(list->length() - 1)->x);
  }
}

TEST(LinearPath, GetPointWrapsWithTheSignOfTheIndex) {
  auto t = make<LinearPath>();
  EXPECT_EQ(vxtest::thrownText([&] { t->getPoint(0); }), "No points have been added to the path yet.");
  // addPoint returns the path, which allows the calls to be chained.
  t->addPoint(1, 1)->addPoint(2, 2)->addPoint(3, 3);
  struct Case { int32_t index; double x; };
  // The remainder takes the sign of the index. With three points, 4 gives 1, the second point, and
  // -3 gives 0, the first; -1 and -5 give -1 and -2, which are no positions in the list, so the
  // result is null.
  for (Case c : {Case{0, 1}, Case{2, 3}, Case{4, 2}, Case{-3, 1}}) EXPECT_EQ(t->getPoint(c.index)->x, c.x) << c.index;
  EXPECT_FALSE(t->getPoint(-1));
  EXPECT_FALSE(t->getPoint(-5));
}

TEST(PathMotion, TooFewPointsFailBeforeAnythingIsAttachedOrAdded) {
  Tweens m;
  const std::string linear = "A LinearPath must have at least 2 points to operate.";
  const std::string quad = "A QuadPath must have at least 3 points to operate and number of points must be a odd.";
  struct Case { Ref<Array<VxPoint>> list; bool quadratic; std::string message; };
  // A quadratic path needs an odd count because each curve after the first adds a control point
  // and an end, sharing its start with the curve before. Four points would leave one over.
  for (const Case& c : {Case{nullptr, false, linear}, Case{points({{1, 1}}), false, linear},
                        Case{points({{0, 0}}), true, quad}, Case{points({{0, 0}, {1, 1}, {2, 2}, {3, 3}}), true, quad},
                        Case{nullptr, true, quad}}) {
    auto obj = object();
    std::string thrown = vxtest::thrownText([&] {
      if (c.quadratic) m.manager->quadPath(obj, c.list, 1);
      else m.manager->linearPath(obj, c.list, 1);
    });
    EXPECT_EQ(thrown, c.message);
    EXPECT_FALSE(obj->immovable);  // not left stuck by a set-up that never ran
  }
  EXPECT_EQ(m.size(), 0);
  // Without a manager, the set-up itself must refuse the two points and leave the tween inactive.
  auto direct = make<QuadPath>();
  direct->addPoint()->addPoint();
  EXPECT_EQ(vxtest::thrownText([&] { direct->setMotion(1); }), quad);
  EXPECT_FALSE(direct->active);
}

TEST(PathMotion, DestroyGivesEveryPointBackOnce) {
  Tweens m;
  auto linear = m.manager->linearPath(object(), ell(), 1);
  auto quad = m.manager->quadPath(object(), arches(), 1);
  m.step(0.6);  // the current-segment points now name points of the lists
  // Counted after the step, so that points returned during the update don't blur the result.
  const int32_t before = VxBasePoint::pool()->length();
  linear->destroy();
  quad->destroy();
  // The two lists hold 3 and 5 points. The segment references name some of the same points, and
  // returning those as well would put a point in the pool twice.
  EXPECT_EQ(VxBasePoint::pool()->length(), before + 3 + 5);
  EXPECT_EQ(linear->points->length(), 3);  // the list keeps its elements
  EXPECT_TRUE(linear->points->get(0)->_inPool);
  EXPECT_FALSE(linear->_last);
  EXPECT_FALSE(linear->_prevPoint);
  EXPECT_FALSE(quad->_b);
}

TEST(QuadPath, MeasuresEachCurveAndSpreadsProgressByLength) {
  Tweens m;
  auto obj = object();
  auto t = m.manager->quadPath(obj, arches(), 2);
  // Five points make two curves, as the middle one ends the first and starts the second. Their
  // lengths are equal, so the split falls at 0.5.
  EXPECT_EQ(t->_numSegs, 2);
  ASSERT_EQ(t->_curveT->length(), 3);
  EXPECT_EQ(t->_curveT->get(0), 0);
  EXPECT_DOUBLE_EQ(t->_curveT->get(1), 0.5);
  EXPECT_EQ(t->_curveT->get(2), 1);
  EXPECT_NEAR(t->_curveD->get(0), 147.89428575453212, 1e-9);  // the same curve as a single quadratic motion
  EXPECT_NEAR(t->_distance, 2 * 147.89428575453212, 1e-9);
  struct Step { double seconds, x, y; int32_t index; };
  // Progress advances by 0.25 a step. The first stop is halfway through the first arch, where the
  // control point at y = 100 counts half: (50, 50). At exactly 0.5 the search stays on the curve
  // that ends there, index 0.
  for (Step s : {Step{0.5, 50, 50, 0}, Step{0.5, 100, 0, 0}, Step{0.5, 150, -50, 1}, Step{0.5, 200, 0, 1}}) {
    m.step(s.seconds);
    EXPECT_NEAR(obj->x, s.x, 1e-9) << t->_secondsSinceStart;
    EXPECT_NEAR(obj->y, s.y, 1e-9) << t->_secondsSinceStart;
    EXPECT_EQ(t->_index, s.index);
  }
}

TEST(QuadPath, PingPongWalksTheCurvesBackwards) {
  Tweens m;
  auto obj = object();
  auto t = m.manager->quadPath(obj, arches(), 1, true, record({{"type", VxTween::PINGPONG}}));
  m.step(1);
  // The index names a curve here, so running back starts at 1, the last of two, unlike the
  // straight path, which starts at its last point.
  EXPECT_EQ(t->_index, 1);
  m.step(0.25);  // a quarter of the way back: the middle of the second arch
  EXPECT_NEAR(obj->x, 150, 1e-9);
  EXPECT_NEAR(obj->y, -50, 1e-9);
  m.step(0.5);
  EXPECT_EQ(t->_index, 0);
  EXPECT_NEAR(obj->x, 50, 1e-9);
  EXPECT_NEAR(obj->y, 50, 1e-9);
}

TEST(QuadPath, CurveLengthsOfDegenerateSegmentsStayFinite) {
  auto t = make<QuadPath>();
  struct Case { double sx, sy, cx, cy, ex, ey, want; };
  // Control point on the start, on the end, halfway along a line, and all three points in one.
  for (Case c : {Case{0, 0, 0, 0, 100, 0, 100}, Case{0, 0, 100, 0, 100, 0, 100}, Case{0, 0, 50, 0, 100, 0, 100},
                 Case{7, 7, 7, 7, 7, 7, 0}}) {
    double length = t->getCurveLength(VxPoint::get(c.sx, c.sy), VxPoint::get(c.cx, c.cy), VxPoint::get(c.ex, c.ey));
    EXPECT_TRUE(std::isfinite(length)) << c.cx;
    EXPECT_NEAR(length, c.want, 1e-3) << c.cx;
  }
  // A weak argument goes back to its pool after the comparison.
  VxPoint weak = VxPoint::weak(0, 0);
  t->getCurveLength(weak, VxPoint::get(1, 1), VxPoint::get(2, 0));
  EXPECT_TRUE(weak->_inPool);
}

TEST(PathMotion, ReachableByName) {
  Tweens m;
  struct Case { const char* name; std::vector<String> firstFields; int points; };
  // The listed names pin the order of the reflected fields as well as their presence. The counts 2
  // and 3 are the fewest points each path accepts.
  for (const Case& c : {Case{"vexel.tweens.motion.LinearPath", {"distance", "points", "_pointD", "_pointT"}, 2},
                        Case{"vexel.tweens.motion.QuadPath", {"_points", "_distance", "_speed", "_index"}, 3}}) {
    std::vector<Value> args{Value(), Value(m.manager)};
    Value path = Type::createInstance(Type::resolveClass(c.name), args);
    ASSERT_TRUE(path.as<Motion>()) << c.name;
    auto fields = Type::getInstanceFields(Type::getClass(path));
    ASSERT_GE(fields.size(), c.firstFields.size());
    EXPECT_EQ(std::vector<String>(fields.begin(), fields.begin() + c.firstFields.size()), c.firstFields) << c.name;
    for (int i = 0; i < c.points; ++i) {
      std::vector<Value> xy{Value(i * 10), Value()};  // a null y takes its default
      Reflect::callNamed(path, "addPoint", xy);
    }
    // The single argument must be taken as a duration by default: as a speed, 2 would give the
    // straight path of length 10 a duration of 5.
    std::vector<Value> setup{Value(2)};
    Reflect::callNamed(path, "setMotion", setup);
    EXPECT_EQ(path.as<Motion>()->duration, 2) << c.name;
    EXPECT_TRUE(path.as<Motion>()->active) << c.name;
  }
}
