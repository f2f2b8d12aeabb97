#pragma once
// The position of one pointing device (the mouse, a touch point) in whole game pixels:
// raw, through the default camera (screen) and in the world (screen plus scroll).
// Positions for other cameras are computed on request, as Floats.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/math/VxPoint.h"

namespace vexel {
class VxBasic;
class VxCamera;
}  // namespace vexel

namespace vexel::input {

class VxPointer : public rt::Object {
  RT_CLASS(VxPointer, rt::Object, "vexel.input.VxPointer")
 public:
  int32_t x = 0;
  int32_t y = 0;
  int32_t screenX = 0;
  int32_t screenY = 0;
  int32_t _globalScreenX = 0;
  int32_t _globalScreenY = 0;

  // One shared scratch point: valid only until the next pointer operation.
  static math::VxPoint& _cachedPoint();

  // A null camera means VxG.camera; a null result a new pooled point (the caller's).
  math::VxPoint getScreenPosition(rt::Ref<VxCamera> camera = nullptr, math::VxPoint result = nullptr);
  math::VxPoint getWorldPosition(rt::Ref<VxCamera> camera = nullptr, math::VxPoint result = nullptr);
  math::VxPoint getPositionInCameraView(rt::Ref<VxCamera> camera = nullptr, math::VxPoint result = nullptr);
  math::VxPoint getPosition(math::VxPoint result = nullptr);
  bool overlaps(rt::Ref<VxBasic> objectOrGroup, rt::Ref<VxCamera> camera = nullptr);
  // From window pixels on the game object.
  void setGlobalScreenPositionUnsafe(double newX, double newY);
  void updatePositions();
  rt::String toString() const override;
};

}  // namespace vexel::input
