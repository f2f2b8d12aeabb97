/*
 * Moves a pointing sprite over lists of widgets by keyboard or gamepad and turns its clicks into
 * mouse events on the stage, so that widgets react as they would to a real pointer. Each update
 * looks for a gamepad if needed, follows a moved mouse and then polls the inputs; a direction
 * picks a new list index or location, and _updateCursor places the sprite there. The shared state
 * is _lists, listIndex and location, with _widgets standing for the list at listIndex. A press
 * overrides the engine mouse's position, and the release gives it back.
 */
#include "vexel/addons/ui/VxUICursor.h"

#include <cmath>
#include <limits>

#include "platform/prism/MouseEvent.h"
#include "runtime/EnumClass.h"
#include "runtime/Function.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/interfaces/ICursorPointable.h"
#include "vexel/addons/ui/interfaces/IVxUIWidget.h"
#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/util/VxArrayUtil.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::addons::ui {

using input::gamepad::VxGamepadInputID;
using input::keyboard::VxKey;
using rt::String;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

rt::Ref<rt::Array<int32_t>> codes(std::initializer_list<int32_t> list) { return rt::newArray<int32_t>(list); }

double widthOf(const VxUICursor::Widget& w) { return w->get_width(); }
double heightOf(const VxUICursor::Widget& w) { return w->get_height(); }

// False as well when there is no keyboard, so the synthetic mouse events can be built without one.
bool modifierHeld(int32_t key) { return VxG::keys && VxG::keys->checkStatus(key, input::InputStatus::PRESSED); }

int32_t compareVisible(const VxUICursor::Widget& a, const VxUICursor::Widget& b) {
  if (a->visible && !b->visible) return -1;
  if (!a->visible && b->visible) return 1;
  return 0;
}

// Uses only "less than", so a NaN on either side counts as equal and the next sort key decides.
template <class V>
int32_t compareLess(V a, V b) {
  if (a < b) return -1;
  if (b < a) return 1;
  return 0;
}

// A record's field against another's; a record without the field (or with null there) is
// neither before nor after the other, rather than at 0.
int32_t compareFields(const VxUICursor::WidgetList& a, const VxUICursor::WidgetList& b, const char* name) {
  const rt::Value va = a->get(name), vb = b->get(name);
  if (va.isNull() || vb.isNull()) return 0;
  return compareLess(va.toFloat(), vb.toFloat());
}

}  // namespace

RT_REGISTER(VxUICursor)
void VxUICursor::bind(rt::ClassBuilder<VxUICursor>& c) {
  // Writes by name pass through storeCallback, which turns anything but a function into null. The
  // check in send relies on that.
  c.field("callback", &VxUICursor::callback).property(nullptr, &VxUICursor::storeCallback).plainWriteUsesSetter().unlisted();
  c.field("wrap", &VxUICursor::wrap);
  c.field("location", &VxUICursor::location).property(nullptr, &VxUICursor::set_location);
  c.field("listIndex", &VxUICursor::listIndex).property(nullptr, &VxUICursor::set_listIndex);
  c.field("ignoreNextInput", &VxUICursor::ignoreNextInput);
  c.field("gamepadAutoConnect", &VxUICursor::gamepadAutoConnect)
      .property(nullptr, &VxUICursor::storeAutoConnect)
      .plainWriteUsesSetter();
  c.property("gamepad", &VxUICursor::get_gamepad, &VxUICursor::set_gamepad);
  c.field("_gamepad", &VxUICursor::_gamepad);
  c.field("keysUp", &VxUICursor::keysUp);
  c.field("keysDown", &VxUICursor::keysDown);
  c.field("keysLeft", &VxUICursor::keysLeft);
  c.field("keysRight", &VxUICursor::keysRight);
  c.field("keysClick", &VxUICursor::keysClick);
  c.field("anchor", &VxUICursor::anchor);
  c.field("dispatchEvents", &VxUICursor::dispatchEvents);
  c.field("inputMethod", &VxUICursor::inputMethod);
  c.field("_lists", &VxUICursor::_lists);
  c.field("_widgets", &VxUICursor::_widgets);
  c.field("_newMouse", &VxUICursor::_newMouse);
  c.field("lastMouseX", &VxUICursor::lastMouseX);
  c.field("lastMouseY", &VxUICursor::lastMouseY);
  c.field("_clickPressed", &VxUICursor::_clickPressed);
  c.field("_defaultCode", &VxUICursor::_defaultCode);
  c.field("_rightAnchor", &VxUICursor::_rightAnchor);
  c.field("_topAnchor", &VxUICursor::_topAnchor);
  c.field("_leftAnchor", &VxUICursor::_leftAnchor);
  c.field("_bottomAnchor", &VxUICursor::_bottomAnchor);
  c.field("_clickTime", &VxUICursor::_clickTime);
#define VX_CURSOR_CONSTANT(name) VX_BIND_STORED_CONSTANT(c, name)
  VX_CURSOR_CONSTANT(KEYS_TAB)
  VX_CURSOR_CONSTANT(KEYS_WASD)
  VX_CURSOR_CONSTANT(KEYS_ARROWS)
  VX_CURSOR_CONSTANT(KEYS_NUMPAD)
  VX_CURSOR_CONSTANT(GAMEPAD_DPAD)
  VX_CURSOR_CONSTANT(GAMEPAD_LEFT_STICK)
  VX_CURSOR_CONSTANT(GAMEPAD_RIGHT_STICK)
  VX_CURSOR_CONSTANT(GAMEPAD_SHOULDER_BUTTONS)
  VX_CURSOR_CONSTANT(INPUT_NONE)
  VX_CURSOR_CONSTANT(INPUT_KEYS)
  VX_CURSOR_CONSTANT(INPUT_GAMEPAD)
#undef VX_CURSOR_CONSTANT
  c.method("update", &VxUICursor::update, {"elapsed"});
  c.method("destroy", &VxUICursor::destroy);
  c.method("set_visible", &VxUICursor::set_visible, {"Value"});
  c.method("setDefaultKeys", &VxUICursor::setDefaultKeys, {"code"});
  c.method("getGamepad", &VxUICursor::getGamepad, {{"exhaustive", true}});
  c.method("get_gamepad", &VxUICursor::get_gamepad);
  c.method("set_gamepad", &VxUICursor::set_gamepad, {"value"});
  c.method("addWidgetsFromUI", &VxUICursor::addWidgetsFromUI, {"ui"});
  c.method("addWidgetList", &VxUICursor::addWidgetList, {"list"});
  c.method("addWidget", &VxUICursor::addWidget, {"widget"});
  c.method("removeWidget", &VxUICursor::removeWidget, {"widget", "list"});
  c.method("sortWidgets", &VxUICursor::sortWidgets, {"method", "list"});
  c.method("clearWidgets", &VxUICursor::clearWidgets);
  c.method("findVisibleLocation", &VxUICursor::findVisibleLocation,
           {"location", {"forwardIfInvisible", true}, {"wrap", true}});
  c.method("getCurrentWidget", &VxUICursor::getCurrentWidget);
  c.method("jumpTo", &VxUICursor::jumpTo, {"widget"});
  c.method("jumpToXY", &VxUICursor::jumpToXY, {"X", "Y"});
  c.method("set_location", &VxUICursor::set_location, {"i"});
  c.method("set_listIndex", &VxUICursor::set_listIndex, {"i"});
  c.method("_checkKeys", &VxUICursor::_checkKeys);
  c.method("_clickKeysJustPressed", &VxUICursor::_clickKeysJustPressed);
  c.method("_clickKeysPressed", &VxUICursor::_clickKeysPressed);
  c.method("_addToKeys", &VxUICursor::_addToKeys, {"keys", "m"});
  c.method("_newKeys", &VxUICursor::_newKeys);
  c.method("_clearKeys", &VxUICursor::_clearKeys);
  c.method("_getWidgetPoint", &VxUICursor::_getWidgetPoint, {"camera"});
  c.method("_doMouseMove", &VxUICursor::_doMouseMove, {"pt"});
  c.method("_doPress", &VxUICursor::_doPress, {"pt"});
  c.method("_doRelease", &VxUICursor::_doRelease, {"pt"});
  c.method("_doInput", &VxUICursor::_doInput, {"X", "Y", {"recursion", 0}});
  c.method("_findNextY", &VxUICursor::_findNextY, {"Y", "I", "widgets", "lists"});
  c.method("_wrapY", &VxUICursor::_wrapY, {"Y", "I", "widgets", "lists"});
  c.method("_wrapX", &VxUICursor::_wrapX, {"X", "I", "L"});
  c.method("_updateCursor", &VxUICursor::_updateCursor);
  c.method("_flipAnchor", &VxUICursor::_flipAnchor, {"side", "o"});
  c.method("_sortXYVisible", &VxUICursor::_sortXYVisible, {"a", "b"});
  c.method("_sortIDVisible", &VxUICursor::_sortIDVisible, {"a", "b"});
  c.method("_sortXYWidgetList", &VxUICursor::_sortXYWidgetList, {"a", "b"});
  c.constructor<rt::Value, int32_t, int32_t, rt::Value>(
      {"callback", {"InputMethod", INPUT_KEYS}, {"DefaultKeys", KEYS_TAB}, "Asset"});
}

void VxUICursor::construct(rt::Value cb, int32_t method, int32_t defaultKeys, rt::Value asset) {
  _clickTime = 0;
  _clickPressed = false;
  lastMouseX = lastMouseY = 0;
  inputMethod = 0;
  dispatchEvents = true;
  gamepadAutoConnect = GamepadAutoConnectPreference::FirstActive();
  listIndex = 0;
  location = -1;
  wrap = true;
  // Without an asset the picture follows the game's height: the big finger from 400 upwards, the
  // small one below.
  if (asset.isNull()) asset = VxG::height >= 400 ? VxUIAssets::IMG_FINGER_BIG : VxUIAssets::IMG_FINGER_SMALL;
  VxUISprite::construct(0, 0, asset);
  inputMethod = method;
  _lists = rt::make<rt::Array<WidgetList>>();
  // There is a list from the start, so addWidget has somewhere to put widgets before any list was
  // added. While it is still empty, addWidgetList fills this record instead of adding a second
  // one.
  _lists->push(rt::make<rt::Record>(std::initializer_list<rt::Record::Field>{
      {"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}, {"widgets", rt::Value(rt::make<rt::Array<Widget>>())}}));
  _widgets = widgetsOf(_lists->get(0));
  anchor = Anchor::allocate(-2, 0, Anchor::LEFT, Anchor::CENTER, Anchor::RIGHT, Anchor::CENTER);
  // This may already search for a gamepad, so gamepadAutoConnect must have been set before it.
  setDefaultKeys(defaultKeys);
  // As a write by name: a callback that is no function would throw out of the frame at the
  // first move, long after the script that made the cursor has returned.
  storeCallback(std::move(cb));
  // A zero scroll factor ties the cursor to the screen, and update then compares it with the
  // mouse's screen position. _updateCursor later replaces the factor with that of the focused
  // widget.
  scrollFactor->set(0, 0);
  if (VxG::mouse) {
    if (auto ours = rt::dynamicCast<VxUIMouse>(VxG::mouse)) {
      _newMouse = ours;
    } else {
      // Presses need a mouse whose position updates can be held back, so a plain engine mouse is
      // replaced for the whole game, keeping its cursor container. A second cursor finds this one
      // and shares it.
      _newMouse = rt::make<VxUIMouse>(VxG::mouse->cursorContainer);
      VxG::set_mouse(_newMouse);
    }
  }
}

VxUICursor::Ref VxUICursor::allocate(rt::Value cb, int32_t method, int32_t defaultKeys, rt::Value asset) {
  return rt::make<VxUICursor>(std::move(cb), method, defaultKeys, std::move(asset));
}

// Gives the record's own array, not a copy: what is pushed through _widgets lands in the list
// itself. A null record gives null.
VxUICursor::Widgets VxUICursor::widgetsOf(const WidgetList& list) {
  return list ? list->get("widgets").as<rt::Array<Widget>>() : nullptr;
}

// ---- inputs and gamepad ----

void VxUICursor::setDefaultKeys(int32_t code) {
  using Flag = VxUICursorInputFlag;
  // Remembered because set_gamepad rebuilds the inputs from this code when the pad changes.
  _defaultCode = code;
  // The old inputs have to be cleared before _newKeys, which simply puts fresh arrays in their
  // place.
  _clearKeys();
  _newKeys();
  auto key = [](int32_t k, rt::Ref<rt::Array<int32_t>> combos = nullptr, rt::Ref<rt::Array<int32_t>> forbiddens = nullptr) {
    return VxBaseMultiInput::Ref(rt::make<VxMultiKey>(k, std::move(combos), std::move(forbiddens)));
  };
  auto keyGroup = [&](int32_t right, int32_t left, int32_t down, int32_t up) {
    _addToKeys(keysRight, key(right));
    _addToKeys(keysLeft, key(left));
    _addToKeys(keysDown, key(down));
    _addToKeys(keysUp, key(up));
    // Several groups may add Enter, and several pad flags the A button below. _addToKeys drops the
    // repeats, so flags can be combined freely.
    _addToKeys(keysClick, key(VxKey::ENTER));
  };
  if (Flag::has(code, KEYS_TAB)) {
    // Tab alone must forbid Shift. Otherwise Shift+Tab would trigger right and left in the same
    // frame, and the two moves would cancel out.
    _addToKeys(keysRight, key(VxKey::TAB, nullptr, codes({VxKey::SHIFT})));
    _addToKeys(keysLeft, key(VxKey::TAB, codes({VxKey::SHIFT})));
    _addToKeys(keysClick, key(VxKey::ENTER));
  }
  if (Flag::has(code, KEYS_ARROWS)) keyGroup(VxKey::RIGHT, VxKey::LEFT, VxKey::DOWN, VxKey::UP);
  if (Flag::has(code, KEYS_WASD)) keyGroup(VxKey::D, VxKey::A, VxKey::S, VxKey::W);
  if (Flag::has(code, KEYS_NUMPAD))
    keyGroup(VxKey::NUMPADSIX, VxKey::NUMPADFOUR, VxKey::NUMPADTWO, VxKey::NUMPADEIGHT);

  // A pad that is still connected is kept, otherwise one is searched for. If none turns up, only
  // the keyboard inputs exist until update finds a pad and has the inputs built anew.
  if (!_gamepad || !_gamepad->connected) _gamepad = getGamepad(true);
  if (!_gamepad || !_gamepad->connected) return;
  auto button = [&](int32_t id) { return VxBaseMultiInput::Ref(rt::make<VxMultiGamepad>(_gamepad, id)); };
  auto stick = [&](int32_t id, bool xAxis, bool positive) {
    return VxBaseMultiInput::Ref(rt::make<VxMultiGamepadAnalogStick>(
        _gamepad, rt::Value(VxMultiGamepadAnalogStick::stickDirection(id, xAxis, positive))));
  };
  auto clickA = [&] { _addToKeys(keysClick, button(VxGamepadInputID::A)); };
  if (Flag::has(code, GAMEPAD_DPAD)) {
    _addToKeys(keysRight, button(VxGamepadInputID::DPAD_RIGHT));
    _addToKeys(keysLeft, button(VxGamepadInputID::DPAD_LEFT));
    _addToKeys(keysDown, button(VxGamepadInputID::DPAD_DOWN));
    _addToKeys(keysUp, button(VxGamepadInputID::DPAD_UP));
    clickA();
  }
  if (Flag::has(code, GAMEPAD_SHOULDER_BUTTONS)) {
    _addToKeys(keysRight, button(VxGamepadInputID::RIGHT_SHOULDER));
    _addToKeys(keysLeft, button(VxGamepadInputID::LEFT_SHOULDER));
    clickA();
  }
  for (auto [flag, id] : {std::pair{GAMEPAD_LEFT_STICK, VxGamepadInputID::LEFT_ANALOG_STICK},
                          std::pair{GAMEPAD_RIGHT_STICK, VxGamepadInputID::RIGHT_ANALOG_STICK}}) {
    if (!Flag::has(code, flag)) continue;
    // The last two arguments are the axis and its direction. The positive end of the vertical axis
    // means down, in line with y growing downwards on screen.
    _addToKeys(keysRight, stick(id, true, true));
    _addToKeys(keysLeft, stick(id, true, false));
    _addToKeys(keysDown, stick(id, false, true));
    _addToKeys(keysUp, stick(id, false, false));
    clickA();
  }
}

VxUICursor::Gamepad VxUICursor::getGamepad(bool exhaustive) {
  const auto& manager = VxG::gamepads;
  // The preferred pad wins if it is connected. A search that is not exhaustive returns the
  // candidate as it is, possibly null or disconnected, so callers still have to check it. The
  // exhaustive one goes on to the first connected pad in the manager's list.
  Gamepad candidate = GamepadAutoConnectPreference::choose(gamepadAutoConnect, manager);
  if (candidate && candidate->connected) return candidate;
  if (!exhaustive) return candidate;
  if (!manager || !manager->_activeGamepads) return nullptr;
  // The smaller of the two numbers bounds the loop, so a count larger than the array cannot index
  // past its end.
  const int32_t n = std::min(manager->get_numActiveGamepads(), manager->_activeGamepads->length());
  for (int32_t i = 0; i < n; ++i) {
    Gamepad pad = manager->_activeGamepads->get(i);
    if (pad && pad->connected) return pad;
  }
  return nullptr;
}

VxUICursor::Gamepad VxUICursor::set_gamepad(Gamepad gamepad) {
  // The pad must be stored first, because setDefaultKeys builds the inputs around _gamepad. A null
  // or disconnected pad makes it search, so the one kept can differ from the one returned. All
  // five input lists are rebuilt, and inputs added to them by hand are lost.
  _gamepad = gamepad;
  setDefaultKeys(_defaultCode);
  for (const Inputs& list : {keysUp, keysDown, keysLeft, keysRight, keysClick})
    for (const auto& in : *list)
      if (auto pad = rt::dynamicCast<VxMultiGamepad>(in)) pad->gamepad = _gamepad;
  return gamepad;
}

// Takes over the input: one equal to an input already listed is discarded, so the caller must not
// go on using what it passed in.
void VxUICursor::_addToKeys(const Inputs& list, VxBaseMultiInput::Ref in) {
  if (!list || !in) return;
  for (const auto& known : *list)
    if (known->equals(in)) {
      util::VxDestroyUtil::discard(in);
      return;
    }
  list->push(std::move(in));
}

void VxUICursor::_newKeys() {
  for (Inputs* list : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick}) *list = rt::make<rt::Array<VxBaseMultiInput::Ref>>();
}

void VxUICursor::_clearKeys() {
  // The lists are null afterwards, until _newKeys runs. The polling methods read a null list as
  // "nothing pressed".
  for (Inputs* list : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick}) {
    if (*list) U::clearArray(*list);
    *list = nullptr;
  }
}

// ---- the frame ----

void VxUICursor::update(double elapsed) {
  if (!_gamepad || !_gamepad->connected) {
    Gamepad g = getGamepad(false);
    // Only a different candidate triggers the rebuild of the inputs. Without this test a game with
    // no pad would rebuild them in every frame.
    if (g != _gamepad) set_gamepad(g);
  }
  if (auto mouse = VxG::mouse; mouse && (lastMouseX != mouse->x || lastMouseY != mouse->y)) {
    // Jumping to a widget shows the cursor as a side effect. Restoring the flag keeps a mouse
    // movement from revealing a hidden cursor.
    const bool wasVisible = visible;
    // The widget's scroll factor decides which mouse position fits: screen coordinates for widgets
    // fixed to the screen, world coordinates for those that scroll.
    if (scrollFactor->x == 0 && scrollFactor->y == 0) jumpToXY(mouse->screenX, mouse->screenY);
    else jumpToXY(mouse->x, mouse->y);
    set_visible(wasVisible);
    lastMouseX = mouse->x;
    lastMouseY = mouse->y;
  }
  _checkKeys();
  // Time is added after the polling, so _clickTime is still 0 in the frame of a press. The release
  // needs it above 0 and thus comes a frame later at the earliest.
  _clickTime += elapsed;
  VxSprite::update(elapsed);
}

bool VxUICursor::anyJustPressed(const Inputs& list) const {
  if (!list) return false;
  for (const auto& in : *list)
    if (in->justPressed()) return true;
  return false;
}

void VxUICursor::_checkKeys() {
  const bool wasVisible = visible;
  const int32_t wasAt = location;
  // Directions are not exclusive: two pressed in the same frame make two moves, one after the
  // other.
  if (anyJustPressed(keysUp)) _doInput(0, -1);
  if (anyJustPressed(keysDown)) _doInput(0, 1);
  if (anyJustPressed(keysLeft)) _doInput(-1, 0);
  if (anyJustPressed(keysRight)) _doInput(1, 0);
  // The first direction on a hidden cursor only shows it where it was.
  if (!wasVisible && visible && wasAt != -1) set_location(wasAt);
  if (_clickKeysJustPressed()) {
    // Swallows one click, for instance the one that opened a dialog. The flag is shared with
    // _doInput, so a direction pressed in the same frame uses it up first and the click goes
    // through.
    if (ignoreNextInput) {
      ignoreNextInput = false;
    } else {
      _clickPressed = true;
      _clickTime = 0;
      _doPress();
    }
  }
  // A held click whose press was swallowed still ends in a release.
  if (_clickKeysPressed()) {
    _clickPressed = true;
    _doMouseMove();
  } else if (_clickTime > 0 && _clickPressed) {
    // The flag has to be cleared after the release, since _doRelease reads it to decide whether a
    // click event follows the mouse-up.
    _doRelease();
    _clickPressed = false;
  }
}

bool VxUICursor::_clickKeysJustPressed() const { return anyJustPressed(keysClick); }

bool VxUICursor::_clickKeysPressed() const {
  if (!keysClick) return false;
  for (const auto& in : *keysClick)
    if (in->pressed()) return true;
  return false;
}

math::VxPoint VxUICursor::_getWidgetPoint(rt::Ref<VxCamera> camera) {
  Widget widget = getCurrentWidget();
  if (!widget) return nullptr;
  if (!camera) camera = VxG::camera;
  if (!camera) return nullptr;
  math::VxPoint point = widget->getScreenPosition(nullptr, camera);
  // Position and half size are both scaled, which gives the widget's centre. At a position of 10,
  // a width of 40 and a scale of 2 that is 20 + 40 = 60. Whoever asked for the point has to put it
  // back.
  point->set_x(point->x * camera->totalScaleX + widthOf(widget) / 2 * camera->totalScaleX);
  point->set_y(point->y * camera->totalScaleY + heightOf(widget) / 2 * camera->totalScaleY);
  return point;
}

// Carries the real state of the modifier keys, so a handler can tell a Ctrl or Shift click made
// with the cursor. Without a stage nothing is sent.
void VxUICursor::dispatchMouse(const char* type, double x, double y) {
  auto stage = VxG::get_stage();
  if (!stage) return;
  stage->dispatchEvent(rt::make<prism::MouseEvent>(type, true, false, x, y, modifierHeld(VxKey::CONTROL),
                                                   modifierHeld(VxKey::ALT), modifierHeld(VxKey::SHIFT)));
}

void VxUICursor::_doMouseMove(math::VxPoint point) {
  // Only a point fetched here is put back at the end; one passed in stays the caller's.
  const bool ours = !point;
  if (ours) point = _getWidgetPoint();
  if (!point) return;
  // Without an engine mouse there is no pointer to place and nothing to press with.
  if (dispatchEvents && VxG::mouse && VxG::scaleMode) {
    const auto& scale = VxG::scaleMode->scale;
    // The mouse stores its position before scaling, hence the division: a point at 60 with a scale
    // of 2 becomes 30. The event below carries the undivided point.
    VxG::mouse->_globalScreenX = rt::toInt(point->x / scale->x);
    VxG::mouse->_globalScreenY = rt::toInt(point->y / scale->y);
    VxG::mouse->updatePositions();
    // Stays off until _doRelease turns it on again, so the position set above lasts while the
    // click is held.
    if (_newMouse) _newMouse->updateGlobalScreenPosition = false;
    dispatchMouse(prism::MouseEvent::MOUSE_MOVE, point->x, point->y);
  }
  if (ours) point.put();
}

bool VxUICursor::sendAtWidget(math::VxPoint point, std::initializer_list<const char*> mouseEvents,
                              const char* cursorEvent) {
  // The result tells whether there was a widget and a point to send at, not whether mouse events
  // went out. The callback is called even with dispatchEvents off. The widget is held by a
  // reference of its own, so it is still valid for the callback if a mouse handler has changed the
  // lists.
  Widget widget = getCurrentWidget();
  if (!widget) return false;
  const bool ours = !point;
  if (ours) point = _getWidgetPoint();
  if (!point) return false;
  if (dispatchEvents && VxG::mouse && VxG::camera) {
    const double zoom = VxG::camera->zoom;
    for (const char* type : mouseEvents) dispatchMouse(type, point->x * zoom, point->y * zoom);
  }
  send(cursorEvent, widget);
  if (ours) point.put();
  return true;
}

void VxUICursor::_doPress(math::VxPoint point) {
  sendAtWidget(std::move(point), {prism::MouseEvent::MOUSE_DOWN}, "cursor_down");
}

void VxUICursor::_doRelease(math::VxPoint point) {
  // A click event follows the mouse-up only if a press is on record. A direct call without one
  // sends the mouse-up alone, yet reports "cursor_click" all the same.
  const bool sent = _clickPressed ? sendAtWidget(std::move(point), {prism::MouseEvent::MOUSE_UP, "click"}, "cursor_click")
                                  : sendAtWidget(std::move(point), {prism::MouseEvent::MOUSE_UP}, "cursor_click");
  if (!sent) return;
  // The pointer goes back to the real mouse.
  if (_newMouse && VxG::game && VxG::scaleMode) {
    const auto& scale = VxG::scaleMode->scale;
    _newMouse->updateGlobalScreenPosition = true;
    _newMouse->_globalScreenX = rt::toInt(rt::toInt(prism::mouseX(*VxG::game)) / scale->x);
    _newMouse->_globalScreenY = rt::toInt(rt::toInt(prism::mouseY(*VxG::game)) / scale->y);
    _newMouse->updatePositions();
  }
}

void VxUICursor::send(const char* event, const Widget& widget) {
  // The widget may be null, as in a "cursor_jump" after a move that led nowhere, so callbacks have
  // to allow for that.
  if (!callback.isNull()) rt::callWith(callback, rt::Value(event), rt::Value(widget));
}

bool VxUICursor::set_visible(bool value) { return VxUISprite::set_visible(value); }

rt::Value VxUICursor::storeCallback(rt::Value value) {
  return callback = value.isFunction() ? std::move(value) : rt::Value();
}

rt::Value VxUICursor::storeAutoConnect(rt::Value value) {
  // As with the callback, a value that is no known preference is stored as null.
  return gamepadAutoConnect = GamepadAutoConnectPreference::is(value) ? std::move(value) : rt::Value();
}

void VxUICursor::destroy() {
  VxUISprite::destroy();
  // The mouse installed in VxG is still in use by the game, so the cursor only lets go of its
  // reference and does not destroy it.
  if (VxG::mouse == _newMouse) _newMouse = nullptr;
  for (Inputs* list : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick}) *list = util::VxDestroyUtil::destroyArray(*list);
  anchor = util::VxDestroyUtil::destroy(anchor);
  if (_lists) {
    for (const WidgetList& list : *_lists)
      if (Widgets widgets = widgetsOf(list)) U::clearArraySoft(widgets);
    U::clearArraySoft(_lists);
  }
  // With no current list, a later addWidget returns at once.
  _widgets = nullptr;
}

// ---- widget lists ----

namespace {
// Gives reading order with hidden widgets last: places (50,10), (10,20) and (90,10) sort as
// (50,10), (90,10), (10,20). Left and right moves rely on this, as they just step the index by
// one.
int32_t byVisibleThenPlace(const VxUICursor::Widget& a, const VxUICursor::Widget& b) {
  if (int32_t v = compareVisible(a, b)) return v;
  if (int32_t v = compareLess(a->y, b->y)) return v;
  return compareLess(a->x, b->x);
}

int32_t byVisibleThenID(const VxUICursor::Widget& a, const VxUICursor::Widget& b) {
  if (int32_t v = compareVisible(a, b)) return v;
  return compareLess(a->ID, b->ID);
}

int32_t byListPlace(const VxUICursor::WidgetList& a, const VxUICursor::WidgetList& b) {
  if (int32_t v = compareFields(a, b, "y")) return v;
  return compareFields(a, b, "x");
}
}  // namespace

int32_t VxUICursor::_sortXYVisible(const Widget& a, const Widget& b) const { return byVisibleThenPlace(a, b); }
int32_t VxUICursor::_sortIDVisible(const Widget& a, const Widget& b) const { return byVisibleThenID(a, b); }
int32_t VxUICursor::_sortXYWidgetList(const WidgetList& a, const WidgetList& b) const { return byListPlace(a, b); }

void VxUICursor::sortCurrent() {
  // Sorting does not carry location along. It keeps its number and may stand for another widget
  // afterwards.
  if (_widgets) _widgets->sort(&byVisibleThenPlace);
}

void VxUICursor::addWidget(Widget widget) {
  if (!widget || !_widgets) return;
  // The pointable test comes first, so a check box is added as one widget although it is a group
  // too. Only a group that is not pointable is opened, down through nested groups, and its
  // pointable members are added in its place.
  if (interfaces::ICursorPointable::of(widget.get())) {
    _widgets->push(widget);
  } else if (auto group = rt::dynamicCast<VxTypedUIGroup>(widget)) {
    if (group->group && group->group->members)
      for (int32_t i = 0; i < group->group->members->length(); ++i) {
        auto member = rt::dynamicCast<VxSprite>(group->group->members->get(i));
        if (member && interfaces::IVxUIWidget::of(rt::Value(member))) addWidget(member);
      }
  }
  sortCurrent();
}

void VxUICursor::addWidgetList(Widgets list) {
  if (!list || !_lists) return;
  // A list equal to one already held is ignored, so adding the same widgets twice does not create
  // a second stop.
  for (const WidgetList& known : *_lists)
    if (Widgets widgets = widgetsOf(known); widgets && util::VxArrayUtil::equals(widgets, list)) return;
  double left = kInfinity, top = kInfinity, right = -kInfinity, bottom = -kInfinity;
  for (const Widget& w : *list) {
    if (!w) continue;
    left = std::min(left, w->x);
    top = std::min(top, w->y);
    right = std::max(right, w->x + widthOf(w));
    bottom = std::max(bottom, w->y + heightOf(w));
  }
  // An empty list has no box: (0, 0, 0, 0) rather than infinities.
  if (left > right) left = top = right = bottom = 0;
  auto whole = [](double v) { return rt::Value(rt::toInt(v)); };
  WidgetList record;
  // Reusing the initial empty record keeps the count at 1 after the first list. _doInput depends
  // on that count to choose between wrapping inside the list and changing lists.
  if (_lists->length() == 1 && widgetsOf(_lists->get(0)) && widgetsOf(_lists->get(0))->empty()) {
    record = _lists->get(0);
  } else {
    record = rt::make<rt::Record>();
    _lists->push(record);
  }
  record->set("x", whole(left));
  record->set("y", whole(top));
  record->set("width", whole(right - left));
  record->set("height", whole(bottom - top));
  record->set("widgets", rt::Value(rt::make<rt::Array<Widget>>()));
  // addWidget always fills _widgets, so the new list stands in for the current one during the loop
  // and the old one is put back afterwards.
  Widgets kept = _widgets;
  _widgets = widgetsOf(record);
  for (const Widget& w : *list) addWidget(w);
  _widgets = kept;
  // The lists are ordered by the top left corner of their boxes, so a new one may land before the
  // current one, and listIndex is not adjusted.
  _lists->sort(&byListPlace);
  for (const WidgetList& l : *_lists)
    if (Widgets widgets = widgetsOf(l)) widgets->sort(&byVisibleThenPlace);
}

void VxUICursor::addWidgetsFromUI(rt::Ref<VxUI> ui) {
  if (!ui) return;
  if (ui->cursorLists) {
    for (const auto& list : *ui->cursorLists) addWidgetList(list);
    // Read after all lists are in, because each addition may have changed which one comes first.
    // The cursor then starts on its first widget.
    _widgets = widgetsOf(_lists->get(0));
    set_location(0);
    set_listIndex(0);
    return;
  }
  if (!ui->group || !ui->group->members) return;
  // Without cursor lists the UI's own members join the current list, and the cursor stays where it
  // is.
  for (int32_t i = 0; i < ui->group->members->length(); ++i) {
    auto member = rt::dynamicCast<VxSprite>(ui->group->members->get(i));
    if (member && (interfaces::ICursorPointable::of(member.get()) || rt::dynamicCast<VxTypedUIGroup>(member)))
      addWidget(member);
  }
}

bool VxUICursor::removeWidget(Widget widget, Widgets list) {
  // A null list means the current one. Location is left alone, so after removing the last widget
  // it can point past the end, which getCurrentWidget answers with null.
  if (!list) list = _widgets;
  if (!list || !list->contains(widget)) return false;
  list->remove(widget);
  list->sort(&byVisibleThenPlace);
  return true;
}

void VxUICursor::sortWidgets(SortMethod method, Widgets list) {
  if (!list) list = _widgets;
  if (!list) return;
  // The order by ID lasts only until the next addWidget, which sorts the current list by place
  // again.
  list->sort(method == SortMethod::ID ? &byVisibleThenID : &byVisibleThenPlace);
}

void VxUICursor::clearWidgets() {
  if (_widgets) _widgets->resize(0);
}

// ---- focus ----

int32_t VxUICursor::set_location(int32_t i) {
  const int32_t n = _widgets ? _widgets->length() : 0;
  // Only the upper end is limited: with 3 widgets, 7 becomes 2. A negative index is kept and hides
  // the cursor, and an empty list always ends up below 0.
  if (i >= n) i = n - 1;
  location = i;
  _updateCursor();
  return location;
}

int32_t VxUICursor::set_listIndex(int32_t i) {
  const int32_t n = _lists ? _lists->length() : 0;
  if (i >= n) i = n - 1;
  else if (i < 0) i = 0;
  listIndex = i;
  // A change of list goes to the first widget, so a caller that wants another one must set the
  // location after the list, not before.
  set_location(0);
  _updateCursor();
  return listIndex;
}

VxUICursor::Widget VxUICursor::getCurrentWidget() const {
  // Any index outside the list gives null, so callers may ask at any time, even while the cursor
  // has no focus.
  if (!_widgets || location < 0 || location >= _widgets->length()) return nullptr;
  return _widgets->get(location);
}

void VxUICursor::_updateCursor() {
  // _widgets is taken from listIndex anew each time, so a list assigned to it elsewhere lasts only
  // until the next update of the cursor.
  _widgets = _lists && listIndex >= 0 && listIndex < _lists->length() ? widgetsOf(_lists->get(listIndex)) : nullptr;
  if (location < 0 || !_widgets) {
    set_visible(false);
    return;
  }
  active = true;
  set_visible(true);
  Widget widget = getCurrentWidget();
  if (!widget) return;
  rt::Ref<VxObject> target = widget;
  if (widget->scrollFactor) scrollFactor->set(widget->scrollFactor->x, widget->scrollFactor->y);
  // A check box also spans its label, so the cursor is placed against the box image instead of the
  // whole group.
  if (auto box = rt::dynamicCast<VxUICheckBox>(widget); box && box->box) target = box->box;
  if (!anchor) return;
  anchor->anchorThing(rt::Ref<VxObject>(this), target);
  bool flipH = false, flipV = false;
  if (x < 0) {
    _flipAnchor(Anchor::LEFT, target);
    flipH = true;
  } else if (x > VxG::width + get_width()) {
    _flipAnchor(Anchor::RIGHT, target);
    flipH = true;
  }
  if (y < 0) {
    _flipAnchor(Anchor::TOP, target);
    flipV = true;
  } else if (y > VxG::height + get_height()) {
    _flipAnchor(Anchor::BOTTOM, target);
    flipV = true;
  }
  // Both flips are set on every pass, so a flip made for one widget near the edge does not stay on
  // for the next.
  set_flipX(flipH);
  set_flipY(flipV);
}

void VxUICursor::_flipAnchor(String side, rt::Ref<VxObject> destination) {
  // A mirrored anchor helps only if the cursor hangs on the side where it left the screen;
  // otherwise the placement stays. The result is kept per side and passed back in for reuse, and
  // the normal anchor is not changed.
  Anchor::Ref* mirrored = nullptr;
  bool onX = true;
  if (side == Anchor::LEFT && anchor->x->side == Anchor::LEFT) mirrored = &_leftAnchor;
  else if (side == Anchor::RIGHT && anchor->x->side == Anchor::RIGHT) mirrored = &_rightAnchor;
  else if (side == Anchor::TOP && anchor->y->side == Anchor::TOP) mirrored = &_topAnchor, onX = false;
  else if (side == Anchor::BOTTOM && anchor->y->side == Anchor::BOTTOM) mirrored = &_bottomAnchor, onX = false;
  if (!mirrored) return;
  *mirrored = anchor->getFlipped(onX, !onX, *mirrored);
  (*mirrored)->anchorThing(rt::Ref<VxObject>(this), destination);
}

// ---- moves ----

void VxUICursor::_doInput(int32_t X, int32_t Y, int32_t repeats) {
  if (ignoreNextInput) {
    ignoreNextInput = false;
    return;
  }
  const int32_t lists = _lists ? _lists->length() : 0;
  auto widgetCount = [&] { return _widgets ? _widgets->length() : 0; };
  bool moved = true;
  // A vertical step takes precedence, and X is not looked at when Y is set.
  if (Y != 0) {
    // Without a focused widget there is no row to move from: the move only reports.
    const int32_t n = getCurrentWidget() ? _findNextY(Y, location, _widgets, nullptr) : -1;
    if (n != -1) {
      set_location(n);
    } else if (wrap && getCurrentWidget()) {
      // A single list wraps onto itself. With several, leaving one vertically leads to the next
      // list in that direction, or round to the far end if there is none.
      if (lists == 1) {
        set_location(_wrapY(Y, location, _widgets, nullptr));
      } else {
        const int32_t m = _findNextY(Y, listIndex, nullptr, _lists);
        set_listIndex(m != -1 ? m : _wrapY(Y, listIndex, nullptr, _lists));
        // Going up enters the new list from below, at its last widget. The count is read after
        // set_listIndex, so it is that of the new list.
        if (Y == -1) set_location(widgetCount() - 1);
      }
    } else {
      moved = false;
    }
  } else {
    if (location + X >= 0 && location + X < widgetCount()) {
      set_location(location + X);
    } else if (wrap) {
      if (lists == 1) {
        set_location(_wrapX(X, location, widgetCount()));
      } else {
        const int32_t k = listIndex + X;
        // With 3 lists, a step right from index 2 gives 3, which is out of range and wraps to 0.
        set_listIndex(k >= 0 && k < lists ? k : _wrapX(X, listIndex, lists));
        if (X == -1) set_location(widgetCount() - 1);
      }
    }
  }
  Widget target = moved ? getCurrentWidget() : nullptr;
  // Hidden widgets are stepped over by repeating the same move. The limit ends this when a list
  // holds nothing visible. Only the last move is reported, so the callback hears of one jump.
  if (target && !target->visible && repeats < widgetCount()) {
    _doInput(X, Y, repeats + 1);
    return;
  }
  send("cursor_jump", target);
}

namespace {
// The reference point and the element count of a search over widgets or list records.
struct Places {
  // Lets one search serve both widgets and list records; the widgets win if both are given. These
  // are references to the caller's arguments, so the object must not outlive the call. Places are
  // read as whole numbers, which puts y 10.2 and 10.4 in the same row.
  const VxUICursor::Widgets& widgets;
  const rt::Ref<rt::Array<VxUICursor::WidgetList>>& lists;
  int32_t count() const { return widgets ? widgets->length() : lists ? lists->length() : 0; }
  double xOf(int32_t i) const {
    return widgets ? rt::toInt(widgets->get(i)->x) : lists ? lists->get(i)->get("x").toInt() : 0;
  }
  double yOf(int32_t i) const {
    return widgets ? rt::toInt(widgets->get(i)->y) : lists ? lists->get(i)->get("y").toInt() : 0;
  }
};
}  // namespace

int32_t VxUICursor::_findNextY(int32_t Y, int32_t I, const Widgets& widgets,
                               const rt::Ref<rt::Array<WidgetList>>& lists) {
  const Places places{widgets, lists};
  const int32_t n = places.count();
  if (I < 0 || I >= n) return -1;
  // Picks the nearest row in the direction of Y and, within it, the smallest sideways distance.
  // Going down from (100,50) with (100,90), (20,70) and (90,70), the rows at 70 are nearer, and
  // (90,70) wins with 10 against 80. If nothing lies that way, the result stays -1.
  const double refX = places.xOf(I), refY = places.yOf(I);
  int32_t best = -1;
  double bestDy = kInfinity, bestDx = kInfinity;
  for (int32_t i = 0; i < n; ++i) {
    if (i == I) continue;
    const double dy = places.yOf(i) - refY;
    // Places in the same row never count as a vertical step, and neither do those on the wrong
    // side.
    if (dy == 0 || (Y < 0 ? dy > 0 : dy < 0)) continue;
    const double dx = std::abs(refX - places.xOf(i));
    if (std::abs(dy) < bestDy || (std::abs(dy) == bestDy && dx < bestDx)) {
      best = i;
      bestDy = std::abs(dy);
      bestDx = dx;
    }
  }
  return best;
}

int32_t VxUICursor::_wrapY(int32_t Y, int32_t I, const Widgets& widgets, const rt::Ref<rt::Array<WidgetList>>& lists) {
  const Places places{widgets, lists};
  const int32_t n = places.count();
  if (I < 0 || I >= n) return I;
  const double refX = places.xOf(I), refY = places.yOf(I);
  int32_t best = -1;
  double bestDy = 0, bestDx = kInfinity;
  for (int32_t i = 0; i < n; ++i) {
    const double dy = places.yOf(i) - refY;
    // The reverse of _findNextY: it looks against the direction of travel and wants the farthest
    // row. Going down from y 90 with rows at 10 and 50 leads to 10.
    if (dy == 0 || (Y < 0 ? dy < 0 : dy > 0)) continue;
    const double dx = std::abs(refX - places.xOf(i));
    if (std::abs(dy) > bestDy || (std::abs(dy) == bestDy && dx < bestDx)) {
      best = i;
      bestDy = std::abs(dy);
      bestDx = dx;
    }
  }
  // If there is no other row to wrap to, the index stays as it was.
  return best == -1 ? I : best;
}

int32_t VxUICursor::_wrapX(int32_t X, int32_t I, int32_t L) const {
  // Meant for steps that leave the range: of 5, index 0 with -1 gives 4, and index 4 with +1 gives
  // 0. For a step that stays inside it returns the old index, so callers test the range first.
  const int32_t n = I + X;
  if (n < 0) return n + L;
  if (n >= L) return n - L;
  return I;
}

void VxUICursor::findVisibleLocation(int32_t start, bool forward, bool wrapAround) {
  // The search moves the cursor itself, one index at a time, so the place it stops at is already
  // in effect.
  set_location(start);
  if (location == -1) return;
  bool wrapped = false;
  for (;;) {
    Widget w = getCurrentWidget();
    if (w && w->visible) return;
    const int32_t last = _widgets ? _widgets->length() - 1 : -1;
    if (forward) {
      if (location < last) {
        set_location(location + 1);
        continue;
      }
      // One wrap is allowed, and the second time the end is reached the cursor is hidden. This
      // bounds the loop if nothing is visible. With 4 widgets and only index 1 visible, a forward
      // search from 2 visits 2, 3, 0 and 1.
      if (!wrapAround || wrapped) {
        set_location(-1);
        return;
      }
      set_location(0);
    } else {
      // A start below 0 is taken as the first index: stepping down from it would never end.
      if (location > 0) {
        set_location(location - 1);
        continue;
      }
      if (!wrapAround || wrapped) {
        set_location(-1);
        return;
      }
      set_location(last);
    }
    wrapped = true;
  }
}

bool VxUICursor::jumpTo(Widget widget) {
  if (!_lists) return false;
  for (int32_t l = 0; l < _lists->length(); ++l) {
    Widgets widgets = widgetsOf(_lists->get(l));
    const int32_t at = widgets ? widgets->indexOf(widget) : -1;
    if (at < 0) continue;
    // The list must be set first, since set_listIndex resets the location. A widget found in
    // several lists is focused in the first of them; one found in none leaves the cursor
    // untouched.
    set_listIndex(l);
    set_location(at);
    return true;
  }
  return false;
}

bool VxUICursor::jumpToXY(double X, double Y) {
  if (!_lists) return false;
  int32_t bestList = -1, bestAt = -1;
  double bestDistance = kInfinity;
  for (int32_t l = 0; l < _lists->length(); ++l) {
    Widgets widgets = widgetsOf(_lists->get(l));
    if (!widgets) continue;
    for (int32_t i = 0; i < widgets->length(); ++i) {
      const Widget& w = widgets->get(i);
      if (!w || !w->visible) continue;
      const double wd = widthOf(w), ht = heightOf(w);
      // The edges count as inside, so a point on a shared border belongs to both neighbours and
      // the distance to the centre decides.
      if (X < w->x || X > w->x + wd || Y < w->y || Y > w->y + ht) continue;
      const double dx = w->x + wd / 2 - X, dy = w->y + ht / 2 - Y;
      // Squared distances are enough for a comparison. At (32,10), 40 by 20 widgets at x 0 and 20
      // have their centres 12 and 8 away, so 144 loses to 64. On a tie the one met first stays.
      if (dx * dx + dy * dy < bestDistance) {
        bestDistance = dx * dx + dy * dy;
        bestList = l;
        bestAt = i;
      }
    }
  }
  // A point over no visible widget changes nothing, so the focus stays while the mouse crosses
  // empty space.
  if (bestList < 0) return false;
  set_listIndex(bestList);
  set_location(bestAt);
  return true;
}

}  // namespace vexel::addons::ui
