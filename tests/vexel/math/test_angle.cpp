/*
 * Exercises VxAngle through direct static calls and then by name through Reflect, where loosely
 * typed arguments are converted first. Many expected values are built from the same kind of
 * arithmetic as the result, so they can be compared exactly; tolerances appear where trigonometry
 * leaves rounding. Direction tests measure from a Sprite to another sprite, a point, a touch or
 * the mouse, and a MouseSource supplies the pointer for the scope it lives in. A weak point passed
 * as input goes back to the pool, while one passed as output stays out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/Error.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/math/VxAngle.h"
#include "vexel/support/MouseSource.h"

using namespace rt;
using vexel::math::VxAngle;
using vexel::math::VxPoint;
using vxtest::thrownText;

namespace {

const double kPi = 3.141592653589793;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A sprite with position and origin, whose screen position is its position shifted.
struct Sprite : Object {
  double x = 0, y = 0;
  VxPoint origin = VxPoint::get();
  // Lets a test prove that a pointer direction asks for the screen position once, and that the
  // sprite and point forms do not ask at all.
  int32_t screenPositionsTaken = 0;
  VxPoint getScreenPosition() {
    ++screenPositionsTaken;
    return VxPoint::get(x - 100, y - 100);
  }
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

}  // namespace

TEST(Angle, ConversionsAndOrigins) {
  EXPECT_EQ(VxAngle::get_TO_DEG(), 180 / kPi);
  EXPECT_EQ(VxAngle::get_TO_RAD(), kPi / 180);
  // The grouping matters for an exact match: multiplying by 90 before dividing by 180 may round
  // differently.
  EXPECT_EQ(VxAngle::asRadians(90), (kPi / 180) * 90);
  struct Case { double x, y, radians; };
  const Case cases[] = {{1, 0, 0}, {0, 1, kPi / 2}, {-1, 0, kPi}, {0, -1, -kPi / 2}, {0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(VxAngle::angleFromOrigin(c.x, c.y), c.radians);
    EXPECT_EQ(VxAngle::degreesFromOrigin(c.x, c.y), c.radians * (180 / kPi));
  }
}

TEST(Angle, FacingAngles) {
  struct Case { int32_t facing; double degrees; };
  // Each hex digit is one direction flag. Two adjacent directions give the angle between them
  // (0x1000 is 90, 0x0010 is 0, together 45); opposite pairs, three or four flags, and no flag
  // give 0.
  const Case cases[] = {{0x0001, 180}, {0x0010, 0},    {0x0100, -90},  {0x1000, 90},  {0x1010, 45},
                        {0x1001, 135}, {0x0110, -45},  {0x0101, -135}, {0x0011, 0},   {0, 0},
                        {0x1111, 0},   {0x1110, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(VxAngle::angleFromFacing(c.facing, true), c.degrees) << c.facing;
    EXPECT_EQ(VxAngle::angleFromFacing(c.facing), (kPi / 180) * c.degrees) << c.facing;
  }
}

TEST(Angle, WrapIntoHalfATurnEitherSide) {
  struct Case { double angle, wrapped; };
  // Both 180 and -180 are kept, so a half turn has two valid results and the sign of the input
  // picks one: 540 gives 180, -540 gives -180. The 1e300 row takes its expected value from fmod,
  // because subtracting 360 from so large a double leaves it unchanged.
  const Case cases[] = {{180, 180},   {-180, -180}, {181, -179}, {-181, 179},      {540, 180},
                        {-540, -180}, {190, -170},  {720, 0},    {-720, 0},        {0.5 + 360 * 3, 0.5},
                        {1e300, std::fmod(1e300, 360) - 360 * (std::fmod(1e300, 360) > 180)}};
  for (const auto& c : cases) EXPECT_EQ(VxAngle::wrapAngle(c.angle), c.wrapped) << c.angle;
  // EXPECT_EQ treats -0.0 and 0 as equal, so the sign needs its own check.
  EXPECT_FALSE(std::signbit(VxAngle::wrapAngle(-720)));  // as stepping by 360 gives
  EXPECT_TRUE(std::signbit(VxAngle::wrapAngle(-0.0)));
  // Stepping by 360 gives the same bits for ordinary angles.
  for (double a = -5000.25; a < 5000; a += 97.375) {
    // These angles are multiples of 0.125 and exact as doubles, so the loops add no rounding:
    // -5000.25 takes fourteen additions of 360 and ends at 39.75.
    double stepped = a;
    while (stepped > 180) stepped -= 360;
    while (stepped < -180) stepped += 360;
    EXPECT_EQ(VxAngle::wrapAngle(a), stepped) << a;
  }
  EXPECT_TRUE(std::isnan(VxAngle::wrapAngle(kNaN)));
  EXPECT_TRUE(std::isnan(VxAngle::wrapAngle(kInf)));
  EXPECT_TRUE(std::isnan(VxAngle::wrapAngle(-kInf)));
}

TEST(Angle, DirectionsBetweenSpritesPointsAndPointers) {
  auto a = sprite(0, 0), b = sprite(0, 0, 1, 1);
  EXPECT_EQ(VxAngle::angleBetween(a, a), 0);
  EXPECT_EQ(VxAngle::degreesBetween(a, b), 45);  // origin points differ
  // The reverse direction negates both differences, which gives -135 degrees, not 45.
  EXPECT_EQ(VxAngle::radiansBetween(b, a), std::atan2(-1.0, -1.0));
  VxPoint target = VxPoint::weak(0, 5);
  EXPECT_EQ(VxAngle::degreesBetweenPoint(a, target), 90);
  EXPECT_TRUE(target->_inPool);

  auto t = make<Touch>();
  t->screenX = -100;
  t->screenY = -90;
  EXPECT_EQ(VxAngle::degreesBetweenTouch(a, t), 90);  // from the screen position (-100, -100)
  EXPECT_EQ(a->screenPositionsTaken, 1);

  {
    vxtest::MouseSource noMouse;
    EXPECT_EQ(VxAngle::angleBetweenMouse(Ref<Sprite>(), true), 0);  // no object: the mouse is not read
  }
  {
    // The second pair is the one used: from (-100, -100) to (-110, -100) is straight left, hence
    // 180.
    vxtest::MouseSource mouse({0, 0, -110, -100});
    EXPECT_EQ(VxAngle::degreesBetweenMouse(a), 180);
  }
  // A null sprite raises here, whereas the mouse form above answers 0.
  EXPECT_EQ(thrownText([&] { VxAngle::angleBetweenTouch(Ref<Sprite>(), t); }), "Null Object Reference");
}

TEST(Angle, CoordinateConversions) {
  VxPoint polar = VxAngle::getPolarCoords(3, 4);
  // The result point carries the radius in x and the angle in degrees in y.
  EXPECT_EQ(polar->x, 5);
  EXPECT_DOUBLE_EQ(polar->y, 53.13010235415598);
  VxPoint given = VxPoint::weak();
  EXPECT_EQ(VxAngle::getCartesianCoords(5, 90, given), given);
  // The cosine of 90 degrees in doubles is a tiny nonzero number, while the sine is exactly 1, so
  // just x needs a tolerance.
  EXPECT_NEAR(given->x, 0, 1e-15);
  EXPECT_EQ(given->y, 5);
  EXPECT_FALSE(given->_inPool);  // filled, not put back
}

TEST(AngleByName, FunctionsAndProperties) {
  const ClassInfo* cls = Type::resolveClass("vexel.math.VxAngle");
  ASSERT_TRUE(cls);
  EXPECT_EQ(Reflect::getStatic(*cls, "TO_DEG", Access::Property), Value(180 / kPi));
  EXPECT_FALSE(Reflect::getStatic(*cls, "TO_DEG"));  // property access only
  auto fn = [&](const char* name) { return *Reflect::getStatic(*cls, name); };
  EXPECT_EQ(callWith(fn("wrapAngle"), 190), Value(-170));
  EXPECT_EQ(callWith(fn("angleFromOrigin"), 0, 1, true), Value(90));
  EXPECT_EQ(callWith(fn("angleBetweenMouse"), Value(3)), Value(0));  // not an object: null, so 0
  EXPECT_EQ(callWith(fn("wrapAngle")), Value(0));                       // a missing Float is 0
  EXPECT_EQ(callWith(fn("angleFromFacing"), 1, Value()), Value((kPi / 180) * 180));  // a null flag: radians
  EXPECT_EQ(thrownText([&] { callWith(fn("angleBetweenPoint"), 3, 3); }), "Null Object Reference");
  Value made = callWith(fn("getCartesianCoords"), 5, 0, 3);              // not a point: a new one
  ASSERT_TRUE(made.is<vexel::math::VxBasePoint>());
  EXPECT_EQ(Reflect::getProperty(made, "x"), Value(5));
  EXPECT_TRUE(Type::createInstance(cls, {}).is<VxAngle>());
}

