#pragma once
// A check box with a text label: a widget group of the box image, the check mark drawn
// over it (shown only while checked) and an invisible text button that spans box and
// label and takes the clicks. A click toggles the state, calls the owner's callback and
// reports "click_check_box"; the inner button reports its own button events too.
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/interfaces/ICursorPointable.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/ILabeled.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"
#include "vexel/util/VxTimer.h"

namespace vexel::addons::ui {

class VxUICheckBox : public VxTypedUIGroup,
                     public interfaces::ILabeled,
                     public interfaces::IHasParams,
                     public interfaces::IVxUIClickable,
                     public interfaces::ICursorPointable {
  RT_CLASS(VxUICheckBox, VxTypedUIGroup, "vexel.addons.ui.VxUICheckBox")
 public:
  using Ref = rt::Ref<VxUICheckBox>;

  static constexpr const char* CLICK_EVENT = "click_check_box";

  VxSprite::Ref box;
  VxSprite::Ref mark;
  VxUIButton::Ref button;
  double max_width = -1;
  bool checked = false;
  interfaces::ParamList params;
  bool textIsClickable = true;
  bool checkbox_dirty = false;
  double textX = 0;
  double textY = 0;
  double box_space = 2;
  bool skipButtonUpdate = false;
  rt::Value callback;

  // box and check: a ready sprite, or an image for one (null: the toolkit's own).
  void construct(double x, double y, rt::Value box, rt::Value check, rt::String label, int32_t labelWidth = 100,
                 interfaces::ParamList params = nullptr, rt::Value callback = rt::Value());

  void destroy() override;
  void update(double elapsed) override;
  bool set_visible(bool value) override;
  int32_t set_color(int32_t value) override;

  bool set_checked(bool value);
  rt::String get_text();
  rt::String set_text(rt::String value);
  double set_textX(double value);
  double set_textY(double value);
  void anchorLabelX();
  void anchorLabelY();
  void anchorTime(rt::Ref<util::VxTimer> timer);

  rt::Ref<VxUIText> getLabel() override;
  rt::Ref<VxUIText> setLabel(rt::Ref<VxUIText> label) override;
  // Appends a {name: "checked", value: false} record to the list it keeps.
  interfaces::ParamList set_params(interfaces::ParamList p) override;
  interfaces::ParamList get_params() const override { return params; }
  bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
  bool set_skipButtonUpdate(bool value) override;

  // The inner button's click.
  void _clickCheck();
};

}  // namespace vexel::addons::ui
