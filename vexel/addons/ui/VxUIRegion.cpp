/*
 * Makes an area of at least 1 x 1 by drawing one pixel and then setting the size over it, so the
 * size does not depend on the image.
 */
#include "vexel/addons/ui/VxUIRegion.h"

#include <algorithm>

namespace vexel::addons::ui {

RT_REGISTER(VxUIRegion)
void VxUIRegion::bind(rt::ClassBuilder<VxUIRegion>& c) {
  c.field("name", &VxUIRegion::name);
  c.field("broadcastToVxUI", &VxUIRegion::broadcastToVxUI);
  c.method("resize", &VxUIRegion::resize, {"w", "h"});
  c.constructor<double, double, double, double>({{"x", 0}, {"y", 0}, {"w", 16}, {"h", 16}});
}

void VxUIRegion::construct(double x, double y, double width, double height) {
  broadcastToVxUI = true;
  VxSprite::construct(x, y);
  makeGraphic(1, 1, 0);
  // Only this first size is raised: 0 x 40 becomes 1 x 40.
  resize(std::max(width, 1.0), std::max(height, 1.0));
}

void VxUIRegion::resize(double width, double height) {
  set_width(width);
  set_height(height);
}

}  // namespace vexel::addons::ui
