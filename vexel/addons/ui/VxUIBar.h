#pragma once
// The engine's bar as a widget: named, with parameters, resizable, its look given by a
// style record (single colours, gradients or images, with an optional border) from
// which the bar is rebuilt whenever the style is set or the bar resized. A style field
// counts when the record has it and it is not null.
#include "runtime/Record.h"
#include "vexel/addons/ui/VxUIWidgetBase.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/ui/VxBar.h"

namespace vexel::addons::ui {

class VxUIBar : public VxUIResizableBase<vexel::ui::VxBar>, public interfaces::IHasParams {
  RT_CLASS(VxUIBar, vexel::ui::VxBar, "vexel.addons.ui.VxUIBar")
 public:
  using Ref = rt::Ref<VxUIBar>;
  using Direction = vexel::ui::VxBarFillDirection;

  rt::String name;
  // filledColor, emptyColor, filledColors, emptyColors, borderColor, chunkSize,
  // gradRotation, filledImgSrc, emptyImgSrc; all optional.
  rt::Ref<rt::Record> style;
  interfaces::ParamList params;
  bool broadcastToVxUI = false;  // a bar reports nothing

  void construct(double x = 0, double y = 0, std::optional<Direction> direction = std::nullopt, int32_t width = 100,
                 int32_t height = 10, rt::Value parentRef = rt::Value(), rt::String variable = "", double min = 0,
                 double max = 100, bool showBorder = false);

  // Rebuilds from the style (none reads as an empty record) at the size, truncated.
  void resize(double width, double height) override;
  rt::Ref<rt::Record> set_style(rt::Ref<rt::Record> value);
  interfaces::ParamList set_params(interfaces::ParamList p) override { return params = std::move(p); }
  interfaces::ParamList get_params() const override { return params; }
  VxSprite::Ref clone() override;

  rt::String get_name() const override { return name; }
  rt::String set_name(rt::String value) override { return name = value; }
  bool get_broadcastToVxUI() const override { return broadcastToVxUI; }
  bool set_broadcastToVxUI(bool value) override { return broadcastToVxUI = value; }

 private:
  rt::Value styleField(const char* field) const { return style ? style->get(field) : rt::Value(); }
};

}  // namespace vexel::addons::ui
