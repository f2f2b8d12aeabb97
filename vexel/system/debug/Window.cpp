/*
 * Builds a window out of small bitmaps stretched to size, and turns pointer events into moves and
 * resizes. construct lays out the parts and leaves a frame listener, which init exchanges for the
 * pointer listeners once there is a stage. onMouseMove keeps the hover flags, a press turns one of
 * them into a drag or a resize, and later moves go through reposition or resize until onMouseUp. A
 * window that cannot be closed also reads its visibility from the save, and setVisible writes it
 * back. destroy clears the parts and limits, so updateSize throws after it.
 */
#include "vexel/system/debug/Window.h"

#include <algorithm>
#include <cmath>

#include "platform/prism/MouseEvent.h"
#include "platform/prism/Stage.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/system/debug/DebuggerUtil.h"
#include "vexel/system/debug/VxDebugger.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxSave.h"

namespace vexel::system::debug {

namespace _Window {
VX_REGISTER_DEBUGGER_ICON(GraphicWindowHandle)
}  // namespace _Window

int32_t Window::windowAmount = 0;

RT_REGISTER(Window)
void Window::bind(rt::ClassBuilder<Window>& c) {
  c.listedStatic("BG_COLOR").listedStatic("HEADER_COLOR").listedStatic("HEADER_ALPHA").listedStatic("HEADER_HEIGHT");
  c.staticField("windowAmount", &Window::windowAmount);
  c.field("minSize", &Window::minSize);
  c.field("maxSize", &Window::maxSize);
  c.field("toggleButton", &Window::toggleButton);
  c.field("_width", &Window::_width);
  c.field("_height", &Window::_height);
  c.field("_bounds", &Window::_bounds);
  c.field("_background", &Window::_background);
  c.field("_header", &Window::_header);
  c.field("_shadow", &Window::_shadow);
  c.field("_title", &Window::_title);
  c.field("_handle", &Window::_handle);
  c.field("_icon", &Window::_icon);
  c.field("_closeButton", &Window::_closeButton);
  c.field("_overHeader", &Window::_overHeader);
  c.field("_overHandle", &Window::_overHandle);
  c.field("_drag", &Window::_drag);
  c.field("_dragging", &Window::_dragging);
  c.field("_resizing", &Window::_resizing);
  c.field("_resizable", &Window::_resizable);
  c.field("_closable", &Window::_closable);
  c.field("_alwaysOnTop", &Window::_alwaysOnTop);
  c.field("_id", &Window::_id);
  // The four handlers never read their event, so a call by name may leave it out.
  c.method("init", &Window::init, {{"e", rt::Value()}});
  c.method("bound", &Window::bound);
  c.method("close", &Window::close);
  c.method("resize", &Window::resize, {"Width", "Height"});
  c.method("update", &Window::update);
  c.method("destroy", &Window::destroy);
  c.method("putOnTop", &Window::putOnTop);
  c.method("onMouseUp", &Window::onMouseUp, {{"e", rt::Value()}});
  c.method("reposition", &Window::reposition, {"X", "Y"});
  c.method("setVisible", &Window::setVisible, {"Value"});
  c.method("updateSize", &Window::updateSize);
  c.method("onMouseMove", &Window::onMouseMove, {{"e", rt::Value()}});
  c.method("onMouseDown", &Window::onMouseDown, {{"e", rt::Value()}});
  c.method("updateBounds", &Window::updateBounds, {"Bounds"});
  c.method("loadSaveData", &Window::loadSaveData);
  c.method("toggleVisible", &Window::toggleVisible);
  c.method("saveWindowVisibility", &Window::saveWindowVisibility);
  bindWindowConstructor(c);
}

namespace {
rt::Ref<prism::Bitmap> filledBitmap(int32_t width, int32_t height, int32_t color) {
  return rt::make<prism::Bitmap>(rt::make<prism::BitmapData>(width, height, true, color));
}

// |value| truncated towards zero.
int32_t wholeSize(double value) { return rt::clampToInt(std::trunc(std::abs(value))); }

// Raised to the lower limit, then lowered to the upper one, which wins when they cross.
double clampUpperWins(double value, double low, double high) { return std::min(std::max(value, low), high); }

// windowSettings, initWindowsSave and saveWindowVisibility use the save without testing it, so
// loadSaveData and setVisible ask this first.
bool saveBound() { return VxG::save && VxG::save->get_isBound(); }

// The "windowSettings" array of the default save, or null.
rt::Ref<rt::ArrayBase> windowSettings() {
  return rt::Reflect::field(VxG::save->data, "windowSettings").as<rt::ArrayBase>();
}

// The listeners a window keeps on the stage and on itself, held weakly: a window dropped
// without its destroy must not break later pointer events.
rt::Value weakly(Window* window, void (Window::*method)(rt::Value)) { return rt::bindWeakQuiet(window, method); }
}  // namespace

void Window::construct(rt::String title, rt::Ref<prism::BitmapData> icon, double width, double height,
                       bool resizable, rt::Ref<prism::Rectangle> bounds, bool closable, bool alwaysOnTop) {
  minSize = rt::make<prism::Point>(50, 30);
  // A negative size counts by its magnitude: -120.7 gives 120.
  _width = wholeSize(width);
  _height = wholeSize(height);
  // Has to run before updateSize below, which throws while maxSize is null.
  updateBounds(bounds);
  _drag = rt::make<prism::Point>(0, 0);
  _resizable = resizable;
  _closable = closable;
  _alwaysOnTop = alwaysOnTop;

  _shadow = filledBitmap(1, 2, static_cast<int32_t>(0xFF000000u));
  _background = filledBitmap(1, 1, BG_COLOR);
  _header = filledBitmap(1, HEADER_HEIGHT, HEADER_COLOR);
  _background->y = _header->height();
  _title = DebuggerUtil::createTextField(2, -1);
  _title->alpha = HEADER_ALPHA;
  _title->text = title.isNull() ? rt::String("") : title;
  // Later children are drawn over earlier ones, so the title, and then the icon and the buttons,
  // must follow the header to be seen on it.
  addChild(_shadow);
  addChild(_background);
  addChild(_header);
  addChild(_title);

  if (icon) {
    _icon = rt::make<prism::Bitmap>(DebuggerUtil::fixSize(icon));
    _icon->x = 5;
    _icon->y = 2;
    _icon->alpha = HEADER_ALPHA;
    _title->x = _icon->x + _icon->width() + 2;
    addChild(_icon);
  }
  if (_resizable) {
    _handle = rt::make<prism::Bitmap>(DebuggerUtil::fixSize(rt::make<_Window::GraphicWindowHandle>(0, 0)));
    addChild(_handle);
  }
  if (_closable) {
    _closeButton = rt::make<ui::VxSystemButton>(rt::make<GraphicCloseButton>(0, 0), rt::bindWeakQuiet(this, &Window::close));
    _closeButton->alpha = HEADER_ALPHA;
    addChild(_closeButton);
  } else {
    // The number is taken before the count goes up, and loadSaveData needs it as its index: the
    // first such window is 0, the next 1. Closable windows take none. As the number comes from the
    // order of creation, a saved flag finds its window again only if these windows are made in the
    // same order on each run.
    _id = windowAmount;
    loadSaveData();
    ++windowAmount;
  }
  // One given size is enough for a layout: 200 by 0 becomes 200 by 30 through the minimum, if no
  // bounds are tighter. With neither given, the parts stay unstretched until resize or updateSize
  // is called.
  if (_width != 0 || _height != 0) updateSize();
  bound();
  addEventListener(prism::Event::ENTER_FRAME, weakly(this, &Window::init));
}

// Without a stage it returns with the frame listener still in place, and so tries again on the
// next frame. Once there is one, it removes that listener first, so the others are added a single
// time. Moves and releases are heard on the stage, because a drag must go on, and end, when the
// pointer is outside the window.
void Window::init(rt::Value) {
  rt::Ref<prism::Stage> stage = this->stage();
  if (!stage) return;
  removeEventListener(prism::Event::ENTER_FRAME, weakly(this, &Window::init));
  stage->addEventListener(prism::MouseEvent::MOUSE_MOVE, weakly(this, &Window::onMouseMove));
  stage->addEventListener(prism::MouseEvent::MOUSE_UP, weakly(this, &Window::onMouseUp));
  addEventListener(prism::MouseEvent::MOUSE_DOWN, weakly(this, &Window::onMouseDown));
}

void Window::updateBounds(rt::Ref<prism::Rectangle> bounds) {
  _bounds = bounds;
  // Without bounds the maximum is close to the largest double, which in practice leaves the size
  // unlimited.
  maxSize = bounds ? rt::make<prism::Point>(bounds->width, bounds->height) : rt::make<prism::Point>(1.79e+308, 1.79e+308);
}

void Window::bound() {
  if (!_bounds) return;
  // With bounds from 0 to 800 and a window 200 wide, x stays within 0 and 600. If the window is
  // wider than the bounds, say 900, the upper limit is -100 and wins: the right edges meet and the
  // left side sticks out.
  x = clampUpperWins(x, _bounds->x, _bounds->x + _bounds->width - _width);
  y = clampUpperWins(y, _bounds->y, _bounds->y + _bounds->height - _height);
}

void Window::reposition(double newX, double newY) {
  x = newX;
  y = newY;
  bound();
}

void Window::resize(double width, double height) {
  _width = wholeSize(width);
  _height = wholeSize(height);
  updateSize();
}

void Window::updateSize() {
  if (!minSize || !maxSize) rt::throwNullObject();
  // The maximum wins over the minimum here too: in bounds 40 wide the window becomes 40 wide,
  // although minSize asks for 50.
  _width = rt::clampToInt(std::trunc(clampUpperWins(_width, minSize->x, maxSize->x)));
  _height = rt::clampToInt(std::trunc(clampUpperWins(_height, minSize->y, maxSize->y)));
  if (!_header || !_background || !_shadow || !_title) rt::throwNullObject();
  // The stretched bitmaps are one pixel wide, so their scale is the width in pixels. The body is
  // one pixel high as well: at a height of 100 it gets 100 - 15 = 85, reaching from the header's
  // lower edge to 100, where the shadow starts.
  _header->scaleX = _width;
  _background->scaleX = _width;
  _background->scaleY = _height - _header->height();
  _shadow->scaleX = _width;
  _shadow->y = _height;
  _title->width = _width - 4;
  if (_resizable && _handle) {
    _handle->x = _width - _handle->width();
    _handle->y = _height - _handle->height();
  }
  if (_closeButton) {
    _closeButton->x = _width - _closeButton->width() - 3;
    _closeButton->y = 3;
  }
}

// Throws when the window has no parent, so a window kept on top must be on the display list before
// setVisible(true) or a press on it.
void Window::raise() {
  rt::Ref<prism::DisplayObjectContainer> p = parent();
  if (!p) rt::throwNullObject();
  p->addChild(rt::Ref<prism::DisplayObject>(this));
}

void Window::onMouseDown(rt::Value) {
  // Nothing is measured here: the press goes by the flags of the last onMouseMove, and the header
  // comes before the handle where both are set.
  if (_overHeader) {
    if (_alwaysOnTop) raise();
    _dragging = true;
    // The grip point in the window's own coordinates. onMouseMove subtracts it from the pointer's
    // place in the parent: gripped at 30 with the pointer at 230, the window is put at x = 200.
    _drag->setTo(prism::mouseX(*this), prism::mouseY(*this));
  } else if (_overHandle) {
    if (_alwaysOnTop) raise();
    _resizing = true;
    _drag->setTo(_width - prism::mouseX(*this), _height - prism::mouseY(*this));
  }
}

void Window::onMouseMove(rt::Value) {
  const double mx = std::max(0.0, prism::mouseX(*this)), my = std::max(0.0, prism::mouseY(*this));
  rt::Ref<prism::DisplayObjectContainer> p = parent();
  // Taken off the display list without its destroy: it hovers over nothing.
  if (!p || !p->visible) {
    _overHandle = _overHeader = false;
    return;
  }
  if (_dragging) {
    // Stays set during the whole drag, even when bound stops the window at an edge and the pointer
    // runs on past the header.
    _overHeader = true;
    reposition(prism::mouseX(*p) - _drag->x, prism::mouseY(*p) - _drag->y);
  } else if (_resizing) {
    _overHandle = true;
    resize(mx - _drag->x, my - _drag->y);
  } else if (mx >= 0 && mx <= _width && my >= 0 && my <= _height) {
    _overHeader = mx <= _header->width() && my <= _header->height();
    // _handle exists only in a resizable window, so the test also guards against reading a null
    // one.
    if (_resizable) _overHandle = mx >= _width - _handle->width() && my >= _height - _handle->height();
  } else {
    _overHandle = _overHeader = false;
  }
}

void Window::onMouseUp(rt::Value) {
  _dragging = false;
  _resizing = false;
}

void Window::setVisible(bool value) {
  // Set first, since the save, the toggle button and the raise below all go by the new value.
  visible = value;
  if (!_closable && saveBound()) saveWindowVisibility();
  if (toggleButton) toggleButton->set_toggled(!visible);
  if (visible && _alwaysOnTop) raise();
}

void Window::toggleVisible() { setVisible(!visible); }

void Window::putOnTop() { raise(); }

// Replaces the settings with ten true flags, so windows 0 to 9 start as shown. It does not flush;
// both callers do that afterwards.
void Window::initWindowsSave() {
  auto settings = rt::make<rt::DynArray>();
  for (int i = 0; i < 10; ++i) settings->push(rt::Value(true));
  rt::Reflect::setField(VxG::save->data, "windowSettings", rt::Value(settings));
}

void Window::loadSaveData() {
  // Without a bound save the window keeps the visibility it has.
  if (!saveBound()) return;
  if (!windowSettings()) {
    initWindowsSave();
    VxG::save->flush();
  }
  visible = windowSettings()->getValue(_id).toBool();
}

void Window::saveWindowVisibility() {
  if (!windowSettings()) initWindowsSave();
  windowSettings()->setValue(_id, rt::Value(visible));
  VxG::save->flush();
}

void Window::close() { util::VxDestroyUtil::discard(rt::Ref<Window>(this)); }

void Window::destroy() {
  minSize = maxSize = nullptr;
  _bounds = nullptr;
  // The list holds the addresses of the members, so the loop clears the fields themselves. The
  // handle is null in a window of fixed size and is then not removed.
  for (rt::Ref<prism::Bitmap>* part : {&_shadow, &_background, &_header, &_handle}) {
    if (*part) removeChild(*part);
    *part = nullptr;
  }
  if (_title) removeChild(_title);
  _title = nullptr;
  _drag = nullptr;
  _closeButton = util::VxDestroyUtil::destroy(_closeButton);
  // Asks the engine for the stage and not the window, so the listeners also come off when the
  // window has already left the display list.
  if (rt::Ref<prism::Stage> stage = VxG::get_stage()) {
    if (stage->hasEventListener(prism::MouseEvent::MOUSE_MOVE))
      stage->removeEventListener(prism::MouseEvent::MOUSE_MOVE, weakly(this, &Window::onMouseMove));
    if (hasEventListener(prism::MouseEvent::MOUSE_DOWN))
      removeEventListener(prism::MouseEvent::MOUSE_DOWN, weakly(this, &Window::onMouseDown));
    if (stage->hasEventListener(prism::MouseEvent::MOUSE_UP))
      stage->removeEventListener(prism::MouseEvent::MOUSE_UP, weakly(this, &Window::onMouseUp));
  }
}

}  // namespace vexel::system::debug
