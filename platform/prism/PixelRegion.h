#pragma once
#include <algorithm>
#include <cstdint>
#include <span>

namespace prism::cpu {

// A pixel area [x0, x1) x [y0, y1).
struct PixelRegion {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  PixelRegion intersect(const PixelRegion& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  // The smallest area holding both; an empty one adds nothing.
  PixelRegion unite(const PixelRegion& o) const {
    if (o.empty()) return *this;
    if (empty()) return o;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
  bool operator==(const PixelRegion&) const = default;
};

// The smallest area holding them all.
inline PixelRegion boundOf(std::span<const PixelRegion> regions) {
  PixelRegion bound;
  for (const PixelRegion& r : regions) bound = bound.unite(r);
  return bound;
}

}  // namespace prism::cpu
