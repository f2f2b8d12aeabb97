#pragma once
// The widget toolkit's text field: a text sprite that is a widget with parameters, and
// that resizes by stepping its font size until the rendered text fills the height.
#include "vexel/addons/ui/VxUIWidgetBase.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/text/VxText.h"

namespace vexel::addons::ui {

class VxUIText : public VxUIResizableBase<text::VxText>, public interfaces::IHasParams {
  RT_CLASS(VxUIText, text::VxText, "vexel.addons.ui.VxUIText")
 public:
  using Ref = rt::Ref<VxUIText>;

  // Steps of one font size a resize takes before it gives up.
  static constexpr int32_t RESIZE_FAILSAFE = 999;

  bool broadcastToVxUI = false;
  rt::String name;
  interfaces::ParamList params;
  // The smallest height resize works with; at least 1.
  double minimumHeight = 0;

  void construct(double x = 0, double y = 0, double fieldWidth = 0, rt::String text = nullptr, int32_t size = 8,
                 bool embeddedFont = true);

  void resize(double width, double height) override;
  interfaces::ParamList set_params(interfaces::ParamList p) override;
  interfaces::ParamList get_params() const override { return params; }
  double set_minimumHeight(double value);
  // Text, font (by its file), size, colour, alignment and borders; not the widget's
  // name, parameters or position.
  VxSprite::Ref clone() override;

  rt::String get_name() const override { return name; }
  rt::String set_name(rt::String value) override { return name = value; }
  bool get_broadcastToVxUI() const override { return broadcastToVxUI; }
  bool set_broadcastToVxUI(bool value) override { return broadcastToVxUI = value; }

 private:
  double renderedHeight() const;
};

}  // namespace vexel::addons::ui
