/*
 * Draws a line by stretching one small bitmap, so a new length or thickness needs no new graphic.
 * Each setter stores its field and calls refresh, which derives the scale and hit box from all
 * three fields together. A resize goes through the same setters after sorting width and height by
 * axis.
 */
#include "vexel/addons/ui/VxUILine.h"

namespace vexel::addons::ui {

const rt::EnumInfo& lineAxisEnum() {
  // The function-local static registers the enum once, on the first call, so static initializers
  // in other source files can use it whatever their order.
  static const rt::EnumInfo& e =
      rt::EnumRegistry::add("vexel.addons.ui.LineAxis", {{"HORIZONTAL"}, {"VERTICAL"}}, "LineAxis.");
  return e;
}

namespace {
// Forces the registration at start-up even if nothing else asks for the enum.
[[maybe_unused]] const rt::EnumInfo& lineAxisRegistered = lineAxisEnum();
}  // namespace

RT_REGISTER(VxUILine)
void VxUILine::bind(rt::ClassBuilder<VxUILine>& c) {
  c.field("axis", &VxUILine::axis).property(nullptr, &VxUILine::set_axis).plainWriteUsesSetter();
  c.field("length", &VxUILine::length).property(nullptr, &VxUILine::set_length).plainWriteUsesSetter();
  c.field("thickness", &VxUILine::thickness).property(nullptr, &VxUILine::set_thickness).plainWriteUsesSetter();
  c.method("set_axis", &VxUILine::set_axis, {"value"});
  c.method("set_length", &VxUILine::set_length, {"value"});
  c.method("set_thickness", &VxUILine::set_thickness, {"value"});
  c.method("refresh", &VxUILine::refresh);
  c.method("resize", &VxUILine::resize, {"width", "height"});
  c.constructor<int32_t, int32_t, LineAxis, double, double, int32_t>(
      {"x", "y", "axis", "length", "thickness", "color"});
}

void VxUILine::construct(int32_t x, int32_t y, LineAxis lineAxis, double lineLength, double lineThickness,
                         int32_t lineColor) {
  // The first setter below already refreshes from all three fields, so they need usable values
  // before it runs.
  axis = LineAxis::HORIZONTAL;
  length = 10;
  thickness = 1;
  VxUISprite::construct(x, y);
  makeGraphic(2, 2, static_cast<int32_t>(0xFFFFFFFFu));
  set_color(lineColor);
  set_axis(lineAxis);
  set_length(lineLength);
  set_thickness(lineThickness);
}

LineAxis VxUILine::set_axis(LineAxis value) {
  axis = value;
  refresh();
  return axis;
}

double VxUILine::set_length(double value) {
  length = value;
  refresh();
  return length;
}

double VxUILine::set_thickness(double value) {
  thickness = value;
  refresh();
  return thickness;
}

// A horizontal line of length 100 and thickness 3 gets scale 50 by 1.5; a vertical one gets 1.5 by
// 50.
void VxUILine::refresh() {
  // The bitmap is 2 pixels square: half the size is the scale.
  if (axis == LineAxis::HORIZONTAL) scale->set(length * 0.5, thickness * 0.5);
  else scale->set(thickness * 0.5, length * 0.5);
  updateHitbox();
}

void VxUILine::resize(double width, double height) {
  // A vertical line given 8 by 200 gets length 200 and thickness 8.
  if (axis == LineAxis::HORIZONTAL) {
    set_length(width);
    set_thickness(height);
  } else {
    set_length(height);
    set_thickness(width);
  }
}

}  // namespace vexel::addons::ui
