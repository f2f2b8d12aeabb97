#pragma once
// The drop-down list widget, as far as focus reaches it: a clickable widget group that
// takes its screen's focus while its list shows and gives it up when the list hides.
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"

namespace vexel::addons::ui {

class VxUIDropDownMenu : public VxTypedUIGroup, public interfaces::IVxUIClickable {
  RT_CLASS(VxUIDropDownMenu, VxTypedUIGroup, "vexel.addons.ui.VxUIDropDownMenu")
 public:
  bool skipButtonUpdate = false;

  void construct(double x = 0, double y = 0);
  void showList(bool b);

  bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
  bool set_skipButtonUpdate(bool value) override { return skipButtonUpdate = value; }
};

}  // namespace vexel::addons::ui
