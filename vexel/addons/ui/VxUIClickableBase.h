#pragma once
// A button of the widget toolkit that can be told to leave the pointer alone: while
// skipButtonUpdate is set its own polling is skipped, and only handlers called from
// outside change its status (an open drop-down list quiets the widgets under it so).
#include "vexel/addons/ui/VxUIWidgetBase.h"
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

}  // namespace vexel::addons::ui
