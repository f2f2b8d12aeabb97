/*
 * Converts a raw pointer position into screen and world coordinates through a camera's place, zoom
 * and scroll, and tests objects against it. setGlobalScreenPositionUnsafe stores the raw pixels,
 * then updatePositions refreshes the whole-number fields from the default camera. Those fields do
 * not follow a moving camera until updatePositions runs again, while getScreenPosition and
 * getWorldPosition work from the raw pixels when called. World lookups go through one shared
 * scratch point, so its value must be used before the next lookup.
 */
#include "vexel/input/VxPointer.h"

#include "runtime/Error.h"
#include "runtime/Num.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/group/VxGroup.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::input {

namespace {

// Throws when neither the argument nor VxG::camera is set. The reference owns nothing and lasts as
// long as one of them holds the camera.
const VxCamera& cameraOr(const rt::Ref<VxCamera>& camera) {
  const rt::Ref<VxCamera>& c = camera ? camera : VxG::camera;
  if (!c) rt::throwNullObject();
  return *c;
}

// The zoom a camera was made with; cameras without a record of it count the default zoom.
template <class C>
double initialZoomOf(const C& c) {
  if constexpr (requires { c.initialZoom; }) return c.initialZoom;
  else return VxCamera::defaultZoom;
}

// Zoom spreads from the middle of the camera, so the offset added before dividing grows with the
// change in zoom. With width 320, c.x 0, initial zoom 1 and zoom 2, raw 160 gives (160 + 160) / 2
// = 160, the unmoved centre, and raw 0 gives 80.
void screenOf(const VxPointer& p, const VxCamera& c, double& sx, double& sy) {
  const double half = c.zoom - initialZoomOf(c);
  sx = (p._globalScreenX - c.x + half * (c.width * 0.5)) / c.zoom;
  sy = (p._globalScreenY - c.y + half * (c.height * 0.5)) / c.zoom;
}

math::VxPoint fill(math::VxPoint result, double x, double y) {
  if (!result) result = math::VxPoint::get();
  result->set_x(x);
  result->set_y(y);
  return result;
}

}  // namespace

RT_REGISTER(VxPointer)
void VxPointer::bind(rt::ClassBuilder<VxPointer>& c) {
  c.field("x", &VxPointer::x);
  c.field("y", &VxPointer::y);
  c.field("screenX", &VxPointer::screenX);
  c.field("screenY", &VxPointer::screenY);
  c.field("_globalScreenX", &VxPointer::_globalScreenX);
  c.field("_globalScreenY", &VxPointer::_globalScreenY);
  // A static field by name, to plain and property access alike; accessors stand for it as
  // the point is made on first use.
  c.staticProperty(
       "_cachedPoint", [] { return _cachedPoint(); }, +[](math::VxPoint p) { return _cachedPoint() = p; })
      .staticPlainReadUsesGetter("_cachedPoint")
      .staticPlainWriteUsesSetter("_cachedPoint");
  c.method("overlaps", &VxPointer::overlaps, {"objectOrGroup", {"camera", rt::Value()}});
  c.method("toString", &VxPointer::toString);
  c.method("getPosition", &VxPointer::getPosition, {{"result", rt::Value()}});
  c.method("updatePositions", &VxPointer::updatePositions);
  c.method("getWorldPosition", &VxPointer::getWorldPosition, {{"camera", rt::Value()}, {"result", rt::Value()}});
  c.method("getScreenPosition", &VxPointer::getScreenPosition, {{"camera", rt::Value()}, {"result", rt::Value()}});
  c.method("getPositionInCameraView", &VxPointer::getPositionInCameraView,
           {{"camera", rt::Value()}, {"result", rt::Value()}});
  c.method("setGlobalScreenPositionUnsafe", &VxPointer::setGlobalScreenPositionUnsafe, {"newX", "newY"});
  c.constructor<>();
}

math::VxPoint& VxPointer::_cachedPoint() {
  static math::VxPoint point = math::VxPoint::get();
  return point;
}

math::VxPoint VxPointer::getScreenPosition(rt::Ref<VxCamera> camera, math::VxPoint result) {
  double sx, sy;
  screenOf(*this, cameraOr(camera), sx, sy);
  return fill(std::move(result), sx, sy);
}

math::VxPoint VxPointer::getWorldPosition(rt::Ref<VxCamera> camera, math::VxPoint result) {
  const VxCamera& c = cameraOr(camera);
  math::VxPoint& cached = _cachedPoint();
  getScreenPosition(rt::Ref<VxCamera>(const_cast<VxCamera*>(&c)), cached);
  if (!result) result = math::VxPoint::get();
  // Each axis reads the screen value before writing, so the scratch point may be the result.
  result->set_x(c.scroll->x + cached->x);
  result->set_y(c.scroll->y + cached->y);
  return result;
}

math::VxPoint VxPointer::getPositionInCameraView(rt::Ref<VxCamera> camera, math::VxPoint result) {
  const VxCamera& c = cameraOr(camera);
  // Unlike screenOf, this ignores the initial zoom and adds the view margin: raw 100 with c.x 20,
  // zoom 2 and margin 40 gives 80 / 2 + 40 = 80.
  return fill(std::move(result), (_globalScreenX - c.x) / c.zoom + c.viewMarginX,
              (_globalScreenY - c.y) / c.zoom + c.viewMarginY);
}

math::VxPoint VxPointer::getPosition(math::VxPoint result) { return fill(std::move(result), x, y); }

bool VxPointer::overlaps(rt::Ref<VxBasic> objectOrGroup, rt::Ref<VxCamera> camera) {
  if (rt::Ref<group::VxTypedGroup> g = group::VxTypedGroup::resolveGroup(objectOrGroup)) {
    bool result = false;
    const rt::WalkStep step(group::VxTypedGroup::searchPath(), g.get());
    if (!g->members || !step.entered()) return false;
    for (int32_t i = 0; i < g->members->length(); ++i) {
      rt::Ref<VxBasic> member = (*g->members)[i];
      // A hit does not end the loop, so later members are still tested. Nested groups recurse
      // through this call, and members that do not exist are skipped.
      if (member && member->exists && overlaps(member, camera)) result = true;
    }
    return result;
  }
  rt::Ref<VxObject> object = rt::dynamicCast<VxObject>(objectOrGroup);
  if (!object) rt::throwNullObject();
  getWorldPosition(camera, _cachedPoint());
  return object->overlapsPoint(_cachedPoint(), true, camera);
}

void VxPointer::setGlobalScreenPositionUnsafe(double newX, double newY) {
  if (!VxG::scaleMode) rt::throwNullObject();
  const math::VxPoint& scale = VxG::scaleMode->scale;
  // Dividing by the scale takes window pixels to game pixels: 300 at scale 2 is stored as 150.
  // Both raw fields must be set before updatePositions, which derives the rest from them.
  _globalScreenX = rt::toInt(newX / scale->x);
  _globalScreenY = rt::toInt(newY / scale->y);
  updatePositions();
}

void VxPointer::updatePositions() {
  math::VxPoint& cached = _cachedPoint();
  getScreenPosition(nullptr, cached);
  screenX = rt::toInt(cached->x);
  screenY = rt::toInt(cached->y);
  // The screen fields must be taken first, as this call overwrites the scratch point. It starts
  // again from the raw pixels, so a fraction lost in screenX still counts: screen 10.5 plus scroll
  // 0.5 gives x = 11.
  getWorldPosition(nullptr, cached);
  x = rt::toInt(cached->x);
  y = rt::toInt(cached->y);
}

rt::String VxPointer::toString() const {
  rt::Ref<util::LabelValuePair> pairs[] = {util::LabelValuePair::weak("x", rt::Value(x)),
                                           util::LabelValuePair::weak("y", rt::Value(y))};
  return util::VxStringUtil::getDebugString(pairs);
}

}  // namespace vexel::input
