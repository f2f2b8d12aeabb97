#pragma once
// Collision questions the box tests cannot answer: overlapping opaque pixels of two
// sprites, the pixel under a point, and where a segment enters or leaves a rectangle.
// The scratch objects are static and reused, so a test may not start inside another.
#include <cstdint>

#include "platform/prism/geom/Rectangle.h"
#include "runtime/Reflect.h"
#include "vexel/math/VxMatrix.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"

namespace vexel {
class VxCamera;
class VxSprite;
namespace group {
class VxTypedGroup;
}
}  // namespace vexel

namespace vexel::util {

class VxCollision : public rt::Object {
  RT_CLASS(VxCollision, rt::Object, "vexel.util.VxCollision")
 public:
  struct Scratch {
    math::VxPoint pointA, pointB, centerA, centerB;
    rt::Ref<math::VxMatrix> matrixA, matrixB, testMatrix;
    rt::Ref<math::VxRect> boundsA, boundsB, intersect;
    rt::Ref<prism::Rectangle> flashRect;
  };
  static Scratch& scratch();

  // True at the first pixel whose alpha is at least the tolerance in both sprites'
  // frame images where their screen bounds overlap. Turned or scaled sprites are
  // drawn into pooled bitmaps first, which go back to the pool afterwards.
  static bool pixelPerfectCheck(const rt::Ref<VxSprite>& contact, const rt::Ref<VxSprite>& target,
                                int32_t alphaTolerance = 1, const rt::Ref<VxCamera>& camera = nullptr);
  static bool pixelPerfectPointCheck(int32_t pointX, int32_t pointY, const rt::Ref<VxSprite>& target,
                                     int32_t alphaTolerance = 1);
  // The first point of the segment inside the rectangle (edges included), or null.
  static math::VxPoint calcRectEntry(const math::VxRect::Ref& rect, const math::VxPoint& start,
                                     const math::VxPoint& end, const math::VxPoint& result = nullptr);
  static math::VxPoint calcRectExit(const math::VxRect::Ref& rect, const math::VxPoint& start,
                                    const math::VxPoint& end, const math::VxPoint& result = nullptr);
  // Four still blocks (left, right, top, bottom) framing the camera's view, outside it
  // or inside; optionally the world bounds become the framed area.
  static rt::Ref<group::VxTypedGroup> createCameraWall(const rt::Ref<VxCamera>& camera, bool placeOutside, int32_t thickness,
                                                bool adjustWorldBounds = false);
};

}  // namespace vexel::util
