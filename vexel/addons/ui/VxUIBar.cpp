#include "vexel/addons/ui/VxUIBar.h"

#include "runtime/Num.h"
#include "vexel/VxG.h"

namespace vexel::addons::ui {

using rt::String;

namespace {
constexpr int32_t BLACK = static_cast<int32_t>(0xFF000000u);
constexpr int32_t RED = static_cast<int32_t>(0xFFFF0000u);

// A style's list of colours, whatever kind of list it is held in.
vexel::ui::VxBar::Colors colours(const rt::Value& list) {
  auto out = rt::make<rt::Array<int32_t>>();
  if (auto items = list.as<rt::ArrayBase>())
    for (int32_t i = 0; i < items->length(); ++i) out->push(items->getValue(i).toInt());
  return out;
}
}  // namespace

RT_REGISTER(VxUIBar)
void VxUIBar::bind(rt::ClassBuilder<VxUIBar>& c) {
  c.field("name", &VxUIBar::name);
  c.field("style", &VxUIBar::style).property(nullptr, &VxUIBar::set_style);
  c.field("params", &VxUIBar::params).property(nullptr, &VxUIBar::set_params);
  c.field("broadcastToVxUI", &VxUIBar::broadcastToVxUI);
  c.method("resize", &VxUIBar::resize, {"w", "h"});
  c.method("set_style", &VxUIBar::set_style, {"Style"});
  c.method("set_params", &VxUIBar::set_params, {"p"});
  c.method("clone", &VxUIBar::clone);
  c.constructor<double, double, std::optional<Direction>, int32_t, int32_t, rt::Value, String, double, double, bool>(
      {{"x", 0}, {"y", 0}, "direction", {"width", 100}, {"height", 10}, "parentRef", {"variable", ""}, {"min", 0},
       {"max", 100}, {"showBorder", false}});
}

void VxUIBar::construct(double bx, double by, std::optional<Direction> direction, int32_t w, int32_t h,
                        rt::Value parentRef, String variable, double low, double high, bool showBorder) {
  VxBar::construct(bx, by, direction, w, h, std::move(parentRef), std::move(variable), low, high, showBorder);
}

void VxUIBar::resize(double w, double h) {
  set_width(w);
  set_height(h);
  barWidth = rt::toInt(width);
  barHeight = rt::toInt(height);
  // Blit rendering composes the bar in a graphic of its own, made afresh at the new size.
  if (VxG::renderBlit) makeGraphic(barWidth, barHeight, 0, true);
  const rt::Value border = styleField("borderColor");
  const bool bordered = !border.isNull();
  const rt::Value emptyColor = styleField("emptyColor"), filledColor = styleField("filledColor");
  const int32_t empty = emptyColor.isNull() ? BLACK : emptyColor.toInt();
  const int32_t filled = filledColor.isNull() ? RED : filledColor.toInt();
  const int32_t borderColour = bordered ? border.toInt() : BLACK;
  // Each kind replaces the last: an image source wins over a gradient over one colour.
  if (!filledColor.isNull()) createFilledBar(empty, filled, bordered, borderColour);
  if (const rt::Value gradient = styleField("filledColors"); !gradient.isNull()) {
    const rt::Value emptyColors = styleField("emptyColors"), chunk = styleField("chunkSize"),
                    rotation = styleField("gradRotation");
    createGradientBar(emptyColors.isNull() ? rt::newArray<int32_t>({BLACK}) : colours(emptyColors), colours(gradient),
                      chunk.isNull() ? 1 : chunk.toInt(), rotation.isNull() ? 180 : rotation.toInt(), bordered,
                      borderColour);
  }
  // An absent image source counts as one: the bar is then drawn from the working colours.
  const rt::Value filledImage = styleField("filledImgSrc");
  if (!(filledImage.isString() && filledImage.asString() == "")) {
    createImageBar(styleField("emptyImgSrc"), filledImage, empty, filled);
  }
  setRange(min, max);
  set_value(get_value());
}

rt::Ref<rt::Record> VxUIBar::set_style(rt::Ref<rt::Record> value) {
  style = value;
  resize(barWidth, barHeight);
  return value;
}

VxSprite::Ref VxUIBar::clone() {
  int32_t w = rt::toInt(width), h = rt::toInt(height);
  const bool bordered = !styleField("borderColor").isNull();
  // The border is drawn inside the bar's own size again.
  if (bordered) {
    w -= 2;
    h -= 2;
  }
  auto copy = rt::make<VxUIBar>(x, y, fillDirection, w, h, parent, parentVariable, min, max, bordered);
  copy->set_style(style);
  copy->set_value(get_value());
  return copy;
}

}  // namespace vexel::addons::ui
