/*
 * Moves the scroll towards the follow target by exponential decay over elapsed time, before the
 * engine's remaining camera update.
 */
#include "source/backend/VornCamera.h"

#include <cmath>

namespace backend {

RT_REGISTER(VornCamera)
void VornCamera::bind(rt::ClassBuilder<VornCamera>& c) {
  c.method("update", &VornCamera::update, {"elapsed"});
  c.method("updateFollowDelta", &VornCamera::updateFollowDelta, {{"elapsed", 0}});
  c.method("set_followLerp", &VornCamera::set_followLerp, {"value"});
  c.constructor<double, double, int32_t, int32_t, double>({{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}, {"zoom", 0}});
}

void VornCamera::update(double elapsed) {
  if (target) updateFollowDelta(elapsed);
  updateAfterFollow(elapsed);
}

void VornCamera::updateFollowDelta(double elapsed) {
  updateScrollTarget();
  // With followLerp 2 and 0.5 seconds this is 1 - e^-1, about 0.63. Two steps of 0.25 leave the
  // same rest of the distance to a still target.
  const double mult = 1 - std::exp(-elapsed * followLerp);
  scroll->set_x(scroll->x + (_scrollTarget->x - scroll->x) * mult);
  scroll->set_y(scroll->y + (_scrollTarget->y - scroll->y) * mult);
}

}  // namespace backend
