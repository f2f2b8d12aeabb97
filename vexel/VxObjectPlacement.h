#pragma once
// The rules that place an object on a camera, as plain numbers. VxObject's queries call
// them; the sprite draw inlines them on numbers it has read once for its bounds and quad.
#include <cmath>

#include "runtime/Num.h"
#include "runtime/Value.h"
#include "vexel/VxCamera.h"
#include "vexel/VxObject.h"

namespace vexel {

// getScreenPosition: the position (whole when pixelPerfectPosition) less the scroll it follows.
[[gnu::always_inline]] inline VxObject::ScreenPosition screenPositionOf(double x, double y, bool wholePosition,
                                                                       double scrollX, double scrollY,
                                                                       double factorX, double factorY) {
  if (wholePosition) {
    x = static_cast<double>(rt::toInt(std::floor(x)));
    y = static_cast<double>(rt::toInt(std::floor(y)));
  }
  return {x - scrollX * factorX, y - scrollY * factorY};
}

// isPixelPerfectRender: the object's own setting, or the camera's (a reference or a plain
// pointer, read only then) when it has none.
template <class CameraHandle>
[[gnu::always_inline]] inline bool pixelPerfectRenderOf(const rt::Value& own, const CameraHandle& camera) {
  return own.isNull() ? camera->pixelPerfectRender : own.toBool();
}

}  // namespace vexel
