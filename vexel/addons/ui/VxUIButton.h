#pragma once
// The widget toolkit's two buttons, as far as its helpers reach them: each is a typed
// button holding its label, a widget text field for the text button and a sprite (or a
// sprite group holding text fields) for the sprite button.
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/ui/VxButton.h"

namespace vexel::addons::ui {

class VxUIButton : public vexel::ui::VxTypedButton<text::VxText> {
  RT_CLASS(VxUIButton, vexel::ui::VxTypedButton<text::VxText>, "vexel.addons.ui.VxUIButton")
 public:
  // A text (empty included) makes a label; none makes no label.
  void construct(double x = 0, double y = 0, rt::String label = nullptr, rt::Value onClick = rt::Value());
};

class VxUISpriteButton : public vexel::ui::VxTypedButton<VxSprite> {
  RT_CLASS(VxUISpriteButton, vexel::ui::VxTypedButton<VxSprite>, "vexel.addons.ui.VxUISpriteButton")
 public:
  void construct(double x = 0, double y = 0, rt::Ref<VxSprite> label = nullptr, rt::Value onClick = rt::Value());
};

}  // namespace vexel::addons::ui
