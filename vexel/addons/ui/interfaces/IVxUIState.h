#pragma once
// A screen that widgets report to: the UI state and the UI sub-state.
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/interfaces/IEventGetter.h"

namespace vexel::addons::ui {
class VxUICursor;
class VxUITooltipManager;
}  // namespace vexel::addons::ui

namespace vexel::addons::ui::interfaces {

class IVxUIState : public IEventGetter {
  RT_INTERFACE(IVxUIState, "vexel.addons.ui.interfaces.IVxUIState")
 public:
  virtual void forceFocus(bool give, rt::Ref<VxSprite> widget) = 0;
  // The members, as the state classes hold them.
  virtual rt::Ref<VxUITooltipManager> get_tooltips() = 0;
  virtual rt::Ref<VxUICursor> get_cursor() = 0;
  virtual rt::Ref<rt::Object> get__tongue() = 0;

  static IVxUIState* of(rt::Object* object) { return dynamic_cast<IVxUIState*>(object); }
};

}  // namespace vexel::addons::ui::interfaces
