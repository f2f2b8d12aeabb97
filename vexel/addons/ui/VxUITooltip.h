#pragma once
// The tooltip panel: a bordered box with a title and a body and a small arrow pointing at
// the object it stands beside, styled by a TooltipStyle record and placed by an Anchor.
// Its bitmaps are made at run time and shared through the graphic cache under keys built
// from the style, so panels that look alike share them. The static style operations
// complete and copy TooltipStyle records.
#include "platform/prism/TextField.h"
#include "runtime/Record.h"
#include "vexel/addons/ui/Anchor.h"
#include "vexel/addons/ui/FontDef.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/VxUIText.h"

namespace vexel::addons::ui {

class VxUITooltip : public VxTypedUIGroup {
  RT_CLASS(VxUITooltip, VxTypedUIGroup, "vexel.addons.ui.VxUITooltip")
 public:
  using Ref = rt::Ref<VxUITooltip>;
  using StyleRef = rt::Ref<rt::Record>;

  static constexpr const char* DEFAULT_ARROW = "vexel/vexel-ui/img/tooltip_arrow.png";

  StyleRef style;
  Anchor::Ref anchor;
  rt::String title;
  rt::String body;
  VxSprite::Ref _bkg;
  VxUIText::Ref _titleText;
  VxUIText::Ref _bodyText;
  VxSprite::Ref _arrow;
  VxSprite::Ref _arrowBkg;
  Anchor::Ref _anchorArrow;

  void construct(int32_t width = 0, int32_t height = 0, Anchor::Ref anchor = nullptr, StyleRef style = nullptr);

  void show(rt::Ref<VxObject> object, rt::String title = "", rt::String body = "", bool autoSizeVertical = true,
            bool autoSizeHorizontal = true, bool showArrow = true);
  void hide();
  void refresh(int32_t width, int32_t height, rt::String title, rt::String body, Anchor::Ref anchor, StyleRef style);
  void refreshBkg(int32_t width, int32_t height, StyleRef style);
  rt::String getStyleKey(int32_t width, int32_t height, StyleRef style);
  VxSprite::Ref makeArrowBkg(VxSprite::Ref sprite);
  Anchor::Ref getArrowAnchor(Anchor::Ref anchor, Anchor::Ref arrowAnchor);

  StyleRef set_style(StyleRef value) { return style = value; }
  Anchor::Ref set_anchor(Anchor::Ref value);
  rt::String set_title(rt::String value) { return title = value; }
  rt::String set_body(rt::String value) { return body = value; }
  // The span of the box and the arrow; the texts do not count.
  double get_height() override;

  // ---- TooltipStyle records ----
  // Completes a style in place (a new one for null): unset fields from the default style
  // when given, then from the built-in defaults.
  static StyleRef styleFix(StyleRef style, StyleRef defaultStyle = nullptr);
  // A copy whose formats, borders and offsets are new objects; null parts stay null.
  static StyleRef cloneStyle(StyleRef style);
  static void fillFontDefNulls(FontDef::Ref target, FontDef::Ref source);
  static void fillFormatNulls(rt::Ref<prism::TextFormat> target, rt::Ref<prism::TextFormat> source);

 private:
  rt::String arrowBkgKey();
};

}  // namespace vexel::addons::ui
