#pragma once
// A tabbed panel: a back, a row of toggle buttons along its top (one per tab, in the
// order of their names) and one page per tab, of which only the selected tab's shows and
// takes input. The selected tab is drawn over the back, the others under it. A click on a
// tab selects it and reports "tab_menu_click" with the tab's name.
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/interfaces/IEventGetter.h"
#include "vexel/addons/ui/interfaces/IResizable.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"

namespace vexel::addons::ui {

class VxUITabMenu : public VxTypedUIGroup,
                    public interfaces::IResizable,
                    public interfaces::IVxUIClickable,
                    public interfaces::IEventGetter {
  RT_CLASS(VxUITabMenu, VxTypedUIGroup, "vexel.addons.ui.VxUITabMenu")
 public:
  using Ref = rt::Ref<VxUITabMenu>;
  // Tabs are widget buttons of either label type.
  using TabList = rt::Ref<rt::Array<VxSprite::Ref>>;
  using PageList = rt::Ref<rt::Array<VxTypedUIGroup::Ref>>;
  using ParamList = interfaces::ParamList;

  static constexpr const char* CLICK_EVENT = "tab_menu_click";
  static constexpr const char* STACK_FRONT = "front";
  static constexpr const char* STACK_BACK = "back";

  bool skipButtonUpdate = false;
  VxSprite::Ref _back;
  TabList _tabs;
  PageList _tab_groups;
  bool _stretch_tabs = false;
  rt::Value _tab_spacing;  // a Float, or absent
  rt::Ref<rt::Array<rt::String>> _tab_stacking;
  math::VxPoint _tab_offset;
  rt::String _selected_tab_id = "";
  int32_t _selected_tab = -1;

  // Tab buttons are used as given; without them one text button is made per record
  // (fields name and label); with neither the menu has no tabs.
  void construct(VxSprite::Ref back = nullptr, TabList tabs = nullptr, rt::Ref<rt::DynArray> tabInfo = nullptr,
                 math::VxPoint tabOffset = nullptr, bool stretchTabs = false, rt::Value tabSpacing = rt::Value(),
                 rt::Ref<rt::Array<rt::String>> tabStacking = nullptr);

  void destroy() override;
  double get_width() override;
  double get_height() override;
  double set_width(double value) override { return VxTypedUIGroup::set_width(value); }
  double set_height(double value) override { return VxTypedUIGroup::set_height(value); }

  void addGroup(VxTypedUIGroup::Ref page);
  // width is the menu's; height counts from the top of the tab row.
  void resize(double width, double height) override;
  void distributeTabs(double width = -1);
  void stackTabs();
  // -1 when a's name sorts before b's, 1 when after (by character codes), 0 when equal.
  int32_t sortTabs(VxSprite::Ref a, VxSprite::Ref b);
  void showTabId(rt::String name);
  void showTabInt(int32_t index);
  int32_t get_numTabs() const { return _tabs ? _tabs->length() : 0; }
  int32_t get_selected_tab() const { return _selected_tab; }
  int32_t set_selected_tab(int32_t index);
  rt::String get_selected_tab_id() const { return _selected_tab_id; }
  rt::String set_selected_tab_id(rt::String name);
  // By name, else by index (a Float or Int, or absent); null when neither finds one.
  VxSprite::Ref getTab(rt::String name = nullptr, rt::Value index = rt::Value());
  VxTypedUIGroup::Ref getTabGroup(rt::String name = nullptr, rt::Value index = rt::Value());
  VxSprite::Ref getFirstTab();
  VxSprite::Ref getBack() { return _back; }
  void replaceBack(VxSprite::Ref sprite);

  bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
  bool set_skipButtonUpdate(bool value) override;
  // The menu ignores what it is handed as a receiver.
  void getEvent(rt::String, rt::Value, rt::Value, ParamList = nullptr) override {}
  rt::Value getRequest(rt::String, rt::Value, rt::Value, ParamList = nullptr) override { return rt::Value(); }

  void _onTabEvent(rt::String name);
  void _showOnlyGroup(rt::String name);

 private:
  static rt::String tabName(const VxSprite::Ref& tab);
  VxSprite::Ref makeTab(const rt::Value& info);
  void sortByName();
};

}  // namespace vexel::addons::ui
