#pragma once
// A horizontal or vertical line: a 2 x 2 white bitmap tinted with the line's colour and
// scaled to its length along the axis and its thickness across it.
#include "runtime/EnumClass.h"
#include "vexel/addons/ui/VxUISprite.h"

namespace vexel::addons::ui {

enum class LineAxis : int32_t { HORIZONTAL, VERTICAL };
const rt::EnumInfo& lineAxisEnum();

}  // namespace vexel::addons::ui

template <>
struct rt::EnumClass<vexel::addons::ui::LineAxis> {
  static const EnumInfo& info() { return vexel::addons::ui::lineAxisEnum(); }
  static constexpr auto fallback = vexel::addons::ui::LineAxis::HORIZONTAL;
};

namespace vexel::addons::ui {

class VxUILine : public VxUISprite {
  RT_CLASS(VxUILine, VxUISprite, "vexel.addons.ui.VxUILine")
 public:
  using Ref = rt::Ref<VxUILine>;

  LineAxis axis = LineAxis::HORIZONTAL;
  double length = 10;
  double thickness = 1;

  void construct(int32_t x, int32_t y, LineAxis axis, double length, double thickness, int32_t color);

  LineAxis set_axis(LineAxis value);
  double set_length(double value);
  double set_thickness(double value);
  // The scale from the fields, then the hit box.
  void refresh();
  // Width and height become length and thickness along the line's own axis.
  void resize(double width, double height) override;
};

}  // namespace vexel::addons::ui
