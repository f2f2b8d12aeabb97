#include "vexel/addons/ui/VxUIButton.h"

namespace vexel::addons::ui {

RT_REGISTER(VxUIButton)
void VxUIButton::bind(rt::ClassBuilder<VxUIButton>& c) {
  c.field("skipButtonUpdate", static_cast<bool VxUIButton::*>(&VxUIButton::skipButtonUpdate))
      .property(static_cast<bool (VxUIButton::*)() const>(&VxUIButton::get_skipButtonUpdate),
                static_cast<bool (VxUIButton::*)(bool)>(&VxUIButton::set_skipButtonUpdate));
  c.constructor<double, double, rt::String, rt::Value>({{"x", 0}, {"y", 0}, "label", "onClick"});
}

void VxUIButton::construct(double x, double y, rt::String labelText, rt::Value onClick) {
  VxUIClickableBase::construct(x, y, std::move(onClick));
  if (!labelText.isNull()) set_label(rt::make<VxUIText>(0, 0, 80, labelText, 8));
}

RT_REGISTER(VxUISpriteButton)
void VxUISpriteButton::bind(rt::ClassBuilder<VxUISpriteButton>& c) {
  c.field("skipButtonUpdate", static_cast<bool VxUISpriteButton::*>(&VxUISpriteButton::skipButtonUpdate))
      .property(static_cast<bool (VxUISpriteButton::*)() const>(&VxUISpriteButton::get_skipButtonUpdate),
                static_cast<bool (VxUISpriteButton::*)(bool)>(&VxUISpriteButton::set_skipButtonUpdate));
  c.constructor<double, double, rt::Ref<VxSprite>, rt::Value>({{"x", 0}, {"y", 0}, "label", "onClick"});
}

void VxUISpriteButton::construct(double x, double y, rt::Ref<VxSprite> labelSprite, rt::Value onClick) {
  VxUIClickableBase::construct(x, y, std::move(onClick));
  if (labelSprite) set_label(labelSprite);
}

}  // namespace vexel::addons::ui
