#pragma once
// A stand-in for the sprite an animation controller animates: a frame collection, the
// current frame, a dirty flag, an angle, and the frames it was shown.
#include <vector>

#include "runtime/Reflect.h"
#include "vexel/animation/IVxAnimatedSprite.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/VxGraphic.h"

namespace vxtest {

class AnimatedSprite : public rt::Object, public vexel::animation::IVxAnimatedSprite {
 public:
  using FrameRef = rt::Ref<vexel::graphics::frames::VxFrame>;
  using FramesRef = rt::Ref<vexel::graphics::frames::VxFramesCollection>;

  FramesRef frames;
  FrameRef frame;
  bool dirty = false;
  double angle = 0;
  double bakedRotationAngle = 0;
  int shown = 0;
  rt::Ref<vexel::animation::VxAnimationController> animation;

  static rt::Ref<AnimatedSprite> make(FramesRef frames = nullptr) {
    auto s = rt::make<AnimatedSprite>();
    s->animation = rt::make<vexel::animation::VxAnimationController>(rt::Ref<rt::Object>(s));
    s->frames = frames;
    return s;
  }

  const FramesRef& spriteFrames() const override { return frames; }
  FrameRef spriteFrame() const override { return frame; }
  FrameRef set_frame(FrameRef value) override {
    ++shown;
    frame = value ? value : (frames ? frames->getByIndex(0) : nullptr);
    return value;
  }
  void markDirty() override { dirty = true; }
  double spriteAngle() const override { return angle; }
  double spriteBakedRotationAngle() const override { return bakedRotationAngle; }
};

}  // namespace vxtest
