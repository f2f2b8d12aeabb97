#include "vexel/addons/ui/VxUIDropDownMenu.h"

#include "vexel/addons/ui/VxUI.h"

namespace vexel::addons::ui {

RT_REGISTER(VxUIDropDownMenu)
void VxUIDropDownMenu::bind(rt::ClassBuilder<VxUIDropDownMenu>& c) {
  c.field("skipButtonUpdate", &VxUIDropDownMenu::skipButtonUpdate)
      .property(&VxUIDropDownMenu::get_skipButtonUpdate, &VxUIDropDownMenu::set_skipButtonUpdate);
  c.method("showList", &VxUIDropDownMenu::showList, {"b"});
  c.constructor<double, double>({{"x", 0}, {"y", 0}});
}

void VxUIDropDownMenu::construct(double x, double y) { VxTypedUIGroup::construct(x, y); }

void VxUIDropDownMenu::showList(bool b) { VxUI::forceFocus(b, VxSprite::Ref(this)); }

}  // namespace vexel::addons::ui
