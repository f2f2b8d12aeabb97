#include "source/backend/animation/VornAnimationController.h"

#include "vexel/animation/VxPrerotatedAnimation.h"

namespace backend::animation {

RT_REGISTER(VornAnimationController)
void VornAnimationController::bind(rt::ClassBuilder<VornAnimationController>& c) {
  c.field("followGlobalSpeed", &VornAnimationController::followGlobalSpeed);
  c.method("update", &VornAnimationController::update, {"elapsed"});
  c.constructor<rt::Ref<rt::Object>>({"sprite"});
}

void VornAnimationController::construct(rt::Ref<rt::Object> sprite) {
  followGlobalSpeed = true;
  VxAnimationController::construct(std::move(sprite));
}

void VornAnimationController::update(double elapsed) {
  if (!followGlobalSpeed) {
    if (vexel::animation::VxAnimation::Ref anim = _curAnim) {
      // Held here, as the base update holds it: a frame callback may let it go.
      anim->update(elapsed * timeScale);
      return;
    }
  }
  // Following the global speed, or with no current animation, this is the base update.
  VxAnimationController::update(elapsed);
}

}  // namespace backend::animation
