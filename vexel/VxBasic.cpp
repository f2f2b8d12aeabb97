/*
 * Gives an engine object its ID, its state flags and its choice of cameras, and binds them by name
 * for scripts. Once construct has run, kill, revive and destroy change the flags through virtual
 * setters, so a subclass can react. An object without a camera list of its own takes its
 * container's, and past the outermost container the default list. construct has to come before
 * use, because a bare instance has all its flags false.
 */
#include "vexel/VxBasic.h"

#include "runtime/WalkGuard.h"
#include "vexel/VxCamera.h"
#include "vexel/group/VxContainer.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

int32_t VxBasic::idEnumerator = 0;

RT_REGISTER(VxBasic)
void VxBasic::bind(rt::ClassBuilder<VxBasic>& c) {
  c.field("ID", &VxBasic::ID);
  // Reads take the field as it is; writes run the setter, so an override sees a script's
  // assignment too.
  c.field("active", &VxBasic::active).property(nullptr, &VxBasic::set_active);
  c.field("visible", &VxBasic::visible).property(nullptr, &VxBasic::set_visible);
  c.field("alive", &VxBasic::alive).property(nullptr, &VxBasic::set_alive);
  c.field("exists", &VxBasic::exists).property(nullptr, &VxBasic::set_exists);
  c.property("camera", &VxBasic::get_camera, &VxBasic::set_camera);
  c.property("cameras", &VxBasic::get_cameras, &VxBasic::set_cameras);
  c.field("vexelType", &VxBasic::vexelType);
  c.field("_cameras", &VxBasic::_cameras);
  c.field("container", &VxBasic::container).getter(&VxBasic::get_container);
  c.method("destroy", &VxBasic::destroy);
  c.method("kill", &VxBasic::kill);
  c.method("revive", &VxBasic::revive);
  c.method("update", &VxBasic::update, {"elapsed"});
  c.method("draw", &VxBasic::draw);
  c.method("set_visible", &VxBasic::set_visible, {"value"});
  c.method("set_active", &VxBasic::set_active, {"value"});
  c.method("set_exists", &VxBasic::set_exists, {"value"});
  c.method("set_alive", &VxBasic::set_alive, {"value"});
  c.method("get_camera", &VxBasic::get_camera);
  c.method("set_camera", &VxBasic::set_camera, {"value"});
  c.method("getCameras", &VxBasic::getCameras);
  c.method("getCamerasLegacy", &VxBasic::getCamerasLegacy);
  c.method("get_cameras", &VxBasic::get_cameras);
  c.method("set_cameras", &VxBasic::set_cameras, {"value"});
  c.method("get_container", &VxBasic::get_container);
  c.method("toString", &VxBasic::toString);
  c.staticField("idEnumerator", &VxBasic::idEnumerator);
  c.constructor<>();
}

void VxBasic::construct() {
  // Written straight to the fields, so no overridden setter runs on an object still being built.
  active = visible = alive = exists = true;
  vexelType = 0;
  // With idEnumerator at 5 this object gets ID 5 and the next one 6.
  ID = idEnumerator++;
}

void VxBasic::destroy() {
  // Set before the container is told, so code reached from remove already finds isDestroyed()
  // true.
  _destroyed = true;
  if (auto c = get_container()) c->remove(rt::Ref<VxBasic>(this), true);
  container = nullptr;
  set_exists(false);
  _cameras = nullptr;
}

void VxBasic::kill() {
  set_alive(false);
  set_exists(false);
}

void VxBasic::revive() {
  set_alive(true);
  set_exists(true);
}

bool VxBasic::set_visible(bool value) { return visible = value; }
bool VxBasic::set_active(bool value) { return active = value; }
bool VxBasic::set_exists(bool value) { return exists = value; }
bool VxBasic::set_alive(bool value) { return alive = value; }

rt::Ref<VxCamera> VxBasic::get_camera() {
  // An empty list counts as none here, whereas getCameras returns an empty list of the object's
  // own as it stands.
  if (_cameras && !_cameras->empty()) return _cameras->get(0);
  const CameraList& defaults = VxCamera::_defaultCameras;
  return defaults->empty() ? nullptr : defaults->get(0);
}

rt::Ref<VxCamera> VxBasic::set_camera(rt::Ref<VxCamera> value) {
  // Only slot 0 is replaced, in place: objects sharing the list see the change, and later cameras
  // stay.
  if (!_cameras) _cameras = rt::newArray<rt::Ref<VxCamera>>({value});
  else _cameras->set(0, value);
  return value;
}

CameraList VxBasic::getCameras() {
  if (_cameras) return _cameras;
  // Up the containers, each once: a container a script linked by name back into the chain
  // ends it where it comes back.
  const rt::WalkStep step(rt::threadWalk<"VxBasic.getCameras">(), this);
  if (auto c = step.entered() ? get_container() : nullptr) return c->getCameras();
  return VxCamera::_defaultCameras;
}

// Passes over the containers that getCameras would ask; the cameras property reads this one.
CameraList VxBasic::getCamerasLegacy() { return _cameras ? _cameras : VxCamera::_defaultCameras; }
CameraList VxBasic::get_cameras() { return getCamerasLegacy(); }
CameraList VxBasic::set_cameras(CameraList value) { return _cameras = std::move(value); }
rt::Ref<group::VxTypedContainer> VxBasic::get_container() { return container.lock(); }

rt::String VxBasic::toString() const {
  return util::VxStringUtil::getDebugString({
      util::LabelValuePair::weak("active", active),
      util::LabelValuePair::weak("visible", visible),
      util::LabelValuePair::weak("alive", alive),
      util::LabelValuePair::weak("exists", exists),
  });
}

}  // namespace vexel
