#pragma once
// The layout container: a widget group that indexes what it holds by name (widgets,
// named groups, tags, definitions, variables, modes), looks names up through its parent
// containers, forwards the events it is given to its owner and keeps the one focused
// widget of its screen. Widgets report their own events straight to the deepest open UI
// state through the statics event, request and forceFocus.
#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Xml.h"
#include "vexel/VxState.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/interfaces/IEventGetter.h"
#include "vexel/addons/ui/interfaces/ILocaleHub.h"

namespace vexel::text {
class VxText;
}

namespace vexel::addons::ui {

class VxUI : public VxTypedUIGroup, public interfaces::IEventGetter {
  RT_CLASS(VxUI, VxTypedUIGroup, "vexel.addons.ui.VxUI")
 public:
  using Ref = rt::Ref<VxUI>;
  using WidgetRef = rt::Ref<VxSprite>;
  using XmlRef = rt::Ref<rt::Xml>;
  using StringList = rt::Ref<rt::Array<rt::String>>;
  using WidgetList = rt::Ref<rt::Array<WidgetRef>>;
  using Vars = rt::Ref<rt::StringMap<rt::String>>;
  using ParamList = interfaces::ParamList;

  bool do_safe_input_delay = true;
  double safe_input_delay_time = 0.01;
  bool failed = false;
  double failed_by = 0;
  rt::String liveFilePath;
  WidgetRef focus;  // written through set_focus
  rt::Value getTextFallback;
  rt::Ref<rt::Array<WidgetList>> cursorLists;
  rt::Ref<rt::Object> _ptr_tongue;  // an ILocaleHub
  XmlRef _data;
  bool _postLoaded = false;
  double _pointX = 1.0;
  double _pointY = 1.0;
  rt::Ref<rt::StringMap<rt::Ref<VxTypedUIGroup>>> _group_index;
  rt::Ref<rt::StringMap<WidgetRef>> _asset_index;
  rt::Ref<rt::StringMap<StringList>> _tag_index;
  rt::Ref<rt::StringMap<XmlRef>> _definition_index;
  Vars _variable_index;
  rt::Ref<rt::StringMap<XmlRef>> _mode_index;
  rt::String _curr_mode = "";
  rt::WeakRef<rt::Object> _ptr;  // the owner, an IEventGetter; it usually owns this container
  rt::WeakRef<VxUI> _superIndexUI;
  double _safe_input_delay_elapsed = 0;
  rt::Ref<rt::Array<XmlRef>> _failure_checks;
  StringList _assetsToCleanUp;
  StringList _scaledAssets;

  void construct(XmlRef data = nullptr, rt::Ref<rt::Object> owner = nullptr, Ref superIndex = nullptr,
                 rt::Ref<rt::Object> tongue = nullptr, rt::String liveFilePath = "", Vars vars = nullptr);
  static Ref allocate(XmlRef data = nullptr, rt::Ref<rt::Object> owner = nullptr, Ref superIndex = nullptr,
                      rt::Ref<rt::Object> tongue = nullptr, rt::String liveFilePath = "", Vars vars = nullptr);

  // ---- routing to the deepest open UI state ----
  static void event(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr);
  static rt::Value request(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr);
  static void forceFocus(bool give, WidgetRef widget);
  // The last state down the open sub-state chain of the current state, when it is a UI state.
  static rt::Ref<VxState> getLeafUIState();
  static rt::Ref<rt::Object> __getTongue();
  static rt::String font(rt::String name, rt::String style = "", rt::String extension = ".ttf");
  static int32_t fontSize(rt::String name, int32_t size);
  static rt::String fontStr(rt::String name, rt::String style = "");
  static rt::String formatFromCode(rt::String text, rt::String code);

  // ---- the container as an event getter ----
  void getEvent(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr) override;
  rt::Value getRequest(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr) override;
  void callEvent(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr);
  rt::String getText(rt::String flag, rt::String context = "data", bool safe = true, rt::String code = "");
  rt::Ref<rt::Object> get_tongue() { return _ptr_tongue; }
  rt::Ref<rt::Object> set_tongue(rt::Ref<rt::Object> tongue);
  void _tongueSet(group::MemberList list, rt::Ref<rt::Object> tongue);

  bool get_isRoot();
  rt::String get_currMode() { return _curr_mode; }
  rt::String set_currMode(rt::String mode);
  // Switches to a named mode (or the nested container named by target to it). The mode's
  // actions arrive with the layout loader.
  void setMode(rt::String mode, rt::String target = "");

  // ---- loading ----
  Ref createUI(XmlRef data = nullptr);
  void setSuperIndex(Ref flxUI);
  // Resets the indexes; the layout's widgets arrive with the layout loader. Reports
  // "finish_load" to the owner.
  void load(XmlRef data);
  void _onFinishLoad();
  XmlRef unparentXML(XmlRef data);

  // ---- lookups ----
  WidgetRef getAsset(rt::String key, bool recursive = true);
  bool hasAsset(rt::String key, bool recursive = true);
  rt::Ref<VxTypedUIGroup> getGroup(rt::String key, bool recursive = true);
  XmlRef getDefinition(rt::String key, bool recursive = true);
  XmlRef getMode(rt::String key, bool recursive = true);
  rt::String getVariable(rt::String key, bool recursive = true);
  rt::Ref<text::VxText> getVxText(rt::String key, bool recursive = true);
  WidgetList getAllAssets();
  StringList getAssetKeys();
  rt::Ref<VxTypedUIGroup> getAssetGroup(rt::String key = nullptr, WidgetRef thing = nullptr);
  WidgetList getAssetsWithTag(rt::String tag);

  // ---- changes ----
  void setVariable(rt::String key, rt::String value);
  bool addAsset(rt::String key, WidgetRef asset, rt::String groupName = "", bool recursive = false);
  WidgetRef removeAsset(rt::String key, bool destroy = true);
  WidgetRef replaceAsset(rt::String key, WidgetRef replace, bool centerX = true, bool centerY = true,
                         bool destroyOld = true);
  void replaceInGroup(WidgetRef original, WidgetRef replace, bool splice = false);
  void sendToFront(rt::String name, bool recursive = true);
  void sendToBack(rt::String name, bool recursive = true);
  void _sendTo(WidgetRef thing, int32_t direction);
  void _addTags(StringList tags, rt::String name);
  void showAsset(rt::String key, bool visible, rt::Value active = rt::Value());
  void showGroup(rt::String key, bool visible, rt::Value active = rt::Value());
  bool toggleShow(rt::String key);

  // ---- focus ----
  WidgetRef set_focus(WidgetRef widget);
  void onFocus(WidgetRef widget);
  void onFocusLost(WidgetRef widget);
  void setWidgetSuppression(rt::Ref<VxBasic> sprite, WidgetRef butNotThisOne, bool suppressed = true);

  // ---- clean-up and life cycle ----
  void addToCleanup(rt::String key);
  void addToScaledAssets(rt::String key);
  // Drops the graphics listed for clean-up from the graphic cache, then both lists.
  void cleanup();
  void update(double elapsed) override;
  void destroy() override;

 private:
  interfaces::IEventGetter* owner() const;
  interfaces::ILocaleHub* tongue() const { return interfaces::ILocaleHub::of(_ptr_tongue); }
  // Set while "post_load" goes out to nested containers, so one passed back ends there.
  bool _postLoadFanningOut = false;
};

}  // namespace vexel::addons::ui
