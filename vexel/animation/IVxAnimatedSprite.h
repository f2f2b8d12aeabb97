#pragma once
// What an animation controller reads and writes of the sprite it animates. The sprite
// class implements it; the controller knows sprites only through it.
#include "vexel/graphics/frames/VxFramesCollection.h"

namespace vexel::animation {

class IVxAnimatedSprite {
 public:
  virtual ~IVxAnimatedSprite() = default;
  // The sprite's frame collection (`frames`), or null before a graphic is loaded.
  virtual const rt::Ref<graphics::frames::VxFramesCollection>& spriteFrames() const = 0;
  // The sprite's current frame (`frame`).
  virtual rt::Ref<graphics::frames::VxFrame> spriteFrame() const = 0;
  // Shows the frame; given none while the sprite has frames, it shows the first one.
  virtual rt::Ref<graphics::frames::VxFrame> set_frame(rt::Ref<graphics::frames::VxFrame> frame) = 0;
  // The sprite's pixels are regenerated before its next draw (`dirty`).
  virtual void markDirty() = 0;
  virtual double spriteAngle() const = 0;
  virtual double spriteBakedRotationAngle() const = 0;
};

}  // namespace vexel::animation
