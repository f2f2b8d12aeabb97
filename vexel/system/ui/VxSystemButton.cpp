/*
 * Turns pointer events on one small sprite into clicks, hover dimming and an optional on/off
 * state. Construction adds four listeners to the button itself, and destroy removes the same four.
 * A press arms _mouseDown, and the next release on the enabled button spends it: the state flips
 * first and the handler runs last. Hovering and the toggle state both work on the sprite's alpha.
 */
#include "vexel/system/ui/VxSystemButton.h"

#include "platform/prism/MouseEvent.h"
#include "runtime/Function.h"
#include "vexel/system/debug/DebuggerUtil.h"

namespace vexel::system::ui {

RT_REGISTER(VxSystemButton)
void VxSystemButton::bind(rt::ClassBuilder<VxSystemButton>& c) {
  c.field("upHandler", &VxSystemButton::upHandler);
  c.field("enabled", &VxSystemButton::enabled);
  c.field("toggleMode", &VxSystemButton::toggleMode);
  // A write by name goes through set_toggled, so alpha follows the state.
  c.field("toggled", &VxSystemButton::toggled).property(nullptr, &VxSystemButton::set_toggled);
  c.field("_icon", &VxSystemButton::_icon);
  c.field("_mouseDown", &VxSystemButton::_mouseDown);
  c.method("changeIcon", &VxSystemButton::changeIcon, {"Icon"});
  c.method("destroy", &VxSystemButton::destroy);
  c.method("set_toggled", &VxSystemButton::set_toggled, {"Value"});
  c.method("onMouseUp", &VxSystemButton::onMouseUp, {"E"});
  c.method("onMouseDown", &VxSystemButton::onMouseDown, {"E"});
  c.method("onMouseOut", &VxSystemButton::onMouseOut, {"E"});
  c.method("onMouseOver", &VxSystemButton::onMouseOver, {"E"});
  c.constructor<rt::Ref<prism::BitmapData>, rt::Value, bool>({"Icon", "UpHandler", {"ToggleMode", false}});
}

void VxSystemButton::construct(rt::Ref<prism::BitmapData> icon, rt::Value handler, bool toggle) {
  enabled = true;
  toggleMode = false;
  toggled = false;
  _mouseDown = false;
  if (icon) changeIcon(icon);
  upHandler = handler;
  toggleMode = toggle;
  listen(true);
}

void VxSystemButton::listen(bool add) {
  // Held weakly: a button's listeners on itself must not keep it alive.
  const std::pair<const char*, void (VxSystemButton::*)(rt::Value)> listeners[] = {
      {prism::MouseEvent::MOUSE_UP, &VxSystemButton::onMouseUp},
      {prism::MouseEvent::MOUSE_DOWN, &VxSystemButton::onMouseDown},
      {prism::MouseEvent::MOUSE_OUT, &VxSystemButton::onMouseOut},
      {prism::MouseEvent::MOUSE_OVER, &VxSystemButton::onMouseOver},
  };
  for (const auto& [type, method] : listeners) {
    // Bound afresh on removal too, so removal works by matching object and method, not the
    // identity of the function value.
    const rt::Value fn = rt::bindWeakQuiet(this, method);
    if (add) addEventListener(type, fn);
    else removeEventListener(type, fn);
  }
}

void VxSystemButton::changeIcon(rt::Ref<prism::BitmapData> icon) {
  // The old icon has to leave the display list first, or it would stay shown under the new one.
  if (_icon) removeChild(_icon);
  _icon = rt::make<prism::Bitmap>(debug::DebuggerUtil::fixSize(icon));
  addChild(_icon);
}

bool VxSystemButton::set_toggled(bool value) {
  // Outside toggle mode alpha is left alone, though the state still flips with each click.
  if (toggleMode) alpha = value ? 0.3 : 1.0;
  return toggled = value;
}

void VxSystemButton::destroy() {
  listen(false);
  _icon = nullptr;
  upHandler = rt::Value();
}

void VxSystemButton::onMouseUp(rt::Value) {
  if (!enabled || !_mouseDown) return;
  set_toggled(!toggled);
  // Cleared before the handler runs, so a release that arrives during that call finds no press and
  // does nothing.
  _mouseDown = false;
  if (!upHandler.isNull()) rt::call(upHandler, {});
}

void VxSystemButton::onMouseDown(rt::Value) { _mouseDown = true; }

void VxSystemButton::onMouseOut(rt::Value) {
  if (enabled) alpha += 0.2;
}

void VxSystemButton::onMouseOver(rt::Value) {
  if (enabled) alpha -= 0.2;
}

}  // namespace vexel::system::ui
