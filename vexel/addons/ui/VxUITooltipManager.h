#pragma once
// The tooltip manager of a UI state or sub-state, as far as the states and the layout
// loader reach it: made with its owner, reading the layout's default tooltip style,
// keeping one entry per object that registers a tooltip, updated and destroyed by the
// owner, and telling the owner when a tooltip shows. Showing the entries arrives with the
// tooltip panel.
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"

namespace vexel::addons::ui {

// One registered tooltip: the object it belongs to, or the button registered itself, and
// what it shows (a TooltipData record).
class VxUITooltipEntry : public rt::Object {
  RT_CLASS(VxUITooltipEntry, rt::Object, "vexel.addons.ui.VxUITooltipEntry")
 public:
  using Ref = rt::Ref<VxUITooltipEntry>;
  rt::Ref<VxObject> obj;
  rt::Ref<VxObject> btn;  // an IVxUIButton
  double count = 0;
  rt::Ref<rt::Record> data;
  bool enabled = true;
  bool sticky = false;

  void construct(rt::Ref<VxObject> btn, rt::Ref<rt::Record> data, rt::Ref<VxObject> obj);
};

class VxUITooltipManager : public rt::Object {
  RT_CLASS(VxUITooltipManager, rt::Object, "vexel.addons.ui.VxUITooltipManager")
 public:
  using Ref = rt::Ref<VxUITooltipManager>;

  // The owner: the state, or the sub-state when there is no state. Owners hold the manager.
  rt::WeakRef<VxState> state;
  rt::WeakRef<VxState> subState;
  // The style of the owner's layout's "default:tooltip" definition, once init has run.
  rt::Ref<rt::Record> defaultStyle;
  rt::Ref<rt::Array<VxUITooltipEntry::Ref>> list;

  void construct(rt::Ref<VxState> state = nullptr, rt::Ref<VxState> subState = nullptr);
  static Ref allocate(rt::Ref<VxState> state, rt::Ref<VxState> subState);

  void init();
  void update(double elapsed);
  void destroy();
  void show(rt::Ref<VxSprite> tooltip);
  // Registers the tooltip of an object, or of a button by itself; an object or button
  // already registered takes the new data and starts its hover time again.
  void add(rt::Ref<VxObject> thing, rt::Ref<rt::Record> data);
  int32_t findBtn(rt::Ref<VxObject> btn);
  int32_t findObj(rt::Ref<VxObject> obj);

 private:
  rt::Ref<VxState> owner() const;
};

}  // namespace vexel::addons::ui
