/*
 * Checks easing curves as functions from progress to eased value, through direct calls and through
 * the function values that reflection returns for the same names. Curves that reach 0 and 1 share
 * one table for the end, middle and lookup checks, while the expo and elastic curves have pinned
 * values. The curves read static constants that stay changed for the rest of the process, so the
 * test that overwrites some must put them back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/Reflect.h"
#include "vexel/tweens/VxEase.h"

using namespace rt;
using vexel::tweens::VxEase;

namespace {
using Ease = double (*)(double);
struct Named { const char* name; Ease f; };
// The expo and elastic curves have no place here because they miss an end: expoIn(0) is 2^-10 =
// 0.0009765625 and elasticOut(1) is 1 + 2^-10, far outside the 1e-12 tolerance.
const Named kEnds[] = {
    {"linear", VxEase::linear}, {"quadIn", VxEase::quadIn}, {"quadOut", VxEase::quadOut},
    {"quadInOut", VxEase::quadInOut}, {"cubeIn", VxEase::cubeIn}, {"cubeOut", VxEase::cubeOut},
    {"cubeInOut", VxEase::cubeInOut}, {"quartIn", VxEase::quartIn}, {"quartOut", VxEase::quartOut},
    {"quartInOut", VxEase::quartInOut}, {"quintIn", VxEase::quintIn}, {"quintOut", VxEase::quintOut},
    {"quintInOut", VxEase::quintInOut}, {"sineIn", VxEase::sineIn}, {"sineOut", VxEase::sineOut},
    {"sineInOut", VxEase::sineInOut}, {"bounceIn", VxEase::bounceIn}, {"bounceOut", VxEase::bounceOut},
    {"bounceInOut", VxEase::bounceInOut}, {"circIn", VxEase::circIn}, {"circOut", VxEase::circOut},
    {"circInOut", VxEase::circInOut}, {"backIn", VxEase::backIn}, {"backOut", VxEase::backOut},
    {"backInOut", VxEase::backInOut}, {"smoothStepIn", VxEase::smoothStepIn},
    {"smoothStepOut", VxEase::smoothStepOut}, {"smoothStepInOut", VxEase::smoothStepInOut},
    {"smootherStepIn", VxEase::smootherStepIn}, {"smootherStepOut", VxEase::smootherStepOut},
    {"smootherStepInOut", VxEase::smootherStepInOut},
};

double byName(const char* name, Value t) {
  auto fn = Reflect::getStatic(VxEase::staticClass(), name);
  EXPECT_TRUE(fn.has_value()) << name;
  return callWith(*fn, t).toFloat();
}
}  // namespace

TEST(VxEase, CurvesStartAtZeroEndAtOneAndAgreeAtTheSplit) {
  for (const Named& e : kEnds) {
    SCOPED_TRACE(e.name);
    EXPECT_NEAR(e.f(0), 0, 1e-12);
    EXPECT_NEAR(e.f(1), 1, 1e-12);
    // Both halves meet: f(0.5) belongs to the first half of the curves that split at
    // t <= 0.5, so the second half is checked from just above.
    EXPECT_NEAR(e.f(0.5 - 1e-12), e.f(0.5), 1e-5);
    // The tolerance is wide because circInOut is vertical at the middle: moving t by 1e-12 there
    // moves the value by about 1e-6.
    EXPECT_NEAR(e.f(0.5 + 1e-12), e.f(0.5), 1e-5);
    EXPECT_EQ(byName(e.name, 0.3), e.f(0.3));       // the reflected value is the same curve
  }
}

TEST(VxEase, ValuesThatPinTheFormulas) {
  struct Case { Ease f; double t; double want; };
  // quadIn(2) = 4 shows that progress isn't clamped to 0..1. Two split curves by hand:
  // quadInOut(0.25) is 2 * 0.0625 = 0.125, and cubeInOut(0.75) is 1 - 4 * 0.25^3 = 0.9375.
  const Case cases[] = {
      {VxEase::expoIn, 0, 0.0009765625},       {VxEase::expoOut, 1, 0.9990234375},
      {VxEase::expoInOut, 0, 0.00048828125},   {VxEase::expoInOut, 1, 0.99951171875},
      {VxEase::elasticIn, 0, -0.0009765625},   {VxEase::elasticIn, 1, 1},
      {VxEase::elasticOut, 0, 0},              {VxEase::elasticOut, 1, 1.0009765625},
      {VxEase::elasticInOut, 0.5, 0.5},        {VxEase::elasticInOut, 1, 1},
      {VxEase::quadIn, 2, 4},                  {VxEase::quadInOut, 0.25, 0.125},
      {VxEase::cubeInOut, 0.75, 0.9375},       {VxEase::quintInOut, 0.25, 0.015625},
      {VxEase::quartInOut, 0.25, 0.03125},
      {VxEase::smoothStepInOut, 0.25, 0.15625}, {VxEase::sineInOut, 0.5, 0.5},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.f(c.t), c.want, 1e-15) << c.t;
  EXPECT_NE(VxEase::backIn(1), 1.0 + 1);  // only up to rounding of the constants
  EXPECT_NEAR(VxEase::backIn(1), 1, 1e-12);
  EXPECT_LT(VxEase::backIn(0.3), -0.05);
  EXPECT_GT(VxEase::backOut(0.7), 1.05);
  EXPECT_TRUE(std::isnan(VxEase::circIn(2)));
}

TEST(VxEase, BounceThresholdsAreStrict) {
  // At each threshold the next arc is used: its value is the arc's low point plus the lift.
  EXPECT_DOUBLE_EQ(VxEase::bounceOut(VxEase::B1), 7.5625 * ((VxEase::B1 - VxEase::B3) * (VxEase::B1 - VxEase::B3)) + 0.75);
  // The lifts 0.75, 0.9375 and 0.984375 are 1 - 1/4, 1 - 1/16 and 1 - 1/64, so the dip below 1
  // shrinks to a quarter with each bounce.
  EXPECT_DOUBLE_EQ(VxEase::bounceOut(VxEase::B2), 7.5625 * ((VxEase::B2 - VxEase::B5) * (VxEase::B2 - VxEase::B5)) + 0.9375);
  EXPECT_DOUBLE_EQ(VxEase::bounceOut(VxEase::B4), 7.5625 * ((VxEase::B4 - VxEase::B6) * (VxEase::B4 - VxEase::B6)) + 0.984375);
  EXPECT_EQ(VxEase::bounceOut(1), 1);
}

TEST(VxEase, ConstantsWrittenByNameTakeEffectAtTheNextCall) {
  const ClassInfo& cls = VxEase::staticClass();
  double sineIn = VxEase::sineIn(0.5), sineInOut = VxEase::sineInOut(0.5), bounce = VxEase::bounceIn(0.3);
  double elasticInOut = VxEase::elasticInOut(0.7), quad = VxEase::quadOut(0.4);

  Reflect::setStatic(cls, "PI2", 1.0);
  EXPECT_NE(VxEase::sineIn(0.5), sineIn);
  EXPECT_EQ(VxEase::sineInOut(0.5), sineInOut);
  // bounceIn mirrors bounceOut, so 0.3 is looked up at 0.7, which falls on the arc centred on B3.
  Reflect::setStatic(cls, "B3", 0.5);
  EXPECT_NE(VxEase::bounceIn(0.3), bounce);
  // An amplitude below 1 has no arcsine: asin(1 / 0.5) = asin(2) is NaN. elasticInOut doesn't read
  // the amplitude and keeps its value.
  Reflect::setStatic(cls, "ELASTIC_AMPLITUDE", 0.5);
  EXPECT_TRUE(std::isnan(VxEase::elasticIn(0.5)));
  EXPECT_TRUE(std::isnan(VxEase::elasticOut(0.5)));
  EXPECT_EQ(VxEase::elasticInOut(0.7), elasticInOut);
  Reflect::setStatic(cls, "EL", Value());  // null stores 0 and no curve reads it
  EXPECT_EQ(Reflect::getStatic(cls, "EL")->toFloat(), 0);
  EXPECT_EQ(VxEase::quadOut(0.4), quad);

  VxEase::PI2 = 3.141592653589793 * 0.5;
  VxEase::B3 = 1.5 / 2.75;
  VxEase::ELASTIC_AMPLITUDE = 1;
  VxEase::EL = 3.141592653589793 * 2 / 0.45;
  EXPECT_EQ(VxEase::sineIn(0.5), sineIn);
}

TEST(VxEase, FunctionValueReadsANullArgumentAsZero) {
  // expoIn suits this check because its value at 0 isn't 0, so a call that merely returned zero
  // would fail.
  EXPECT_EQ(byName("expoIn", Value()), 0.0009765625);
  EXPECT_EQ(callWith(VxEase::fn(VxEase::expoIn), Value()).toFloat(), 0.0009765625);
  // Passes if the write is refused or if the name still holds something other than a number;
  // either way the curve wasn't replaced by 1.
  EXPECT_FALSE(Reflect::setStatic(VxEase::staticClass(), "quadIn", 1).has_value() &&
               Reflect::getStatic(VxEase::staticClass(), "quadIn")->isNumber());
  EXPECT_FALSE(Reflect::getStatic(VxEase::staticClass(), "notACurve").has_value());
}
