#pragma once
// The tooltip manager of a UI state or sub-state, as far as the states reach it: made
// with its owner, reading the layout's default tooltip style, updated and destroyed by
// the owner, and telling the owner when a tooltip shows. Tooltip entries arrive with the
// tooltip widgets.
#include "runtime/Reflect.h"
#include "runtime/Xml.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"

namespace vexel::addons::ui {

class VxUITooltipManager : public rt::Object {
  RT_CLASS(VxUITooltipManager, rt::Object, "vexel.addons.ui.VxUITooltipManager")
 public:
  using Ref = rt::Ref<VxUITooltipManager>;

  // The owner: the state, or the sub-state when there is no state. Owners hold the manager.
  rt::WeakRef<VxState> state;
  rt::WeakRef<VxState> subState;
  // The "default:tooltip" definition of the owner's root container, once init has run.
  rt::Ref<rt::Xml> defaultStyle;

  void construct(rt::Ref<VxState> state = nullptr, rt::Ref<VxState> subState = nullptr);
  static Ref allocate(rt::Ref<VxState> state, rt::Ref<VxState> subState);

  void init();
  void update(double elapsed);
  void destroy();
  void show(rt::Ref<VxSprite> tooltip);

 private:
  rt::Ref<VxState> owner() const;
};

}  // namespace vexel::addons::ui
