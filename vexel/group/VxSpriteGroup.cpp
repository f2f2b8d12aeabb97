/*
 * Lets one sprite stand for a whole set of them: a change made to the group is handed on to the
 * sprites of its inner group, and drawing is left to that inner group. Joining goes through
 * preAdd, which turns a sprite's group-relative position and alpha into absolute ones, so later
 * changes of position, angle or alpha travel as a difference or a ratio, while plain settings are
 * copied as they are. A setter walks the members through their own setters, which is how nested
 * groups carry a change further down, and then stores the group's value. The offset, origin, scale
 * and scrollFactor points start the same walk from their callbacks. Methods that have already
 * dealt with the members raise _skipTransformChildren while they write the group's own state, and
 * a null inner group marks a destroyed group.
 */
#include "vexel/group/VxSpriteGroup.h"

#include <algorithm>
#include <limits>

#include "runtime/Num.h"
#include "runtime/Reflect.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::group {

using math::VxBasePoint;
using math::VxCallbackPoint;
using math::VxPoint;
using math::VxRect;

namespace {
// The member's own clip rectangle: the group's, shifted by the group's position minus the
// member's.
VxObject::RectRef shiftedClip(const VxObject::RectRef& rect, const VxSprite& member, const VxObject& group) {
  // Member positions are absolute, so the difference of the two positions takes the rectangle from
  // the group's space to the member's: with the group at x 100, a member at 130 and a clip at 50,
  // the member's clip starts at 50 - 130 + 100 = 20. The size stays as it is.
  return VxRect::get(rect->x - member.x + group.x, rect->y - member.y + group.y, rect->width, rect->height);
}

// Both coordinates, and one report where the point reports changes: its XY callback, or,
// on a point without one, its X and then its Y callback. A member that is itself a sprite
// group walks its own members on every report of its point: x and then y, each through its
// setter, would reach the next level twice, and a chain of nested groups would double its
// work at each level (forty levels never finish).
void setOnce(const VxPoint& target, double px, double py) {
  auto* reporting = dynamic_cast<VxCallbackPoint*>(target.ptr());
  if (!reporting) {
    target.set(px, py);
    return;
  }
  // A callback may run script code that drops the owner's reference to this point; the extra
  // reference keeps it alive until the last callback below has returned.
  const rt::Ref<VxCallbackPoint> keep(reporting);
  // Both fields are written before anything is reported, so a callback sees the final pair and
  // never a new x beside an old y.
  reporting->x = px;
  reporting->y = py;
  if (!reporting->_setXYCallback.isNull()) {
    rt::callWith(reporting->_setXYCallback, keep);
    // Leaving here keeps a point that has all three callbacks from reporting the same change again
    // through X and Y.
    return;
  }
  if (!reporting->_setXCallback.isNull()) rt::callWith(reporting->_setXCallback, keep);
  if (!reporting->_setYCallback.isNull()) rt::callWith(reporting->_setYCallback, keep);
}

void releaseCallbackPoint(VxPoint& point) {
  if (point) point->destroy();  // destroy reviewed: the group's own point for a callback
  // The parameter is a reference to the group's own field, so this empties that field, and a
  // second destroy finds nothing left to release.
  point = nullptr;
}
}  // namespace

RT_REGISTER(VxTypedSpriteGroup)
void VxTypedSpriteGroup::bind(rt::ClassBuilder<VxTypedSpriteGroup>& c) {
  // Assignment from a script goes through set_group, which is virtual, so a subclass that refuses
  // a new inner group also refuses it here.
  c.field("group", &VxTypedSpriteGroup::group).property(nullptr, &VxTypedSpriteGroup::set_group);
  c.readOnly("members", &VxTypedSpriteGroup::get_members);
  c.readOnly("length", &VxTypedSpriteGroup::get_length);
  c.field("directAlpha", &VxTypedSpriteGroup::directAlpha);
  c.property("maxSize", &VxTypedSpriteGroup::get_maxSize, &VxTypedSpriteGroup::set_maxSize);
  c.field("_skipTransformChildren", &VxTypedSpriteGroup::_skipTransformChildren);
  // An alias: both names are answered by get_members.
  c.readOnly("_sprites", &VxTypedSpriteGroup::get_members);
  c.method("initGroup", &VxTypedSpriteGroup::initGroup, {"maxSize"});
  c.method("set_group", &VxTypedSpriteGroup::set_group, {"value"});
  c.method("add", &VxTypedSpriteGroup::add, {"sprite"});
  c.method("insert", &VxTypedSpriteGroup::insert, {"position", "sprite"});
  c.method("replace", &VxTypedSpriteGroup::replace, {"oldSprite", "newSprite"});
  c.method("remove", &VxTypedSpriteGroup::remove, {"sprite", {"splice", false}});
  // The class arguments of a script arrive as class values, so the by-name forms are bound under
  // the public names and translate them to ClassInfo first.
  c.method("recycle", &VxTypedSpriteGroup::recycleByName,
           {"objectClass", "objectFactory", {"force", false}, {"revive", true}});
  c.method("clear", &VxTypedSpriteGroup::clear);
  c.method("preAdd", &VxTypedSpriteGroup::preAdd, {"sprite"});
  c.method("forEach", &VxTypedSpriteGroup::forEach, {"function", {"recurse", false}});
  c.method("forEachAlive", &VxTypedSpriteGroup::forEachAlive, {"function", {"recurse", false}});
  c.method("forEachDead", &VxTypedSpriteGroup::forEachDead, {"function", {"recurse", false}});
  c.method("forEachExists", &VxTypedSpriteGroup::forEachExists, {"function", {"recurse", false}});
  c.method("forEachOfType", &VxTypedSpriteGroup::forEachOfTypeByName, {"objectClass", "function", {"recurse", false}});
  c.method("getFirstAlive", &VxTypedSpriteGroup::getFirstAlive);
  c.method("getFirstDead", &VxTypedSpriteGroup::getFirstDead);
  c.method("getFirstExisting", &VxTypedSpriteGroup::getFirstExisting);
  c.method("getFirstAvailable", &VxTypedSpriteGroup::getFirstAvailableByName, {"objectClass", {"force", false}});
  c.method("getFirstNull", &VxTypedSpriteGroup::getFirstNull);
  c.method("getRandom", &VxTypedSpriteGroup::getRandom, {{"startIndex", 0}, {"endIndex", 0}});
  c.method("countLiving", &VxTypedSpriteGroup::countLiving);
  c.method("countDead", &VxTypedSpriteGroup::countDead);
  c.method("iterator", &VxTypedSpriteGroup::iterator, {{"filter", rt::Value()}});
  c.method("sort", &VxTypedSpriteGroup::sort, {"function", {"order", -1}});
  c.method("get_members", &VxTypedSpriteGroup::get_members);
  c.method("get_length", &VxTypedSpriteGroup::get_length);
  c.method("get_maxSize", &VxTypedSpriteGroup::get_maxSize);
  c.method("get__sprites", &VxTypedSpriteGroup::get_members);
  c.method("set_maxSize", &VxTypedSpriteGroup::set_maxSize, {"Size"});
  c.method("findMinX", &VxTypedSpriteGroup::findMinX);
  c.method("findMaxX", &VxTypedSpriteGroup::findMaxX);
  c.method("findMinY", &VxTypedSpriteGroup::findMinY);
  c.method("findMaxY", &VxTypedSpriteGroup::findMaxY);
  c.method("findMinXHelper", &VxTypedSpriteGroup::findMinXHelper);
  c.method("findMaxXHelper", &VxTypedSpriteGroup::findMaxXHelper);
  c.method("findMinYHelper", &VxTypedSpriteGroup::findMinYHelper);
  c.method("findMaxYHelper", &VxTypedSpriteGroup::findMaxYHelper);
  using G = VxTypedSpriteGroup;
  c.method("xTransform", &G::xTransform, {"Sprite", "X"});
  c.method("yTransform", &G::yTransform, {"Sprite", "Y"});
  c.method("angleTransform", &G::angleTransform, {"Sprite", "Angle"});
  c.method("alphaTransform", &G::alphaTransform, {"Sprite", "Alpha"});
  c.method("directAlphaTransform", &G::directAlphaTransform, {"Sprite", "Alpha"});
  c.method("activeTransform", &G::activeTransform, {"Sprite", "Active"});
  c.method("aliveTransform", &G::aliveTransform, {"Sprite", "Alive"});
  c.method("existsTransform", &G::existsTransform, {"Sprite", "Exists"});
  c.method("visibleTransform", &G::visibleTransform, {"Sprite", "Visible"});
  c.method("facingTransform", &G::facingTransform, {"Sprite", "Facing"});
  c.method("flipXTransform", &G::flipXTransform, {"Sprite", "FlipX"});
  c.method("flipYTransform", &G::flipYTransform, {"Sprite", "FlipY"});
  c.method("gColorTransform", &G::gColorTransform, {"Sprite", "Color"});
  c.method("blendTransform", &G::blendTransform, {"Sprite", "Blend"});
  c.method("cameraTransform", &G::cameraTransform, {"Sprite", "Camera"});
  c.method("camerasTransform", &G::camerasTransform, {"Sprite", "Cameras"});
  c.method("clipRectTransform", &G::clipRectTransform, {"Sprite", "ClipRect"});
  c.method("immovableTransform", &G::immovableTransform, {"Sprite", "Immovable"});
  c.method("movesTransform", &G::movesTransform, {"Sprite", "Moves"});
  c.method("pixelPerfectTransform", &G::pixelPerfectTransform, {"Sprite", "PixelPerfect"});
  c.method("solidTransform", &G::solidTransform, {"Sprite", "Solid"});
  c.method("offsetTransform", &G::offsetTransform, {"Sprite", "Offset"});
  c.method("originTransform", &G::originTransform, {"Sprite", "Origin"});
  c.method("scaleTransform", &G::scaleTransform, {"Sprite", "Scale"});
  c.method("scrollFactorTransform", &G::scrollFactorTransform, {"Sprite", "ScrollFactor"});
  c.method("offsetCallback", &G::offsetCallback, {"offset"});
  c.method("originCallback", &G::originCallback, {"origin"});
  c.method("scaleCallback", &G::scaleCallback, {"scale"});
  c.method("scrollFactorCallback", &G::scrollFactorCallback, {"scrollFactor"});
  // A member template cannot be bound under one name, so each value type has its own entry; they
  // all end in transformByValue.
  c.method("transformChildren_Float", &G::transformChildren_Float, {"Function", "Value"});
  c.method("transformChildren_Bool", &G::transformChildren_Bool, {"Function", "Value"});
  c.method("transformChildren_Int", &G::transformChildren_Int, {"Function", "Value"});
  c.method("transformChildren_vexel_VxCamera", &G::transformChildren_vexel_VxCamera, {"Function", "Value"});
  c.method("transformChildren_Array_vexel_VxCamera", &G::transformChildren_Array_vexel_VxCamera, {"Function", "Value"});
  c.method("transformChildren_vexel_math_VxRect", &G::transformChildren_vexel_math_VxRect, {"Function", "Value"});
  c.method("transformChildren_vexel_math_VxPoint", &G::transformChildren_vexel_math_VxPoint, {"Function", "Value"});
  c.method("transformChildren_prism_display_BlendMode", &G::transformChildren_prism_display_BlendMode, {"Function", "Value"});
  c.method("multiTransformChildren_Float", &G::multiTransformChildren_Float, {"FunctionArray", "ValueArray"});
  c.constructor<double, double, int32_t>({{"X", 0}, {"Y", 0}, {"MaxSize", 0}});
}

// ---------------------------------------------------------------- construction

void VxTypedSpriteGroup::construct(double px, double py, int32_t maxSize) {
  // Both flags must hold their defaults before the sprite part is constructed, because setters
  // that run there read them: the walk tests _skipTransformChildren and set_alpha picks its branch
  // by directAlpha.
  directAlpha = false;
  _skipTransformChildren = false;
  group = nullptr;
  initGroup(maxSize);
  VxSprite::construct(px, py);
}

// Installs the inner group through the virtual set_group, so a subclass whose set_group throws has
// to override this method as well.
void VxTypedSpriteGroup::initGroup(int32_t maxSize) { set_group(rt::make<VxTypedGroup>(maxSize)); }

// Swaps the inner group and nothing else: sprites of the previous one are not shifted back as
// remove does, and sprites already in the new one do not pass through preAdd.
rt::Ref<VxTypedGroup> VxTypedSpriteGroup::set_group(rt::Ref<VxTypedGroup> value) {
  group = value;
  return value;
}

void VxTypedSpriteGroup::initVars() {
  // The kind code that extent looks at before it tries to treat a member as a nested sprite group.
  vexelType = 4;
  // The callbacks must not keep the group alive, and a point that outlives it (held by a
  // script) then notifies nobody.
  using Callback = void (VxTypedSpriteGroup::*)(VxPoint);
  rt::WeakRef<VxTypedSpriteGroup> weakSelf(this);
  auto callback = [weakSelf](Callback notify) {
    return rt::closure([weakSelf, notify](rt::Args args) {
      // Once the group is gone the lock fails and the report ends here without touching freed
      // memory.
      if (auto self = weakSelf.lock())
        ((*self).*notify)(args.empty() ? VxPoint() : rt::Convert<VxPoint>::from(args[0]));
      return rt::Value();
    });
  };
  // One closure per point, each bound to a different member function, so a change to one point
  // walks the members for that property alone.
  offset = rt::make<VxCallbackPoint>(callback(&VxTypedSpriteGroup::offsetCallback));
  origin = rt::make<VxCallbackPoint>(callback(&VxTypedSpriteGroup::originCallback));
  scale = rt::make<VxCallbackPoint>(callback(&VxTypedSpriteGroup::scaleCallback));
  scrollFactor = rt::make<VxCallbackPoint>(callback(&VxTypedSpriteGroup::scrollFactorCallback));
  // One is the neutral value for a factor, here and for scrollFactor below, where it means
  // following the camera's scroll in full.
  scale.set(1, 1);
  scrollFactor.set(1, 1);
  initMotionVars();
}

// ---------------------------------------------------------------- membership

void VxTypedSpriteGroup::preAdd(SpriteRef sprite) {
  // Turns the sprite's position inside the group into an absolute one: with the group at (100,
  // 50), a sprite at (10, 5) moves to (110, 55). The sprite must not be null; the callers test
  // that. Angle, scale, colour and the on/off settings of the group are not applied on joining, so
  // a new member keeps its own until the group's next change.
  sprite->set_x(sprite->x + x);
  sprite->set_y(sprite->y + y);
  // Alpha is combined, not replaced: 0.8 joining a group at 0.5 becomes 0.4, which keeps the ratio
  // that alphaTransform later scales.
  sprite->set_alpha(sprite->alpha * alpha);
  // The scroll factor is overwritten, since a member scrolling at another rate would drift away
  // from the group.
  setOnce(sprite->scrollFactor, scrollFactor.get_x(), scrollFactor.get_y());
  sprite->set_cameras(_cameras);
  // Has to come after the position is set: shiftedClip reads the sprite's absolute position, and
  // the old relative one would misplace the clip by the group's position.
  if (clipRect) sprite->set_clipRect(shiftedClip(clipRect, *sprite, *this));
}

VxTypedSpriteGroup::SpriteRef VxTypedSpriteGroup::add(SpriteRef sprite) {
  if (!group) return nullptr;  // destroyed: nothing joins or leaves
  if (sprite) preAdd(sprite);
  // The inner group deals in VxBasic, so its answer is narrowed back to a sprite; a null sprite
  // skips preAdd but is still passed on for the inner group to answer.
  return rt::dynamicCast<VxSprite>(group->add(sprite));
}

VxTypedSpriteGroup::SpriteRef VxTypedSpriteGroup::insert(int32_t position, SpriteRef sprite) {
  if (!group) return nullptr;  // destroyed: nothing joins or leaves
  if (sprite) preAdd(sprite);  // also when the inner group then refuses the position
  return rt::dynamicCast<VxSprite>(group->insert(position, sprite));
}

VxTypedSpriteGroup::SpriteRef VxTypedSpriteGroup::replace(SpriteRef oldSprite, SpriteRef newSprite) {
  if (!group) return nullptr;  // destroyed: nothing joins or leaves
  if (newSprite) preAdd(newSprite);
  return rt::dynamicCast<VxSprite>(group->replace(oldSprite, newSprite));
}

VxTypedSpriteGroup::SpriteRef VxTypedSpriteGroup::remove(SpriteRef sprite, bool splice) {
  if (!group) return nullptr;  // destroyed: nothing joins or leaves
  if (sprite) {
    // Takes the group's position back out, so a sprite at x 110 in a group at 100 leaves with x
    // 10, ready to join another group. Alpha, scroll factor and clip rectangle are not restored;
    // the sprite leaves with the values it had as a member.
    sprite->set_x(sprite->x - x);
    sprite->set_y(sprite->y - y);
    sprite->set_cameras(nullptr);
  }
  return rt::dynamicCast<VxSprite>(group->remove(sprite, splice));
}

rt::Ref<VxBasic> VxTypedSpriteGroup::recycle(const rt::ClassInfo* objectClass, rt::Value objectFactory, bool force,
                                             bool revive) {
  if (!group) return nullptr;
  // The request goes straight to the inner group, so preAdd is not called here for the object that
  // comes back.
  return group->recycle(objectClass, std::move(objectFactory), force, revive);
}

rt::Ref<VxBasic> VxTypedSpriteGroup::recycleByName(rt::Value objectClass, rt::Value objectFactory, bool force,
                                                   bool revive) {
  return recycle(rt::classInfoOf(objectClass), std::move(objectFactory), force, revive);
}

void VxTypedSpriteGroup::forEachOfTypeByName(rt::Value objectClass, rt::Value function, bool recurse) {
  forEachOfType(rt::classInfoOf(objectClass), std::move(function), recurse);
}

rt::Ref<VxBasic> VxTypedSpriteGroup::getFirstAvailableByName(rt::Value objectClass, bool force) {
  return getFirstAvailable(rt::classInfoOf(objectClass), force);
}

void VxTypedSpriteGroup::clear() {
  if (group) group->clear();
}

// Null after destroy, unlike the length and maximum size below, which then answer 0; a caller that
// walks the list has to test it.
MemberList VxTypedSpriteGroup::get_members() { return group ? group->members : nullptr; }
int32_t VxTypedSpriteGroup::get_length() { return group ? group->length : 0; }
int32_t VxTypedSpriteGroup::get_maxSize() { return group ? group->maxSize : 0; }
int32_t VxTypedSpriteGroup::set_maxSize(int32_t size) { return group ? group->set_maxSize(size) : 0; }

// ---------------------------------------------------------------- frame and lifecycle

rt::WalkPath& VxTypedSpriteGroup::memberWalk() { return rt::threadWalk<"VxSpriteGroup's walk over its members">(); }

void VxTypedSpriteGroup::update(double elapsed) {
  if (!group) return;
  // Members take their step first; the group's path and motion follow, so a shift they cause
  // reaches members that have already updated in this frame. The moves flag holds back the motion
  // but not the path.
  group->update(elapsed);
  updatePath(elapsed);
  if (moves) updateMotion(elapsed);
}

void VxTypedSpriteGroup::draw() {
  if (group) group->draw();
}

void VxTypedSpriteGroup::kill() {
  // While the flag is up, setters that run as the group's own state changes pass nothing down. The
  // members are then left to the inner group's kill, which would otherwise find their state
  // already altered by existsTransform and aliveTransform.
  _skipTransformChildren = true;
  VxBasic::kill();
  _skipTransformChildren = false;
  if (group) group->kill();
}

void VxTypedSpriteGroup::revive() {
  // Same arrangement as in kill: the group's own state first, without a walk, then the members
  // through the inner group.
  _skipTransformChildren = true;
  VxBasic::revive();
  _skipTransformChildren = false;
  if (group) group->revive();
}

void VxTypedSpriteGroup::reset(double px, double py) {
  // Each member is reset to the place it holds relative to the group: with the group at x 100, a
  // member at 130 and a new x of 10, it goes to 10 + 130 - 100 = 40. This needs the old x and y,
  // so it must run before they are set below. Members that do not exist are reset too.
  eachMember([&](const SpriteRef& member) {
    VxSprite& m = *member; m.reset(px + m.x - x, py + m.y - y); });
  // The members already stand at their new places; without the flag set_x would add the difference
  // once more and send the member from 40 to -50.
  _skipTransformChildren = true;
  touching = wasTouching = 0;
  set_x(px);
  set_y(py);
  if (velocity) velocity.set(0, 0);
  // Still under the flag, so the group's own return to life is not written into the members by the
  // setters.
  VxBasic::revive();
  _skipTransformChildren = false;
}

void VxTypedSpriteGroup::destroy() {
  // The points go first, while the inner group is still there; destroy may be called again, since
  // each release tests for null.
  releaseCallbackPoint(offset);
  releaseCallbackPoint(origin);
  releaseCallbackPoint(scale);
  releaseCallbackPoint(scrollFactor);
  // From here on the group counts as destroyed: the walks and the membership operations test this
  // field, so setters that VxSprite::destroy may run reach no member.
  group = util::VxDestroyUtil::destroy(group);
  VxSprite::destroy();
}

VxSprite::Ref VxTypedSpriteGroup::clone() {
  // The copy takes over the position and maximum size alone; alpha, colour, angle and the other
  // settings of this group are not carried across. A plain sprite group is made even when this
  // object is of a subclass.
  auto copy = rt::make<VxTypedSpriteGroup>(x, y, get_maxSize());
  eachMember([&](const SpriteRef& member) {
    // Each clone joins through add, so preAdd applies the copy's position, alpha and cameras to
    // it.
    VxSprite& m = *member; copy->add(m.clone()); });
  return copy;
}

// ---------------------------------------------------------------- hit tests

template <class Test>
bool VxTypedSpriteGroup::anyShownMember(const Test& test) {
  bool found = false;
  // The walk cannot be broken off from inside, so the remaining slots are still visited after a
  // hit, but the test, which may compare pixels, is no longer run.
  eachMember([&](const SpriteRef& member) {
    if (!found && member->exists && member->visible) found = test(*member);
  });
  return found;
}

bool VxTypedSpriteGroup::isOnScreen(const rt::Ref<VxCamera>& camera) {
  // Here and in the two tests below the members alone decide; the group's own exists and visible
  // are not consulted, and a group with no shown member answers false.
  return anyShownMember([&](VxSprite& m) { return m.isOnScreen(camera); });
}

bool VxTypedSpriteGroup::overlapsPoint(VxPoint point, bool inScreenSpace, rt::Ref<VxCamera> camera) {
  return anyShownMember([&](VxSprite& m) { return m.overlapsPoint(point, inScreenSpace, camera); });
}

bool VxTypedSpriteGroup::pixelsOverlapPoint(VxPoint point, int32_t mask, rt::Ref<VxCamera> camera) {
  return anyShownMember([&](VxSprite& m) { return m.pixelsOverlapPoint(point, mask, camera); });
}

rt::Ref<rt::Array<VxPoint>> VxTypedSpriteGroup::replaceColor(int32_t color, int32_t newColor, bool fetchPositions) {
  // Stays null when no positions are wanted. When they are wanted, the result is an array even if
  // nothing matched, and a member that answers null adds nothing to it.
  rt::Ref<rt::Array<VxPoint>> positions = fetchPositions ? rt::newArray<VxPoint>() : nullptr;
  eachMember([&](const SpriteRef& member) {
    VxSprite& m = *member;
    auto found = m.replaceColor(color, newColor, fetchPositions);
    if (positions && found)
      for (const auto& p : *found) positions->push(p);
  });
  return positions;
}

VxSprite::RectRef VxTypedSpriteGroup::getScreenBounds(RectRef newRect, const rt::Ref<VxCamera>& cameraOrDefault) {
  if (!newRect) newRect = VxRect::get();
  const rt::Ref<VxCamera>& camera = cameraOrDefault ? cameraOrDefault : VxG::camera;
  double left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
  // One pooled rectangle serves as scratch space for all the members and goes back to the pool
  // after the walk, so it must not be handed out.
  RectRef part = VxRect::get();
  eachMember([&](const SpriteRef& member) {
    member->getScreenBounds(part, camera);
    // The first member sets the box outright. Merging it with the zeros above would pull the
    // screen's corner in: members spanning 50 to 80 and 100 to 120 give 50 to 120, not 0 to 120.
    if (!any) {
      left = part->x, top = part->y, right = part->x + part->width, bottom = part->y + part->height;
      any = true;
      return;
    }
    left = std::min(left, part->x);
    top = std::min(top, part->y);
    right = std::max(right, part->x + part->width);
    bottom = std::max(bottom, part->y + part->height);
  });
  part->put();
  if (!any) {
    // The scroll is cut to a whole number before it is subtracted: with x 100, a camera scroll of
    // 10.7, a scroll factor of 0.5 and an offset of 2, 5.35 becomes 5 and the result is 93. Right
    // equals left and bottom equals top, so the size comes out as zero.
    left = right = x - static_cast<double>(rt::toInt(camera->scroll->x * scrollFactor->x)) - offset->x;
    top = bottom = y - static_cast<double>(rt::toInt(camera->scroll->y * scrollFactor->y)) - offset->y;
  }
  return newRect->set(left, top, right - left, bottom - top);
}

void VxTypedSpriteGroup::setColorTransform(double rm, double gm, double bm, double am, double ro, double go,
                                           double bo, double ao) {
  // Colour and alpha must be set before the walk below, which reads each member's alpha as
  // set_alpha has left it. If the group goes from 1 to 0.5, a member at 0.8 is at 0.4 by then and
  // is given 0.4, not 0.5; a nested group thus receives the alpha it already has and leaves its
  // members' alpha alone.
  set_color(colorOfMultipliers(rm, gm, bm));
  set_alpha(am);
  if (exists)
    transformEach([&](const SpriteRef& m) { m->setColorTransform(rm, gm, bm, m->alpha, ro, go, bo, ao); });
  dirty = true;
}

// ---------------------------------------------------------------- propagation

template <class T>
void VxTypedSpriteGroup::transformByValue(const rt::Value& function, const T& value) {
  // The value is converted once and the same script value is passed for every member.
  rt::Value passed = rt::Convert<T>::to(value);
  transformEach([&](const SpriteRef& m) {
    rt::Value args[] = {rt::Value(m), passed};
    rt::call(function, args);
  });
}

void VxTypedSpriteGroup::multiTransformChildren_Float(rt::Ref<rt::Array<rt::Value>> functions,
                                                      rt::Ref<rt::Array<double>> values) {
  if (_skipTransformChildren || !group || !functions) return;
  int32_t count = functions->length();
  // A missing value array counts as length 0, so it stops any non-empty list of functions; surplus
  // values are ignored.
  if (count > (values ? values->length() : 0)) return;
  eachMember([&](const SpriteRef& m) {
    if (!m->exists) return;
    // The functions run in order on one member before the walk moves to the next.
    for (int32_t i = 0; i < count; ++i) {
      rt::Value args[] = {rt::Value(m), rt::Value(values->get(i))};
      rt::call(functions->get(i), args);
    }
  });
}

// ---- per-member transforms

void VxTypedSpriteGroup::xTransform(SpriteRef sprite, double dx) { sprite->set_x(sprite->x + dx); }
void VxTypedSpriteGroup::yTransform(SpriteRef sprite, double dy) { sprite->set_y(sprite->y + dy); }
// Turns each member about itself; its position is not swung around the group's centre.
void VxTypedSpriteGroup::angleTransform(SpriteRef sprite, double da) { sprite->set_angle(sprite->angle + da); }

// Going from 0.25 to 0.5 gives the factor 2: a member at 0.4 goes to 0.8, and one at 0 is set to 1
// / 2 = 0.5. The test for a zero factor keeps the reciprocal from dividing by zero.
void VxTypedSpriteGroup::alphaTransform(SpriteRef sprite, double factor) {
  // A transparent member cannot keep a ratio; it takes the factor's reciprocal.
  if (sprite->alpha != 0 || factor == 0) sprite->set_alpha(sprite->alpha * factor);
  else sprite->set_alpha(1 / factor);
}

// Drops the member's own ratio: afterwards its alpha equals the group's.
void VxTypedSpriteGroup::directAlphaTransform(SpriteRef sprite, double a) { sprite->set_alpha(a); }
void VxTypedSpriteGroup::activeTransform(SpriteRef sprite, bool v) { sprite->set_active(v); }
void VxTypedSpriteGroup::aliveTransform(SpriteRef sprite, bool v) { sprite->set_alive(v); }
void VxTypedSpriteGroup::existsTransform(SpriteRef sprite, bool v) { sprite->set_exists(v); }
void VxTypedSpriteGroup::visibleTransform(SpriteRef sprite, bool v) { sprite->set_visible(v); }
void VxTypedSpriteGroup::facingTransform(SpriteRef sprite, int32_t v) { sprite->set_facing(v); }
void VxTypedSpriteGroup::flipXTransform(SpriteRef sprite, bool v) { sprite->set_flipX(v); }
void VxTypedSpriteGroup::flipYTransform(SpriteRef sprite, bool v) { sprite->set_flipY(v); }
void VxTypedSpriteGroup::gColorTransform(SpriteRef sprite, int32_t v) { sprite->set_color(v); }
void VxTypedSpriteGroup::blendTransform(SpriteRef sprite, std::optional<prism::BlendMode> v) { sprite->set_blend(v); }
void VxTypedSpriteGroup::cameraTransform(SpriteRef sprite, rt::Ref<VxCamera> v) { sprite->set_camera(v); }
void VxTypedSpriteGroup::camerasTransform(SpriteRef sprite, CameraList v) { sprite->set_cameras(v); }
void VxTypedSpriteGroup::immovableTransform(SpriteRef sprite, bool v) { sprite->set_immovable(v); }
void VxTypedSpriteGroup::movesTransform(SpriteRef sprite, bool v) { sprite->set_moves(v); }
void VxTypedSpriteGroup::pixelPerfectTransform(SpriteRef sprite, bool v) { sprite->set_pixelPerfectRender(v); }
void VxTypedSpriteGroup::solidTransform(SpriteRef sprite, bool v) { sprite->set_solid(v); }

void VxTypedSpriteGroup::clipRectTransform(SpriteRef sprite, RectRef rect) {
  // A nested group repeats the shift for its own members and the shifts add up: with the outer
  // group at 100, the inner at 120 and a sprite at 125, a clip at 10 becomes -10 and then -15, the
  // same as 10 - 125 + 100. A null rectangle removes the members' clips.
  sprite->set_clipRect(rect ? shiftedClip(rect, *sprite, *this) : nullptr);
}

namespace {
// Both coordinates are copied whichever changed, with one report (setOnce says why); a
// single-use point goes back to its pool.
void copyPoint(const VxPoint& target, const VxPoint& source) {
  setOnce(target, source->x, source->y);
  if (source->_weak) source.putWeak();
}
}  // namespace

// This and the three transforms below overwrite the member's point; a group scale of 2 leaves a
// member at 2 whatever it was before, with no ratio kept as there is for alpha.
void VxTypedSpriteGroup::offsetTransform(SpriteRef sprite, VxPoint p) { copyPoint(sprite->offset, p); }
void VxTypedSpriteGroup::originTransform(SpriteRef sprite, VxPoint p) { copyPoint(sprite->origin, p); }
void VxTypedSpriteGroup::scaleTransform(SpriteRef sprite, VxPoint p) { copyPoint(sprite->scale, p); }
void VxTypedSpriteGroup::scrollFactorTransform(SpriteRef sprite, VxPoint p) { copyPoint(sprite->scrollFactor, p); }

// Unlike most setters, the point callbacks do not ask whether the group exists; the skip flag
// alone holds them back.
void VxTypedSpriteGroup::offsetCallback(VxPoint p) { transformChildren(&VxTypedSpriteGroup::offsetTransform, p); }
void VxTypedSpriteGroup::originCallback(VxPoint p) { transformChildren(&VxTypedSpriteGroup::originTransform, p); }
void VxTypedSpriteGroup::scaleCallback(VxPoint p) { transformChildren(&VxTypedSpriteGroup::scaleTransform, p); }
void VxTypedSpriteGroup::scrollFactorCallback(VxPoint p) {
  transformChildren(&VxTypedSpriteGroup::scrollFactorTransform, p);
}

// ---- setters: members first, then the group's own value

double VxTypedSpriteGroup::set_x(double value) {
  // Members are given the difference, so the old x is needed and must be stored over only
  // afterwards: from 100 to 130, a member at 110 goes to 140. While the group does not exist its
  // own coordinate changes alone.
  if (exists && value != x) transformChildren(&VxTypedSpriteGroup::xTransform, value - x);
  x = value;
  return value;
}

double VxTypedSpriteGroup::set_y(double value) {
  if (exists && value != y) transformChildren(&VxTypedSpriteGroup::yTransform, value - y);
  y = value;
  return value;
}

double VxTypedSpriteGroup::set_angle(double value) {
  if (exists && value != angle) transformChildren(&VxTypedSpriteGroup::angleTransform, value - angle);
  angle = value;
  return value;
}

double VxTypedSpriteGroup::set_alpha(double value) {
  // Clamping comes before the comparison, so asking for 1.5 at alpha 1 is no change and starts no
  // walk.
  if (value < 0) value = 0;
  if (value > 1) value = 1;
  if (exists && value != alpha) {
    // A ratio can only be formed from a non-zero alpha. From 1 to 0.5 a member at 0.8 goes to 0.4;
    // once the group has been at 0 the ratios are lost, and the next value, say 0.5, is given to
    // each member directly.
    if (!directAlpha && alpha != 0) {
      double factor = alpha > 0 ? value / alpha : 0;
      transformChildren(&VxTypedSpriteGroup::alphaTransform, factor);
    } else {
      transformChildren(&VxTypedSpriteGroup::directAlphaTransform, value);
    }
  }
  alpha = value;
  return value;
}

bool VxTypedSpriteGroup::set_exists(bool value) {
  // No test of exists here, unlike most setters: a group coming back from not existing would fail
  // that test and never bring its members back with it.
  if (value != exists) transformChildren(&VxTypedSpriteGroup::existsTransform, value);
  return VxSprite::set_exists(value);
}

bool VxTypedSpriteGroup::set_alive(bool value) {
  // Also passed down when the group does not exist, so the members' alive state can follow it at
  // any time.
  if (value != alive) transformChildren(&VxTypedSpriteGroup::aliveTransform, value);
  return VxSprite::set_alive(value);
}

bool VxTypedSpriteGroup::set_visible(bool value) {
  if (exists && value != visible) transformChildren(&VxTypedSpriteGroup::visibleTransform, value);
  return VxSprite::set_visible(value);
}

bool VxTypedSpriteGroup::set_active(bool value) {
  if (exists && value != active) transformChildren(&VxTypedSpriteGroup::activeTransform, value);
  return VxSprite::set_active(value);
}

bool VxTypedSpriteGroup::set_flipX(bool value) {
  // Setting the value the group already has starts no walk, so a member that was flipped on its
  // own stays that way until the group's value really changes. The same holds for the other
  // compared settings below.
  if (exists && value != flipX) transformChildren(&VxTypedSpriteGroup::flipXTransform, value);
  flipX = value;
  return value;
}

bool VxTypedSpriteGroup::set_flipY(bool value) {
  if (exists && value != flipY) transformChildren(&VxTypedSpriteGroup::flipYTransform, value);
  flipY = value;
  return value;
}

int32_t VxTypedSpriteGroup::set_color(int32_t value) {
  if (exists && value != color) transformChildren(&VxTypedSpriteGroup::gColorTransform, value);
  color = value;
  return value;
}

int32_t VxTypedSpriteGroup::set_facing(int32_t value) {
  if (exists && value != facing) transformChildren(&VxTypedSpriteGroup::facingTransform, value);
  facing = value;
  return value;
}

std::optional<prism::BlendMode> VxTypedSpriteGroup::set_blend(std::optional<prism::BlendMode> value) {
  // An unset blend and a set one compare as different, so both setting and clearing the blend
  // reach the members.
  if (exists && value != blend) transformChildren(&VxTypedSpriteGroup::blendTransform, value);
  blend = value;
  return value;
}

bool VxTypedSpriteGroup::set_immovable(bool value) {
  if (exists && value != immovable) transformChildren(&VxTypedSpriteGroup::immovableTransform, value);
  immovable = value;
  return value;
}

bool VxTypedSpriteGroup::set_moves(bool value) {
  if (exists && value != moves) transformChildren(&VxTypedSpriteGroup::movesTransform, value);
  moves = value;
  return value;
}

bool VxTypedSpriteGroup::set_pixelPerfectRender(bool value) {
  // An unset setting differs from both values.
  bool changed = pixelPerfectRender.isNull() || pixelPerfectRender.toBool() != value;
  if (exists && changed) transformChildren(&VxTypedSpriteGroup::pixelPerfectTransform, value);
  return VxSprite::set_pixelPerfectRender(value);
}

bool VxTypedSpriteGroup::set_solid(bool value) {
  if (exists && value != get_solid()) transformChildren(&VxTypedSpriteGroup::solidTransform, value);
  return VxSprite::set_solid(value);
}

rt::Ref<VxCamera> VxTypedSpriteGroup::set_camera(rt::Ref<VxCamera> value) {
  // Compared by identity against what get_camera answers, and passed down even while the group
  // does not exist.
  if (get_camera().get() != value.get()) transformChildren(&VxTypedSpriteGroup::cameraTransform, value);
  return VxSprite::set_camera(value);
}

CameraList VxTypedSpriteGroup::set_cameras(CameraList value) {
  // The very list is shared with every member.
  if (_cameras.get() != value.get()) transformChildren(&VxTypedSpriteGroup::camerasTransform, value);
  return VxSprite::set_cameras(value);
}

VxObject::RectRef VxTypedSpriteGroup::set_clipRect(RectRef rect) {
  // Not compared with the current rectangle: setting the same one again works out each member's
  // shift afresh from the positions of the moment, which is how a member moved on its own gets a
  // matching clip.
  if (exists) transformChildren(&VxTypedSpriteGroup::clipRectTransform, rect);
  return VxSprite::set_clipRect(rect);
}

void VxTypedSpriteGroup::setPosition(double px, double py) {
  // Taken before set_x and set_y below overwrite the position the differences are measured from.
  double dx = px - x, dy = py - y;
  // The paired walk of xTransform and yTransform: existing members only.
  if (!_skipTransformChildren) {
    eachMember([&](const SpriteRef& m) {
      // Each member gets both shifts in one walk. Members that do not exist stay behind here,
      // whereas set_x and set_y called on their own move them too.
      if (!m->exists) return;
      xTransform(m, dx);
      yTransform(m, dy);
    });
  }
  // The members have moved by now; with the flag down, set_x and set_y would add the same
  // differences a second time.
  _skipTransformChildren = true;
  set_x(px);
  set_y(py);
  _skipTransformChildren = false;
}

// ---------------------------------------------------------------- size

double VxTypedSpriteGroup::extent(bool horizontal, bool maximum) {
  // Starting from the far infinity lets the first measured member win in either direction, and
  // leaves that infinity as the answer when nothing was measured.
  double best = maximum ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  eachMember([&](const SpriteRef& member) {
    VxSprite& m = *member;
    double candidate;
    // The kind code is a plain field a script may write: a sprite that only claims to be a
    // sprite group is measured as the object it is.
    auto* nested = m.vexelType == 4 ? dynamic_cast<VxTypedSpriteGroup*>(&m) : nullptr;
    if (nested) {
      // A nested group is measured by its contents; an empty one answers with its own position and
      // so still counts as a point.
      candidate = horizontal ? (maximum ? nested->findMaxX() : nested->findMinX())
                             : (maximum ? nested->findMaxY() : nested->findMinY());
    } else {
      candidate = horizontal ? m.x : m.y;
      // The far edge is position plus size, the near edge the position alone: members at 10 with
      // width 20 and at 50 with width 30 give 10 and 80, a group width of 70.
      if (maximum) candidate += horizontal ? m.get_width() : m.get_height();
    }
    if (maximum ? candidate > best : candidate < best) best = candidate;
  });
  return best;
}

// The length test keeps an empty group from subtracting one infinity from another; a destroyed
// group has length 0 and measures 0 as well.
double VxTypedSpriteGroup::get_width() { return get_length() == 0 ? 0 : findMaxXHelper() - findMinXHelper(); }
double VxTypedSpriteGroup::get_height() { return get_length() == 0 ? 0 : findMaxYHelper() - findMinYHelper(); }
// With no members the group is treated as a point, so its minimum and maximum are both its own
// coordinate.
double VxTypedSpriteGroup::findMinX() { return get_length() == 0 ? x : findMinXHelper(); }
double VxTypedSpriteGroup::findMaxX() { return get_length() == 0 ? x : findMaxXHelper(); }
double VxTypedSpriteGroup::findMinY() { return get_length() == 0 ? y : findMinYHelper(); }
double VxTypedSpriteGroup::findMaxY() { return get_length() == 0 ? y : findMaxYHelper(); }

}  // namespace vexel::group
