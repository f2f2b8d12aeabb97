#pragma once
// The frame-animation controller of the game's sprites, with a switch that lets a
// sprite ignore the engine's global animation speed.
#include "runtime/Reflect.h"
#include "vexel/animation/VxAnimationController.h"

namespace backend::animation {

class VornAnimationController : public vexel::animation::VxAnimationController {
  RT_CLASS(VornAnimationController, vexel::animation::VxAnimationController,
           "backend.animation.VornAnimationController")
 public:
  bool followGlobalSpeed = true;

  void construct(rt::Ref<rt::Object> sprite);
  // The controller the game's sprites make in place of the engine's default one.
  static rt::Ref<vexel::animation::VxAnimationController> forSprite(rt::Ref<rt::Object> sprite) {
    return rt::make<VornAnimationController>(std::move(sprite));
  }
  void update(double elapsed) override;
};

}  // namespace backend::animation
