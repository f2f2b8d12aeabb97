/*
 * Shows a text overlay next to a sprite while the mouse is over it. Tooltip keeps the shared list
 * of overlays and the container they are shown in; add and remove work on both. Each overlay
 * listens to its owner's mouse events, places itself near the pointer, moves to the top and is
 * pushed back inside the stage. Changes of text or size pass through updateSize, which stretches
 * the background and shadow to fit.
 */
#include "vexel/system/debug/Tooltip.h"

#include <cmath>

#include "platform/prism/MouseEvent.h"
#include "platform/prism/Stage.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/system/debug/DebuggerUtil.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::system::debug {

using util::VxDestroyUtil;

rt::Ref<rt::Array<rt::Ref<TooltipOverlay>>> Tooltip::_tooltips = rt::make<rt::Array<rt::Ref<TooltipOverlay>>>();
// Must be set before the first add, which throws while it is null.
rt::Ref<prism::Sprite> Tooltip::_container;

RT_REGISTER(Tooltip)
void Tooltip::bind(rt::ClassBuilder<Tooltip>& c) {
  c.staticField("_tooltips", &Tooltip::_tooltips);
  c.staticField("_container", &Tooltip::_container);
  c.staticMethod("init", &Tooltip::init, {"Container"});
  c.staticMethod("add", &Tooltip::add, {"Element", "Text"});
  c.staticMethod("remove", &Tooltip::remove, {"Element"});
}

// Does not check for an earlier overlay: adding an element twice gives it two, and each remove
// takes away one.
rt::Ref<TooltipOverlay> Tooltip::add(rt::Ref<prism::Sprite> element, rt::String text) {
  auto tooltip = rt::make<TooltipOverlay>(element, text);
  if (!_container) rt::throwNullObject();
  _container->addChild(tooltip);
  _tooltips->push(tooltip);
  return tooltip;
}

// Takes the earliest added overlay of the element and returns false if there is none. It returns
// right after the splice, so the length read beforehand is never used on the shortened list.
bool Tooltip::remove(rt::Ref<prism::Sprite> element) {
  const int32_t n = _tooltips->length();
  for (int32_t i = 0; i < n; ++i) {
    rt::Ref<TooltipOverlay> tooltip = _tooltips->get(i);
    if (tooltip && tooltip->owner == element) {
      _tooltips->splice(i, 1);
      util::VxDestroyUtil::discard(tooltip);
      return true;
    }
  }
  return false;
}

RT_REGISTER(TooltipOverlay)
void TooltipOverlay::bind(rt::ClassBuilder<TooltipOverlay>& c) {
  c.field("_width", &TooltipOverlay::_width);
  c.field("_height", &TooltipOverlay::_height);
  c.field("_background", &TooltipOverlay::_background);
  c.field("_shadow", &TooltipOverlay::_shadow);
  c.field("textField", &TooltipOverlay::textField);
  c.field("owner", &TooltipOverlay::owner);
  c.field("maxSize", &TooltipOverlay::maxSize);
  c.method("destroy", &TooltipOverlay::destroy);
  c.method("resize", &TooltipOverlay::resize, {"Width", "Height"});
  c.method("reposition", &TooltipOverlay::reposition, {"X", "Y"});
  c.method("setVisible", &TooltipOverlay::setVisible, {"Value"});
  c.method("setText", &TooltipOverlay::setText, {"Text"});
  c.method("toggleVisible", &TooltipOverlay::toggleVisible);
  c.method("putOnTop", &TooltipOverlay::putOnTop);
  c.method("update", &TooltipOverlay::update);
  c.method("updateSize", &TooltipOverlay::updateSize);
  c.method("ensureOnScreen", &TooltipOverlay::ensureOnScreen);
  c.method("handleMouseEvents", &TooltipOverlay::handleMouseEvents, {"event"});
  c.constructor<rt::Ref<prism::Sprite>, rt::String, double, double>({"Owner", "Text", {"Width", 0}, {"Height", 0}});
}

namespace {
// The overlay's listener on its owner, held weakly: the owner must not keep it alive.
rt::Value ownerListener(TooltipOverlay* overlay) {
  // Builds a new value on each call. destroy unregisters with a fresh one, so removal depends on
  // two bindings of the same overlay and method counting as equal.
  return rt::bindWeakQuiet(overlay, &TooltipOverlay::handleMouseEvents);
}
}  // namespace

void TooltipOverlay::construct(rt::Ref<prism::Sprite> ownerElement, rt::String text, double width, double height) {
  owner = ownerElement;
  maxSize = rt::make<prism::Point>(width, height);
  // Two pixels high and stretched only sideways; updateSize places it directly under the
  // background.
  _shadow = rt::make<prism::Bitmap>(rt::make<prism::BitmapData>(1, 2, true, static_cast<int32_t>(0xFF000000u)));
  _background = rt::make<prism::Bitmap>(rt::make<prism::BitmapData>(1, 1, true, BG_COLOR));
  textField = DebuggerUtil::createTextField(2, 1);
  textField->alpha = TEXT_ALPHA;
  textField->text = text.isNull() ? rt::String("") : text;
  textField->wordWrap = true;
  addChild(_shadow);
  addChild(_background);
  addChild(textField);
  updateSize();
  // Hiding skips putOnTop, which would throw here because the overlay has no parent until
  // Tooltip::add attaches it.
  setVisible(false);
  if (owner) {
    owner->addEventListener(prism::MouseEvent::MOUSE_OVER, ownerListener(this));
    owner->addEventListener(prism::MouseEvent::MOUSE_OUT, ownerListener(this));
  }
}

// Afterwards the parts and maxSize are null, so resize, setText and updateSize throw. The owner is
// released last, as it is needed to remove the listeners.
void TooltipOverlay::destroy() {
  rt::Ref<TooltipOverlay> self(this);
  _shadow = VxDestroyUtil::removeChild(self, _shadow);
  _background = VxDestroyUtil::removeChild(self, _background);
  textField = VxDestroyUtil::removeChild(self, textField);
  maxSize = nullptr;
  if (owner) {
    owner->removeEventListener(prism::MouseEvent::MOUSE_OVER, ownerListener(this));
    owner->removeEventListener(prism::MouseEvent::MOUSE_OUT, ownerListener(this));
  }
  owner = nullptr;
}

// Sign and fraction are dropped, and 0 means to measure the text instead: resize(-120.7, 0) stores
// 120 and 0, giving a width of 128 and a height taken from the text.
void TooltipOverlay::resize(double width, double height) {
  if (!maxSize) rt::throwNullObject();
  maxSize->x = std::trunc(std::abs(width));
  maxSize->y = std::trunc(std::abs(height));
  updateSize();
}

void TooltipOverlay::reposition(double newX, double newY) {
  x = newX;
  y = newY;
  ensureOnScreen();
}

// Showing needs a parent and a stage, as both calls below throw without them; hiding needs
// neither.
void TooltipOverlay::setVisible(bool value) {
  visible = value;
  if (visible) {
    putOnTop();
    ensureOnScreen();
  }
}

void TooltipOverlay::setText(rt::String text) {
  if (!textField) rt::throwNullObject();
  textField->text = text.isNull() ? rt::String("") : text;
  updateSize();
  ensureOnScreen();
}

void TooltipOverlay::toggleVisible() { setVisible(!visible); }

// Relies on adding an existing child again to move it to the end of the drawing order.
void TooltipOverlay::putOnTop() {
  rt::Ref<prism::DisplayObjectContainer> p = parent();
  if (!p) rt::throwNullObject();
  p->addChild(rt::Ref<prism::DisplayObject>(this));
}

void TooltipOverlay::updateSize() {
  if (!maxSize || !textField || !_background || !_shadow) rt::throwNullObject();
  // The height is measured before the field takes its new width, as the text wraps in
  // the width it has now.
  _width = rt::clampToInt(std::trunc(maxSize->x > 0 ? std::abs(maxSize->x) : textField->textWidth()) + 8);
  _height = rt::clampToInt(std::trunc(maxSize->y > 0 ? std::abs(maxSize->y) : textField->textHeight()) + 8);
  // The bitmap is one pixel in size, so its scale equals the wanted size in pixels.
  _background->scaleX = _width;
  _background->scaleY = _height;
  _shadow->scaleX = _width;
  _shadow->y = _height;
  textField->width = _width;
}

// Negative positions are raised to 0 first, then an overlay reaching past the right or bottom edge
// is moved back by the excess. On a stage 800 wide, an overlay 100 wide at x 750 ends at 850, so
// it moves by -50 to 700.
void TooltipOverlay::ensureOnScreen() {
  rt::Ref<prism::Stage> stage = VxG::get_stage();
  if (!stage) rt::throwNullObject();
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  const double w = width(), h = height();
  const double offsetX = x + w >= stage->stageWidth() ? stage->stageWidth() - (x + w) : 0;
  const double offsetY = y + h >= stage->stageHeight() ? stage->stageHeight() - (y + h) : 0;
  x += offsetX;
  y += offsetY;
}

void TooltipOverlay::handleMouseEvents(rt::Value event) {
  auto e = event.as<prism::MouseEvent>();
  if (!e) return;
  // While the overlay is visible, further over events are ignored, so it stays where it opened.
  // The position is set before setVisible, whose screen check then corrects it.
  if (e->type() == prism::MouseEvent::MOUSE_OVER && !visible) {
    x = e->stageX + MARGIN_X;
    y = e->stageY + MARGIN_Y;
    setVisible(true);
  } else if (e->type() == prism::MouseEvent::MOUSE_OUT) {
    setVisible(false);
  }
}

}  // namespace vexel::system::debug
