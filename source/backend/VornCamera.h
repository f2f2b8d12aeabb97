#pragma once
// The game camera: the engine camera with a following step that goes by elapsed time,
// so it nears its target at the same speed at any update rate. followLerp is a rate per
// second here, not a fraction per frame, and is never bounded.
#include "runtime/Reflect.h"
#include "vexel/VxCamera.h"

namespace backend {

class VornCamera : public vexel::VxCamera {
  RT_CLASS(VornCamera, vexel::VxCamera, "backend.VornCamera")
 public:
  void update(double elapsed) override;
  // One follow step over elapsed seconds: the scroll moves by 1 - e^(-elapsed * lerp)
  // of its distance to the follow point.
  void updateFollowDelta(double elapsed = 0);
  double set_followLerp(double value) override { return followLerp = value; }
};

}  // namespace backend
