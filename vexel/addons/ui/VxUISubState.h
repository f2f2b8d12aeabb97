/*
 * Declares a sub-state that offers the same UI interface as VxUIState, so widgets can report to
 * either through IVxUIState. Its event hooks are empty by default and are meant to be overridden,
 * while the layout, reload and focus methods work on the shared _ui, cursor and tooltips fields.
 */
#pragma once
// The UI state's twin for overlay screens: a sub-state with its own root layout
// container, tooltip manager and optional focus cursor, receiving the events of its
// widgets while it is the deepest open state.
#include "runtime/Reflect.h"
#include "vexel/VxSubState.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUICursor.h"
#include "vexel/addons/ui/VxUITooltipManager.h"
#include "vexel/addons/ui/interfaces/IVxUIState.h"

namespace vexel::addons::ui {

class VxUISubState : public VxSubState, public interfaces::IVxUIState {
  RT_CLASS(VxUISubState, VxSubState, "vexel.addons.ui.VxUISubState")
 public:
  using ParamList = interfaces::ParamList;

  bool destroyed = false;
  VxUICursor::Ref cursor;
  bool _makeCursor = false;
  VxUITooltipManager::Ref tooltips;
  // Read by create to find the layout, so a subclass must set it before calling the base create.
  // Null or empty means no layout document.
  rt::String _xml_id = "";
  VxUI::Ref _ui;
  rt::Ref<rt::Object> _tongue;  // an ILocaleHub
  // Overwritten at the end of create when the parent is a VxUIState, so a different choice has to
  // be made after that call.
  bool reload_ui_on_resize = false;
  bool _reload = false;
  int32_t _reload_countdown = 0;
  // Has the same role as the field of this name in VxUIState, which is called with flag, context
  // and safe.
  rt::Value getTextFallback;

  void construct(int32_t bgColor = 0);

  void create() override;
  void update(double elapsed) override;
  void destroy() override;
  void onResize(int32_t width, int32_t height) override;

  void getEvent(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr) override {}
  // The default answer is a null value, so a requester must be ready for a reply that carries
  // nothing.
  rt::Value getRequest(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr) override {
    return rt::Value();
  }
  void forceFocus(bool give, rt::Ref<VxSprite> widget) override;
  VxUITooltipManager::Ref get_tooltips() override { return tooltips; }
  VxUICursor::Ref get_cursor() override { return cursor; }
  rt::Ref<rt::Object> get__tongue() override { return _tongue; }

  rt::String getText(rt::String flag, rt::String context = "ui", bool safe = true);
  VxUI::Ref createUI(VxUI::XmlRef data = nullptr, rt::Ref<rt::Object> owner = nullptr, VxUI::Ref superIndex = nullptr,
                     rt::Ref<rt::Object> tongue = nullptr, rt::String liveFilePath = "");
  VxUICursor::Ref createCursor();
  void reloadUI();
  void cleanup();
  void onCursorEvent(rt::String name, rt::Ref<VxSprite> widget);
  void onShowTooltip(rt::Ref<VxSprite> tooltip) {}
  void forceScrollFactor(double x, double y);
};

}  // namespace vexel::addons::ui
