#pragma once
// The keyboard and gamepad focus cursor, as far as the UI states reach it: lists of the
// widgets it can visit, taken from a layout container, and the place it stands in them.
// Its input handling arrives with the widget overlays.
#include "vexel/addons/ui/VxUISprite.h"

namespace vexel::addons::ui {

class VxUI;

class VxUICursor : public VxUISprite {
  RT_CLASS(VxUICursor, VxUISprite, "vexel.addons.ui.VxUICursor")
 public:
  using Ref = rt::Ref<VxUICursor>;
  using WidgetList = rt::Ref<rt::Array<rt::Ref<VxSprite>>>;

  // Called with an event name and the widget it concerns.
  rt::Value callback;
  rt::Ref<rt::Array<WidgetList>> lists;
  int32_t listIndex = 0;
  int32_t location = -1;

  void construct(rt::Value callback, int32_t input = -1, rt::Value defaultKeys = rt::Value(),
                 rt::Value asset = rt::Value());
  static Ref allocate(rt::Value callback, int32_t input = -1, rt::Value defaultKeys = rt::Value(),
                      rt::Value asset = rt::Value());

  // The container's cursor lists, or its widgets as one list when it has none.
  void addWidgetsFromUI(rt::Ref<VxUI> ui);
  // Stands on the first visible widget of the current list from the location on.
  void findVisibleLocation(int32_t location, bool forwardIfInvisible = true, bool wrap = true);
  void destroy() override;
};

}  // namespace vexel::addons::ui
