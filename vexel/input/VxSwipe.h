#pragma once
// One finished press and release of a mouse button or touch point: where and when it
// began and ended. Lives in VxG.swipes for the step it was made in.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel::input {

class VxSwipe : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxSwipe, rt::Object, "vexel.input.VxSwipe")
 public:
  int32_t ID = 0;
  math::VxPoint startPosition;  // owned
  math::VxPoint endPosition;    // owned
  int32_t _startTimeInTicks = 0;
  int32_t _endTimeInTicks = 0;

  // Takes the two points over; the end time is the game's ticks now.
  void construct(int32_t id, math::VxPoint startPosition, math::VxPoint endPosition, int32_t startTimeInTicks);

  void destroy() override;
  rt::String toString() const override;

  double get_distance() const;
  double get_radians() const;
  double get_degrees() const;
  double get_angle() const { return get_degrees(); }
  double get_duration() const { return (_endTimeInTicks - _startTimeInTicks) / 1000.0; }
};

}  // namespace vexel::input
