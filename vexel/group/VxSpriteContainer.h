#pragma once
// A sprite group whose inner group is a container, so the sprites it holds know where
// they sit, and draw through its cameras when they have none of their own.
#include "vexel/group/VxContainer.h"
#include "vexel/group/VxSpriteGroup.h"

namespace vexel::group {

class VxTypedSpriteContainer;

// The inner container: answers camera and container questions for its sprite container.
class SpriteContainer : public VxTypedContainer {
  RT_CLASS(SpriteContainer, VxTypedContainer, "vexel.group._VxSpriteContainer.SpriteContainer")
 public:
  rt::WeakRef<VxTypedSpriteContainer> parentSprite;

  void construct(rt::Ref<VxTypedSpriteContainer> parent, int32_t maxSize = 0);
  CameraList getCameras() override;
  CameraList getCamerasLegacy() override;
  rt::Ref<VxTypedContainer> get_container() override;

 private:
  rt::Ref<VxTypedSpriteContainer> parent();
};

class VxTypedSpriteContainer : public VxTypedSpriteGroup {
  RT_CLASS(VxTypedSpriteContainer, VxTypedSpriteGroup, "vexel.group.VxTypedSpriteContainer")
 public:
  void construct(double x = 0, double y = 0, int32_t maxSize = 0) { VxTypedSpriteGroup::construct(x, y, maxSize); }
  void draw() override;
  // Only the sprite container's own list changes; members keep theirs.
  rt::Ref<VxCamera> set_camera(rt::Ref<VxCamera> value) override;
  CameraList set_cameras(CameraList value) override;
  void initGroup(int32_t maxSize) override;
  // The inner container is fixed: always throws.
  rt::Ref<VxTypedGroup> set_group(rt::Ref<VxTypedGroup> value) override;
};

using VxSpriteContainer = VxTypedSpriteContainer;

}  // namespace vexel::group
