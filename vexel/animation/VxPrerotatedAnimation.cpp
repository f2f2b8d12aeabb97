#include "vexel/animation/VxPrerotatedAnimation.h"

#include <algorithm>
#include <cmath>

#include "runtime/Error.h"
#include "runtime/Num.h"
#include "vexel/animation/VxAnimationController.h"

namespace vexel::animation {

const char* const VxPrerotatedAnimation::PREROTATED = "prerotated_animation";

RT_REGISTER(VxPrerotatedAnimation)
void VxPrerotatedAnimation::bind(rt::ClassBuilder<VxPrerotatedAnimation>& c) {
  c.field("rotations", &VxPrerotatedAnimation::rotations);
  c.field("baked", &VxPrerotatedAnimation::baked);
  c.field("angle", &VxPrerotatedAnimation::angle).property(nullptr, &VxPrerotatedAnimation::set_angle);
  c.method("set_angle", &VxPrerotatedAnimation::set_angle, {"value"});
  c.method("set_curIndex", &VxPrerotatedAnimation::set_curIndex, {"value"});
  c.method("clone", &VxPrerotatedAnimation::clone, {"newParent"});
  c.staticProperty("PREROTATED", [] { return rt::String(PREROTATED); });
  c.constructor<rt::Ref<VxAnimationController>, double>({"parent", "baked"});
}

void VxPrerotatedAnimation::construct(rt::Ref<VxAnimationController> owner, double step) {
  angle = 0;
  VxBaseAnimation::construct(std::move(owner), PREROTATED);
  baked = step;
  // A step that makes no whole rotation (0, past 360, negative, NaN) gives a sheet of one,
  // as a rotation count below one does where the sheet is made: with none, choosing a frame
  // would take a remainder by zero.
  rotations = std::max(1, rt::floorInt(360 / baked + 0.5));
}

double VxPrerotatedAnimation::set_angle(double value) {
  if (std::isnan(value)) throw rt::Thrown(rt::Value("angle must not be NaN"));
  int32_t old = curIndex;
  int32_t degrees = rt::floorInt(std::fmod(value, 360.0));
  if (degrees < 0) degrees += 360;
  int32_t frame = rt::imod(rt::floorInt(degrees / baked + 0.5), rotations);
  if (frame != old) set_curIndex(frame);
  angle = value;
  return value;
}

int32_t VxPrerotatedAnimation::set_curIndex(int32_t value) {
  curIndex = value;
  if (auto controller = owner()) controller->set_frameIndex(value);
  return value;
}

VxBaseAnimation::Ref VxPrerotatedAnimation::clone(rt::Ref<VxAnimationController> newParent) {
  return rt::make<VxPrerotatedAnimation>(std::move(newParent), baked);
}

}  // namespace vexel::animation
