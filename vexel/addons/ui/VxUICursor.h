#pragma once
// The keyboard and gamepad focus cursor: a pointing finger beside the focused widget.
// Direction inputs move the focus over the widgets of its lists; the click inputs press
// the focused widget as the mouse would, by placing the engine pointer on the widget's
// centre and sending mouse events to the stage, so buttons and check boxes react through
// their ordinary mouse handling. Its owner hears "cursor_jump", "cursor_down" and
// "cursor_click" through the callback.
#include <initializer_list>

#include "runtime/Record.h"
#include "vexel/addons/ui/Anchor.h"
#include "vexel/addons/ui/CursorSupport.h"
#include "vexel/addons/ui/LayoutEnums.h"
#include "vexel/addons/ui/VxMultiInput.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/math/VxPoint.h"


namespace vexel::addons::ui {

class VxUI;

class VxUICursor : public VxUISprite {
  RT_CLASS(VxUICursor, VxUISprite, "vexel.addons.ui.VxUICursor")
 public:
  using Ref = rt::Ref<VxUICursor>;
  using Widget = rt::Ref<VxSprite>;
  using Widgets = rt::Ref<rt::Array<Widget>>;
  // A WidgetList record: x, y, width, height (the box around its widgets) and widgets.
  using WidgetList = rt::Ref<rt::Record>;
  using Inputs = rt::Ref<rt::Array<VxBaseMultiInput::Ref>>;
  using Gamepad = rt::Ref<input::gamepad::VxGamepad>;

  static constexpr int32_t KEYS_TAB = VxUICursorInputFlag::KEYS_TAB;
  static constexpr int32_t KEYS_WASD = VxUICursorInputFlag::KEYS_WASD;
  static constexpr int32_t KEYS_ARROWS = VxUICursorInputFlag::KEYS_ARROWS;
  static constexpr int32_t KEYS_NUMPAD = VxUICursorInputFlag::KEYS_NUMPAD;
  static constexpr int32_t GAMEPAD_DPAD = VxUICursorInputFlag::GAMEPAD_DPAD;
  static constexpr int32_t GAMEPAD_LEFT_STICK = VxUICursorInputFlag::GAMEPAD_LEFT_STICK;
  static constexpr int32_t GAMEPAD_RIGHT_STICK = VxUICursorInputFlag::GAMEPAD_RIGHT_STICK;
  static constexpr int32_t GAMEPAD_SHOULDER_BUTTONS = VxUICursorInputFlag::GAMEPAD_SHOULDER_BUTTONS;
  // Input methods: only stored.
  static constexpr int32_t INPUT_NONE = 0;
  static constexpr int32_t INPUT_KEYS = 1;
  static constexpr int32_t INPUT_GAMEPAD = 0x10;

  // Called with an event name and the widget it concerns.
  rt::Value callback;
  bool wrap = true;
  int32_t location = -1;
  int32_t listIndex = 0;
  bool ignoreNextInput = false;
  rt::Value gamepadAutoConnect;  // a GamepadAutoConnectPreference
  Gamepad _gamepad;
  Inputs keysUp, keysDown, keysLeft, keysRight, keysClick;
  Anchor::Ref anchor;
  bool dispatchEvents = true;
  int32_t inputMethod = 0;
  rt::Ref<rt::Array<WidgetList>> _lists;
  Widgets _widgets;
  VxUIMouse::Ref _newMouse;
  double lastMouseX = 0;
  double lastMouseY = 0;
  bool _clickPressed = false;
  int32_t _defaultCode = 0;
  Anchor::Ref _rightAnchor, _topAnchor, _leftAnchor, _bottomAnchor;
  double _clickTime = 0;

  // A null asset is the finger image for the game's height.
  void construct(rt::Value callback, int32_t inputMethod = INPUT_KEYS, int32_t defaultKeys = KEYS_TAB,
                 rt::Value asset = rt::Value());
  static Ref allocate(rt::Value callback, int32_t inputMethod = INPUT_KEYS, int32_t defaultKeys = KEYS_TAB,
                      rt::Value asset = rt::Value());

  void update(double elapsed) override;
  void destroy() override;
  bool set_visible(bool value) override;

  // ---- inputs and gamepad ----
  void setDefaultKeys(int32_t code);
  Gamepad getGamepad(bool exhaustive = true);
  Gamepad get_gamepad() const { return _gamepad; }
  Gamepad set_gamepad(Gamepad gamepad);

  // ---- widget lists and focus ----
  // The container's cursor lists, or else its pointable widgets into the current list.
  void addWidgetsFromUI(rt::Ref<VxUI> ui);
  void addWidgetList(Widgets list);
  // A pointable widget, or the pointable widgets inside a widget group.
  void addWidget(Widget widget);
  bool removeWidget(Widget widget, Widgets list = nullptr);
  void sortWidgets(SortMethod method, Widgets list = nullptr);
  void clearWidgets();
  void findVisibleLocation(int32_t location, bool forward = true, bool wrap = true);
  Widget getCurrentWidget() const;
  bool jumpTo(Widget widget);
  bool jumpToXY(double x, double y);
  int32_t set_location(int32_t value);
  int32_t set_listIndex(int32_t value);

  // ---- the parts of a frame ----
  void _checkKeys();
  bool _clickKeysJustPressed() const;
  bool _clickKeysPressed() const;
  void _addToKeys(const Inputs& list, VxBaseMultiInput::Ref input);
  void _newKeys();
  void _clearKeys();
  // The focused widget's centre in window pixels for the camera; a pooled point, or null.
  math::VxPoint _getWidgetPoint(rt::Ref<VxCamera> camera = nullptr);
  void _doMouseMove(math::VxPoint point = nullptr);
  void _doPress(math::VxPoint point = nullptr);
  void _doRelease(math::VxPoint point = nullptr);

  // ---- navigation ----
  void _doInput(int32_t x, int32_t y, int32_t repeats = 0);
  int32_t _findNextY(int32_t y, int32_t index, const Widgets& widgets, const rt::Ref<rt::Array<WidgetList>>& lists);
  int32_t _wrapY(int32_t y, int32_t index, const Widgets& widgets, const rt::Ref<rt::Array<WidgetList>>& lists);
  int32_t _wrapX(int32_t x, int32_t index, int32_t length) const;
  void _updateCursor();
  void _flipAnchor(rt::String side, rt::Ref<VxObject> destination);
  // The orders the lists are sorted by (visible first, then top, then left; or by ID).
  int32_t _sortXYVisible(const Widget& a, const Widget& b) const;
  int32_t _sortIDVisible(const Widget& a, const Widget& b) const;
  int32_t _sortXYWidgetList(const WidgetList& a, const WidgetList& b) const;

  static Widgets widgetsOf(const WidgetList& list);

 private:
  // Writes by name: a value that is not a function, or not a preference, stores null.
  rt::Value storeCallback(rt::Value value);
  rt::Value storeAutoConnect(rt::Value value);
  void send(const char* event, const Widget& widget);
  // The zoomed mouse events at the focused widget's centre, then the cursor event; false
  // when nothing is focused.
  bool sendAtWidget(math::VxPoint point, std::initializer_list<const char*> mouseEvents, const char* cursorEvent);
  void dispatchMouse(const char* type, double x, double y);
  bool anyJustPressed(const Inputs& list) const;
  void sortCurrent();
};

}  // namespace vexel::addons::ui
