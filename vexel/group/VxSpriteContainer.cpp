/*
 * Ties a sprite to an inner group holding its members, with the sprite answering for the group.
 * initGroup builds that group with a link back to the sprite; camera lookups use the group's own
 * list first, then go through the link. Drawing swaps the sprite's cameras into the shared
 * defaults while the base class draws, then restores them.
 */
#include "vexel/group/VxSpriteContainer.h"

#include "runtime/Error.h"
#include "vexel/VxCamera.h"

namespace vexel::group {

RT_REGISTER(SpriteContainer)
void SpriteContainer::bind(rt::ClassBuilder<SpriteContainer>& c) {
  c.field("parentSprite", &SpriteContainer::parentSprite);
  c.method("getCameras", &SpriteContainer::getCameras);
  c.method("getCamerasLegacy", &SpriteContainer::getCamerasLegacy);
  c.method("get_container", &SpriteContainer::get_container);
  c.constructor<rt::Ref<VxTypedSpriteContainer>, int32_t>({"parent", {"maxSize", 0}});
}

void SpriteContainer::construct(rt::Ref<VxTypedSpriteContainer> parent, int32_t maxSize) {
  parentSprite = parent;
  VxTypedContainer::construct(maxSize);
}

// Locks the link for one call. If the sprite is gone this throws, so callers can use the result
// without a null check.
rt::Ref<VxTypedSpriteContainer> SpriteContainer::parent() {
  auto p = parentSprite.lock();
  if (!p) rt::throwNullObject();
  return p;
}

CameraList SpriteContainer::getCameras() { return _cameras ? _cameras : parent()->getCameras(); }
CameraList SpriteContainer::getCamerasLegacy() { return _cameras ? _cameras : parent()->getCamerasLegacy(); }
rt::Ref<VxTypedContainer> SpriteContainer::get_container() { return parent()->get_container(); }

RT_REGISTER(VxTypedSpriteContainer)
void VxTypedSpriteContainer::bind(rt::ClassBuilder<VxTypedSpriteContainer>& c) {
  c.method("draw", &VxTypedSpriteContainer::draw);
  c.method("initGroup", &VxTypedSpriteContainer::initGroup, {"maxSize"});
  c.method("set_group", &VxTypedSpriteContainer::set_group, {"value"});
  c.method("set_camera", &VxTypedSpriteContainer::set_camera, {"value"});
  c.method("set_cameras", &VxTypedSpriteContainer::set_cameras, {"value"});
  c.constructor<double, double, int32_t>({{"X", 0}, {"Y", 0}, {"MaxSize", 0}});
}

void VxTypedSpriteContainer::initGroup(int32_t maxSize) {
  group = rt::make<SpriteContainer>(rt::Ref<VxTypedSpriteContainer>(this), maxSize);
}

// Refuses any value, null included, so the group can't be swapped through this setter for one
// without the link back.
rt::Ref<VxTypedGroup> VxTypedSpriteContainer::set_group(rt::Ref<VxTypedGroup>) {
  rt::throwError("VxSpriteContainer.group cannot be set in VxSpriteContainers");
}

rt::Ref<VxCamera> VxTypedSpriteContainer::set_camera(rt::Ref<VxCamera> value) {
  // One camera becomes a list of one; null drops the list, and draw then leaves the defaults
  // alone.
  _cameras = value ? rt::newArray<rt::Ref<VxCamera>>({value}) : nullptr;
  return value;
}

CameraList VxTypedSpriteContainer::set_cameras(CameraList value) { return _cameras = std::move(value); }

void VxTypedSpriteContainer::draw() {
  CameraList previous = VxCamera::_defaultCameras;
  // Only a null list keeps the defaults already in force; an empty one still replaces them.
  if (_cameras) VxCamera::_defaultCameras = _cameras;
  // Put the defaults back even when a member's draw throws.
  try {
    VxTypedSpriteGroup::draw();
  } catch (...) {
    VxCamera::_defaultCameras = previous;
    throw;
  }
  VxCamera::_defaultCameras = previous;
}

}  // namespace vexel::group
