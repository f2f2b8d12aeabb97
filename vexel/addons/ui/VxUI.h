#pragma once
// The layout container: a widget group that indexes what it holds by name (widgets,
// named groups, tags, definitions, variables, modes), looks names up through its parent
// containers, forwards the events it is given to its owner and keeps the one focused
// widget of its screen. Widgets report their own events straight to the deepest open UI
// state through the statics event, request and forceFocus.
//
// It builds its widgets from an XML layout document: declarations (definitions, defaults,
// includes, injections, variables, modes, groups), load tests and conditional changes,
// one loader per element kind, sizes and positions read as numbers, screen percentages,
// points or references to other widgets, and a second pass once every widget exists.
// The loader's parts live in VxUILoad.cpp (pipeline), VxUIConditions.cpp (tests, modes,
// failure checks), VxUIGeometry.cpp (values, sizes, placement), VxUIGraphics.cpp,
// VxUIWidgets.cpp, VxUIMenus.cpp and VxUITooltips.cpp (the element loaders).
//
// How the widgets work.
//
// - The widget interfaces (`IVxUIWidget`, `IResizable`, `IHasParams` in
//   `vexel/addons/ui/interfaces/`) are abstract classes. A widget class derives from
//   `VxUIWidgetBase<EngineBase>` (or `VxUIResizableBase`), which forwards every interface
//   operation to the engine base's virtual method, so a subclass's override is what a holder
//   of the interface reaches; the reflected base stays the engine class.
// - Interfaces are reflected by dotted name (`RT_INTERFACE`, `RT_REGISTER_INTERFACE`): their
//   class entry has no members and answers instance tests with a cast, so `Type::isOfClass` and
//   a script's `is` see any class that derives from the interface. Fields that hold an
//   interface (a container's owner, a provider) are plain object references checked at use.
// - Widgets report events to the deepest open UI state, found afresh at each call down the
//   current state's open sub-states (`VxUI::event`); layout containers report their own to
//   their owner, held weakly (the owner usually owns the container).
// - The widget button `VxUITypedButton<T>` (T the label's sprite type, VxSprite or VxText;
//   the text button takes its label as a `VxUIText` where it matters) sits between the text
//   and sprite buttons and the engine's `VxTypedButton<T>`; its skin operations are in
//   `VxUITypedButtonSkins.cpp`. A skin's strip is cached under a key made of the whole request,
//   looked up before anything is cut or painted, so buttons alike share one bitmap.
// - Text fields (`VxInputText`) take the stage's key-down events for the key table and its
//   text events for typing: the text a key types arrives right after its key-down (the
//   typing row types it, a row that took a printable key drops it), text without a key is an
//   input method's commit. The system's text input (`gale::TextInput`) is on only while some
//   field has focus. The field measures its text by appending one character at a time to the
//   kit's text field, which extends its layout in place. Parts a widget draws itself (caret,
//   background, a toggle label) take the owner's scroll factor by value, never its point.
// - The layout container's loader is spread over files by concern, all methods of `VxUI`:
//   `VxUILoad.cpp` (the pipeline and dispatch by element name), `VxUIConditions.cpp` (load
//   tests, conditional changes, failure checks, modes), `VxUIGeometry.cpp` (value forms,
//   rounding, limits, placement, alignment), `VxUIGraphics.cpp`, `VxUIWidgets.cpp` (element
//   loaders, parameters, change operations), `VxUIMenus.cpp` (drop-downs, tab menus, radio
//   groups, bars) and `VxUITooltips.cpp`. A tab menu's pages are nested `VxUI` containers
//   whose owner is the tab menu and whose parent is the container that loads it. The
//   drop-down loader alone catches errors, and only the kit's `Error` objects (a part is left
//   out and logged); thrown message strings, such as unreadable colours, pass. Elements are merged over
//   deep copies of their definitions (`rt::Xml::deepCopy`), so definitions stay as stored;
//   element loaders read the merged element, while the pipeline's names, tooltips and
//   positions read the element as written. Injected documents land in the document being
//   loaded and are scanned again by the same loop, hence the cap on injections per load.
// - The focus cursor (`VxUICursor`, made by a UI state whose `_makeCursor` is set) presses
//   widgets the way the mouse does: it puts the engine pointer on the widget's centre and
//   dispatches "mouseDown", "mouseMove", "mouseUp" and "click" on the stage, so buttons and
//   check boxes need no cursor code. To keep the pointer there between frames it installs a
//   `VxUIMouse` as `VxG.mouse` (the engine keeps it after the cursor goes), whose update
//   leaves the window position alone while `updateGlobalScreenPosition` is false; the release
//   hands the pointer back to the system mouse. Its navigation inputs are combination inputs
//   (`VxMultiInput.h`), asked every frame; widget lists are `WidgetList` records.
// - A drop-down whose list shows holds its screen's root-container focus (`VxUI::forceFocus`),
//   which sets `skipButtonUpdate` on the container's other clickable widgets; whatever closes
//   the list (a pick, a press outside, a second header click, `destroy`) gives the focus back.
//   Its entries are list buttons reused across `setData`: only the difference in length is
//   made or destroyed.
// - The scrolling list (`VxUIList`) takes its buttons out of the members and puts them back
//   at each refresh, possibly from a click inside its own update; the group's member walk
//   re-reads the length at each step for that reason. The radio group is a list of check
//   boxes; the tab menu sorts its tabs with a stable sort on the name's byte order (never
//   with its script-facing `sortTabs` as the comparator).
// - Every UI state and sub-state owns a `VxUITooltipManager`, which owns one `VxUITooltip`
//   panel made with the manager; the panel is a member of the screen only while it shows.
//   The manager walks its entries by index with the length read again (an `onShowTooltip`
//   hook or a script may add or remove entries), and `current` may lie past the list after
//   `remove` or `clear`, so each use of it is bounds-checked. The panel's box and arrow
//   outline are bitmaps made once per style key in the graphic cache (the box key names
//   size and colours, the outline key colours and arrow direction), shared by panels alike.
//   `VxUIPopup` is a UI sub-state on the built-in popup layout that answers "click_popup" to
//   the state below and closes itself (closing is deferred to the parent's next update).
// - The slider resolves the field it is bound to once by name (`rt::Reflect::resolve`) and
//   keeps the handle for its reads and writes each frame (values converted to the field's
//   type); a binding that fails is logged once and dropped, so it never throws every frame.
// - The toolkit's XML files on disk (`U::readXml`, `U::writeXml`) go through `rt::PathCheck`
//   too: a read outside the game folder reads as missing, a write outside "mods/" is refused.
#include <vector>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "runtime/Xml.h"
#include "vexel/VxState.h"
#include "vexel/addons/ui/Anchor.h"
#include "vexel/addons/ui/ButtonLabelStyle.h"
#include "vexel/addons/ui/FontDef.h"
#include "vexel/addons/ui/LayoutEnums.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/interfaces/IEventGetter.h"
#include "vexel/addons/ui/interfaces/ILocaleHub.h"
#include "vexel/math/VxPoint.h"

namespace vexel::text {
class VxText;
}

namespace prism {
class BitmapData;
}

namespace vexel::addons::ui {

class VxUISprite;
class VxUI9SliceSprite;
class VxUILine;
class VxUIRegion;
class VxUITileTest;
class VxUIText;
class VxUICheckBox;
class VxUIInputText;
class VxUINumericStepper;
class VxUIDropDownMenu;
class VxUITabMenu;
class VxUIRadioGroup;
class VxUIBar;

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

  // ---- loading (VxUILoad.cpp) ----
  // Injections one load carries out at most; a document that injects itself, directly or
  // through another, stops there with a warning.
  static constexpr int32_t MAX_INJECTIONS = 1000;

  Ref createUI(XmlRef data = nullptr);
  void setSuperIndex(Ref ui);
  // The whole pipeline; without a document only "finish_load" goes to the owner.
  void load(XmlRef data);
  void _loadSub(XmlRef data);
  WidgetRef loadThing(rt::String type, XmlRef data);
  WidgetRef _loadThing(rt::String type, XmlRef data);
  // The element with its default and "use_def" definitions and conditional changes, or
  // null when its load test fails.
  XmlRef _loadThingGetInfo(XmlRef data);
  // The element laid over a copy of the definition; neither is changed.
  XmlRef consolidateData(XmlRef data, XmlRef definition, bool combineUniqueChildren = false);
  void _loadGlobals(XmlRef data, WidgetRef thing);
  void _postLoad(XmlRef data);
  void _postLoadThing(rt::String type, XmlRef data);
  void _onFinishLoad();
  XmlRef unparentXML(XmlRef data);
  Ref _loadLayout(XmlRef data);
  void _loadPointSize(XmlRef data);
  rt::String _loadString(XmlRef data, rt::String attributeName);
  int32_t _loadTileRule(XmlRef data);
  void _loadCursor(XmlRef data);

  // ---- load tests, conditional changes, failure checks and modes (VxUIConditions.cpp) ----
  bool _loadTest(XmlRef data);
  bool _loadTestSub(XmlRef data);
  // {variable, value, op} of a text such as score>=10, or null.
  rt::Ref<rt::Record> parseVarValue(rt::String text);
  bool checkVariable(rt::String key, rt::String otherValue, rt::String type, rt::String op = "==",
                     bool recursive = true);
  // The element itself without conditional children, else a changed copy.
  XmlRef applyNodeConditionals(XmlRef data);
  XmlRef applyNodeChanges(XmlRef data, rt::String nodeName);
  bool _checkFailure(XmlRef data);
  // Switches to a named mode (or the nested container named by target to it).
  void setMode(rt::String mode, rt::String target = "");
  void showThing(rt::String name, bool visible = true, rt::Value active = rt::Value());

  // ---- values, sizes and placement (VxUIGeometry.cpp) ----
  double getAssetProperty(int32_t index, rt::String dimension, rt::String reference);
  double _getDataSize(rt::String target, rt::String text, double defaultValue = 0);
  double _getStretch(int32_t index, rt::String target, rt::String text);
  // [left part, operator, operand, operand in points], or null.
  rt::Ref<rt::DynArray> _getOperation(rt::String text);
  double _doOperation(double value, rt::String op, double operand);
  Rounding getRound(XmlRef data, rt::String defaultRound = "");
  double doRound(double value, Rounding round);
  double _loadWidth(XmlRef data, double defaultValue = 10, rt::String attribute = "width", rt::String defaultRound = "");
  double _loadHeight(XmlRef data, double defaultValue = 10, rt::String attribute = "height",
                     rt::String defaultRound = "");
  double _loadX(XmlRef data, double defaultValue = 0);
  double _loadY(XmlRef data, double defaultValue = 0);
  double _loadScale(XmlRef data, double defaultValue = 1, rt::String attribute = "scale");
  double _loadScaleX(XmlRef data, double defaultValue = 1);
  double _loadScaleY(XmlRef data, double defaultValue = 1);
  int32_t screenWidth();
  double screenHeight();
  int32_t thisWidth();
  int32_t thisHeight();
  // {min_width, min_height, max_width, max_height}, or null without limits; width and
  // height are optional Floats.
  rt::Ref<rt::Record> calcMaxMinSize(XmlRef data, rt::Value width = rt::Value(), rt::Value height = rt::Value());
  void _resizeThing(WidgetRef thing, rt::Value bounds);
  math::VxPoint getResizeRatio(XmlRef data, int32_t defaultAxis = 1);
  math::VxPoint _loadCompass(XmlRef data, rt::String attribute = "resize_point");
  void _loadPosition(XmlRef data, WidgetRef thing);
  double _getAnchorPos(WidgetRef thing, rt::String axis, rt::String text);
  static WidgetRef _center(WidgetRef thing, bool horizontally = true, bool vertically = true);
  static void _delta(WidgetRef thing, double dx = 0, double dy = 0);
  Anchor::Ref _loadAnchor(XmlRef data);
  void _alignThing(XmlRef data, bool suppressError = false);
  void _doAlign(StringList names, rt::String axis, double spacing, bool resize, math::VxPoint bounds,
                bool allowGrow = true, bool allowShrink = true);

  // ---- parameters and changes (VxUIWidgets.cpp) ----
  ParamList getParams(XmlRef data);
  static int32_t sortParams(rt::Value a, rt::Value b);
  void _changeThing(XmlRef data);
  void _changeParamsThing(XmlRef data);

  // ---- widget element loaders (VxUIWidgets.cpp) ----
  WidgetRef _loadButton(XmlRef data, bool giveParams = true, bool isToggle = false, rt::String loadCode = "");
  rt::Ref<text::VxText> formatButtonText(XmlRef data, WidgetRef button);
  ButtonLabelStyle::Ref getLabelStyleFromData(XmlRef data);
  ButtonLabelStyle::Ref getLabelStyleFromDefinition(rt::String name, bool recursive = true);
  WidgetRef _loadText(XmlRef data);
  rt::Ref<VxUICheckBox> _loadCheckBox(XmlRef data);
  int32_t _loadColor(XmlRef data, rt::String attribute = "color",
                     int32_t defaultColor = static_cast<int32_t>(0xFFFFFFFFu));
  BorderDef::Ref _loadBorder(XmlRef data);
  rt::String _loadFontFace(XmlRef data);
  FontDef::Ref _loadFontDef(XmlRef data);
  rt::Ref<VxUIInputText> _loadInputText(XmlRef data);
  rt::Ref<VxUINumericStepper> _loadNumericStepper(XmlRef data, bool setParams = true);

  // ---- menu and bar element loaders (VxUIMenus.cpp) ----
  rt::Ref<VxUIDropDownMenu> _loadDropDownMenu(XmlRef data);
  rt::Ref<VxUITabMenu> _loadTabMenu(XmlRef data);
  rt::Ref<VxUIRadioGroup> _loadRadioGroup(XmlRef data);
  rt::Ref<VxUIBar> _loadBar(XmlRef data);

  // ---- graphic element loaders (VxUIGraphics.cpp) ----
  rt::Ref<VxUISprite> _loadSprite(XmlRef data);
  // Null when the width or height comes out as 0.
  rt::Ref<VxUI9SliceSprite> _load9SliceSprite(XmlRef data, rt::String loadCode = "");
  rt::Ref<rt::Array<int32_t>> load9SliceSprite_scaleSub(rt::Ref<rt::Array<int32_t>> slices, XmlRef data,
                                                         rt::String imageKey, rt::String attribute = "src");
  rt::String loadScaledSrc(XmlRef data, rt::String attribute = "src", rt::String scaleName = "scale",
                           int32_t framesAcross = 1, int32_t framesDown = 1);
  bool loadSmooth(XmlRef data, bool defaultValue);
  rt::Ref<VxUISprite> _loadBox(XmlRef data);
  rt::Ref<VxUILine> _loadLine(XmlRef data);
  rt::Ref<VxUIRegion> _loadRegion(XmlRef data);
  rt::Ref<VxUITileTest> _loadTileTest(XmlRef data);
  static rt::Ref<prism::BitmapData> _loadBitmapRect(rt::String source, rt::String rect);

  // ---- tooltips (VxUITooltips.cpp) ----
  void _loadTooltip(WidgetRef thing, XmlRef data);
  // A TooltipData record; a null element reads the "default:tooltip" definition.
  rt::Ref<rt::Record> _loadTooltipData(XmlRef data);
  void _loadTooltipText(XmlRef data, rt::String attribute, rt::Ref<rt::Record> tooltip);
  void _loadTooltipStyle(XmlRef data, rt::Ref<rt::Record> tooltip);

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
  // The document's "mode" elements in document order as the load met them (the stored
  // ones are taken out of the document), for the default mode.
  std::vector<XmlRef> _modeOrder;

  void injectDocuments(const XmlRef& data);
  void gatherDeclarations(const XmlRef& data);
  // The raw image id of an attribute; a missing image is logged, never thrown.
  rt::String rawSource(const XmlRef& data, const rt::String& attribute);
  // A check box's or radio group's box or mark: the image path of a source when there is
  // one, else a plain or nine-slice sprite from the named child ("box", "check" or
  // "dot"), else none.
  rt::Value loadPartGraphic(const XmlRef& data, const rt::String& source, const char* childName);
};

}  // namespace vexel::addons::ui
