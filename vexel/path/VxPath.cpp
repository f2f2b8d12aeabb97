/*
 * Runs a path from set-up to its end and describes it to scripts. start() stores the nodes and
 * settings, and restart() picks the first index and direction and arms _firstUpdate. In a frame,
 * update() writes the object's reference point into the shared _point, lets advancePath() snap and
 * choose the next node when the current one is within reach, and has calculateVelocity() steer
 * from _point. Both of those read state that update() has just prepared, so the order matters.
 * Endings go through onEnd(), which gives the object back its own immovable flag.
 */
#include "vexel/path/VxPath.h"

#include <cmath>

#include "runtime/Function.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"

namespace vexel::path {

using math::VxPoint;

const rt::EnumInfo& CenterMode::enumInfo() {
  static const rt::EnumInfo& e =
      rt::EnumRegistry::add("vexel.path.CenterMode", {{"TOP_LEFT"}, {"CENTER"}, {"ORIGIN"}, {"CUSTOM", 1}});
  return e;
}

namespace {
// Calling enumInfo() during static initialisation registers the enum's name even if no mode has
// been converted yet.
[[maybe_unused]] const rt::EnumInfo& centerModeRegistered = CenterMode::enumInfo();
}

}  // namespace vexel::path

vexel::path::CenterMode rt::Convert<vexel::path::CenterMode>::from(const Value& v) {
  using vexel::path::CenterMode;
  auto e = v.as<EnumValue>();
  // Null or a value of another enum gives the default mode, CENTER.
  if (!e || e->enumInfo() != &CenterMode::enumInfo()) return {};
  if (e->index() == 3) return CenterMode::CUSTOM(Convert<vexel::math::VxPoint>::from(e->args()[0]));
  // The cast relies on Kind listing its values in the order of the names registered in enumInfo();
  // reordering one without the other would swap modes.
  return {static_cast<CenterMode::Kind>(e->index()), nullptr};
}

rt::Value rt::Convert<vexel::path::CenterMode>::to(const vexel::path::CenterMode& mode) {
  using vexel::path::CenterMode;
  const auto& e = CenterMode::enumInfo();
  if (mode.kind == CenterMode::Kind::CUSTOM) {
    const Value args[] = {Convert<vexel::math::VxPoint>::to(mode.offset)};
    return e.createByIndex(3, args);
  }
  return e.createByIndex(static_cast<int32_t>(mode.kind));
}

namespace vexel::path {

// ---------------------------------------------------------------- debug-draw settings

RT_REGISTER(VxPathDrawData)
void VxPathDrawData::bind(rt::ClassBuilder<VxPathDrawData>& c) {
  c.field("lineColor", &VxPathDrawData::lineColor);
  c.field("nodeColor", &VxPathDrawData::nodeColor);
  c.field("startColor", &VxPathDrawData::startColor);
  c.field("endColor", &VxPathDrawData::endColor);
  c.field("lineSize", &VxPathDrawData::lineSize);
  c.field("nodeSize", &VxPathDrawData::nodeSize);
  c.field("startSize", &VxPathDrawData::startSize);
  c.field("endSize", &VxPathDrawData::endSize);
  // Script-side defaults. They repeat those of construct() and the field initialisers, so a change
  // belongs in all three places. The casts wrap the colours into a signed integer: 0xFFFFFFFF is
  // stored as -1.
  c.constructor<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>(
      {{"lineColor", static_cast<int32_t>(0xFFFFFFFF)},
       {"nodeColor", static_cast<int32_t>(0xFFFFFFFF)},
       {"startColor", static_cast<int32_t>(0xFF008000)},
       {"endColor", static_cast<int32_t>(0xFFFF0000)},
       {"lineSize", 1},
       {"nodeSize", 3},
       {"startSize", 5},
       {"endSize", 5}});
}

void VxPathDrawData::construct(int32_t line, int32_t node, int32_t startC, int32_t endC, int32_t lineW, int32_t nodeW,
                               int32_t startW, int32_t endW) {
  lineColor = line;
  nodeColor = node;
  startColor = startC;
  endColor = endC;
  lineSize = lineW;
  nodeSize = nodeW;
  startSize = startW;
  endSize = endW;
}

// ---------------------------------------------------------------- the path

VxPoint VxPath::_point = VxPoint::get();

RT_REGISTER(VxPath)
void VxPath::bind(rt::ClassBuilder<VxPath>& c) {
  // Read by each step without a test: a null written by name is the script's error.
  c.field("_nodes", &VxPath::_nodes).required();
  c.property("nodes", &VxPath::get_nodes, &VxPath::set_nodes);
  c.field("speed", &VxPath::speed);
  c.field("immovable", &VxPath::immovable).property(nullptr, &VxPath::set_immovable);
  c.field("angle", &VxPath::angle);
  c.field("centerMode", &VxPath::centerMode);
  c.property("autoCenter", &VxPath::get_autoCenter, &VxPath::set_autoCenter);
  c.field("autoRotate", &VxPath::autoRotate);
  c.field("angleOffset", &VxPath::angleOffset);
  c.field("active", &VxPath::active);
  c.field("onComplete", &VxPath::onComplete);
  c.field("nodeIndex", &VxPath::nodeIndex);
  c.field("finished", &VxPath::finished);
  c.field("axes", &VxPath::axes);
  c.field("_mode", &VxPath::_mode);
  c.field("_inc", &VxPath::_inc);
  c.field("_wasObjectImmovable", &VxPath::_wasObjectImmovable);
  c.field("_firstUpdate", &VxPath::_firstUpdate);
  c.field("object", &VxPath::object);

  c.method("get_nodes", &VxPath::get_nodes);
  c.method("set_nodes", &VxPath::set_nodes, {"nodes"});
  c.method("set_immovable", &VxPath::set_immovable, {"value"});
  c.method("get_autoCenter", &VxPath::get_autoCenter);
  c.method("set_autoCenter", &VxPath::set_autoCenter, {"value"});
  c.method("reset", &VxPath::reset);
  c.method("setProperties", &VxPath::setProperties, {{"speed", 100}, {"mode", FORWARD}, {"autoRotate", false}});
  c.method("start", &VxPath::start,
           {"nodes", {"speed", 100}, {"mode", FORWARD}, {"autoRotate", false}, {"nodesAsReference", false}});
  c.method("restart", &VxPath::restart);
  c.method("setNode", &VxPath::setNode, {"nodeIndex"});
  c.method("computeCenter", &VxPath::computeCenter, {"point"});
  c.method("update", &VxPath::update, {"elapsed"});
  c.method("calculateVelocity", &VxPath::calculateVelocity, {"node", "horizontalOnly", "verticalOnly"});
  c.method("advancePath", &VxPath::advancePath, {{"snap", true}});
  c.method("cancel", &VxPath::cancel);
  c.method("onEnd", &VxPath::onEnd);
  c.method("destroy", &VxPath::destroy);
  c.method("add", &VxPath::add, {"x", "y"});
  c.method("addAt", &VxPath::addAt, {"x", "y", "index"});
  c.method("addPoint", &VxPath::addPoint, {"node", {"asReference", false}});
  c.method("addPointAt", &VxPath::addPointAt, {"node", "index", {"asReference", false}});
  c.method("remove", &VxPath::remove, {"node"});
  c.method("removeAt", &VxPath::removeAt, {"index"});
  c.method("head", &VxPath::head);
  c.method("tail", &VxPath::tail);

  c.staticProperty("FORWARD", [] { return FORWARD; });
  c.staticProperty("BACKWARD", [] { return BACKWARD; });
  c.staticProperty("LOOP_FORWARD", [] { return LOOP_FORWARD; });
  c.staticProperty("LOOP_BACKWARD", [] { return LOOP_BACKWARD; });
  c.staticProperty("YOYO", [] { return YOYO; });
  c.staticField("_point", &VxPath::_point);
  c.constructor<Nodes>({"nodes"});
}

// The list is new, but its entries are the caller's own point objects, which destroy() will return
// to the pool.
void VxPath::construct(Nodes nodes) {
  _nodes = rt::make<rt::Array<VxPoint>>();
  if (nodes)
    for (const VxPoint& node : *nodes) _nodes->push(node);
}

// Takes over the list itself, not a copy; null is ignored and the present list stays.
VxPath::Nodes VxPath::set_nodes(Nodes nodes) {
  if (nodes) _nodes = std::move(nodes);
  return _nodes;
}

// Before the first update only the path's flag changes, and update() applies it to the object
// later. On a running path the object's flag is switched at once.
bool VxPath::set_immovable(bool value) {
  rt::Ref<VxObject> target = object.lock();
  const bool running = active && !_firstUpdate && !finished;
  // The test for a real change keeps a repeated true from saving the forced flag as if it were the
  // object's own.
  if (target && running && value != immovable) {
    if (value) {
      _wasObjectImmovable = rt::Value(target->immovable);
      target->set_immovable(true);
    } else if (!_wasObjectImmovable.isNull()) {
      target->set_immovable(_wasObjectImmovable.toBool());
      _wasObjectImmovable = rt::Value();
    }
  }
  return immovable = value;
}

// False means TOP_LEFT, whatever was set before, so an ORIGIN or CUSTOM mode is lost.
bool VxPath::set_autoCenter(bool value) {
  centerMode = value ? CenterMode::CENTER() : CenterMode::TOP_LEFT();
  return value;
}

rt::Ref<VxPath> VxPath::reset() {
  centerMode = CenterMode::CENTER();
  return self();
}

rt::Ref<VxPath> VxPath::setProperties(double newSpeed, int32_t mode, bool rotate) {
  // Direction comes from _inc and from the node's position, so speed is kept as a size: -100
  // becomes 100. A negative speed would make the reach in update() negative, and no node would
  // count as reached.
  speed = std::fabs(newSpeed);
  _mode = mode;
  autoRotate = rotate;
  return self();
}

// Null nodes keep the present list. With nodesAsReference the path shares the caller's list, so
// later changes to it show in the path; otherwise only the point objects are shared.
rt::Ref<VxPath> VxPath::start(Nodes nodes, double newSpeed, int32_t mode, bool rotate, bool nodesAsReference) {
  if (nodes) {
    if (nodesAsReference) {
      _nodes = std::move(nodes);
    } else {
      _nodes = rt::make<rt::Array<VxPoint>>();
      for (const VxPoint& node : *nodes) _nodes->push(node);
    }
  }
  setProperties(newSpeed, mode, rotate);
  if (!_nodes->empty()) restart();
  return self();
}

rt::Ref<VxPath> VxPath::restart() {
  finished = false;
  // The object may not be attached yet, so saving its immovable flag waits for the first update().
  _firstUpdate = true;
  active = !_nodes->empty();
  if (!active) return self();
  // YOYO and unknown modes start forward. The object is not moved here: it travels from where it
  // stands to the first node.
  if (_mode == BACKWARD || _mode == LOOP_BACKWARD) {
    nodeIndex = _nodes->length() - 1;
    _inc = -1;
  } else {
    nodeIndex = 0;
    _inc = 1;
  }
  return self();
}

rt::Ref<VxPath> VxPath::setNode(int32_t index) {
  const int32_t last = _nodes->length() - 1;
  // Clamps to the list: with 5 nodes, -2 gives 0 and 9 gives 4. The step below then snaps the
  // object there and heads for the following node, so choosing the last node of a FORWARD path
  // completes it.
  nodeIndex = index < 0 ? 0 : (index > last ? last : index);
  advancePath(true);
  return self();
}

// ---------------------------------------------------------------- the frame's step

double VxPath::referenceOffset(VxObject& target, bool horizontal) const {
  // Must match what computeCenter() adds, because advancePath() subtracts this amount to bring the
  // same point onto the node. For an object that is no sprite, ORIGIN acts like TOP_LEFT.
  switch (centerMode.kind) {
    case CenterMode::Kind::TOP_LEFT: return 0;
    case CenterMode::Kind::CENTER: return (horizontal ? target.get_width() : target.get_height()) * 0.5;
    case CenterMode::Kind::ORIGIN:
      if (auto* sprite = dynamic_cast<VxSprite*>(&target)) return horizontal ? sprite->origin->x : sprite->origin->y;
      return 0;
    case CenterMode::Kind::CUSTOM: return horizontal ? centerMode.offset->x : centerMode.offset->y;
  }
  return 0;
}

// The result goes into the point object handed in, which is why update() can ignore the return
// value and read _point afterwards.
VxPoint VxPath::computeCenter(VxPoint point) {
  rt::Ref<VxObject> target = object.lock();
  if (!target) return point;
  point.set(target->x, target->y);
  switch (centerMode.kind) {
    case CenterMode::Kind::TOP_LEFT: break;
    case CenterMode::Kind::CENTER: point.add(target->get_width() * 0.5, target->get_height() * 0.5); break;
    case CenterMode::Kind::ORIGIN:
      if (auto* sprite = dynamic_cast<VxSprite*>(target.get())) point.add(sprite->origin->x, sprite->origin->y);
      break;
    case CenterMode::Kind::CUSTOM: point.addPoint(centerMode.offset); break;
  }
  return point;
}

void VxPath::update(double elapsed) {
  rt::Ref<VxObject> target = object.lock();
  if (!target) return;
  if (_firstUpdate) {
    if (immovable) {
      _wasObjectImmovable = rt::Value(target->immovable);
      target->set_immovable(true);
    }
    _firstUpdate = false;
  }
  computeCenter(_point);
  VxPoint node = _nodes->get(nodeIndex);
  // Nodes taken away under a running path (by a callback, say) leave nothing to head
  // for: the path ends where the object stands.
  if (!node) {
    cancel();
    return;
  }
  const double dx = node->x - _point->x;
  const double dy = node->y - _point->y;
  // The distance covered in this frame. At speed 400 and 1/60 s it is about 6.7, so a node 3
  // across and 4 down, at distance 5, counts as reached and is snapped to instead of overshot.
  const double travel = elapsed * speed;
  bool reached;
  if (axes == util::VxAxes::X) reached = std::fabs(dx) < travel;
  else if (axes == util::VxAxes::Y) reached = std::fabs(dy) < travel;
  else reached = std::sqrt(dx * dx + dy * dy) < travel;
  if (reached) node = advancePath(true);

  // The completion callback may have taken the path off its object.
  if (!object.peek() || speed == 0) return;
  if (!node) {
    cancel();
    return;
  }
  // Measured again because the snap has moved the object, and a completion callback may have run
  // another path that overwrote the shared _point.
  computeCenter(_point);
  // On the node there is no direction to take: calculateVelocity() would see equal y, find x not
  // smaller, and send the object left at full speed.
  if (_point.equals(node)) target->velocity.set(0, 0);
  else calculateVelocity(node, axes == util::VxAxes::X, axes == util::VxAxes::Y);
  if (autoRotate) {
    // Stops the object's own spin from turning it away from the angle set here.
    target->angularVelocity = 0;
    target->angularAcceleration = 0;
    target->set_angle(angle + angleOffset);
  }
  // Needed with a single axis: the other coordinate may still differ, so a velocity was just set
  // for a path that has ended. A callback that restarted the path has cleared finished, and the
  // path goes on.
  if (finished) cancel();
}

// Expects _point to hold the object's current reference point. Besides the velocity it records its
// direction in angle, which autoRotate uses.
void VxPath::calculateVelocity(VxPoint node, bool horizontalOnly, bool verticalOnly) {
  rt::Ref<VxObject> target = object.lock();
  if (!target) return;
  const VxPoint& velocity = target->velocity;
  const math::VxBasePoint& r = *_point;
  // Equal rows take this branch too, giving exactly 0 or 180 degrees. With horizontalOnly the y
  // velocity is left to the object.
  if (horizontalOnly || r.y == node->y) {
    velocity.set_x(r.x < node->x ? speed : -speed);
    angle = velocity->x < 0 ? 180 : 0;
    if (!horizontalOnly) velocity.set_y(0);
  } else if (verticalOnly || r.x == node->x) {
    velocity.set_y(r.y < node->y ? speed : -speed);
    angle = velocity->y < 0 ? -90 : 90;
    if (!verticalOnly) velocity.set_x(0);
  } else {
    // Builds the direction in the velocity itself, then scales it. From (0, 0) to (30, 40) at
    // speed 100 it becomes (60, 80), at about 53 degrees.
    velocity.copyFrom(node);
    velocity.subtractPoint(_point);
    velocity.set_length(speed);
    angle = std::atan2(velocity->y, velocity->x) * 180 / M_PI;
  }
}

// Snapping comes first, while nodeIndex still names the node just reached; only then does the
// index move on.
VxPoint VxPath::advancePath(bool snap) {
  if (snap) {
    VxPoint node = _nodes->get(nodeIndex);
    rt::Ref<VxObject> target = object.lock();
    if (node && target) {
      if (axes == util::VxAxes::X || axes == util::VxAxes::XY) {
        target->set_x(node->x);
        // Puts the reference point, not the corner, on the node: a centred object 32 wide on a
        // node at x 100 ends at x 84.
        if (centerMode.kind != CenterMode::Kind::TOP_LEFT) target->set_x(target->x - referenceOffset(*target, true));
      }
      if (axes == util::VxAxes::Y || axes == util::VxAxes::XY) {
        target->set_y(node->y);
        if (centerMode.kind != CenterMode::Kind::TOP_LEFT) target->set_y(target->y - referenceOffset(*target, false));
      }
    }
  }
  nodeIndex += _inc;
  const int32_t count = _nodes->length();
  switch (_mode) {
    case BACKWARD:
      if (nodeIndex < 0) {
        nodeIndex = 0;
        // Ends the path before the callback runs, so that a restart() made by the callback is not
        // undone. The other modes likewise settle nodeIndex and _inc before calling complete().
        onEnd();
        complete();
      }
      break;
    case LOOP_FORWARD:
      if (nodeIndex >= count) {
        nodeIndex = 0;
        complete();
      }
      break;
    case LOOP_BACKWARD:
      if (nodeIndex < 0) {
        // The guard keeps the index at 0 when the list is empty.
        nodeIndex = count - 1 < 0 ? 0 : count - 1;
        complete();
      }
      break;
    case YOYO:
      if (_inc > 0 && nodeIndex >= count) {
        // Turns to the last node but one, since the object already stands on the last: 4 nodes run
        // 0, 1, 2, 3, 2, 1, 0, 1. A single node gives -1, raised to 0.
        nodeIndex = count - 2 < 0 ? 0 : count - 2;
        _inc = -_inc;
        complete();
      } else if (_inc <= 0 && nodeIndex < 0) {
        nodeIndex = 1 < count ? 1 : (count - 1 < 0 ? 0 : count - 1);
        _inc = -_inc;
        complete();
      }
      break;
    default:
      if (nodeIndex >= count) {
        nodeIndex = count - 1;
        onEnd();
        complete();
      }
      break;
  }
  // The completion callback may have destroyed the path (its nodes with it).
  return _nodes ? _nodes->get(nodeIndex) : VxPoint();
}

void VxPath::complete() {
  if (!onComplete.isNull()) rt::callWith(onComplete, rt::Value(self()));
}

// Leaves the velocity alone and does not call onComplete. A second call finds _wasObjectImmovable
// null and does not touch the object's flag.
void VxPath::onEnd() {
  finished = true;
  active = false;
  if (!_wasObjectImmovable.isNull()) {
    if (rt::Ref<VxObject> target = object.lock()) target->set_immovable(_wasObjectImmovable.toBool());
  }
  _wasObjectImmovable = rt::Value();
}

// Stops the object as well, without reporting completion through onComplete.
rt::Ref<VxPath> VxPath::cancel() {
  onEnd();
  if (rt::Ref<VxObject> target = object.lock()) target->velocity.set(0, 0);
  return self();
}

void VxPath::destroy() {
  // Every node goes back to the pool, the caller's own ones too.
  if (_nodes) {
    for (const VxPoint& node : *_nodes)
      if (node) node.put();
    // Empties the list for other holders too, who would otherwise keep points already returned to
    // the pool.
    _nodes->clear();
  }
  // From here add(), restart() and head() need a new list first, from start() or set_nodes(),
  // because they use _nodes untested.
  _nodes = nullptr;
  object = nullptr;
  onComplete = rt::Value();
}

// ---------------------------------------------------------------- nodes

void VxPath::insertNode(VxPoint node, int32_t index) {
  // An index past the end appends: with 3 nodes, index 7 becomes 3.
  if (index >= _nodes->length()) _nodes->push(std::move(node));
  else _nodes->insert(index, std::move(node));
}

rt::Ref<VxPath> VxPath::add(double x, double y) {
  _nodes->push(VxPoint::get(x, y));
  return self();
}

rt::Ref<VxPath> VxPath::addAt(double x, double y, int32_t index) {
  // A negative index adds nothing and reports no error.
  if (index >= 0) insertNode(VxPoint::get(x, y), index);
  return self();
}

rt::Ref<VxPath> VxPath::addPoint(VxPoint node, bool asReference) {
  // By default a pooled copy is stored, so the caller's point stays independent; a point added by
  // reference is put back into the pool by destroy().
  _nodes->push(asReference ? node : VxPoint::get(node->x, node->y));
  return self();
}

rt::Ref<VxPath> VxPath::addPointAt(VxPoint node, int32_t index, bool asReference) {
  if (index >= 0) insertNode(asReference ? node : VxPoint::get(node->x, node->y), index);
  return self();
}

// Takes out the first match and hands it back without returning it to the pool; null means it was
// not in the list.
VxPoint VxPath::remove(VxPoint node) {
  const int32_t index = _nodes->indexOf(node);
  if (index < 0) return nullptr;
  _nodes->splice(index, 1);
  return node;
}

VxPoint VxPath::removeAt(int32_t index) {
  const int32_t count = _nodes->length();
  if (count == 0) return nullptr;
  // Negative indices count from the end and both ends clamp: with 5 nodes, -1 removes index 4, -7
  // removes 0 and 9 removes 4.
  if (index >= count - 1) index = count - 1;
  else if (index < 0) index = count + index < 0 ? 0 : count + index;
  VxPoint node = _nodes->get(index);
  _nodes->splice(index, 1);
  return node;
}

VxPoint VxPath::head() const { return _nodes->empty() ? VxPoint() : _nodes->get(0); }
VxPoint VxPath::tail() const { return _nodes->empty() ? VxPoint() : _nodes->get(_nodes->length() - 1); }

}  // namespace vexel::path
