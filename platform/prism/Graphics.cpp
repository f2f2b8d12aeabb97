#include "platform/prism/Graphics.h"

#include <algorithm>

namespace prism {

void Graphics::beginFill(uint32_t color, double alpha) {
  commands_.push_back({Kind::BeginFill, color & 0xFFFFFFu, std::clamp(alpha, 0.0, 1.0)});
}
void Graphics::endFill() { commands_.push_back({Kind::EndFill}); }
void Graphics::moveTo(double x, double y) { commands_.push_back({Kind::MoveTo, 0, 1, x, y}); }
void Graphics::lineTo(double x, double y) { commands_.push_back({Kind::LineTo, 0, 1, x, y}); }
void Graphics::clear() { commands_.clear(); }

GraphicsBounds Graphics::bounds() const {
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double penX = 0, penY = 0;
  auto include = [&](double x, double y) {
    if (!any) {
      x0 = x1 = x;
      y0 = y1 = y;
      any = true;
    }
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  };
  for (const auto& c : commands_) {
    if (c.kind == Kind::MoveTo) {
      penX = c.x;
      penY = c.y;
    } else if (c.kind == Kind::LineTo) {
      // A segment reaches both of its ends; a lone move reaches nothing.
      include(penX, penY);
      include(c.x, c.y);
      penX = c.x;
      penY = c.y;
    }
  }
  return any ? GraphicsBounds{x0, y0, x1 - x0, y1 - y0} : GraphicsBounds{};
}

}  // namespace prism
