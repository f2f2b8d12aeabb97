/*
 * Checks the motion helpers that turn a speed, angle, target or facing into a sprite's velocity or
 * acceleration. The helpers are templates in use: the typed tests pass a small local sprite with
 * only the needed fields, and the last test passes a real one by name. Angles are in degrees and y
 * grows downwards, so 90 points down. Values that pass through sine or cosine are compared with a
 * small tolerance where the exact answer would be zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Error.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/VxSprite.h"
#include "vexel/math/VxVelocity.h"
#include "vexel/support/MouseSource.h"

using namespace rt;
using vexel::math::VxPoint;
using vexel::math::VxVelocity;
using vxtest::thrownText;

namespace {

// What the motion helpers read and write of a sprite.
struct Sprite : Object {
  double x = 0, y = 0;
  int32_t facing = 0x0010;
  VxPoint origin = VxPoint::get(), velocity = VxPoint::get(), acceleration = VxPoint::get(),
          maxVelocity = VxPoint::get();
  // Gives the world position unchanged, so there is no camera scroll to allow for in the mouse
  // test.
  VxPoint getScreenPosition() { return VxPoint::get(x, y); }
};
Ref<Sprite> sprite(double x, double y) {
  auto s = make<Sprite>();
  s->x = x;
  s->y = y;
  return s;
}

}  // namespace

TEST(VelocityStep, AccelerationDragAndLimit) {
  struct Case { double v, a, drag, max, elapsed, expected; };
  // Drag only slows: 30 with a drag of 50 stops at 0 and does not turn to -20. It is ignored while
  // there is acceleration, so 10 over half a second gives 5 despite a drag of 1000. A limit of 0
  // means no limit; otherwise 90 + 20 = 110 is cut to 100, and negative speeds likewise.
  const Case cases[] = {
      {100, 0, 50, 0, 1, 50},  {30, 0, 50, 0, 1, 0},      {-30, 0, 50, 0, 1, 0},   {-80, 0, 50, 0, 1, -30},
      {0, 10, 1000, 0, 0.5, 5}, {150, 0, 0, 100, 1, 100}, {-150, 0, 0, 100, 1, -100}, {150, 0, 0, 0, 1, 150},
      {-150, 0, 0, 0, 1, -150}, {20, 0, 0, 100, 1, 20},   {90, 20, 0, 100, 1, 100},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VxVelocity::computeVelocity(c.v, c.a, c.drag, c.max, c.elapsed), c.expected) << c.v << " " << c.a;
  EXPECT_TRUE(std::isnan(VxVelocity::computeVelocity(1, NAN, 50, 0, 1)));  // NaN counts as an acceleration
}

TEST(VelocityMoves, TowardsObjectsPointsAndTheMouse) {
  auto source = sprite(0, 0), dest = sprite(300.9, 0);
  // A time above zero replaces the given speed of 60. The distance of 300.9 is cut to 300 before
  // it is divided.
  VxVelocity::moveTowardsObject(source, dest, 60, 2000);
  EXPECT_EQ(source->velocity->x, 150);  // 300 / 2 seconds
  EXPECT_EQ(source->velocity->y, 0);
  // With no distance to cover, the speed worked out from the time is 0.
  VxVelocity::moveTowardsObject(source, sprite(0, 0), 60, 2000);
  EXPECT_EQ(source->velocity->x, 0);
  // Without options the speed is 60 and no time applies. The cosine of 90 degrees is not quite
  // zero in double, hence the tolerance on x.
  VxVelocity::moveTowardsObject(source, sprite(0, 10));
  EXPECT_NEAR(source->velocity->x, 0, 1e-14);
  EXPECT_EQ(source->velocity->y, 60);

  VxPoint target = VxPoint::weak(0, -100);
  // Counted while the weak target is still out, so a single return shows as one more; a second
  // return would break the pool's bookkeeping.
  int32_t spares = vexel::math::VxBasePoint::pool()->length();
  VxVelocity::moveTowardsPoint(source, target, 10, 1000);
  EXPECT_EQ(vexel::math::VxBasePoint::pool()->length(), spares + 1);  // returned once
  EXPECT_NEAR(source->velocity->x, 0, 1e-14);
  EXPECT_EQ(source->velocity->y, -100);

  {
    // Lives in its own block so that the replaced mouse input ends with it.
    vxtest::MouseSource mouse({0, 0, -20, 0});
    VxVelocity::moveTowardsMouse(source);
    EXPECT_EQ(source->velocity->x, -60);
    // A negative time is ignored and the speed stays at 60.
    VxVelocity::moveTowardsMouse(source, 60, -5);
    EXPECT_EQ(source->velocity->x, -60);
  }
  EXPECT_EQ(source->acceleration->x, 0);  // moves leave acceleration alone
}

TEST(VelocityAccelerations, SetAccelerationAndLimits) {
  auto source = sprite(0, 0);
  source->velocity.set(5, 5);
  VxVelocity::accelerateFromAngle(source, 0, 10, 20, false);
  EXPECT_EQ(source->velocity->x, 5);  // kept without reset
  EXPECT_EQ(source->acceleration->x, 10);
  EXPECT_EQ(source->maxVelocity->x, 20);
  // The limit is split by the angle too, and at angle 0 its y part is 0, which computeVelocity
  // treats as no limit on that axis.
  EXPECT_EQ(source->maxVelocity->y, 0);
  // Without the last argument the velocity is reset before the acceleration is set.
  VxVelocity::accelerateTowardsObject(source, sprite(-10, 0), 10, 20);
  EXPECT_EQ(source->velocity->x, 0);
  EXPECT_EQ(source->acceleration->x, -10);
  // The acceleration keeps its sign and points left, but a limit has to be a size, so its sign is
  // dropped.
  EXPECT_EQ(source->maxVelocity->x, 20);  // magnitudes
  VxVelocity::accelerateTowardsPoint(source, VxPoint::get(0, 10), 4, 8);
  EXPECT_EQ(source->acceleration->y, 4);
}

TEST(VelocityPoints, FromAnglesAndFacing) {
  VxPoint down = VxVelocity::velocityFromAngle(90, 10);
  EXPECT_NEAR(down->x, 6.1e-16, 1e-17);
  EXPECT_EQ(down->y, 10);
  // The result is strong, so a caller can keep it and pass it on without losing it to the pool.
  EXPECT_FALSE(down->_weak);
  VxPoint left = VxVelocity::velocityFromAngle(180, 10);
  EXPECT_EQ(left->x, -10);
  EXPECT_NEAR(left->y, 1.2e-15, 1e-16);
  auto s = sprite(0, 0);
  s->facing = 0x0110;  // up and right
  VxPoint diagonal = VxVelocity::velocityFromFacing(s, 10);
  // Up and right lies at -45 degrees: 10 * cos 45 is about 7.07 on each axis, with y negative
  // because up is the smaller y.
  EXPECT_NEAR(diagonal->x, 7.0710678, 1e-6);
  EXPECT_NEAR(diagonal->y, -7.0710678, 1e-6);
  // No direction at all is treated as angle 0, the same as facing right.
  s->facing = 0;
  VxPoint none = VxVelocity::velocityFromFacing(s, 10);
  EXPECT_EQ(none->x, 10);
  EXPECT_EQ(none->y, 0);
}

TEST(VelocityByName, TwelveFunctions) {
  const ClassInfo* cls = Type::resolveClass("vexel.math.VxVelocity");
  ASSERT_TRUE(cls);
  EXPECT_EQ(Type::getClassFields(cls).size(), 12u);
  // Reads the function without testing that it was found, so each name used here must exist in the
  // class.
  auto fn = [&](const char* name) { return *Reflect::getStatic(*cls, name); };
  EXPECT_EQ(callWith(fn("computeVelocity"), 100, 0, 50, 0, 1), Value(50));
  Value made = callWith(fn("velocityFromAngle"), 0, 3);
  EXPECT_EQ(Reflect::field(made, "x"), Value(3));
  // A value of the wrong type is not converted; it counts as null and fails on first use.
  EXPECT_EQ(thrownText([&] { callWith(fn("moveTowardsPoint"), Value("no sprite"), Value(VxPoint::get().ref())); }), "Null Object Reference");
  // A sprite by name: omitted options take their defaults, a point of another class is null.
  auto s = make<vexel::VxSprite>();
  callWith(fn("moveTowardsPoint"), Value(s), Value(VxPoint::get(0, 10).ref()));
  EXPECT_NEAR(s->velocity->x, 0, 1e-14);
  EXPECT_EQ(s->velocity->y, 60);
  s->velocity.set(5, 5);
  callWith(fn("accelerateFromAngle"), Value(s), 0, 10, 20);
  EXPECT_EQ(s->velocity->x, 0);  // reset unless told otherwise
  EXPECT_EQ(s->acceleration->x, 10);
  EXPECT_EQ(s->maxVelocity->x, 20);
  EXPECT_EQ(thrownText([&] { callWith(fn("accelerateTowardsPoint"), Value(s), Value("here"), 1, 1); }), "Null Object Reference");
}
