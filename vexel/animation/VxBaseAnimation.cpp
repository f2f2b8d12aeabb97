#include "vexel/animation/VxBaseAnimation.h"

#include "vexel/animation/VxAnimationController.h"

namespace vexel::animation {

RT_REGISTER(VxBaseAnimation)
void VxBaseAnimation::bind(rt::ClassBuilder<VxBaseAnimation>& c) {
  c.field("parent", &VxBaseAnimation::parent);
  c.field("name", &VxBaseAnimation::name);
  c.field("curIndex", &VxBaseAnimation::curIndex).property(nullptr, &VxBaseAnimation::set_curIndex);
  c.method("set_curIndex", &VxBaseAnimation::set_curIndex, {"value"});
  c.method("destroy", &VxBaseAnimation::destroy);
  c.method("update", &VxBaseAnimation::update, {"elapsed"});
  c.method("clone", &VxBaseAnimation::clone, {"newParent"});
  c.constructor<rt::Ref<VxAnimationController>, rt::String>({"parent", "name"});
}

void VxBaseAnimation::construct(rt::Ref<VxAnimationController> owner, rt::String animName) {
  curIndex = 0;
  parent = owner;
  name = animName;
}

int32_t VxBaseAnimation::set_curIndex(int32_t value) {
  curIndex = value;
  // With no frame callback, showing the frame runs no script that could let the controller
  // go, so it is read in place (a note's animation steps this way many times a second).
  if (const VxAnimationController* inPlace = parent.peek(); inPlace && inPlace->callback.isNull()) {
    if (inPlace->_curAnim.get() == this) const_cast<VxAnimationController*>(inPlace)->set_frameIndex(value);
    return value;
  }
  if (auto controller = owner(); controller && controller->_curAnim.get() == this) controller->set_frameIndex(value);
  return value;
}

void VxBaseAnimation::destroy() {
  parent = nullptr;
  name = nullptr;
}

}  // namespace vexel::animation
