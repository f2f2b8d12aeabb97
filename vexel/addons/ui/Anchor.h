#pragma once
// Placement of one object against another: per axis, a point on the destination (an
// edge or its centre), the side of the thing laid against it and an offset after.
// Anchors keep no reference to either object, so one is applied again whenever needed.
#include "runtime/Reflect.h"
#include "vexel/VxObject.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::addons::ui {

class AnchorPoint : public rt::Object {
  RT_CLASS(AnchorPoint, rt::Object, "vexel.addons.ui.AnchorPoint")
 public:
  using Ref = rt::Ref<AnchorPoint>;
  double offset = 0;
  rt::String side = "center";
  rt::String flush = "center";

  void construct(double offset, rt::String side, rt::String flush);
};

class Anchor : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(Anchor, rt::Object, "vexel.addons.ui.Anchor")
 public:
  using Ref = rt::Ref<Anchor>;

  static constexpr const char* LEFT = "left";
  static constexpr const char* RIGHT = "right";
  static constexpr const char* TOP = "top";
  static constexpr const char* BOTTOM = "bottom";
  static constexpr const char* CENTER = "center";
  static constexpr const char* UNKNOWN = "unknown";

  AnchorPoint::Ref x;
  AnchorPoint::Ref y;

  void construct(double xOffset, double yOffset, rt::String xSide, rt::String ySide, rt::String xFlush,
                 rt::String yFlush);
  static Ref allocate(double xOffset, double yOffset, rt::String xSide, rt::String ySide, rt::String xFlush,
                      rt::String yFlush);

  void anchorThing(rt::Ref<VxObject> thing, rt::Ref<VxObject> destination);
  // Mirrored on the chosen axes; into the target's own points when one is given.
  Ref getFlipped(bool flipX, bool flipY, Ref target = nullptr);
  Ref clone();
  rt::String flipAnchorSide(rt::String side);
  void destroy() override;
};

}  // namespace vexel::addons::ui
