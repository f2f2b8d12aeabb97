#pragma once
// The animation of a sprite with baked rotations: frame k shows the image turned by
// k x `baked` degrees, and the sprite's angle picks the frame.
#include "vexel/animation/VxBaseAnimation.h"

namespace vexel::animation {

class VxPrerotatedAnimation : public VxBaseAnimation {
  RT_CLASS(VxPrerotatedAnimation, VxBaseAnimation, "vexel.animation.VxPrerotatedAnimation")
 public:
  static const char* const PREROTATED;

  int32_t rotations = 0;
  double baked = 0;
  double angle = 0;

  void construct(rt::Ref<VxAnimationController> parent, double baked);

  double set_angle(double value);
  int32_t set_curIndex(int32_t value) override;
  VxBaseAnimation::Ref clone(rt::Ref<VxAnimationController> newParent) override;
};

}  // namespace vexel::animation
