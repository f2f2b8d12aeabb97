#pragma once
// The tooltip manager of a UI state or sub-state: one entry per object that registers a
// tooltip, one shared panel shown for at most one entry at a time once the pointer has
// rested on it long enough, following a moving object and flipped at the screen edges.
// Made with its owner, updated every frame and destroyed with it.
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/addons/ui/Anchor.h"
#include "vexel/addons/ui/VxUITooltip.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::addons::ui {

// One registered tooltip: the object it belongs to, or the button registered itself, the
// button whose mouse state drives it, and what it shows (a TooltipData record).
class VxUITooltipEntry : public rt::Object, public util::IVxDestroyable {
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
  void destroy() override;
};

class VxUITooltipManager : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxUITooltipManager, rt::Object, "vexel.addons.ui.VxUITooltipManager")
 public:
  using Ref = rt::Ref<VxUITooltipManager>;
  using EntryList = rt::Ref<rt::Array<VxUITooltipEntry::Ref>>;

  bool autoFlipAnchor = true;
  Anchor::Ref defaultAnchor;
  // {anchor, object}: every shown panel is placed against object instead.
  rt::Ref<rt::Record> fixedPosition;
  rt::Ref<rt::Record> defaultStyle;
  bool showOnClick = false;
  double delay = 0.1;
  bool showTooltipArrow = false;
  CameraList cameras;
  bool _init = false;
  EntryList list;
  VxUITooltip::Ref tooltip;
  // The showing entry's index, -1 for none; may lie past the list after remove or clear.
  int32_t current = -1;
  math::VxPoint lastPosition;
  // The owner: the state, or the sub-state when there is no state. Owners hold the manager.
  rt::WeakRef<VxState> state;
  rt::WeakRef<VxState> subState;

  void construct(rt::Ref<VxState> state = nullptr, rt::Ref<VxState> subState = nullptr);
  static Ref allocate(rt::Ref<VxState> state, rt::Ref<VxState> subState);

  void init();
  void update(double elapsed);
  void destroy() override;

  // Registers the tooltip of an object, or of a button by itself; an object or button
  // already registered takes the new data and starts its hover time again.
  void add(rt::Ref<VxObject> thing, rt::Ref<rt::Record> data);
  void remove(rt::Ref<VxObject> thing);
  void clear();
  int32_t findBtn(rt::Ref<VxObject> btn);
  int32_t findObj(rt::Ref<VxObject> obj);
  int32_t findThing(rt::Ref<VxObject> thing);

  void show(int32_t index);
  void hide(int32_t index);
  void hideCurrent();
  bool isVisible() const { return current >= 0; }
  bool enableTooltipFor(rt::Ref<VxObject> thing, bool enabled);
  void showTooltipFor(rt::Ref<VxObject> thing, bool show = true);
  void stickyTooltipFor(rt::Ref<VxObject> thing, bool sticky = true);
  bool doesCurrentTooltipBelongTo(rt::Ref<VxObject> thing, bool recursive = true);
  // Mirrors the anchor in place when the panel reaches past the game area.
  bool checkAutoFlip(VxUITooltip::Ref tooltip, Anchor::Ref anchor);

  CameraList set_cameras(CameraList value);
  rt::Ref<rt::Record> set_fixedPosition(rt::Ref<rt::Record> value);
  bool set_showTooltipArrow(bool value);

 private:
  rt::Ref<VxState> owner() const;
  VxUITooltipEntry::Ref entryAt(int32_t index) const;
  void placeAtFixedPosition();
};

}  // namespace vexel::addons::ui
