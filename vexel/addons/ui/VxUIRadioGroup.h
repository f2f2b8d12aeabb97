#pragma once
// A column of radio buttons, one per id, of which one at a time is checked: check boxes
// drawn with a radio box and a dot, held in a scrolling list. A click reports the chosen
// id to the callback and as "click_radio_group"; radios are styled active or inactive.
// Radios are made when the ids outgrow them and are kept (hidden) when the ids shrink.
// And CheckStyle, a button label style with the colour of the check box itself.
#include "vexel/addons/ui/ButtonLabelStyle.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/VxUIList.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"

namespace vexel::addons::ui {

class CheckStyle : public ButtonLabelStyle {
  RT_CLASS(CheckStyle, ButtonLabelStyle, "vexel.addons.ui.CheckStyle")
 public:
  using Ref = rt::Ref<CheckStyle>;

  rt::Value checkColor;  // an Int, or absent: the check box keeps its colour

  void construct(rt::Value checkColor = rt::Value(), FontDef::Ref font = nullptr, rt::String align = nullptr,
                 rt::Value color = rt::Value(), BorderDef::Ref border = nullptr);
  void applyToCheck(VxUICheckBox::Ref checkBox);
  // The look a label shows now (font, alignment, colour, border) with a white check.
  static Ref ofLabel(text::VxText::Ref label);
};

class VxUIRadioGroup : public VxTypedUIGroup, public interfaces::IVxUIClickable, public interfaces::IHasParams {
  RT_CLASS(VxUIRadioGroup, VxTypedUIGroup, "vexel.addons.ui.VxUIRadioGroup")
 public:
  using Ref = rt::Ref<VxUIRadioGroup>;
  using Strings = rt::Ref<rt::Array<rt::String>>;
  using Radios = rt::Ref<rt::Array<VxUICheckBox::Ref>>;

  static constexpr const char* CLICK_EVENT = "click_radio_group";

  CheckStyle::Ref activeStyle;
  CheckStyle::Ref inactiveStyle;
  bool skipButtonUpdate = false;
  rt::Value callback;  // (selected id) -> nothing
  interfaces::ParamList params;
  bool fixedSize = false;
  rt::Ref<rt::Array<bool>> _list_active;
  VxUIList::Ref _list;
  rt::Value _box_asset;
  rt::Value _dot_asset;
  Strings _labels;
  Strings _ids;
  int32_t _label_width = 100;
  int32_t _width = 100;
  int32_t _height = 20;
  double _y_space = 25;
  int32_t _selected = 0;
  bool _clickable = true;
  Radios _list_radios;

  // Null spacing, sizes and "more" text take their defaults (25, 100, 20, 100, "<X> more...").
  void construct(double x = 0, double y = 0, Strings ids = nullptr, Strings labels = nullptr,
                 rt::Value callback = rt::Value(), rt::Value ySpace = rt::Value(), rt::Value width = rt::Value(),
                 rt::Value height = rt::Value(), rt::Value labelWidth = rt::Value(), rt::Value moreString = rt::Value(),
                 math::VxPoint prevButtonOffset = nullptr, math::VxPoint nextButtonOffset = nullptr,
                 VxSprite::Ref prevButton = nullptr, VxSprite::Ref nextButton = nullptr);

  void destroy() override;
  double set_width(double value) override;
  double set_height(double value) override;

  void updateRadios(Strings ids, Strings labels);
  // Images, sprites (their graphic's key is taken) or null for the toolkit's radio images.
  void loadGraphics(rt::Value box, rt::Value dot);
  Radios getRadios() { return _list_radios; }
  int32_t get_numRadios() const { return _list_radios ? _list_radios->length() : 0; }
  rt::String getId(int32_t index);
  rt::String getLabel(int32_t index);
  bool getIsVisible(int32_t index);
  bool updateId(int32_t index, rt::String id);
  bool updateLabel(int32_t index, rt::String label);
  void show(bool visible);
  // Scrolls the list to the radio and, with lines, sizes it to that many rows; returns a
  // pooled point of the radios hidden before and after the window.
  math::VxPoint setLineScroll(int32_t index, rt::Value lines = rt::Value());
  void setRadioActive(int32_t index, bool active);
  void updateActives();
  CheckStyle::Ref makeActiveStyle();

  rt::String get_selectedId();
  rt::String set_selectedId(rt::String id);
  rt::String get_selectedLabel();
  rt::String set_selectedLabel(rt::String label);
  int32_t get_selectedIndex() const { return _selected; }
  int32_t set_selectedIndex(int32_t index);
  bool get_clickable() const { return _clickable; }
  bool set_clickable(bool value);
  CheckStyle::Ref set_activeStyle(CheckStyle::Ref style);
  CheckStyle::Ref set_inactiveStyle(CheckStyle::Ref style);

  interfaces::ParamList set_params(interfaces::ParamList p) override { return params = std::move(p); }
  interfaces::ParamList get_params() const override { return params; }
  bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
  bool set_skipButtonUpdate(bool value) override;

  void _onCheckBoxEvent(VxUICheckBox::Ref radio);
  bool _onClick(VxUICheckBox::Ref checkBox, bool doCallback);
  void _refreshRadios();

 private:
  VxUICheckBox::Ref makeRadio(const rt::String& id, const rt::String& label);
  // The selection by a list of the radios' ids or labels.
  rt::String selectBy(const Strings& names, const rt::String& value);
  static rt::String entry(const Strings& list, int32_t index);
};

}  // namespace vexel::addons::ui
