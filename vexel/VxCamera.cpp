#include "vexel/VxCamera.h"

#include "vexel/VxG.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

namespace vexel {

CameraList VxCamera::_defaultCameras;
double VxCamera::defaultZoom = 1;

RT_REGISTER(VxCamera)
void VxCamera::bind(rt::ClassBuilder<VxCamera>& c) {
  c.field("x", &VxCamera::x);
  c.field("y", &VxCamera::y);
  c.field("width", &VxCamera::width);
  c.field("height", &VxCamera::height);
  c.field("zoom", &VxCamera::zoom);
  c.field("bgColor", &VxCamera::bgColor);
  c.field("useBgAlphaBlending", &VxCamera::useBgAlphaBlending);
  c.field("filters", &VxCamera::filters);
  c.field("scroll", &VxCamera::scroll);
  c.field("pixelPerfectRender", &VxCamera::pixelPerfectRender);
  c.field("viewMarginX", &VxCamera::viewMarginX);
  c.field("viewMarginY", &VxCamera::viewMarginY);
  c.method("containsPoint", &VxCamera::containsPoint, {"point", {"width", 0}, {"height", 0}});
  c.method("transformRect", &VxCamera::transformRect, {"rect"});
  c.field("flashSprite", &VxCamera::flashSprite);
  c.field("canvas", &VxCamera::canvas);
  c.method("fill", &VxCamera::fill, {"Color", {"BlendAlpha", true}, {"FxAlpha", 1.0}, "graphics"});
  c.staticField("_defaultCameras", &VxCamera::_defaultCameras);
  c.staticField("defaultZoom", &VxCamera::defaultZoom);
  c.constructor<double, double, int32_t, int32_t, double>(
      {{"X", 0}, {"Y", 0}, {"Width", 0}, {"Height", 0}, {"Zoom", 0}});
}

void VxCamera::construct(double x_, double y_, int32_t width_, int32_t height_, double zoom_) {
  VxBasic::construct();
  x = x_;
  y = y_;
  width = width_ <= 0 ? VxG::width : width_;
  height = height_ <= 0 ? VxG::height : height_;
  zoom = zoom_ == 0 ? defaultZoom : zoom_;
  scroll = math::VxPoint::get(0, 0);
  flashSprite = rt::make<prism::Sprite>();
  canvas = rt::make<prism::Sprite>();
  flashSprite->addChild(canvas);
  bgColor = VxG::cameras ? VxG::cameras->get_bgColor() : static_cast<int32_t>(0xFF000000u);
}

void VxCamera::destroy() {
  VxBasic::destroy();
  flashSprite = nullptr;
  canvas = nullptr;
}

bool VxCamera::containsPoint(const math::VxPoint& point, double w, double h) {
  double px = point->x, py = point->y;
  point.putWeak();
  return px + w > viewMarginX && px < width - viewMarginX && py + h > viewMarginY && py < height - viewMarginY;
}

rt::Ref<math::VxRect> VxCamera::transformRect(const rt::Ref<math::VxRect>& rect) {
  if (VxG::renderBlit) {
    rect->x -= viewMarginX;
    rect->y -= viewMarginY;
  }
  return rect;
}

void VxCamera::fill(int32_t color, bool blendAlpha, double fxAlpha, rt::Value graphics) {}

}  // namespace vexel
