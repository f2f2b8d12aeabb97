#pragma once
// The widget toolkit's sprite: a widget that resizes by rescaling its unscaled source
// image (through the scaled-image cache), optionally keeping a width/height ratio and
// moving so that an anchor point stays in place.
#include "vexel/addons/ui/VxUIWidgetBase.h"

namespace vexel::addons::ui {

class VxUISprite : public VxUIResizableBase<VxSprite> {
  RT_CLASS(VxUISprite, VxSprite, "vexel.addons.ui.VxUISprite")
 public:
  using Ref = rt::Ref<VxUISprite>;

  // Which side a resize recomputes to keep the ratio: the height for Y, else the width.
  static constexpr int32_t RESIZE_RATIO_X = 0;
  static constexpr int32_t RESIZE_RATIO_Y = 1;
  static constexpr int32_t RESIZE_RATIO_UNKNOWN = -1;

  bool broadcastToVxUI = false;
  rt::String name;
  rt::Value ptr_owner;  // whoever made the widget; cleared by destroy
  bool recycled = false;
  double resize_ratio = 0;  // width / height; 0 or less keeps no ratio
  int32_t resize_ratio_axis = 0;
  // The anchor: (0, 0) keeps the top left in place, (1, 1) the bottom right.
  math::VxPoint resize_point;
  // The unscaled image every resize scales from.
  rt::String _originalKey;

  void construct(double x = 0, double y = 0, const rt::Value& graphic = rt::Value());

  void resize(double width, double height) override;
  VxSprite::Ref loadGraphic(const rt::Value& graphic, bool animated = false, int32_t frameWidth = 0,
                            int32_t frameHeight = 0, bool unique = false,
                            const rt::String& key = rt::String()) override;
  // Shows an image without making it the one resizes scale from.
  void loadFromScaledGraphic(const rt::Value& graphic, bool animated = false, int32_t frameWidth = 0,
                             int32_t frameHeight = 0, bool unique = false, const rt::String& key = rt::String());
  void loadGraphicAtScale(const rt::Value& graphic, double width, double height);
  void recycle() { recycled = true; }
  void destroy() override;
  double set_resize_ratio(double value) { return resize_ratio = value; }
  // Keeps a pooled copy of the point; null leaves the anchor as it was.
  math::VxPoint set_resize_point(math::VxPoint point);

  rt::String get_name() const override { return name; }
  rt::String set_name(rt::String value) override { return name = value; }
  bool get_broadcastToVxUI() const override { return broadcastToVxUI; }
  bool set_broadcastToVxUI(bool value) override { return broadcastToVxUI = value; }

 protected:
  // Moves the sprite so the anchor stays put after a size change of (dw, dh).
  void keepAnchor(double dw, double dh);
};

}  // namespace vexel::addons::ui
