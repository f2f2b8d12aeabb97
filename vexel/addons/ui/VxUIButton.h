#pragma once
// The widget toolkit's two buttons, as far as its helpers reach them: each is a typed
// button holding its label, a widget text field for the text button and a sprite (or a
// sprite group holding text fields) for the sprite button.
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"
#include "vexel/ui/VxButton.h"

namespace vexel::addons::ui {

template <class B>
class VxUIClickableBase : public B, public interfaces::IVxUIClickable {
 public:
  bool skipButtonUpdate = false;
  bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
  bool set_skipButtonUpdate(bool value) override { return skipButtonUpdate = value; }
  void updateButton() override {
    if (!skipButtonUpdate) B::updateButton();
  }
};

class VxUIButton : public VxUIClickableBase<vexel::ui::VxTypedButton<text::VxText>> {
  RT_CLASS(VxUIButton, vexel::ui::VxTypedButton<text::VxText>, "vexel.addons.ui.VxUIButton")
 public:
  // A text (empty included) makes a label; none makes no label.
  void construct(double x = 0, double y = 0, rt::String label = nullptr, rt::Value onClick = rt::Value());
};

class VxUISpriteButton : public VxUIClickableBase<vexel::ui::VxTypedButton<VxSprite>> {
  RT_CLASS(VxUISpriteButton, vexel::ui::VxTypedButton<VxSprite>, "vexel.addons.ui.VxUISpriteButton")
 public:
  void construct(double x = 0, double y = 0, rt::Ref<VxSprite> label = nullptr, rt::Value onClick = rt::Value());
};

}  // namespace vexel::addons::ui
