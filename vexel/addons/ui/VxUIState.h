#pragma once
// The UI state every game screen stands on: a transition state that builds a root layout
// container, a tooltip manager and an optional focus cursor before its in-transition
// starts, and receives what the screen's widgets report in getEvent.
#include "runtime/Map.h"
#include "runtime/Reflect.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUICursor.h"
#include "vexel/addons/ui/VxUITooltipManager.h"
#include "vexel/addons/ui/interfaces/IVxUIState.h"

namespace vexel::addons::ui {

class VxUIState : public transition::VxTransitionableState, public interfaces::IVxUIState {
  RT_CLASS(VxUIState, transition::VxTransitionableState, "vexel.addons.ui.VxUIState")
 public:
  using ParamList = interfaces::ParamList;
  using Vars = rt::Ref<rt::StringMap<rt::String>>;

  bool destroyed = false;
  VxUICursor::Ref cursor;
  bool hideCursorOnSubstate = false;
  bool _cursorHidden = false;
  VxUITooltipManager::Ref tooltips;
  rt::String _xml_id = "";
  bool _makeCursor = false;
  Vars _ui_vars;
  VxUI::Ref _ui;
  rt::Ref<rt::Object> _tongue;  // an ILocaleHub
  bool reload_ui_on_resize = false;
  bool _reload = false;
  int32_t _reload_countdown = 0;
  rt::Value getTextFallback;  // (flag, context, safe) -> any value

  // When set, every UI state and sub-state takes it as its provider in create.
  static rt::Ref<rt::Object> static_tongue;

  void construct(rt::Ref<transition::TransitionData> transIn = nullptr,
                 rt::Ref<transition::TransitionData> transOut = nullptr);

  // Builds the UI, then the transition state's creation (its in transition), then the
  // root container's clean-up.
  void create() override;
  void update(double elapsed) override;
  void destroy() override;
  void openSubState(rt::Ref<VxSubState> subState) override;
  void closeSubState() override;
  void onResize(int32_t width, int32_t height) override;

  // Widget events and requests arrive here; screens override them.
  void getEvent(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr) override {}
  rt::Value getRequest(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr) override {
    return rt::Value();
  }
  void forceFocus(bool give, rt::Ref<VxSprite> widget) override;
  VxUITooltipManager::Ref get_tooltips() override { return tooltips; }
  VxUICursor::Ref get_cursor() override { return cursor; }
  rt::Ref<rt::Object> get__tongue() override { return _tongue; }

  rt::String getText(rt::String flag, rt::String context = "ui", bool safe = true);
  void setUIVariable(rt::String key, rt::String value);
  VxUI::Ref createUI(VxUI::XmlRef data = nullptr, rt::Ref<rt::Object> owner = nullptr, VxUI::Ref superIndex = nullptr,
                     rt::Ref<rt::Object> tongue = nullptr, rt::String liveFilePath = "");
  VxUICursor::Ref createCursor();
  void loadUIFromData(VxUI::XmlRef data = nullptr);
  void reloadUI();
  void cleanup();
  void _cleanupUIVars();
  void onCursorEvent(rt::String name, rt::Ref<VxSprite> widget);
  void onShowTooltip(rt::Ref<VxSprite> tooltip) {}
  void resizeScreen(double width, double height) {}
};

}  // namespace vexel::addons::ui
