#pragma once
// How a text button's label looks in one state: a font, a border, a colour and an
// alignment, each optional. apply sets what the style holds; a button's handlers use its
// colour and border only.
#include "runtime/Reflect.h"
#include "vexel/addons/ui/FontDef.h"
#include "vexel/text/VxText.h"

namespace vexel::addons::ui {

class ButtonLabelStyle : public rt::Object {
  RT_CLASS(ButtonLabelStyle, rt::Object, "vexel.addons.ui.ButtonLabelStyle")
 public:
  using Ref = rt::Ref<ButtonLabelStyle>;

  FontDef::Ref font;
  BorderDef::Ref border;
  rt::Value color;  // an Int, or absent
  rt::String align;

  void construct(FontDef::Ref font = nullptr, rt::String align = nullptr, rt::Value color = rt::Value(),
                 BorderDef::Ref border = nullptr);
  void apply(text::VxText::Ref text);
};

}  // namespace vexel::addons::ui
