#pragma once
// The text field as a widget: a name, a switch for its events, a resize, and every
// change kind of the field reported to the open UI state as widget events, each text
// change followed by "change_input_text".
#include "vexel/addons/ui/VxInputText.h"
#include "vexel/addons/ui/VxUIWidgetBase.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"

namespace vexel::addons::ui {

class VxUIInputText : public VxUIResizableBase<VxInputText>, public interfaces::IHasParams {
  RT_CLASS(VxUIInputText, VxInputText, "vexel.addons.ui.VxUIInputText")
 public:
  using Ref = rt::Ref<VxUIInputText>;

  static constexpr const char* CHANGE_EVENT = "change_input_text";
  static constexpr const char* ENTER_EVENT = "enter_input_text";
  static constexpr const char* DELETE_EVENT = "delete_input_text";
  static constexpr const char* INPUT_EVENT = "input_input_text";
  static constexpr const char* COPY_EVENT = "copy_input_text";
  static constexpr const char* CUT_EVENT = "cut_input_text";
  static constexpr const char* PASTE_EVENT = "paste_input_text";

  rt::String name;
  bool broadcastToVxUI = true;

  void construct(double x = 0, double y = 0, int32_t fieldWidth = 150, rt::String text = nullptr, int32_t size = 8,
                 int32_t textColor = static_cast<int32_t>(0xFF000000u),
                 int32_t backgroundColor = static_cast<int32_t>(0xFFFFFFFFu), bool embeddedFont = true);

  void onChange(rt::String action) override;
  // The size at once, the text redrawn within the call.
  void resize(double width, double height) override;

  rt::String get_name() const override { return name; }
  rt::String set_name(rt::String value) override { return name = value; }
  bool get_broadcastToVxUI() const override { return broadcastToVxUI; }
  bool set_broadcastToVxUI(bool value) override { return broadcastToVxUI = value; }
  interfaces::ParamList set_params(interfaces::ParamList p) override { return VxInputText::set_params(std::move(p)); }
  interfaces::ParamList get_params() const override { return params; }
};

}  // namespace vexel::addons::ui
