#pragma once
// A number within bounds, shown rounded (optionally as a percentage) in a widget text
// field that takes typed numbers, with a plus and a minus button beside it. Each change
// by a button or by typing is reported to the open UI state; one set from code is not.
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/VxUITypedButton.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"
#include "vexel/text/VxText.h"

namespace vexel::addons::ui {

class VxUINumericStepper : public VxTypedUIGroup,
                           public interfaces::IVxUIClickable,
                           public interfaces::IHasParams {
  RT_CLASS(VxUINumericStepper, VxTypedUIGroup, "vexel.addons.ui.VxUINumericStepper")
 public:
  using Ref = rt::Ref<VxUINumericStepper>;
  using StepButton = VxUITypedButton<VxSprite>;

  static constexpr int32_t STACK_VERTICAL = 0;
  static constexpr int32_t STACK_HORIZONTAL = 1;
  static constexpr const char* CLICK_EVENT = "click_numeric_stepper";
  static constexpr const char* EDIT_EVENT = "edit_numeric_stepper";
  static constexpr const char* CHANGE_EVENT = "change_numeric_stepper";

  StepButton::Ref button_plus;
  StepButton::Ref button_minus;
  text::VxText::Ref text_field;
  double stepSize = 0;
  int32_t decimals = 0;
  double min = 0;
  double max = 10;
  double value = 0;
  int32_t stack = STACK_HORIZONTAL;
  bool isPercent = false;
  interfaces::ParamList params;
  bool skipButtonUpdate = false;

  void construct(double x = 0, double y = 0, double stepSize = 1, double defaultValue = 0, double min = -999,
                 double max = 999, int32_t decimals = 0, int32_t stack = STACK_HORIZONTAL,
                 text::VxText::Ref textField = nullptr, StepButton::Ref buttonPlus = nullptr,
                 StepButton::Ref buttonMinus = nullptr, bool isPercent = false);

  double set_value(double v);
  double set_min(double m);
  double set_max(double m);
  int32_t set_decimals(int32_t d);
  bool set_isPercent(bool b);
  int32_t set_stack(int32_t s);
  interfaces::ParamList set_params(interfaces::ParamList p) override { return params = std::move(p); }
  interfaces::ParamList get_params() const override { return params; }
  bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
  bool set_skipButtonUpdate(bool b) override;
  int32_t set_color(int32_t c) override;
  // The text of f rounded to that many places, as the field shows a number.
  rt::String decimalize(double f, int32_t digits);

  void _onPlus();
  void _onMinus();
  void _onInputTextEvent(rt::String text, rt::String action);
  void _doCallback(rt::String eventName);

 private:
  StepButton::Ref makeButton(const char* mark, int32_t size);
};

}  // namespace vexel::addons::ui
