#include "vexel/group/VxSpriteGroup.h"

#include <limits>

#include "runtime/Reflect.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::group {

using math::VxBasePoint;
using math::VxCallbackPoint;
using math::VxPoint;
using math::VxRect;

namespace {
// The sprite behind a member slot; members that are not sprites are skipped.
VxSprite* asSprite(const rt::Ref<VxBasic>& member) { return dynamic_cast<VxSprite*>(member.get()); }

// The member's own clip rectangle: the group's, shifted by the group's position minus the
// member's.
VxObject::RectRef shiftedClip(const VxObject::RectRef& rect, const VxSprite& member, const VxObject& group) {
  return VxRect::get(rect->x - member.x + group.x, rect->y - member.y + group.y, rect->width, rect->height);
}

void releaseCallbackPoint(VxPoint& point) {
  if (point) point->destroy();
  point = nullptr;
}
}  // namespace

RT_REGISTER(VxTypedSpriteGroup)
void VxTypedSpriteGroup::bind(rt::ClassBuilder<VxTypedSpriteGroup>& c) {
  c.field("group", &VxTypedSpriteGroup::group).property(nullptr, &VxTypedSpriteGroup::set_group);
  c.readOnly("members", &VxTypedSpriteGroup::get_members);
  c.readOnly("length", &VxTypedSpriteGroup::get_length);
  c.field("directAlpha", &VxTypedSpriteGroup::directAlpha);
  c.property("maxSize", &VxTypedSpriteGroup::get_maxSize, &VxTypedSpriteGroup::set_maxSize);
  c.field("_skipTransformChildren", &VxTypedSpriteGroup::_skipTransformChildren);
  c.readOnly("_sprites", &VxTypedSpriteGroup::get_members);
  c.method("initGroup", &VxTypedSpriteGroup::initGroup, {"maxSize"});
  c.method("set_group", &VxTypedSpriteGroup::set_group, {"value"});
  c.method("add", &VxTypedSpriteGroup::add, {"sprite"});
  c.method("insert", &VxTypedSpriteGroup::insert, {"position", "sprite"});
  c.method("replace", &VxTypedSpriteGroup::replace, {"oldSprite", "newSprite"});
  c.method("remove", &VxTypedSpriteGroup::remove, {"sprite", {"splice", false}});
  c.method("clear", &VxTypedSpriteGroup::clear);
  c.method("preAdd", &VxTypedSpriteGroup::preAdd, {"sprite"});
  c.method("forEach", &VxTypedSpriteGroup::forEach, {"function", {"recurse", false}});
  c.method("forEachAlive", &VxTypedSpriteGroup::forEachAlive, {"function", {"recurse", false}});
  c.method("forEachDead", &VxTypedSpriteGroup::forEachDead, {"function", {"recurse", false}});
  c.method("forEachExists", &VxTypedSpriteGroup::forEachExists, {"function", {"recurse", false}});
  c.method("getFirstAlive", &VxTypedSpriteGroup::getFirstAlive);
  c.method("getFirstDead", &VxTypedSpriteGroup::getFirstDead);
  c.method("getFirstExisting", &VxTypedSpriteGroup::getFirstExisting);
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
  c.constructor<double, double, int32_t>({{"X", 0}, {"Y", 0}, {"MaxSize", 0}});
}

// ---------------------------------------------------------------- construction

void VxTypedSpriteGroup::construct(double px, double py, int32_t maxSize) {
  directAlpha = false;
  _skipTransformChildren = false;
  group = nullptr;
  initGroup(maxSize);
  VxSprite::construct(px, py);
}

void VxTypedSpriteGroup::initGroup(int32_t maxSize) { set_group(rt::make<VxTypedGroup>(maxSize)); }

rt::Ref<VxTypedGroup> VxTypedSpriteGroup::set_group(rt::Ref<VxTypedGroup> value) {
  group = value;
  return value;
}

void VxTypedSpriteGroup::initVars() {
  vexelType = 4;
  auto callback = [this](VxPoint VxSprite::*memberPoint) {
    return rt::closure([this, memberPoint](rt::Args args) {
      pointCallback(memberPoint, args.size() > 0 ? args[0] : rt::Value());
      return rt::Value();
    });
  };
  offset = rt::make<VxCallbackPoint>(callback(&VxSprite::offset));
  origin = rt::make<VxCallbackPoint>(callback(&VxSprite::origin));
  scale = rt::make<VxCallbackPoint>(callback(&VxSprite::scale));
  scrollFactor = rt::make<VxCallbackPoint>(callback(&VxObject::scrollFactor));
  scale.set(1, 1);
  scrollFactor.set(1, 1);
  initMotionVars();
}

// ---------------------------------------------------------------- membership

void VxTypedSpriteGroup::preAdd(SpriteRef sprite) {
  sprite->set_x(sprite->x + x);
  sprite->set_y(sprite->y + y);
  sprite->set_alpha(sprite->alpha * alpha);
  sprite->scrollFactor.set_x(scrollFactor.get_x());
  sprite->scrollFactor.set_y(scrollFactor.get_y());
  sprite->set_cameras(_cameras);
  if (clipRect) sprite->set_clipRect(shiftedClip(clipRect, *sprite, *this));
}

VxTypedSpriteGroup::SpriteRef VxTypedSpriteGroup::add(SpriteRef sprite) {
  if (!group) return nullptr;  // destroyed: nothing joins or leaves
  if (sprite) preAdd(sprite);
  return rt::dynamicCast<VxSprite>(group->add(sprite));
}

VxTypedSpriteGroup::SpriteRef VxTypedSpriteGroup::insert(int32_t position, SpriteRef sprite) {
  if (!group) return nullptr;  // destroyed: nothing joins or leaves
  if (sprite) preAdd(sprite);
  // A negative position has no slot to name; the sprite stays out (already prepared).
  if (position < 0) {
    VxG::log->warn("Cannot insert an object into a VxSpriteGroup at a negative position.");
    return nullptr;
  }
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
    sprite->set_x(sprite->x - x);
    sprite->set_y(sprite->y - y);
    sprite->set_cameras(nullptr);
  }
  return rt::dynamicCast<VxSprite>(group->remove(sprite, splice));
}

rt::Ref<VxBasic> VxTypedSpriteGroup::recycle(const rt::ClassInfo* objectClass, rt::Value objectFactory, bool force,
                                             bool revive) {
  if (!group) return nullptr;
  return group->recycle(objectClass, std::move(objectFactory), force, revive);
}

void VxTypedSpriteGroup::clear() {
  if (group) group->clear();
}

MemberList VxTypedSpriteGroup::get_members() { return group ? group->members : nullptr; }
int32_t VxTypedSpriteGroup::get_length() { return group ? group->length : 0; }
int32_t VxTypedSpriteGroup::get_maxSize() { return group ? group->maxSize : 0; }
int32_t VxTypedSpriteGroup::set_maxSize(int32_t size) { return group ? group->set_maxSize(size) : 0; }

// ---------------------------------------------------------------- frame and lifecycle

void VxTypedSpriteGroup::update(double elapsed) {
  if (!group) return;
  group->update(elapsed);
  updatePath(elapsed);
  if (moves) updateMotion(elapsed);
}

void VxTypedSpriteGroup::draw() {
  if (group) group->draw();
}

void VxTypedSpriteGroup::kill() {
  _skipTransformChildren = true;
  VxBasic::kill();
  _skipTransformChildren = false;
  if (group) group->kill();
}

void VxTypedSpriteGroup::revive() {
  _skipTransformChildren = true;
  VxBasic::revive();
  _skipTransformChildren = false;
  if (group) group->revive();
}

void VxTypedSpriteGroup::reset(double px, double py) {
  eachMember([&](VxSprite& m) { m.reset(px + m.x - x, py + m.y - y); });
  _skipTransformChildren = true;
  touching = wasTouching = 0;
  set_x(px);
  set_y(py);
  if (velocity) velocity.set(0, 0);
  VxBasic::revive();
  _skipTransformChildren = false;
}

void VxTypedSpriteGroup::destroy() {
  releaseCallbackPoint(offset);
  releaseCallbackPoint(origin);
  releaseCallbackPoint(scale);
  releaseCallbackPoint(scrollFactor);
  group = util::VxDestroyUtil::destroy(group);
  group = nullptr;
  VxSprite::destroy();
}

VxSprite::Ref VxTypedSpriteGroup::clone() {
  auto copy = rt::make<VxTypedSpriteGroup>(x, y, get_maxSize());
  eachMember([&](VxSprite& m) { copy->add(m.clone()); });
  return copy;
}

// ---------------------------------------------------------------- hit tests

bool VxTypedSpriteGroup::isOnScreen(rt::Ref<VxCamera> camera) {
  bool onScreen = false;
  eachMember([&](VxSprite& m) {
    if (!onScreen && m.exists && m.visible) onScreen = m.isOnScreen(camera);
  });
  return onScreen;
}

bool VxTypedSpriteGroup::overlapsPoint(VxPoint point, bool inScreenSpace, rt::Ref<VxCamera> camera) {
  bool result = false;
  eachMember([&](VxSprite& m) {
    if (!result && m.exists && m.visible) result = m.overlapsPoint(point, inScreenSpace, camera);
  });
  return result;
}

bool VxTypedSpriteGroup::pixelsOverlapPoint(VxPoint point, int32_t mask, rt::Ref<VxCamera> camera) {
  bool result = false;
  eachMember([&](VxSprite& m) {
    if (!result && m.exists && m.visible) result = m.pixelsOverlapPoint(point, mask, camera);
  });
  return result;
}

rt::Ref<rt::Array<VxPoint>> VxTypedSpriteGroup::replaceColor(int32_t color, int32_t newColor, bool fetchPositions) {
  rt::Ref<rt::Array<VxPoint>> positions = fetchPositions ? rt::newArray<VxPoint>() : nullptr;
  eachMember([&](VxSprite& m) {
    auto found = m.replaceColor(color, newColor, fetchPositions);
    if (positions && found)
      for (const auto& p : found->items()) positions->push(p);
  });
  return positions;
}

// ---------------------------------------------------------------- propagation

template <class Visit>
void VxTypedSpriteGroup::eachMember(const Visit& visit) {
  if (!group) return;
  // Hold the list: a visit may replace the group's array (clear) or shrink it.
  auto list = group->members;
  for (int32_t i = 0; list && i < list->length(); ++i) {
    rt::Ref<VxBasic> member = list->get(i);
    if (auto* sprite = asSprite(member)) visit(*sprite);
  }
}

void VxTypedSpriteGroup::transformChildren(const std::function<void(VxSprite&)>& function) {
  if (_skipTransformChildren) return;
  eachMember(function);
}

void VxTypedSpriteGroup::pointCallback(VxPoint VxSprite::*memberPoint, const rt::Value& changed) {
  auto point = changed.as<VxBasePoint>();
  if (!point) return;
  transformChildren([&](VxSprite& m) {
    const VxPoint& target = m.*memberPoint;
    target.set_x(point->x);
    target.set_y(point->y);
  });
  if (point->_weak) point->putWeak();
}

double VxTypedSpriteGroup::set_x(double value) {
  if (exists && value != x) {
    double dx = value - x;
    transformChildren([dx](VxSprite& m) { m.set_x(m.x + dx); });
  }
  x = value;
  return value;
}

double VxTypedSpriteGroup::set_y(double value) {
  if (exists && value != y) {
    double dy = value - y;
    transformChildren([dy](VxSprite& m) { m.set_y(m.y + dy); });
  }
  y = value;
  return value;
}

double VxTypedSpriteGroup::set_angle(double value) {
  if (exists && value != angle) {
    double da = value - angle;
    transformChildren([da](VxSprite& m) { m.set_angle(m.angle + da); });
  }
  angle = value;
  return value;
}

double VxTypedSpriteGroup::set_alpha(double value) {
  if (value < 0) value = 0;
  if (value > 1) value = 1;
  if (exists && value != alpha) {
    if (!directAlpha && alpha != 0) {
      double factor = value / alpha;
      transformChildren([factor](VxSprite& m) {
        // A transparent member cannot keep a ratio; it takes the factor's reciprocal.
        if (m.alpha != 0 || factor == 0) m.set_alpha(m.alpha * factor);
        else m.set_alpha(1 / factor);
      });
    } else {
      transformChildren([value](VxSprite& m) { m.set_alpha(value); });
    }
  }
  alpha = value;
  return value;
}

bool VxTypedSpriteGroup::set_exists(bool value) {
  if (value != exists) transformChildren([value](VxSprite& m) { m.set_exists(value); });
  return VxSprite::set_exists(value);
}

bool VxTypedSpriteGroup::set_alive(bool value) {
  if (value != alive) transformChildren([value](VxSprite& m) { m.set_alive(value); });
  return VxSprite::set_alive(value);
}

bool VxTypedSpriteGroup::set_visible(bool value) {
  if (exists && value != visible) transformChildren([value](VxSprite& m) { m.set_visible(value); });
  return VxSprite::set_visible(value);
}

bool VxTypedSpriteGroup::set_active(bool value) {
  if (exists && value != active) transformChildren([value](VxSprite& m) { m.set_active(value); });
  return VxSprite::set_active(value);
}

bool VxTypedSpriteGroup::set_flipX(bool value) {
  if (exists && value != flipX) transformChildren([value](VxSprite& m) { m.set_flipX(value); });
  flipX = value;
  return value;
}

bool VxTypedSpriteGroup::set_flipY(bool value) {
  if (exists && value != flipY) transformChildren([value](VxSprite& m) { m.set_flipY(value); });
  flipY = value;
  return value;
}

int32_t VxTypedSpriteGroup::set_color(int32_t value) {
  if (exists && value != color) transformChildren([value](VxSprite& m) { m.set_color(value); });
  color = value;
  return value;
}

int32_t VxTypedSpriteGroup::set_facing(int32_t value) {
  if (exists && value != facing) transformChildren([value](VxSprite& m) { m.set_facing(value); });
  facing = value;
  return value;
}

std::optional<prism::BlendMode> VxTypedSpriteGroup::set_blend(std::optional<prism::BlendMode> value) {
  if (exists && value != blend) transformChildren([value](VxSprite& m) { m.set_blend(value); });
  blend = value;
  return value;
}

bool VxTypedSpriteGroup::set_immovable(bool value) {
  if (exists && value != immovable) transformChildren([value](VxSprite& m) { m.set_immovable(value); });
  immovable = value;
  return value;
}

bool VxTypedSpriteGroup::set_moves(bool value) {
  if (exists && value != moves) transformChildren([value](VxSprite& m) { m.set_moves(value); });
  moves = value;
  return value;
}

bool VxTypedSpriteGroup::set_pixelPerfectRender(bool value) {
  // An unset setting differs from both values.
  bool changed = pixelPerfectRender.isNull() || pixelPerfectRender.toBool() != value;
  if (exists && changed) transformChildren([value](VxSprite& m) { m.set_pixelPerfectRender(value); });
  return VxSprite::set_pixelPerfectRender(value);
}

bool VxTypedSpriteGroup::set_solid(bool value) {
  if (exists && value != get_solid()) transformChildren([value](VxSprite& m) { m.set_solid(value); });
  return VxSprite::set_solid(value);
}

rt::Ref<VxCamera> VxTypedSpriteGroup::set_camera(rt::Ref<VxCamera> value) {
  if (get_camera().get() != value.get()) transformChildren([&](VxSprite& m) { m.set_camera(value); });
  return VxSprite::set_camera(value);
}

CameraList VxTypedSpriteGroup::set_cameras(CameraList value) {
  // The very list is shared with every member.
  if (_cameras.get() != value.get()) transformChildren([&](VxSprite& m) { m.set_cameras(value); });
  return VxSprite::set_cameras(value);
}

VxObject::RectRef VxTypedSpriteGroup::set_clipRect(RectRef rect) {
  if (exists) {
    transformChildren([&](VxSprite& m) { m.set_clipRect(rect ? shiftedClip(rect, m, *this) : nullptr); });
  }
  return VxSprite::set_clipRect(rect);
}

void VxTypedSpriteGroup::setPosition(double px, double py) {
  double dx = px - x, dy = py - y;
  transformChildren([dx, dy](VxSprite& m) {
    if (!m.exists) return;
    m.set_x(m.x + dx);
    m.set_y(m.y + dy);
  });
  _skipTransformChildren = true;
  set_x(px);
  set_y(py);
  _skipTransformChildren = false;
}

// ---------------------------------------------------------------- size

double VxTypedSpriteGroup::extent(bool horizontal, bool maximum) {
  double best = maximum ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  eachMember([&](VxSprite& m) {
    double candidate;
    if (m.vexelType == 4) {
      auto& nested = static_cast<VxTypedSpriteGroup&>(m);
      candidate = horizontal ? (maximum ? nested.findMaxX() : nested.findMinX())
                             : (maximum ? nested.findMaxY() : nested.findMinY());
    } else {
      candidate = horizontal ? m.x : m.y;
      if (maximum) candidate += horizontal ? m.get_width() : m.get_height();
    }
    if (maximum ? candidate > best : candidate < best) best = candidate;
  });
  return best;
}

double VxTypedSpriteGroup::get_width() { return get_length() == 0 ? 0 : extent(true, true) - extent(true, false); }
double VxTypedSpriteGroup::get_height() { return get_length() == 0 ? 0 : extent(false, true) - extent(false, false); }
double VxTypedSpriteGroup::findMinX() { return get_length() == 0 ? x : extent(true, false); }
double VxTypedSpriteGroup::findMaxX() { return get_length() == 0 ? x : extent(true, true); }
double VxTypedSpriteGroup::findMinY() { return get_length() == 0 ? y : extent(false, false); }
double VxTypedSpriteGroup::findMaxY() { return get_length() == 0 ? y : extent(false, true); }

}  // namespace vexel::group
