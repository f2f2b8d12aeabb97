#pragma once
// VxRect::rotatedBounds for degrees within (0, 360) whose cosine and sine are known, inline
// for the sprite draw, which works it out for every sprite of every frame.
#include <cmath>

#include "vexel/math/VxRect.h"

namespace vexel::math {

[[gnu::always_inline]] inline VxBox rotatedBoundsOf(const VxBox& box, double d, double c, double s, double ox,
                                                    double oy) {
  const double x = box.x, y = box.y, w = box.width, h = box.height;
  double left = -ox, top = -oy, right = w - ox, bottom = h - oy;
  double px = x + ox;
  VxBox out;
  if (d < 90) {
    out.x = px + c * left - s * bottom;
    out.y = y + oy + s * left + c * top;
  } else if (d < 180) {
    out.x = px + c * right - s * bottom;
    out.y = y + oy + s * left + c * bottom;
  } else if (d < 270) {
    out.x = px + c * right - s * top;
    out.y = y + oy + s * right + c * bottom;
  } else {
    out.x = px + c * left - s * top;
    out.y = y + oy + s * right + c * top;
  }
  out.width = std::fabs(c * w) + std::fabs(s * h);
  out.height = std::fabs(c * h) + std::fabs(s * w);
  return out;
}

}  // namespace vexel::math
