#pragma once
// A widget that carries a text label: the text buttons and the check box.
#include "runtime/Reflect.h"

namespace vexel::addons::ui {
class VxUIText;
}

namespace vexel::addons::ui::interfaces {

class ILabeled {
  RT_INTERFACE(ILabeled, "vexel.addons.ui.interfaces.ILabeled")
 public:
  virtual ~ILabeled() = default;
  // The label as a widget text; null when there is none or it is another sprite.
  virtual rt::Ref<VxUIText> getLabel() = 0;
  virtual rt::Ref<VxUIText> setLabel(rt::Ref<VxUIText> label) = 0;

  static ILabeled* of(rt::Object* object) { return dynamic_cast<ILabeled*>(object); }
};

}  // namespace vexel::addons::ui::interfaces
