#pragma once
// A path follower: moves one engine object along a list of nodes at a set speed by
// setting its velocity (and, on request, its angle), snapping it onto each node it would
// reach within the frame. The object's own motion step integrates the velocity; the
// object's `path` property attaches a path to it.
#include <cstdint>

#include "runtime/Array.h"
#include "runtime/Enum.h"
#include "runtime/Reflect.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/VxAxes.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel {
class VxObject;
}

namespace vexel::path {

// Which point of the object is put on the nodes.
struct CenterMode {
  enum class Kind : int32_t { TOP_LEFT, CENTER, ORIGIN, CUSTOM };
  Kind kind = Kind::CENTER;
  math::VxPoint offset;  // CUSTOM: added to the object's position

  static CenterMode TOP_LEFT() { return {Kind::TOP_LEFT, nullptr}; }
  static CenterMode CENTER() { return {Kind::CENTER, nullptr}; }
  static CenterMode ORIGIN() { return {Kind::ORIGIN, nullptr}; }
  static CenterMode CUSTOM(math::VxPoint offset) { return {Kind::CUSTOM, std::move(offset)}; }

  // The enum "vexel.path.CenterMode" that scripts see.
  static const rt::EnumInfo& enumInfo();
};

// Debug-draw settings of a path; nothing in the engine draws paths.
class VxPathDrawData : public rt::Object {
  RT_CLASS(VxPathDrawData, rt::Object, "vexel.path.VxPathDrawData")
 public:
  int32_t lineColor = static_cast<int32_t>(0xFFFFFFFF);
  int32_t nodeColor = static_cast<int32_t>(0xFFFFFFFF);
  int32_t startColor = static_cast<int32_t>(0xFF008000);
  int32_t endColor = static_cast<int32_t>(0xFFFF0000);
  int32_t lineSize = 1;
  int32_t nodeSize = 3;
  int32_t startSize = 5;
  int32_t endSize = 5;

  void construct(int32_t lineColor = static_cast<int32_t>(0xFFFFFFFF), int32_t nodeColor = static_cast<int32_t>(0xFFFFFFFF),
                 int32_t startColor = static_cast<int32_t>(0xFF008000), int32_t endColor = static_cast<int32_t>(0xFFFF0000),
                 int32_t lineSize = 1, int32_t nodeSize = 3, int32_t startSize = 5, int32_t endSize = 5);
};

class VxPath : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxPath, rt::Object, "vexel.path.VxPath")
 public:
  using Nodes = rt::Ref<rt::Array<math::VxPoint>>;

  // Travel modes; any other value travels as FORWARD.
  static constexpr int32_t FORWARD = 0x0;
  static constexpr int32_t BACKWARD = 0x1;
  static constexpr int32_t LOOP_FORWARD = 0x10;
  static constexpr int32_t LOOP_BACKWARD = 0x100;
  static constexpr int32_t YOYO = 0x1000;

  Nodes _nodes;
  double speed = 0;
  bool immovable = false;
  double angle = 0;  // degrees of the last velocity
  CenterMode centerMode;
  bool autoRotate = false;
  double angleOffset = 0;
  bool active = false;
  rt::Value onComplete;  // a function of the path, or null
  int32_t nodeIndex = 0;
  bool finished = false;
  util::VxAxes axes = util::VxAxes::XY;
  int32_t _mode = FORWARD;
  int32_t _inc = 1;
  rt::Value _wasObjectImmovable;  // null while unset, else the object's own flag
  bool _firstUpdate = false;
  // Set by the object's path property; the object holds its path, not the reverse.
  rt::WeakRef<VxObject> object;

  // The object's reference point during one update, shared by every path.
  static math::VxPoint _point;

  void construct(Nodes nodes = nullptr);

  // ---- properties ----
  Nodes get_nodes() const { return _nodes; }
  Nodes set_nodes(Nodes nodes);
  bool set_immovable(bool value);
  bool get_autoCenter() const { return centerMode.kind == CenterMode::Kind::CENTER; }
  bool set_autoCenter(bool value);

  // ---- set-up (each returns the path) ----
  rt::Ref<VxPath> reset();
  rt::Ref<VxPath> setProperties(double speed = 100, int32_t mode = FORWARD, bool autoRotate = false);
  rt::Ref<VxPath> start(Nodes nodes = nullptr, double speed = 100, int32_t mode = FORWARD, bool autoRotate = false,
                        bool nodesAsReference = false);
  rt::Ref<VxPath> restart();
  rt::Ref<VxPath> setNode(int32_t nodeIndex);
  rt::Ref<VxPath> cancel();

  // ---- the frame's step ----
  // The object's reference point written into point; unchanged without an object.
  math::VxPoint computeCenter(math::VxPoint point);
  void update(double elapsed);
  void calculateVelocity(math::VxPoint node, bool horizontalOnly, bool verticalOnly);
  // The node now headed for; null when nodeIndex lies outside the list.
  math::VxPoint advancePath(bool snap = true);
  void onEnd();
  void destroy() override;

  // ---- nodes ----
  rt::Ref<VxPath> add(double x, double y);
  rt::Ref<VxPath> addAt(double x, double y, int32_t index);
  rt::Ref<VxPath> addPoint(math::VxPoint node, bool asReference = false);
  rt::Ref<VxPath> addPointAt(math::VxPoint node, int32_t index, bool asReference = false);
  math::VxPoint remove(math::VxPoint node);
  math::VxPoint removeAt(int32_t index);
  math::VxPoint head() const;
  math::VxPoint tail() const;

 private:
  rt::Ref<VxPath> self() { return rt::Ref<VxPath>(this); }
  // The part of the reference offset along one axis (x when horizontal).
  double referenceOffset(VxObject& target, bool horizontal) const;
  void insertNode(math::VxPoint node, int32_t index);
  void complete();
};

}  // namespace vexel::path

template <>
struct rt::Convert<vexel::path::CenterMode> {
  static vexel::path::CenterMode from(const Value& v);
  static Value to(const vexel::path::CenterMode& mode);
  static vexel::path::CenterMode empty() { return {}; }
};
