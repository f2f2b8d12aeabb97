/*
 * Keeps the two end points and ticks of a swipe and derives distance, direction and duration from
 * them on demand. construct takes the points and stamps the end time. The distance and direction
 * getters and toString need both points, so they are for use before destroy, which gives the
 * points back.
 */
#include "vexel/input/VxSwipe.h"

#include <cmath>
#include <numbers>

#include "runtime/Error.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::input {

RT_REGISTER(VxSwipe)
void VxSwipe::bind(rt::ClassBuilder<VxSwipe>& c) {
  c.field("ID", &VxSwipe::ID);
  c.field("startPosition", &VxSwipe::startPosition);
  c.field("endPosition", &VxSwipe::endPosition);
  c.readOnly("distance", &VxSwipe::get_distance);
  c.readOnly("angle", &VxSwipe::get_angle);
  c.readOnly("degrees", &VxSwipe::get_degrees);
  c.readOnly("radians", &VxSwipe::get_radians);
  c.readOnly("duration", &VxSwipe::get_duration);
  c.field("_startTimeInTicks", &VxSwipe::_startTimeInTicks);
  c.field("_endTimeInTicks", &VxSwipe::_endTimeInTicks);
  c.method("destroy", &VxSwipe::destroy);
  c.method("toString", &VxSwipe::toString);
  c.method("get_angle", &VxSwipe::get_angle);
  c.method("get_degrees", &VxSwipe::get_degrees);
  c.method("get_radians", &VxSwipe::get_radians);
  c.method("get_distance", &VxSwipe::get_distance);
  c.method("get_duration", &VxSwipe::get_duration);
  c.constructor<int32_t, math::VxPoint, math::VxPoint, int32_t>(
      {"ID", "startPosition", "endPosition", "startTimeInTicks"});
}

void VxSwipe::construct(int32_t id, math::VxPoint start, math::VxPoint end, int32_t startTimeInTicks) {
  ID = id;
  startPosition = std::move(start);
  endPosition = std::move(end);
  _startTimeInTicks = startTimeInTicks;
  // The end tick is read from the game, so a swipe cannot be made without one. The start tick has
  // to come from the same clock for the duration to hold: 1000 to 1250 gives 0.25.
  if (!VxG::game) rt::throwNullObject();
  _endTimeInTicks = VxG::game->ticks;
}

// Clearing each handle once its point is back in the pool makes a second call do nothing.
void VxSwipe::destroy() {
  if (startPosition) startPosition.put();
  startPosition = nullptr;
  if (endPosition) endPosition.put();
  endPosition = nullptr;
}

double VxSwipe::get_distance() const {
  const double dx = startPosition->x - endPosition->x, dy = startPosition->y - endPosition->y;
  return std::sqrt(dx * dx + dy * dy);
}

double VxSwipe::get_radians() const {
  // Measured from start to end: (0, 0) to (0, 10) gives pi / 2, which get_degrees turns into 90.
  // Equal points give 0.
  return std::atan2(endPosition->y - startPosition->y, endPosition->x - startPosition->x);
}

double VxSwipe::get_degrees() const { return get_radians() * (180 / std::numbers::pi); }

rt::String VxSwipe::toString() const {
  using util::LabelValuePair;
  rt::Ref<LabelValuePair> pairs[] = {
      LabelValuePair::weak("ID", rt::Value(ID)),
      LabelValuePair::weak("start", rt::Value(startPosition.ref())),
      LabelValuePair::weak("end", rt::Value(endPosition.ref())),
      LabelValuePair::weak("distance", rt::Value(get_distance())),
      LabelValuePair::weak("degrees", rt::Value(get_degrees())),
      LabelValuePair::weak("duration", rt::Value(get_duration())),
  };
  return util::VxStringUtil::getDebugString(pairs);
}

}  // namespace vexel::input
