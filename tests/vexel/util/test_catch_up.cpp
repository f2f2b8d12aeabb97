// The catch-up rule every loop over elapsed time shares: whole periods counted up to a
// bound, what lies past the bound dropped, whatever numbers a script wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vexel/util/VxCatchUp.h"

namespace {

using namespace vexel::util::catchup;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(CatchUp, WholePeriodsCountsUpToTheMostForAnyNumbers) {
  const struct {
    double time, period;
    int32_t most, periods;
  } cases[] =
      {
          {0.35, 0.1, 10, 3},      {0.3, 0.1, 10, 2},  // 0.3 holds a little less than three tenths
          {1, 1, 10, 1},           {0.5, 1, 10, 0},        {100, 1, 10, 10},
          {0.016, 1e-300, 10, 10},                  // a period subtracting changes nothing
          {0.016, 5e-324, 10, 10},                  // the smallest denormal: the quotient is infinite
          {1e300, 1, 10, 10},                       // a time no subtraction changes
          {kInfinity, 1, 10, 10},  {5, 0, 10, 10},  // an instant period fits as often as allowed
          {0, 0, 10, 10},          {5, -1, 10, 10},        {-1, 0, 10, 0},
          {-5, 1, 10, 0},          {kNaN, 1, 10, 0},       {1, kNaN, 10, 0},
          {1, kInfinity, 10, 0},   {-kInfinity, 1, 10, 0}, {100, 1, 0, 0},
          {100, 1, -5, 0},
      };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.time) + " over " + std::to_string(c.period));
    EXPECT_EQ(wholePeriods(c.time, c.period, c.most), c.periods);
  }
  EXPECT_EQ(wholePeriods(1e9, 1), kMostSteps);
}

TEST(CatchUp, WhatIsLeftIsBelowOnePeriodAndNothingForNoFiniteNumber) {
  EXPECT_DOUBLE_EQ(leftOver(0.35, 0.1), std::fmod(0.35, 0.1));
  EXPECT_LT(leftOver(0.016, 1e-300), 1e-300);
  EXPECT_GE(leftOver(0.016, 1e-300), 0);
  EXPECT_EQ(leftOver(1e300, 1), 0);
  for (const double time : {kNaN, kInfinity, -kInfinity}) EXPECT_EQ(leftOver(time, 1), 0);
  for (const double period : {0.0, -1.0, kNaN, kInfinity}) EXPECT_EQ(leftOver(5, period), 0);
}

// A loop whose period changes from step to step: it takes the steps due, at most the
// most, then drops the rest and ends, also where subtracting no longer changes the time.
TEST(CatchUp, ALoopOfStepsEndsAtTheMostAndDropsTheRest) {
  const auto stepsOf = [](double time, double period, int32_t most) {
    int32_t steps = 0;
    for (int32_t taken = 0; anotherStep(time, period, taken, most);) {
      time -= period;
      ++steps;
    }
    return std::make_pair(steps, time);
  };
  EXPECT_EQ(stepsOf(0.35, 0.1, 10).first, 3);
  EXPECT_EQ(stepsOf(0.1, 0.1, 10).first, 0) << "a step is due past a whole period";
  const auto [tiny, tinyLeft] = stepsOf(0.016, 1e-300, 10);
  EXPECT_EQ(tiny, 10);
  EXPECT_LT(tinyLeft, 1e-300);
  const auto [huge, hugeLeft] = stepsOf(1e300, 1, 10);
  EXPECT_EQ(huge, 10);
  EXPECT_EQ(hugeLeft, 0);
  EXPECT_EQ(stepsOf(kNaN, 1, 10).first, 0);
  EXPECT_EQ(stepsOf(kInfinity, 1, 10), std::make_pair(10, 0.0));
}

}  // namespace
