/*
 * Keeps two images apart: the source, remembered by key in _originalKey, and the scaled copy on
 * show. loadGraphic records the key, resize asks the scaled-image cache for that key at the new
 * size, and loadFromScaledGraphic shows the result without touching the key. Each resize therefore
 * starts from the source, and scaling losses do not build up.
 */
#include "vexel/addons/ui/VxUISprite.h"

#include <cmath>

#include "vexel/addons/ui/U.h"

namespace vexel::addons::ui {

RT_REGISTER(VxUISprite)
void VxUISprite::bind(rt::ClassBuilder<VxUISprite>& c) {
  using S = VxUISprite;
  c.field("broadcastToVxUI", &S::broadcastToVxUI);
  c.field("name", &S::name);
  c.field("ptr_owner", &S::ptr_owner);
  c.field("recycled", &S::recycled);
  c.field("resize_ratio", &S::resize_ratio).property(nullptr, &S::set_resize_ratio);
  c.field("resize_ratio_axis", &S::resize_ratio_axis);
  c.field("resize_point", &S::resize_point).property(nullptr, &S::set_resize_point);
  c.field("_originalKey", &S::_originalKey);
  c.method("resize", &S::resize, {"w", "h"});
  c.method("recycle", &S::recycle);
  c.method("destroy", &S::destroy);
  c.method("loadGraphic", &S::loadGraphic,
           {"graphic", {"animated", false}, {"frameWidth", 0}, {"frameHeight", 0}, {"unique", false}, "key"});
  c.method("set_resize_ratio", &S::set_resize_ratio, {"r"});
  c.method("set_resize_point", &S::set_resize_point, {"r"});
  c.method("loadGraphicAtScale", &S::loadGraphicAtScale, {"graphic", "w", "h"});
  c.method("loadFromScaledGraphic", &S::loadFromScaledGraphic,
           {"graphic", {"animated", false}, {"frameWidth", 0}, {"frameHeight", 0}, {"unique", false}, "key"});
  c.constructor<double, double, rt::Value>({{"x", 0}, {"y", 0}, "graphic"});
}

void VxUISprite::construct(double x, double y, const rt::Value& graphic) {
  broadcastToVxUI = true;
  name = nullptr;
  ptr_owner = rt::Value();
  recycled = false;
  resize_ratio = 0;
  resize_ratio_axis = RESIZE_RATIO_Y;
  resize_point = nullptr;
  // The fields are reset before the base constructor runs, because its graphic load writes
  // _originalKey; a reset afterwards would wipe that key and leave resize nothing to scale.
  _originalKey = "";
  VxSprite::construct(x, y, graphic);  // loads the graphic through our loadGraphic
}

VxSprite::Ref VxUISprite::loadGraphic(const rt::Value& source, bool animated, int32_t frameWidth,
                                      int32_t frameHeight, bool unique, const rt::String& key) {
  VxSprite::loadGraphic(source, animated, frameWidth, frameHeight, unique, key);
  // The asset key is preferred over the graphic's own key. If no graphic results, the earlier key
  // stays.
  if (graphic) _originalKey = graphic->assetsKey.isNull() ? graphic->key : graphic->assetsKey;
  return VxSprite::Ref(this);
}

void VxUISprite::loadFromScaledGraphic(const rt::Value& source, bool animated, int32_t frameWidth,
                                       int32_t frameHeight, bool unique, const rt::String& key) {
  // Calls the base loader directly, since our own loadGraphic would make the scaled copy the new
  // source.
  VxSprite::loadGraphic(source, animated, frameWidth, frameHeight, unique, key);
}

void VxUISprite::loadGraphicAtScale(const rt::Value& source, double w, double h) {
  loadGraphic(source);
  resize(w, h);
}

void VxUISprite::destroy() {
  ptr_owner = rt::Value();
  VxUIResizableBase<VxSprite>::destroy();
}

math::VxPoint VxUISprite::set_resize_point(math::VxPoint point) {
  if (point) resize_point = math::VxPoint::get(point->x, point->y);
  return resize_point;
}

void VxUISprite::keepAnchor(double dw, double dh) {
  if (!resize_point) return;
  // With anchor (0.5, 1), growing by 20 x 10 moves the sprite 10 left and 10 up.
  set_x(x - dw * resize_point->x);
  set_y(y - dh * resize_point->y);
}

void VxUISprite::resize(double w, double h) {
  const double oldW = get_width(), oldH = get_height();
  // With ratio 2, a request for 100 x 80 (1.25) becomes 100 x 50 on the Y axis, otherwise 160 x
  // 80.
  if (resize_ratio > 0 && std::abs(w / h - resize_ratio) > 0.0001) {
    if (resize_ratio_axis == RESIZE_RATIO_Y) h = w * (1 / resize_ratio);
    else w = h * resize_ratio;
  }
  if (!_originalKey.isNull() && !_originalKey.empty()) {
    rt::String scaled = U::loadScaledImage(_originalKey, w, h);
    if (!scaled.isNull() && !scaled.empty()) loadFromScaledGraphic(rt::Value(scaled));
  }
  // Measured from the real sizes, not the requested ones, so the sprite does not move when no
  // scaled image was loaded.
  keepAnchor(get_width() - oldW, get_height() - oldH);
}

}  // namespace vexel::addons::ui
