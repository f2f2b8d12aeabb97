#pragma once
// The widget button whose label is a sprite: an icon, an arrow mark or a whole sprite
// group. Its label is never tinted (every look's colour is white), and every resize
// centres it again, the members of a group label first on each other.
#include "vexel/addons/ui/VxUITypedButton.h"

namespace vexel::addons::ui {

class VxUISpriteButton : public VxUITypedButton<VxSprite> {
  RT_CLASS(VxUISpriteButton, VxUITypedButton<VxSprite>, "vexel.addons.ui.VxUISpriteButton")
 public:
  using Ref = rt::Ref<VxUISpriteButton>;

  // Without a label sprite the button has none; the engine button's image shows until a
  // skin is loaded.
  void construct(double x = 0, double y = 0, rt::Ref<VxSprite> label = nullptr, rt::Value onClick = rt::Value());

  void resize(double width, double height) override;
  void autoCenterLabel() override;
};

}  // namespace vexel::addons::ui
