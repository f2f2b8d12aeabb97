/*
 * Bundles a label's optional font, border, colour and alignment and writes those that are set onto
 * a text object, skipping the absent ones.
 */
#include "vexel/addons/ui/ButtonLabelStyle.h"

namespace vexel::addons::ui {

RT_REGISTER(ButtonLabelStyle)
void ButtonLabelStyle::bind(rt::ClassBuilder<ButtonLabelStyle>& c) {
  c.field("font", &ButtonLabelStyle::font);
  c.field("border", &ButtonLabelStyle::border);
  c.field("color", &ButtonLabelStyle::color);
  c.field("align", &ButtonLabelStyle::align);
  c.method("apply", &ButtonLabelStyle::apply, {"f"});
  c.constructor<FontDef::Ref, rt::String, rt::Value, BorderDef::Ref>(
      {{"font", rt::Value()}, {"align", rt::Value()}, {"color", rt::Value()}, {"border", rt::Value()}});
}

void ButtonLabelStyle::construct(FontDef::Ref f, rt::String a, rt::Value c, BorderDef::Ref b) {
  font = std::move(f);
  align = std::move(a);
  color = std::move(c);
  border = std::move(b);
}

void ButtonLabelStyle::apply(text::VxText::Ref text) {
  if (!text) rt::throwNullObject();
  if (font) font->apply(nullptr, text);
  if (border) border->apply(text);
  // Colour and alignment follow the font and border, so the style's own values win over any set by
  // those two.
  if (!color.isNull()) text->set_color(color.toInt());
  if (!align.isNull()) text->set_alignment(align);
}

}  // namespace vexel::addons::ui
