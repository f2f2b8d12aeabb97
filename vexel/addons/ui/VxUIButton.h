#pragma once
// The widget toolkit's text button: a widget button whose label is a widget text (held
// as a text, taken as a VxUIText where it matters), with a label style per state that
// the pointer handlers apply, a one-call label format, and icons stamped into every look
// of its skin. And the sprite button, whose label is any sprite (or a sprite group
// holding text fields).
#include <optional>

#include "vexel/addons/ui/ButtonLabelStyle.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/VxUITypedButton.h"
#include "vexel/addons/ui/interfaces/ILabeled.h"

namespace vexel::addons::ui {

class VxUIButton : public VxUITypedButton<text::VxText>, public interfaces::ILabeled {
  RT_CLASS(VxUIButton, VxUITypedButton<text::VxText>, "vexel.addons.ui.VxUIButton")
 public:
  using Ref = rt::Ref<VxUIButton>;
  using StyleRef = ButtonLabelStyle::Ref;

  BitmapRef _noIconGraphicsBkup;  // the pixels before the last icon; owned
  StyleRef up_style, over_style, down_style;
  StyleRef up_toggle_style, over_toggle_style, down_toggle_style;

  // A text (empty included) makes a label; none makes no label.
  void construct(double x = 0, double y = 0, rt::String label = nullptr, rt::Value onClick = rt::Value(),
                 bool loadDefaultGraphics = true, bool loadBlank = false,
                 int32_t color = static_cast<int32_t>(0xFFFFFFFF));

  void destroy() override;
  VxSprite::Ref clone() override;
  void resetHelpers() override;
  void loadDefaultGraphic() override;
  void onUpHandler() override;
  void onDownHandler() override;
  void onOverHandler() override;
  void onOutHandler() override;
  void copyStyle(VxUITypedButton::Ref cb) override;
  void resize(double width, double height) override;
  void autoCenterLabel() override;

  rt::Ref<VxUIText> getLabel() override;
  rt::Ref<VxUIText> setLabel(rt::Ref<VxUIText> label) override;
  // The label with the format; null (and nothing changed) without a label.
  text::VxText::Ref setLabelFormat(rt::String font = nullptr, int32_t size = 8,
                                   int32_t color = static_cast<int32_t>(0xFFFFFFFF), rt::String align = nullptr,
                                   std::optional<text::VxTextBorderStyle> border = std::nullopt, int32_t borderColor = 0,
                                   bool embedded = true);
  // Stamps the icon into every look, on a copy of the skin cached under the skin's key
  // and the icon's; removeIcon brings the pixels from before it back.
  void addIcon(VxSprite::Ref icon, int32_t x = 0, int32_t y = 0, bool center = true);
  void removeIcon();
  void changeIcon(VxSprite::Ref icon);

 private:
  // By name the border style is a value of its enumeration, or null for none.
  text::VxText::Ref setLabelFormatByName(rt::String font, int32_t size, int32_t color, rt::String align,
                                         rt::Value border, int32_t borderColor, bool embedded);
  // The handler's style for the toggle state: its colour (black without one) and border.
  void applyStateStyle(const StyleRef& untoggled, const StyleRef& whileToggled);
};

class VxUISpriteButton : public VxUITypedButton<VxSprite> {
  RT_CLASS(VxUISpriteButton, VxUITypedButton<VxSprite>, "vexel.addons.ui.VxUISpriteButton")
 public:
  void construct(double x = 0, double y = 0, rt::Ref<VxSprite> label = nullptr, rt::Value onClick = rt::Value());
};

}  // namespace vexel::addons::ui
