/*
 * Tracks the pointer, wheel and buttons once per step and keeps either the platform cursor or an
 * image in the cursor container on show. Stage events change the buttons and the wheel between
 * steps; update then samples the position, advances the buttons and expires the wheel. The visible
 * and useSystemCursor flags together decide which cursor appears, and the focus handlers save and
 * reapply them. Recording and playback work on the scaled screen position, the left button and the
 * wheel. The stage listeners are bound to the button objects, so the buttons must exist before
 * listening starts and until it ends.
 */
#include "vexel/input/mouse/VxMouse.h"

#include "platform/gale/Image.h"
#include "platform/gale/Resources.h"
#include "platform/prism/Application.h"
#include "platform/prism/Assets.h"
#include "runtime/Error.h"
#include "runtime/Num.h"
#include "runtime/Function.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/debug/log/LogStyle.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/util/VxSignal.h"

namespace vexel::input::mouse {

namespace {

// The default cursor, a PNG: dark outline, light fill, tip at (0, 0).
const unsigned char kCursorPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x20, 0x08, 0x06, 0x00, 0x00, 0x00, 0x08, 0x5e, 0xb8,
    0x38, 0x00, 0x00, 0x00, 0x6d, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0xed, 0xd6, 0xb1, 0x0e, 0x00,
    0x10, 0x0c, 0x04, 0x50, 0x9f, 0x61, 0xf4, 0xff, 0x5f, 0x67, 0xb4, 0x11, 0x83, 0x45, 0x08, 0xe5,
    0x8e, 0x4a, 0x34, 0xe9, 0xda, 0x97, 0x9b, 0xae, 0xc6, 0x5a, 0x17, 0xf3, 0x1a, 0xd6, 0x1c, 0x01,
    0xbc, 0x0f, 0x3c, 0xa4, 0x00, 0x34, 0xe4, 0x28, 0x40, 0x41, 0x6a, 0x00, 0x8e, 0x5c, 0x01, 0xa0,
    0x48, 0x0f, 0x80, 0x21, 0x57, 0x01, 0x08, 0x32, 0x02, 0xb6, 0x11, 0x15, 0xc0, 0x16, 0x32, 0x0b,
    0x2c, 0x23, 0xaa, 0x80, 0x25, 0x44, 0x0a, 0x88, 0x11, 0x95, 0x80, 0x08, 0x29, 0x9d, 0xdc, 0xdb,
    0xd6, 0x61, 0x68, 0x8f, 0xbf, 0x5f, 0xa9, 0x3f, 0xc5, 0x4f, 0xc1, 0x7b, 0x96, 0xe9, 0x4f, 0xf3,
    0xec, 0x24, 0x0c, 0x69, 0xab, 0x25, 0xb9, 0xf8, 0xcb, 0x29, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
    0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
const gale::Resources::Block kCursorBlock[] = {
    {"__ASSET__:bitmap_vexel_input_mouse__VxMouse_GraphicCursor", kCursorPng, sizeof kCursorPng}};
// The initializer runs for its side effect of adding the block under the name that resourceName
// holds; the bool only gives that call a place at namespace scope.
const bool kCursorRegistered = gale::Resources::addBlocks(kCursorBlock, 1);

}  // namespace

rt::String GraphicCursor::resourceName = "__ASSET__:bitmap_vexel_input_mouse__VxMouse_GraphicCursor";

RT_REGISTER(GraphicCursor)
void GraphicCursor::bind(rt::ClassBuilder<GraphicCursor>& c) {
  c.staticField("resourceName", &GraphicCursor::resourceName);
  c.constructor<int32_t, int32_t, bool, int32_t>({"width", "height", {"transparent", true}, {"fill", -1}});
}

// Starts as an empty 0 x 0 bitmap and takes its content from the decoded resource. If the resource
// is absent or gives no image, the bitmap stays empty and no error is raised. resourceName is read
// on each construction, so changing it affects cursors made later.
void GraphicCursor::construct(int32_t, int32_t, bool transparent, int32_t fill) {
  (void)kCursorRegistered;
  BitmapData::construct(0, 0, transparent, fill);
  if (rt::Ref<rt::Bytes> bytes = gale::Resources::get(resourceName))
    if (rt::Ref<gale::Image> image = gale::Image::fromBytes(bytes)) __fromImage(image);
}

RT_REGISTER(VxMouse)
void VxMouse::bind(rt::ClassBuilder<VxMouse>& c) {
  c.field("enabled", &VxMouse::enabled);
  c.field("wheel", &VxMouse::wheel);
  c.field("cursorContainer", &VxMouse::cursorContainer);
  c.field("cursor", &VxMouse::cursor);
  // The setter is attached so that an assignment through the runtime also switches the cursor. C++
  // code that writes the field directly changes the flag alone.
  c.field("visible", &VxMouse::visible).property(nullptr, &VxMouse::set_visible);
  c.field("useSystemCursor", &VxMouse::useSystemCursor)
      .property(nullptr, &VxMouse::set_useSystemCursor);
#define VX_MOUSE_GETTER(name) c.readOnly(#name, &VxMouse::get_##name);
  VX_MOUSE_GETTER(justMoved) VX_MOUSE_GETTER(deltaX) VX_MOUSE_GETTER(deltaY) VX_MOUSE_GETTER(deltaScreenX)
  VX_MOUSE_GETTER(deltaScreenY) VX_MOUSE_GETTER(pressed) VX_MOUSE_GETTER(justPressed) VX_MOUSE_GETTER(released)
  VX_MOUSE_GETTER(justReleased) VX_MOUSE_GETTER(justPressedTimeInTicks) VX_MOUSE_GETTER(pressedRight)
  VX_MOUSE_GETTER(justPressedRight) VX_MOUSE_GETTER(releasedRight) VX_MOUSE_GETTER(justReleasedRight)
  VX_MOUSE_GETTER(justPressedTimeInTicksRight) VX_MOUSE_GETTER(pressedMiddle) VX_MOUSE_GETTER(justPressedMiddle)
  VX_MOUSE_GETTER(releasedMiddle) VX_MOUSE_GETTER(justReleasedMiddle) VX_MOUSE_GETTER(justPressedTimeInTicksMiddle)
#undef VX_MOUSE_GETTER
  c.field("_leftButton", &VxMouse::_leftButton);
  c.field("_middleButton", &VxMouse::_middleButton);
  c.field("_rightButton", &VxMouse::_rightButton);
  // Assigning here only swaps the reference. Taking the old image out of the container and adding
  // the new one is done by load.
  c.property("_cursor", &VxMouse::get__cursor, &VxMouse::set__cursor);
  c.field("_cursorBitmapData", &VxMouse::_cursorBitmapData);
  c.field("_wheelUsed", &VxMouse::_wheelUsed);
  c.field("_visibleWhenFocusLost", &VxMouse::_visibleWhenFocusLost);
  c.field("_lastX", &VxMouse::_lastX);
  c.field("_lastY", &VxMouse::_lastY);
  c.field("_lastWheel", &VxMouse::_lastWheel);
  c.field("_lastLeftButtonState", &VxMouse::_lastLeftButtonState);
  c.field("_prevX", &VxMouse::_prevX);
  c.field("_prevY", &VxMouse::_prevY);
  c.field("_prevScreenX", &VxMouse::_prevScreenX);
  c.field("_prevScreenY", &VxMouse::_prevScreenY);
  c.field("_stage", &VxMouse::_stage);
  c.method("load", &VxMouse::load, {{"graphic", rt::Value()}, {"scale", 1}, {"xOffset", 0}, {"yOffset", 0}});
  c.method("unload", &VxMouse::unload);
  c.method("reset", &VxMouse::reset);
  c.method("update", &VxMouse::update);
  c.method("record", &VxMouse::record);
  c.method("playback", &VxMouse::playback, {"record"});
  c.method("destroy", &VxMouse::destroy);
  c.method("onFocus", &VxMouse::onFocus);
  c.method("onFocusLost", &VxMouse::onFocusLost);
  c.method("onGameStart", &VxMouse::onGameStart);
  c.method("onMouseLeave", &VxMouse::onMouseLeave, {"e"});
  c.method("onMouseWheel", &VxMouse::onMouseWheel, {"flashEvent"});
  c.method("showCursor", &VxMouse::showCursor);
  c.method("hideCursor", &VxMouse::hideCursor);
  c.method("showSystemCursor", &VxMouse::showSystemCursor);
  c.method("hideSystemCursor", &VxMouse::hideSystemCursor);
  c.method("set_visible", &VxMouse::set_visible, {"value"});
  c.method("set_useSystemCursor", &VxMouse::set_useSystemCursor, {"value"});
  c.method("get__cursor", &VxMouse::get__cursor);
  c.method("set__cursor", &VxMouse::set__cursor, {"value"});
#define VX_MOUSE_METHOD(name) c.method("get_" #name, &VxMouse::get_##name);
  VX_MOUSE_METHOD(justMoved) VX_MOUSE_METHOD(deltaX) VX_MOUSE_METHOD(deltaY) VX_MOUSE_METHOD(deltaScreenX)
  VX_MOUSE_METHOD(deltaScreenY) VX_MOUSE_METHOD(pressed) VX_MOUSE_METHOD(justPressed) VX_MOUSE_METHOD(released)
  VX_MOUSE_METHOD(justReleased) VX_MOUSE_METHOD(justPressedTimeInTicks) VX_MOUSE_METHOD(pressedRight)
  VX_MOUSE_METHOD(justPressedRight) VX_MOUSE_METHOD(releasedRight) VX_MOUSE_METHOD(justReleasedRight)
  VX_MOUSE_METHOD(justPressedTimeInTicksRight) VX_MOUSE_METHOD(pressedMiddle) VX_MOUSE_METHOD(justPressedMiddle)
  VX_MOUSE_METHOD(releasedMiddle) VX_MOUSE_METHOD(justReleasedMiddle) VX_MOUSE_METHOD(justPressedTimeInTicksMiddle)
#undef VX_MOUSE_METHOD
  c.constructor<rt::Ref<prism::Sprite>>({"cursorContainer"});
}

// Leaves both cursors waiting: the platform cursor is hidden at once, and no image is loaded until
// the game start signal runs onGameStart. Without a current application the stage is null and no
// listeners are added.
void VxMouse::construct(rt::Ref<prism::Sprite> container) {
  enabled = true;
  wheel = 0;
  visible = true;
  useSystemCursor = false;
  _wheelUsed = false;
  _visibleWhenFocusLost = true;
  cursorContainer = std::move(container);
  if (cursorContainer) {  // the cursor never takes the pointer's events
    cursorContainer->mouseChildren = false;
    cursorContainer->mouseEnabled = false;
  }
  _leftButton = rt::make<VxMouseButton>(VxMouseButton::LEFT);
  prism::Application* app = prism::Application::current();
  _stage = app ? app->stage() : nullptr;
  _middleButton = rt::make<VxMouseButton>(VxMouseButton::MIDDLE);
  _rightButton = rt::make<VxMouseButton>(VxMouseButton::RIGHT);
  // Must come after all three buttons are made, because listen binds handlers to the button
  // objects themselves.
  listen(true);
  if (VxG::signals) VxG::signals->postGameStart->add(rt::bind(this, &VxMouse::onGameStart));
  prism::Mouse::hide();
  // The math helpers read whichever mouse the facade holds.
  math::VxMath::mouseSource() = [] {
    if (!VxG::mouse) rt::throwNullObject();
    const VxMouse& m = *VxG::mouse;
    return math::VxPointerPosition{m.x, m.y, m.screenX, m.screenY};
  };
}

// One table serves both adding and removing, so the two cannot drift apart. Removal passes freshly
// made bindings and therefore depends on a binding of the same object and method matching the one
// added earlier.
void VxMouse::listen(bool add) {
  if (!_stage) return;
  auto on = [&](const char* type, rt::Value fn) {
    if (add) _stage->addEventListener(type, fn);
    else _stage->removeEventListener(type, fn);
  };
  on(prism::MouseEvent::MOUSE_DOWN, rt::bind(_leftButton.get(), &VxMouseButton::onDown));
  on(prism::MouseEvent::MOUSE_UP, rt::bind(_leftButton.get(), &VxMouseButton::onUp));
  on(prism::MouseEvent::MIDDLE_MOUSE_DOWN, rt::bind(_middleButton.get(), &VxMouseButton::onDown));
  on(prism::MouseEvent::MIDDLE_MOUSE_UP, rt::bind(_middleButton.get(), &VxMouseButton::onUp));
  on(prism::MouseEvent::RIGHT_MOUSE_DOWN, rt::bind(_rightButton.get(), &VxMouseButton::onDown));
  on(prism::MouseEvent::RIGHT_MOUSE_UP, rt::bind(_rightButton.get(), &VxMouseButton::onUp));
  on(prism::MouseEvent::MOUSE_LEAVE, rt::bind(this, &VxMouse::onMouseLeave));
  on(prism::MouseEvent::MOUSE_WHEEL, rt::bind(this, &VxMouse::onMouseWheel));
}

// Runs once per step, in a fixed order: save the old position, sample the new one, then advance
// the buttons, which read the new screen position when they note a press or a release.
void VxMouse::update() {
  // Saved before updatePositions, since the delta getters subtract these from the current values.
  // Moving x from 100 to 104 in a step gives a deltaX of 4; saving afterwards would leave the
  // deltas at zero.
  _prevX = x;
  _prevY = y;
  _prevScreenX = screenX;
  _prevScreenY = screenY;
  if (!VxG::game || !VxG::scaleMode) rt::throwNullObject();
  const math::VxPoint& scale = VxG::scaleMode->scale;
  // Divides out the scale mode's factor: a mouse at 300 with a scale of 2 gives 150. The cursor
  // container below takes the undivided 300.
  _globalScreenX = rt::toInt(prism::mouseX(*VxG::game) / scale->x);
  _globalScreenY = rt::toInt(prism::mouseY(*VxG::game) / scale->y);
  updatePositions();
  // A hidden container is not moved, so it keeps its old place until the first update after it is
  // shown again.
  if (visible && cursorContainer) {
    cursorContainer->x = prism::mouseX(*VxG::game);
    cursorContainer->y = prism::mouseY(*VxG::game);
  }
  _leftButton->update();
  _middleButton->update();
  _rightButton->update();
  // The flag lets a wheel delta live through exactly one update. After an event with delta 3, the
  // first update keeps wheel at 3 and clears the flag; the next one, with no new event, sets wheel
  // to 0.
  if (!_wheelUsed) wheel = 0;
  _wheelUsed = false;
}

void VxMouse::reset() {
  _leftButton->reset();
  _middleButton->reset();
  _rightButton->reset();
}

// The cursor is switched before the flag is stored, so if a missing container makes the helper
// throw, visible keeps its old value.
bool VxMouse::set_visible(bool value) {
  if (value) showCursor();
  else hideCursor();
  visible = value;
  return value;
}

// In system cursor mode only the platform cursor is shown and the container is left alone.
// Otherwise the default image is loaded on first use, and the platform cursor is hidden so that
// two pointers do not appear together.
void VxMouse::showCursor() {
  if (useSystemCursor) {
    prism::Mouse::show();
    return;
  }
  if (!cursor) load();
  if (!cursorContainer) rt::throwNullObject();
  cursorContainer->visible = true;
  prism::Mouse::hide();
}

// Hides both kinds of cursor, whichever mode is in use.
void VxMouse::hideCursor() {
  if (!cursorContainer) rt::throwNullObject();
  cursorContainer->visible = false;
  prism::Mouse::hide();
}

// As in set_visible, the helper runs first and the flag is stored only if it returns.
bool VxMouse::set_useSystemCursor(bool value) {
  if (value) showSystemCursor();
  else hideSystemCursor();
  useSystemCursor = value;
  return value;
}

// Does not look at visible: the platform cursor appears even when that flag is false. onFocus
// depends on a later set_visible to settle this.
void VxMouse::showSystemCursor() {
  if (!cursorContainer) rt::throwNullObject();
  cursorContainer->visible = false;
  prism::Mouse::show();
}

// Brings the container back only while visible is true. It loads no image itself, so a container
// that has none shows none.
void VxMouse::hideSystemCursor() {
  prism::Mouse::hide();
  if (visible) {
    if (!cursorContainer) rt::throwNullObject();
    cursorContainer->visible = true;
  }
}

namespace {
// Tolerates a null container, a null image and an image that is not a child, so callers need not
// track whether it is still attached.
void takeOut(const rt::Ref<prism::Sprite>& container, const rt::Ref<prism::Bitmap>& image) {
  if (container && image && container->getChildIndex(image) >= 0) container->removeChild(image);
}
}  // namespace

// Replaces the cursor image. The old image leaves the container first, so a graphic that yields no
// bitmap ends with no cursor at all. An unknown asset id is logged and gives an empty bitmap,
// while a value of an unsupported kind, such as a number, falls back to the default arrow.
void VxMouse::load(rt::Value graphic, double scale, int32_t xOffset, int32_t yOffset) {
  if (cursor) takeOut(cursorContainer, cursor);
  // The default becomes ordinary bitmap data here and is wrapped by the BitmapData branch below.
  if (graphic.isNull()) graphic = rt::Value(rt::make<GraphicCursor>(0, 0));
  rt::Ref<prism::Bitmap> image;
  if (graphic.isObject() && graphic.asObject()->objectKind() == rt::ObjectKind::Class) {
    // Only classes of display-kit bitmaps give an image; any other class leaves no cursor.
    image = rt::Type::createInstance(rt::classInfoOf(graphic), {}).as<prism::Bitmap>();
  } else if (auto data = graphic.as<prism::BitmapData>()) {
    image = rt::make<prism::Bitmap>(data);
  } else if (graphic.isString()) {
    const rt::String id = graphic.toText();
    if (prism::Assets::exists(id)) {
      image = rt::make<prism::Bitmap>(prism::Assets::getBitmapData(id));
    } else {
      if (VxG::log)
        VxG::log->advanced(rt::Value(rt::String("Could not find a BitmapData asset with ID '" + id.text() + "'.")),
                           system::debug::log::LogStyle::ERROR);
      image = rt::make<prism::Bitmap>();
    }
  } else {
    image = rt::make<prism::Bitmap>(rt::make<GraphicCursor>(0, 0));
  }
  cursor = image;
  if (!cursor) return;
  // The offset is relative to the container, which sits at the pointer: an xOffset of -8 draws the
  // image 8 units to the left. The scale does not change the offset, as it is applied to the image
  // and not to the container.
  cursor->x = xOffset;
  cursor->y = yOffset;
  cursor->scaleX = scale;
  cursor->scaleY = scale;
  if (!cursorContainer) rt::throwNullObject();
  cursorContainer->addChild(cursor);
}

// While the container is shown, the default arrow replaces the image so that the pointer does not
// vanish. While it is hidden, the reference is cleared, and the next showCursor loads the default.
void VxMouse::unload() {
  if (!cursor) return;
  if (cursorContainer && cursorContainer->visible) {
    load();
  } else {
    takeOut(cursorContainer, cursor);
    cursor = nullptr;
  }
}

// Clears button states left from before the focus was lost, then restores the cursor. set_visible
// goes last because a system cursor turned on by the call before it must be hidden again if the
// saved visibility was false.
void VxMouse::onFocus() {
  reset();
  set_useSystemCursor(useSystemCursor);
  set_visible(_visibleWhenFocusLost);
}

// The flag is saved before set_visible(false) overwrites it. The platform cursor is shown last,
// since hideCursor has just hidden it.
void VxMouse::onFocusLost() {
  _visibleWhenFocusLost = visible;
  if (visible) set_visible(false);
  prism::Mouse::show();
}

// Reapplies the current flag for its effect: with visible true and no image yet, this is where the
// default cursor gets loaded.
void VxMouse::onGameStart() { set_visible(visible); }

void VxMouse::onMouseWheel(rt::Ref<prism::MouseEvent> event) {
  if (!enabled) return;
  if (!event) rt::throwNullObject();
  // Marks the delta as new so that the next update keeps it. Several events before one update do
  // not add up; the last delta wins.
  _wheelUsed = true;
  wheel = event->delta;
}

// Passing null is fine because onUp ignores its event. Only the right and middle buttons are
// released; the left one keeps its state.
void VxMouse::onMouseLeave(rt::Ref<prism::Event>) {
  _rightButton->onUp(nullptr);
  _middleButton->onUp(nullptr);
}

// The button is compared by its raw state, so a change from 2 to 1 yields a record even if the
// pointer has not moved. The remembered values are updated only when a record is returned.
rt::Ref<system::replay::MouseRecord> VxMouse::record() {
  const int32_t button = _leftButton ? _leftButton->current : 0;
  if (_globalScreenX == _lastX && _globalScreenY == _lastY && button == _lastLeftButtonState && wheel == _lastWheel)
    return nullptr;
  _lastX = _globalScreenX;
  _lastY = _globalScreenY;
  _lastLeftButtonState = button;
  _lastWheel = wheel;
  return rt::make<system::replay::MouseRecord>(_lastX, _lastY, button, _lastWheel);
}

// Writes the recorded state into the fields and derives the positions from it, without reading the
// real mouse.
void VxMouse::playback(rt::Ref<system::replay::MouseRecord> record) {
  if (!record) return;
  // The last state is what makes a release fire once: going from 1 to -1 dispatches the event, and
  // a following 0 does not, because -1 no longer counts as down.
  const bool wasDown = _lastLeftButtonState == 1 || _lastLeftButtonState == 2;
  const bool isUp = record->button == 0 || record->button == -1;
  if (wasDown && isUp && _stage)
    _stage->dispatchEvent(rt::make<prism::MouseEvent>(prism::MouseEvent::MOUSE_UP, true, false, record->x, record->y));
  // Set after the dispatch, because the stage's listeners include this mouse's own left button;
  // the recorded value thus overrides whatever onUp did.
  if (_leftButton) _leftButton->current = record->button;
  _lastLeftButtonState = record->button;
  wheel = record->wheel;
  _globalScreenX = record->x;
  _globalScreenY = record->y;
  updatePositions();
}

void VxMouse::destroy() {
  // Must come before the buttons are dropped, as listen takes the handlers from them.
  if (_stage) listen(false);
  // The container outlives a mouse replaced in the engine: its image must not stay behind.
  takeOut(cursorContainer, cursor);
  cursorContainer = nullptr;
  cursor = nullptr;
  if (_leftButton) _leftButton->destroy();
  if (_middleButton) _middleButton->destroy();
  if (_rightButton) _rightButton->destroy();
  _leftButton = _middleButton = _rightButton = nullptr;
  if (_cursorBitmapData) _cursorBitmapData->dispose();
  _cursorBitmapData = nullptr;
  if (VxG::signals) VxG::signals->postGameStart->remove(rt::bind(this, &VxMouse::onGameStart));
}

}  // namespace vexel::input::mouse
