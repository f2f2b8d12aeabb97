#pragma once
// Catching up on elapsed time with a bounded amount of work. A loop that steps once a
// period (an animation's frames, a timer's loops, the game's fixed steps) takes at most a
// given number of steps in one update and drops the time past them, as if it had jumped
// to where it lands. Scripts write any number by name into the periods and the times: a
// period of 1e-300 or a time of 1e300, where subtracting a period no longer changes the
// time, NaN, the infinities and negatives all end the update.
#include <cmath>
#include <cstdint>

namespace vexel::util::catchup {

// The most steps one update takes by default: a tenth of a second (the default longest
// frame) at 10,000 steps a second, more than any animation, timer or frame rate asks.
constexpr int32_t kMostSteps = 1000;

// What is left of a time once every whole period was taken out of it: less than one
// period, and 0 for a time or period that is no finite number, or a period of 0 or less.
inline double leftOver(double time, double period) {
  if (!std::isfinite(time) || !std::isfinite(period) || !(period > 0)) return 0;
  return std::fmod(time, period);
}

// How many whole periods a time holds, from 0 to `most`: none when it holds less than one
// or either is NaN, `most` when it holds more (an infinite time, or a period of 0 or less
// in a time of 0 or more).
inline int32_t wholePeriods(double time, double period, int32_t most = kMostSteps) {
  if (!(time >= period) || most <= 0) return 0;
  if (!(period > 0)) return most;
  const double periods = time / period;
  return periods < most ? static_cast<int32_t>(periods) : most;
}

// Whether a loop stepping while its time holds more than one period, which may change from
// step to step, takes another step; `taken` counts them. Past `most`, the time drops what
// lies beyond its last period and the loop ends.
inline bool anotherStep(double& time, double period, int32_t& taken, int32_t most = kMostSteps) {
  if (!(time > period)) return false;
  if (taken++ < most) return true;
  time = leftOver(time, period);
  return false;
}

}  // namespace vexel::util::catchup
