/*
 * Moves a rectangular game object each frame, answers questions about its bounds, and pushes
 * overlapping pairs apart one axis at a time. An update stores the position in `last` before a
 * path or velocity moves the object, and the separation code reads x - last->x and y - last->y to
 * learn which object ran into which, so collisions have to be handled after update and before the
 * next one. Separation records the sides that met in `touching`, which the next update shifts into
 * `wasTouching`. Groups are tested member by member, and tile maps take over the tests that
 * involve them. Scratch points and rects are reused between calls, so a result held in one lasts
 * only until the next call that writes it.
 */
#include "vexel/VxObject.h"

#include <cmath>

#include "runtime/Num.h"
#include "vexel/IVxSprite.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxObjectPlacement.h"
#include "vexel/group/VxGroup.h"
#include "vexel/tile/VxBaseTilemap.h"
#include "vexel/math/VxVelocity.h"
#include "vexel/util/VxAxes.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxDirectionFlags.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

using math::VxBasePoint;
using math::VxPoint;
using math::VxRect;
using util::LabelValuePair;

namespace {
// One hex digit per side, so sides combine with | and are tested with &: LEFT | DOWN is 0x1001,
// and ANY is all four together. `touching`, `wasTouching` and `allowCollisions` all hold such
// masks.
constexpr int32_t LEFT = 0x0001;
constexpr int32_t RIGHT = 0x0010;
constexpr int32_t UP = 0x0100;
constexpr int32_t DOWN = 0x1000;
constexpr int32_t ANY = 0x1111;
// Compared with vexelType before a plain box test. An object carrying this value must really be a
// VxBaseTilemap, because tilemapCollide uses the result of its cast without a test.
constexpr int32_t TILEMAP = 3;

// Hands a pair to a tile map's collision entry, the map first unless flipped; the test
// itself goes along as the callback, its function value made once.
template <bool (*Test)(VxObject::Ref, VxObject::Ref)>
bool tilemapCollide(const VxObject::Ref& tilemap, const VxObject::Ref& other, bool flip) {
  static const rt::Value callback = rt::function(Test);
  // The reference does not own the map; the handle held by the caller keeps it alive through the
  // call.
  auto& map = *rt::dynamicCast<tile::VxBaseTilemap>(tilemap);
  return map.overlapsWithCallback(other, callback, flip);
}

}  // namespace

// Copied into each object by initVars, so a change here reaches only objects initialised
// afterwards.
bool VxObject::defaultPixelPerfectPosition = false;
// Slack added to the distance both objects moved when deciding whether an overlap is shallow
// enough to separate. With moves of 3 and 0 the limit is 7, so an overlap of 6 is resolved and one
// of 8 is ignored.
double VxObject::SEPARATE_BIAS = 4.0;
bool VxObject::defaultMoves = true;
// Scratch boxes refilled by each computeOverlapX and computeOverlapY call, for all objects alike.
// Nothing may keep their contents across calls.
VxObject::RectRef VxObject::_firstSeparateVxRect = VxRect::get(0, 0, 0, 0);
VxObject::RectRef VxObject::_secondSeparateVxRect = VxRect::get(0, 0, 0, 0);

// The two object interfaces by dotted name, for instance tests.
RT_REGISTER_INTERFACE(IVxBasic)
RT_REGISTER_INTERFACE(IVxSprite)

RT_REGISTER(VxObject)
void VxObject::bind(rt::ClassBuilder<VxObject>& c) {
  // A nullptr getter registers a setter alone beside the field, while width and height register
  // both accessors. The accessors are also bound as methods under their own names further down.
  c.field("x", &VxObject::x).property(nullptr, &VxObject::set_x);
  c.field("y", &VxObject::y).property(nullptr, &VxObject::set_y);
  c.field("width", &VxObject::width).property(&VxObject::get_width, &VxObject::set_width);
  c.field("height", &VxObject::height).property(&VxObject::get_height, &VxObject::set_height);
  c.field("pixelPerfectRender", &VxObject::pixelPerfectRender).property(nullptr, &VxObject::set_pixelPerfectRender);
  c.field("pixelPerfectPosition", &VxObject::pixelPerfectPosition);
  c.field("angle", &VxObject::angle).property(nullptr, &VxObject::set_angle);
  c.field("moves", &VxObject::moves).property(nullptr, &VxObject::set_moves);
  c.field("immovable", &VxObject::immovable).property(nullptr, &VxObject::set_immovable);
  // No field stands behind this name: it is computed from `allowCollisions` and written through
  // it.
  c.property("solid", &VxObject::get_solid, &VxObject::set_solid);
  // Read every frame without a test (required): a null written by name is the script's error.
  c.field("scrollFactor", &VxObject::scrollFactor).required();
  c.field("velocity", &VxObject::velocity).required();
  c.field("acceleration", &VxObject::acceleration).required();
  c.field("drag", &VxObject::drag).required();
  c.field("maxVelocity", &VxObject::maxVelocity).required();
  c.field("last", &VxObject::last).required();
  c.field("mass", &VxObject::mass);
  c.field("elasticity", &VxObject::elasticity);
  c.field("angularVelocity", &VxObject::angularVelocity);
  c.field("angularAcceleration", &VxObject::angularAcceleration);
  c.field("angularDrag", &VxObject::angularDrag);
  c.field("maxAngular", &VxObject::maxAngular);
  c.field("health", &VxObject::health);
  c.field("touching", &VxObject::touching);
  c.field("wasTouching", &VxObject::wasTouching);
  c.field("allowCollisions", &VxObject::allowCollisions).property(nullptr, &VxObject::set_allowCollisions);
  // A boolean view of the mode kept in `collisionXDrag`, which is registered separately on the
  // next line.
  c.property("collisonXDrag", &VxObject::get_collisonXDrag, &VxObject::set_collisonXDrag);
  c.field("collisionXDrag", &VxObject::collisionXDrag);
  c.field("collisionYDrag", &VxObject::collisionYDrag);
  c.field("path", &VxObject::path).property(nullptr, &VxObject::set_path);
  c.field("_point", &VxObject::_point).required();
  c.field("_rect", &VxObject::_rect).required();

  // The names follow the C++ parameter order, and an entry with a second element supplies the
  // default for an omitted argument. Both have to be kept in step with the signatures.
  c.method("hurt", &VxObject::hurt, {"damage"});
  c.method("reset", &VxObject::reset, {"x", "y"});
  c.method("initVars", &VxObject::initVars);
  c.method("initMotionVars", &VxObject::initMotionVars);
  c.method("updateMotion", &VxObject::updateMotion, {"elapsed"});
  c.method("setSize", &VxObject::setSize, {"width", "height"});
  c.method("setPosition", &VxObject::setPosition, {{"x", 0}, {"y", 0}});
  c.method("screenCenter", &VxObject::screenCenter, {{"axes", 0x11}});
  c.method("getHitbox", &VxObject::getHitbox, {"rect"});
  c.method("getPosition", &VxObject::getPosition, {"result"});
  c.method("getMidpoint", &VxObject::getMidpoint, {"point"});
  c.method("getBoundingBox", &VxObject::getBoundingBox, {"camera"});
  c.method("getRotatedBounds", &VxObject::getRotatedBounds, {"newRect"});
  c.method("getScreenPosition", &VxObject::getScreenPosition, {"result", "camera"});
  c.method("isOnScreen", &VxObject::isOnScreen, {"camera"});
  c.method("inWorldBounds", &VxObject::inWorldBounds);
  c.method("isPixelPerfectRender", &VxObject::isPixelPerfectRender, {"camera"});
  c.method("set_x", &VxObject::set_x, {"value"});
  c.method("set_y", &VxObject::set_y, {"value"});
  c.method("set_width", &VxObject::set_width, {"value"});
  c.method("set_height", &VxObject::set_height, {"value"});
  c.method("get_width", &VxObject::get_width);
  c.method("get_height", &VxObject::get_height);
  c.method("set_angle", &VxObject::set_angle, {"value"});
  c.method("set_moves", &VxObject::set_moves, {"value"});
  c.method("set_path", &VxObject::set_path, {"path"});
  c.method("set_pixelPerfectRender", &VxObject::set_pixelPerfectRender, {"value"});
  c.method("get_solid", &VxObject::get_solid);
  c.method("set_solid", &VxObject::set_solid, {"value"});
  c.method("set_immovable", &VxObject::set_immovable, {"value"});
  c.method("set_allowCollisions", &VxObject::set_allowCollisions, {"value"});
  c.method("get_collisonXDrag", &VxObject::get_collisonXDrag);
  c.method("set_collisonXDrag", &VxObject::set_collisonXDrag, {"value"});
  c.method("overlaps", &VxObject::overlaps, {"objectOrGroup", {"inScreenSpace", false}, "camera"});
  c.method("overlapsAt", &VxObject::overlapsAt, {"x", "y", "objectOrGroup", {"inScreenSpace", false}, "camera"});
  c.method("overlapsPoint", &VxObject::overlapsPoint, {"point", {"inScreenSpace", false}, "camera"});
  c.method("overlapsCallback", &VxObject::overlapsCallback, {"objectOrGroup", "x", "y", "inScreenSpace", "camera"});
  c.method("overlapsAtCallback", &VxObject::overlapsAtCallback, {"objectOrGroup", "x", "y", "inScreenSpace", "camera"});
  c.method("isTouching", &VxObject::isTouching, {"direction"});
  c.method("justTouched", &VxObject::justTouched, {"direction"});

  c.staticField("defaultPixelPerfectPosition", &VxObject::defaultPixelPerfectPosition);
  c.staticField("SEPARATE_BIAS", &VxObject::SEPARATE_BIAS);
  c.staticField("defaultMoves", &VxObject::defaultMoves);
  c.staticField("_firstSeparateVxRect", &VxObject::_firstSeparateVxRect);
  c.staticField("_secondSeparateVxRect", &VxObject::_secondSeparateVxRect);
  c.staticMethod("separate", &VxObject::separate, {"object1", "object2"});
  c.staticMethod("separateX", &VxObject::separateX, {"object1", "object2"});
  c.staticMethod("separateY", &VxObject::separateY, {"object1", "object2"});
  c.staticMethod("computeOverlapX", &VxObject::computeOverlapX, {"object1", "object2", {"checkMaxOverlap", true}});
  c.staticMethod("computeOverlapY", &VxObject::computeOverlapY, {"object1", "object2", {"checkMaxOverlap", true}});
  c.staticMethod("allowCollisionDrag", &VxObject::allowCollisionDrag, {"type", "object1", "object2"});
  c.staticMethod("updateTouchingFlags", &VxObject::updateTouchingFlags, {"object1", "object2"});
  c.staticMethod("updateTouchingFlagsX", &VxObject::updateTouchingFlagsX, {"object1", "object2"});
  c.staticMethod("updateTouchingFlagsY", &VxObject::updateTouchingFlagsY, {"object1", "object2"});
  // Same order and defaults as the four parameters of construct.
  c.constructor<double, double, double, double>({{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}});
}

// ---------------------------------------------------------------- construction

void VxObject::construct(double px, double py, double w, double h) {
  // The fields receive plain values before the base constructor and the setters run, so code
  // reached from those finds them filled. The setters come next, and initVars goes last because it
  // copies the final x and y.
  _rect = VxRect::get(0, 0, 0, 0);
  _point = VxBasePoint::get(0, 0);
  path = nullptr;
  collisionXDrag = CollisionDragMode::DRAG_IF_IMMOVABLE;
  collisionYDrag = CollisionDragMode::DRAG_NEVER;
  allowCollisions = ANY;
  touching = wasTouching = 0;
  health = 1;
  maxAngular = 10000;
  angularDrag = angularAcceleration = angularVelocity = elasticity = 0;
  mass = 1;
  immovable = false;
  moves = defaultMoves;
  angle = 0;
  // Holds only until initVars, which replaces it with defaultPixelPerfectPosition.
  pixelPerfectPosition = true;
  x = y = 0;
  VxBasic::construct();
  set_x(px);
  set_y(py);
  set_width(w);
  set_height(h);
  initVars();
}

// Needs x and y to be in place: `last` starts equal to them, so a new object shows no displacement
// to the collision code.
void VxObject::initVars() {
  vexelType = 1;
  last = VxBasePoint::get(x, y);
  // A factor of 1 subtracts the whole camera scroll from the screen position. A factor of 0 would
  // keep the object fixed on the screen while the camera moves.
  scrollFactor = VxBasePoint::get(1, 1);
  pixelPerfectPosition = defaultPixelPerfectPosition;
  initMotionVars();
}

// Leaves the object at rest with the same speed limit on both axes. Angular values are not touched
// here; construct sets those.
void VxObject::initMotionVars() {
  velocity = VxBasePoint::get(0, 0);
  acceleration = VxBasePoint::get(0, 0);
  drag = VxBasePoint::get(0, 0);
  maxVelocity = VxBasePoint::get(10000, 10000);
}

void VxObject::destroy() {
  VxBasic::destroy();
  // Taken by reference so that the object's own handle becomes null once its point is given back.
  // The test lets an already empty handle pass. Motion, position and collision methods read these
  // points without a test and must not be called afterwards.
  auto release = [](VxPoint& p) {
    if (p) p.put();
    p = nullptr;
  };
  release(velocity);
  release(acceleration);
  release(drag);
  release(maxVelocity);
  release(scrollFactor);
  release(last);
  release(_point);
  _rect = util::VxDestroyUtil::put(_rect);
}

// ---------------------------------------------------------------- motion

void VxObject::updatePath(double elapsed) {
  // A path that is missing or inactive leaves the position to updateMotion alone.
  if (path && path->active) {
    // Held for the step: its completion callback may take it off this object.
    const rt::Ref<path::VxPath> running = path;
    running->update(elapsed);
  }
}

void VxObject::update(double elapsed) {
  // As last.set(x, y) writes them, without the handle it gives back.
  last.set_x(x);
  // Stored before anything moves the object, so the difference from `last` covers the path's step
  // and the velocity's step together. Stored any later, the collision code would miss part of the
  // movement.
  last.set_y(y);
  updatePath(elapsed);
  // The path's completion callback may have destroyed this object: its step ends there.
  if (isDestroyed()) return;
  if (moves) updateMotion(elapsed);
  // Contacts gathered since the previous update become the old set, and the new set starts empty
  // for the separation calls that follow. justTouched depends on this handover happening once a
  // frame.
  wasTouching = touching;
  touching = 0;
}

// Adds half of the velocity change, moves by that middle velocity, then adds the other half, which
// makes the distance much less dependent on the frame length. If computeVelocity turns 0 into 10
// over 0.1 seconds, delta is 5, the move is 5 * 0.1 = 0.5, and the velocity ends at 10.
void VxObject::updateMotion(double elapsed) {
  using math::VxVelocity;
  double delta = 0.5 * (VxVelocity::computeVelocity(angularVelocity, angularAcceleration, angularDrag, maxAngular, elapsed) -
                        angularVelocity);
  angularVelocity += delta;
  set_angle(angle + angularVelocity * elapsed);
  angularVelocity += delta;

  delta = 0.5 * (VxVelocity::computeVelocity(velocity->x, acceleration->x, drag->x, maxVelocity->x, elapsed) - velocity->x);
  velocity->set_x(velocity->x + delta);
  // Must be read between the two half steps. After the second one it would use the end velocity
  // and, in the case above, move 1 instead of 0.5.
  double move = velocity->x * elapsed;
  velocity->set_x(velocity->x + delta);
  set_x(x + move);

  delta = 0.5 * (VxVelocity::computeVelocity(velocity->y, acceleration->y, drag->y, maxVelocity->y, elapsed) - velocity->y);
  velocity->set_y(velocity->y + delta);
  move = velocity->y * elapsed;
  velocity->set_y(velocity->y + delta);
  set_y(y + move);
}

void VxObject::reset(double px, double py) {
  // Both masks are cleared so that a contact from before the reset cannot influence isTouching or
  // justTouched.
  touching = 0;
  wasTouching = 0;
  setPosition(px, py);
  // Follows setPosition so that the jump does not count as movement. Otherwise a reset from x 0 to
  // 500 would look like a displacement of 500 and sweep a collision box across everything between.
  last.set(x, y);
  velocity.set(0, 0);
  revive();
}

void VxObject::setPosition(double px, double py) {
  set_x(px);
  set_y(py);
}

void VxObject::setSize(double w, double h) {
  set_width(w);
  set_height(h);
}

// Only the position changes, not `last`, so a write made between update and the collision pass
// counts as movement of that frame. The stored value is returned, as in the other setters.
double VxObject::set_x(double value) { return x = value; }
double VxObject::set_y(double value) { return y = value; }
double VxObject::set_width(double value) { return width = value; }
double VxObject::set_height(double value) { return height = value; }
// Bounds, overlap and separation code asks these getters for the size instead of reading the
// fields.
double VxObject::get_width() { return width; }
double VxObject::get_height() { return height; }
bool VxObject::set_moves(bool value) { return moves = value; }
bool VxObject::set_pixelPerfectRender(bool value) {
  // The field is an rt::Value, not a bool, and construct writes nothing to it.
  // isPixelPerfectRender hands it to pixelPerfectRenderOf together with the camera to get the
  // final answer.
  pixelPerfectRender = rt::Value(value);
  return value;
}

// Keeps the link two-way: the old path forgets this object before the new one is pointed at it.
// Null detaches the current path, and setting the same path again changes nothing.
rt::Ref<path::VxPath> VxObject::set_path(rt::Ref<path::VxPath> p) {
  if (p == path) return p;
  if (path) path->object = nullptr;
  if (p) p->object = self();
  path = p;
  return p;
}

// Starting from the health of 1 that construct gives, hurt(1) reaches 0 and kills. Negative damage
// adds health, and each call that leaves health at or below 0 calls kill again.
void VxObject::hurt(double damage) {
  health = health - damage;
  if (health <= 0) kill();
}

// ---------------------------------------------------------------- positions and bounds

VxPoint VxObject::getPosition(VxPoint result) {
  // A point passed in is filled and handed back; with null, one is fetched with VxBasePoint::get.
  // The midpoint and rect getters below follow the same pattern.
  if (!result) result = VxBasePoint::get(0, 0);
  return result.set(x, y);
}

VxPoint VxObject::getMidpoint(VxPoint point) {
  if (!point) point = VxBasePoint::get(0, 0);
  // Half the size from the top-left corner: x 10 with width 32 gives 26. The angle plays no part.
  return point.set(x + get_width() * 0.5, y + get_height() * 0.5);
}

// The unrotated box; getRotatedBounds is the one that takes the angle into account.
VxObject::RectRef VxObject::getHitbox(RectRef rect) {
  if (!rect) rect = VxRect::get(0, 0, 0, 0);
  rect->x = x;
  rect->y = y;
  rect->width = get_width();
  rect->height = get_height();
  return rect;
}

VxObject::RectRef VxObject::getRotatedBounds(RectRef newRect) {
  if (!newRect) newRect = VxRect::get(0, 0, 0, 0);
  newRect->x = x;
  newRect->y = y;
  newRect->width = get_width();
  newRect->height = get_height();
  // The same rect goes in as the source box and as the target, so the caller's rect ends up with
  // the rotated bounds.
  return newRect->getRotatedBounds(angle, nullptr, newRect);
}

// World position, floored if pixelPerfectPosition is set, minus the camera scroll scaled by
// scrollFactor. With x 100.7, scroll 40 and factor 0.5 the result is 100 - 20 = 80. The flooring
// comes before the scroll is taken off, so a fractional scroll still gives a fractional result. A
// null camera means VxG::camera.
VxPoint VxObject::getScreenPosition(VxPoint result, const rt::Ref<VxCamera>& cameraOrDefault) {
  if (!result) result = VxBasePoint::get(0, 0);
  const VxCamera& camera = cameraOrDefault ? *cameraOrDefault : *VxG::camera;
  // Step by step through the point's setters, so that a callback point sees each write;
  // the numbers are screenPositionOf's.
  result.set(x, y);
  if (pixelPerfectPosition) {
    result->set_x(rt::floorInt(result->x));
    result->set_y(rt::floorInt(result->y));
  }
  const double scrolledX = camera.scroll->x * scrollFactor->x, scrolledY = camera.scroll->y * scrollFactor->y;
  result->set_x(result->x - scrolledX);
  result->set_y(result->y - scrolledY);
  return result;
}

// Yields the numbers without a point, so it can be const and leaves `_point` alone.
VxObject::ScreenPosition VxObject::screenPositionOn(const rt::Ref<VxCamera>& cameraOrDefault) const {
  const VxCamera& camera = cameraOrDefault ? *cameraOrDefault : *VxG::camera;
  const VxBasePoint& scroll = *camera.scroll;
  const VxBasePoint& factor = *scrollFactor;
  return screenPositionOf(x, y, pixelPerfectPosition, scroll.x, scroll.y, factor.x, factor.y);
}

bool VxObject::isPixelPerfectRender(const rt::Ref<VxCamera>& cameraOrDefault) {
  const rt::Ref<VxCamera>& camera = cameraOrDefault ? cameraOrDefault : VxG::camera;
  return pixelPerfectRenderOf(pixelPerfectRender, camera);
}

// Returns the object's own `_rect`, which the next call overwrites; callers should copy what they
// want to keep and must not put it back. The camera has to be given, as it is used directly here
// without the default the neighbouring methods have.
VxObject::RectRef VxObject::getBoundingBox(rt::Ref<VxCamera> camera) {
  getScreenPosition(_point, camera);
  _rect->set(_point->x, _point->y, get_width(), get_height());
  // The field takes whatever rect transformRect returns, and the flooring and the return below
  // work on that one.
  _rect = camera->transformRect(_rect);
  if (isPixelPerfectRender(camera)) _rect->floor();
  return _rect;
}

bool VxObject::isOnScreen(const rt::Ref<VxCamera>& cameraOrDefault) {
  const rt::Ref<VxCamera>& camera = cameraOrDefault ? cameraOrDefault : VxG::camera;
  // Overwrites `_point`. The test uses the unrotated size.
  getScreenPosition(_point, camera);
  return camera->containsPoint(_point, get_width(), get_height());
}

bool VxObject::inWorldBounds() {
  const auto& b = VxG::worldBounds;
  // Partly inside is enough, but the comparisons are strict: with bounds starting at 0, an object
  // at x -32 with width 32 only touches the edge and counts as outside.
  return x + get_width() > b->x && x < b->x + b->width && y + get_height() > b->y && y < b->y + b->height;
}

VxObject::Ref VxObject::screenCenter(int32_t axes) {
  // Centres within VxG's width and height and ignores camera scroll: in a width of 640, an object
  // 40 wide goes to x 300. An axis that is not chosen keeps its position, and the object is
  // returned so calls can be chained.
  util::VxAxes along(axes);
  if (along.get_x()) set_x((VxG::width - get_width()) * 0.5);
  if (along.get_y()) set_y((VxG::height - get_height()) * 0.5);
  return self();
}

rt::String VxObject::toString() const {
  // The size getters are not const, so the cast is needed to call them from here.
  auto* self = const_cast<VxObject*>(this);
  return util::VxStringUtil::getDebugString({
      LabelValuePair::weak("x", rt::Value(x)),
      LabelValuePair::weak("y", rt::Value(y)),
      LabelValuePair::weak("w", rt::Value(self->get_width())),
      LabelValuePair::weak("h", rt::Value(self->get_height())),
      LabelValuePair::weak("visible", rt::Value(visible)),
      LabelValuePair::weak("velocity", rt::Value(velocity.ref())),
  });
}

// ---------------------------------------------------------------- collision accessors

bool VxObject::get_solid() { return (allowCollisions & ANY) != 0; }
// True opens all four sides and so overwrites a one-sided setting, while get_solid already reports
// true if a single side is open.
bool VxObject::set_solid(bool value) {
  set_allowCollisions(value ? ANY : 0);
  return value;
}
int32_t VxObject::set_allowCollisions(int32_t value) { return allowCollisions = value; }
bool VxObject::set_immovable(bool value) { return immovable = value; }
// True for one mode only. DRAG_ALWAYS and DRAG_IF_HEAVIER read as false, just like DRAG_NEVER, so
// writing the value read back does not preserve them.
bool VxObject::get_collisonXDrag() { return collisionXDrag == CollisionDragMode::DRAG_IF_IMMOVABLE; }
bool VxObject::set_collisonXDrag(bool value) {
  collisionXDrag = value ? CollisionDragMode::DRAG_IF_IMMOVABLE : CollisionDragMode::DRAG_NEVER;
  return value;
}

// For a combined mask one matching side is enough.
bool VxObject::isTouching(int32_t direction) { return (touching & direction) > 0; }
// For a combined mask none of its sides may have been touched before. With touching 0x1001 and
// wasTouching 0x1000, LEFT alone gives true but LEFT | DOWN gives false.
bool VxObject::justTouched(int32_t direction) { return (touching & direction) > 0 && (wasTouching & direction) <= 0; }

// ---------------------------------------------------------------- overlap tests

bool VxObject::overlapsCallback(rt::Ref<VxBasic> objectOrGroup, double, double, bool inScreenSpace,
                                rt::Ref<VxCamera> camera) {
  // The two numbers are ignored; they keep the parameter list equal to that of overlapsAtCallback.
  // Group members are tested through this method.
  return overlaps(std::move(objectOrGroup), inScreenSpace, std::move(camera));
}

bool VxObject::overlapsAtCallback(rt::Ref<VxBasic> objectOrGroup, double px, double py, bool inScreenSpace,
                                  rt::Ref<VxCamera> camera) {
  return overlapsAt(px, py, std::move(objectOrGroup), inScreenSpace, std::move(camera));
}

bool VxObject::overlaps(rt::Ref<VxBasic> objectOrGroup, bool inScreenSpace, rt::Ref<VxCamera> camera) {
  // A group overlaps as soon as one member does, and members that are groups come back through
  // here. If the walk step is not entered, the group counts as not overlapping.
  if (auto group = group::VxTypedGroup::resolveGroup(objectOrGroup)) {
    const rt::WalkStep step(group::VxTypedGroup::searchPath(), group.get());
    return step.entered() &&
           group->anyDo([&](const rt::Ref<VxBasic>& m) { return overlapsCallback(m, 0, 0, inScreenSpace, camera); });
  }
  if (objectOrGroup->vexelType == TILEMAP) {
    // The roles are swapped so that the map runs its own test against this object.
    return rt::dynamicCast<VxObject>(objectOrGroup)->overlaps(self(), inScreenSpace, camera);
  }
  Ref object = rt::dynamicCast<VxObject>(objectOrGroup);
  if (!object) rt::throwNullObject();
  if (!inScreenSpace) {
    // Strict comparisons: boxes that only share an edge do not overlap, such as x 0 with width 10
    // beside x 10.
    return object->x + object->get_width() > x && object->x < x + get_width() && object->y + object->get_height() > y &&
           object->y < y + get_height();
  }
  if (!camera) camera = VxG::camera;
  // The other object's position gets a separate point, since `_point` is about to receive this
  // object's. Its numbers are copied out before put, after which the point may be handed out
  // again.
  VxPoint s = object->getScreenPosition(VxBasePoint::get(0, 0), camera);
  getScreenPosition(_point, camera);
  double sx = s->x, sy = s->y;
  s.put();
  return sx + object->get_width() > _point->x && sx < _point->x + get_width() && sy + object->get_height() > _point->y &&
         sy < _point->y + get_height();
}

bool VxObject::overlapsAt(double px, double py, rt::Ref<VxBasic> objectOrGroup, bool inScreenSpace,
                          rt::Ref<VxCamera> camera) {
  if (auto group = group::VxTypedGroup::resolveGroup(objectOrGroup)) {
    const rt::WalkStep step(group::VxTypedGroup::searchPath(), group.get());
    return step.entered() &&
           group->anyDo([&](const rt::Ref<VxBasic>& m) { return overlapsAtCallback(m, px, py, inScreenSpace, camera); });
  }
  if (objectOrGroup->vexelType == TILEMAP) {
    Ref tilemap = rt::dynamicCast<VxObject>(objectOrGroup);
    // The question is whether this object would hit the map from (px, py), but the map tests this
    // object where it stands, so the map is shifted the opposite way. With x 10, px 15 and the map
    // at 100, it is tested at 95, and the distance stays 85.
    return tilemap->overlapsAt(tilemap->x - (px - x), tilemap->y - (py - y), self(), inScreenSpace, camera);
  }
  Ref object = rt::dynamicCast<VxObject>(objectOrGroup);
  if (!object) rt::throwNullObject();
  if (!inScreenSpace) {
    return object->x + object->get_width() > px && object->x < px + get_width() && object->y + object->get_height() > py &&
           object->y < py + get_height();
  }
  // In screen space this object's box stays where it stands; (px, py) take no part.
  return overlaps(object, true, camera);
}

bool VxObject::overlapsPoint(VxPoint point, bool inScreenSpace, rt::Ref<VxCamera> camera) {
  // Left and top edges count as inside, right and bottom edges do not, so a point on the border of
  // two adjoining boxes belongs to just one of them.
  if (!inScreenSpace) {
    // Read before putWeak, which may give the point back for reuse.
    double px = point->x, py = point->y;
    point.putWeak();
    return px >= x && px < x + get_width() && py >= y && py < y + get_height();
  }
  if (!camera) camera = VxG::camera;
  // The point loses the full scroll, the object only its scrollFactor share. With scroll 100, a
  // point at 160 lands at 60, where it meets an object at x 50 with factor 0 that is more than 10
  // wide.
  double px = point->x - camera->scroll->x;
  double py = point->y - camera->scroll->y;
  point.putWeak();
  getScreenPosition(_point, camera);
  return px >= _point->x && px < _point->x + get_width() && py >= _point->y && py < _point->y + get_height();
}

// ---------------------------------------------------------------- separation

bool VxObject::separate(Ref object1, Ref object2) {
  // X is resolved first, and separateY then works with the corrected x. Each result has its own
  // variable because a direct || would skip the Y pass whenever X had separated.
  bool separatedX = separateX(object1, object2);
  bool separatedY = separateY(object1, object2);
  return separatedX || separatedY;
}

bool VxObject::separateX(Ref object1, Ref object2) {
  // Neither object could be moved, so no overlap is computed and no touching flag is set.
  if (object1->immovable && object2->immovable) return false;
  if (object1->vexelType == TILEMAP) return tilemapCollide<&VxObject::separateX>(object1, object2, false);
  // The map goes first in either case; flip tells it that the original order was the other way
  // round.
  if (object2->vexelType == TILEMAP) return tilemapCollide<&VxObject::separateX>(object2, object1, true);

  double overlap = computeOverlapX(object1, object2, true);
  if (overlap == 0) return false;

  // Displacements and velocities are saved before anything is written: moving the objects would
  // change the former, and the second velocity formula needs the old value of the first object.
  double delta1 = object1->x - object1->last->x;
  double delta2 = object2->x - object2->last->x;
  double vel1 = object1->velocity->x;
  double vel2 = object2->velocity->x;
  double mass1 = object1->mass, mass2 = object2->mass;
  double e1 = object1->elasticity, e2 = object2->elasticity;

  if (!object1->immovable && !object2->immovable) {
    // The overlap is signed, so one formula serves both directions. Object1 at 0 with width 10
    // running into object2 at 8 gives 2, which sends them to -1 and 9. A negative overlap pushes
    // them the other way.
    double h = overlap * 0.5;
    object1->set_x(object1->x - h);
    object2->set_x(h + object2->x);
    double momentum = mass2 * vel2 + mass1 * vel1;
    // Momentum is shared by mass, with elasticity adding bounce. For equal masses of 1 and
    // velocities 10 and 0, elasticity 0 gives 5 and 5, while elasticity 1 gives 0 and 10.
    object1->velocity->set_x(((e1 * mass2) * (vel2 - vel1) + momentum) / (mass2 + mass1));
    object2->velocity->set_x(((e2 * mass1) * (vel1 - vel2) + momentum) / (mass2 + mass1));
  } else if (!object1->immovable) {
    object1->set_x(object1->x - overlap);
    // Object1 takes the immovable object's velocity minus its own share of bounce: running at 100
    // into a resting wall with elasticity 0.5, it leaves at -50.
    object1->velocity->set_x(vel2 - e1 * vel1);
  } else if (!object2->immovable) {
    object2->set_x(overlap + object2->x);
    object2->velocity->set_x(vel1 - e2 * vel2);
  }

  // After a sideways hit, the object that ran in may be carried along by the other one's vertical
  // movement of this frame. The saved displacements decide which of the two is carried, and at
  // most one is.
  if (allowCollisionDrag(object1->collisionYDrag, object1, object2) && delta1 > delta2) {
    object1->set_y((object2->y - object2->last->y) + object1->y);
  } else if (allowCollisionDrag(object2->collisionYDrag, object2, object1) && delta1 < delta2) {
    object2->set_y((object1->y - object1->last->y) + object2->y);
  }
  return true;
}

// Mirrors separateX with the axes exchanged. Called from separate, it sees the x positions as
// separateX left them.
bool VxObject::separateY(Ref object1, Ref object2) {
  if (object1->immovable && object2->immovable) return false;
  if (object1->vexelType == TILEMAP) return tilemapCollide<&VxObject::separateY>(object1, object2, false);
  if (object2->vexelType == TILEMAP) return tilemapCollide<&VxObject::separateY>(object2, object1, true);

  double overlap = computeOverlapY(object1, object2, true);
  if (overlap == 0) return false;

  double delta1 = object1->y - object1->last->y;
  double delta2 = object2->y - object2->last->y;
  double vel1 = object1->velocity->y;
  double vel2 = object2->velocity->y;
  double mass1 = object1->mass, mass2 = object2->mass;
  double e1 = object1->elasticity, e2 = object2->elasticity;

  if (!object1->immovable && !object2->immovable) {
    double h = overlap * 0.5;
    object1->set_y(object1->y - h);
    object2->set_y(h + object2->y);
    double momentum = mass2 * vel2 + mass1 * vel1;
    object1->velocity->set_y(((e1 * mass2) * (vel2 - vel1) + momentum) / (mass2 + mass1));
    object2->velocity->set_y(((e2 * mass1) * (vel1 - vel2) + momentum) / (mass2 + mass1));
  } else if (!object1->immovable) {
    object1->set_y(object1->y - overlap);
    object1->velocity->set_y(vel2 - e1 * vel1);
  } else if (!object2->immovable) {
    object2->set_y(overlap + object2->y);
    object2->velocity->set_y(vel1 - e2 * vel2);
  }

  // This lets a rider travel with a platform: object1 moving down onto object2 gets the platform's
  // sideways step, so a platform that went from x 50 to 53 shifts it by 3.
  if (allowCollisionDrag(object1->collisionXDrag, object1, object2) && delta1 > delta2) {
    object1->set_x((object2->x - object2->last->x) + object1->x);
  } else if (allowCollisionDrag(object2->collisionXDrag, object2, object1) && delta1 < delta2) {
    object2->set_x((object1->x - object1->last->x) + object2->x);
  }
  return true;
}

namespace {
bool boxesOverlap(const VxRect& a, const VxRect& b) {
  return a.x + a.width > b.x && a.x < b.x + b.width && a.y + a.height > b.y && a.y < b.y + b.height;
}
}  // namespace

// Returns the signed distance that would part the two along x, or 0 for no collision, and marks
// the sides that met. It moves nothing itself; separateX applies the distance.
double VxObject::computeOverlapX(Ref object1, Ref object2, bool checkMaxOverlap) {
  double delta1 = object1->x - object1->last->x;
  double delta2 = object2->x - object2->last->x;
  // Without relative movement there is no side to push from, so objects that already overlap and
  // move in step are left as they are.
  if (delta1 == delta2) return 0;
  double abs1 = std::fabs(delta1), abs2 = std::fabs(delta2);
  VxRect& box1 = *_firstSeparateVxRect;
  VxRect& box2 = *_secondSeparateVxRect;
  // The box covers the whole horizontal path of the frame. Moving from 10 to 14 with width 8 gives
  // x 10 and width 12, and so does moving back from 14 to 10, since then the current x is already
  // the left end.
  box1.x = object1->x - (delta1 > 0 ? delta1 : 0);
  // The old y keeps this frame's vertical step out of the test; otherwise an object sinking
  // slightly into a floor would also seem to hit its side.
  box1.y = object1->last->y;
  box1.width = object1->get_width() + abs1;
  box1.height = object1->get_height();
  box2.x = object2->x - (delta2 > 0 ? delta2 : 0);
  box2.y = object2->last->y;
  box2.width = object2->get_width() + abs2;
  box2.height = object2->get_height();
  if (!boxesOverlap(box1, box2)) return 0;

  // An overlap deeper than the movement plus the bias is not taken as a hit of this frame. Without
  // checkMaxOverlap the limit is skipped entirely and the 0 is never compared.
  double maxOverlap = checkMaxOverlap ? (abs2 + abs1) + SEPARATE_BIAS : 0;
  // Object1 moved further right than object2, so its right side meets object2's left. One of those
  // two sides being closed is enough to let the objects pass through each other.
  if (delta1 > delta2) {
    double overlap = (object1->get_width() + object1->x) - object2->x;
    if ((checkMaxOverlap && overlap > maxOverlap) || !(object1->allowCollisions & RIGHT) ||
        !(object2->allowCollisions & LEFT))
      return 0;
    object1->touching |= RIGHT;
    object2->touching |= LEFT;
    return overlap;
  }
  // Negative in this direction: object1 at 18 against object2 at 10 with width 10 gives -2, and
  // subtracting that moves object1 right to 20. The depth check therefore negates it first.
  double overlap = (object1->x - object2->get_width()) - object2->x;
  if ((checkMaxOverlap && -overlap > maxOverlap) || !(object1->allowCollisions & LEFT) ||
      !(object2->allowCollisions & RIGHT))
    return 0;
  object1->touching |= LEFT;
  object2->touching |= RIGHT;
  return overlap;
}

double VxObject::computeOverlapY(Ref object1, Ref object2, bool checkMaxOverlap) {
  double delta1 = object1->y - object1->last->y;
  double delta2 = object2->y - object2->last->y;
  if (delta1 == delta2) return 0;
  double abs1 = std::fabs(delta1), abs2 = std::fabs(delta2);
  VxRect& box1 = *_firstSeparateVxRect;
  VxRect& box2 = *_secondSeparateVxRect;
  // Uses the current x, unlike computeOverlapX, which uses the old y. After separateX has parted a
  // pair sideways, it no longer overlaps here and is not pushed vertically as well.
  box1.x = object1->x;
  box1.y = object1->y - (delta1 > 0 ? delta1 : 0);
  box1.width = object1->get_width();
  box1.height = object1->get_height() + abs1;
  box2.x = object2->x;
  box2.y = object2->y - (delta2 > 0 ? delta2 : 0);
  box2.width = object2->get_width();
  box2.height = object2->get_height() + abs2;
  if (!boxesOverlap(box1, box2)) return 0;

  double maxOverlap = checkMaxOverlap ? (abs2 + abs1) + SEPARATE_BIAS : 0;
  // Y grows downwards, so the greater displacement means object1 came from above: its DOWN side
  // meets object2's UP side. A platform that allows only UP stops objects landing on it and lets
  // those rising from below through.
  if (delta1 > delta2) {
    double overlap = (object1->get_height() + object1->y) - object2->y;
    if ((checkMaxOverlap && overlap > maxOverlap) || !(object1->allowCollisions & DOWN) ||
        !(object2->allowCollisions & UP))
      return 0;
    object1->touching |= DOWN;
    object2->touching |= UP;
    return overlap;
  }
  double overlap = (object1->y - object2->get_height()) - object2->y;
  if ((checkMaxOverlap && -overlap > maxOverlap) || !(object1->allowCollisions & UP) ||
      !(object2->allowCollisions & DOWN))
    return 0;
  object1->touching |= UP;
  object2->touching |= DOWN;
  return overlap;
}

bool VxObject::allowCollisionDrag(int32_t type, Ref object1, Ref object2) {
  // Object1 is the one to be carried and object2 the carrier, so a carrier that is inactive or
  // does not move by itself drags nothing, whatever the mode.
  if (!object2->active || !object2->moves) return false;
  switch (type) {
    case CollisionDragMode::DRAG_ALWAYS: return true;
    case CollisionDragMode::DRAG_IF_IMMOVABLE: return object2->immovable;
    // The carrier must be strictly heavier; equal masses do not drag unless it is immovable.
    case CollisionDragMode::DRAG_IF_HEAVIER: return object2->immovable || object2->mass > object1->mass;
    // DRAG_NEVER ends up here, as does any value not listed.
    default: return false;
  }
}

bool VxObject::updateTouchingFlags(Ref object1, Ref object2) {
  // Records contacts without moving either object. Both axes are evaluated before the results are
  // joined, so a hit on x does not hide the flags for y.
  bool touchedX = updateTouchingFlagsX(object1, object2);
  bool touchedY = updateTouchingFlagsY(object1, object2);
  return touchedX || touchedY;
}

bool VxObject::updateTouchingFlagsX(Ref object1, Ref object2) {
  if (object1->vexelType == TILEMAP)
    return tilemapCollide<&VxObject::updateTouchingFlagsX>(object1, object2, false);
  if (object2->vexelType == TILEMAP)
    return tilemapCollide<&VxObject::updateTouchingFlagsX>(object2, object1, true);
  // With the depth limit off, deep overlaps count too, and there is no early exit for two
  // immovable objects as in separateX. The comparison is with 0 because contacts from the other
  // side give a negative overlap.
  return computeOverlapX(object1, object2, false) != 0;
}

bool VxObject::updateTouchingFlagsY(Ref object1, Ref object2) {
  if (object1->vexelType == TILEMAP)
    return tilemapCollide<&VxObject::updateTouchingFlagsY>(object1, object2, false);
  if (object2->vexelType == TILEMAP)
    return tilemapCollide<&VxObject::updateTouchingFlagsY>(object2, object1, true);
  return computeOverlapY(object1, object2, false) != 0;
}

}  // namespace vexel
