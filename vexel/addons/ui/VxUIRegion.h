#pragma once
// An invisible, sized widget standing for an area of a layout, so that other widgets can
// be placed against it, sized from it or aligned inside it by name. Its size is its hit
// box; what it draws is one transparent pixel.
#include "vexel/addons/ui/VxUIWidgetBase.h"

namespace vexel::addons::ui {

class VxUIRegion : public VxUIResizableBase<VxSprite> {
  RT_CLASS(VxUIRegion, VxSprite, "vexel.addons.ui.VxUIRegion")
 public:
  using Ref = rt::Ref<VxUIRegion>;

  rt::String name;
  bool broadcastToVxUI = true;

  // Made at least 1 x 1; later resizes are not clamped.
  void construct(double x = 0, double y = 0, double width = 16, double height = 16);
  void resize(double width, double height) override;

  rt::String get_name() const override { return name; }
  rt::String set_name(rt::String value) override { return name = value; }
  bool get_broadcastToVxUI() const override { return broadcastToVxUI; }
  bool set_broadcastToVxUI(bool value) override { return broadcastToVxUI = value; }
};

}  // namespace vexel::addons::ui
