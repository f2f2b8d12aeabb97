/*
 * Holds the mouse callbacks and settings of one object and offers static entry points that act on
 * the shared manager. An instance is plain data: it is filled on construction, with the callbacks
 * for click, double click, move and wheel left for later, and emptied by destroy. The static
 * functions keep no state beyond globalManager; each passes its arguments on and returns what the
 * manager returns. A manager must therefore be in place before the first of them is called.
 */
#include "vexel/input/mouse/VxMouseEvent.h"

#include "runtime/Error.h"
#include "vexel/input/mouse/VxMouseEventManager.h"

namespace vexel::input::mouse {

// Starts out null and is not created by the functions here, so whoever owns the manager has to
// assign it. It is also exposed to the runtime as a static field.
rt::Ref<VxMouseEventManager> VxMouseEvent::globalManager;

RT_REGISTER(VxMouseEvent)
void VxMouseEvent::bind(rt::ClassBuilder<VxMouseEvent>& c) {
  c.field("object", &VxMouseEvent::object);
  c.field("mouseChildren", &VxMouseEvent::mouseChildren);
  c.field("mouseEnabled", &VxMouseEvent::mouseEnabled);
  c.field("pixelPerfect", &VxMouseEvent::pixelPerfect);
  c.field("sprite", &VxMouseEvent::sprite);
  c.field("mouseButtons", &VxMouseEvent::mouseButtons);
  c.field("currentMouseButton", &VxMouseEvent::currentMouseButton);
  c.field("onMouseDown", &VxMouseEvent::onMouseDown).unlisted();
  c.field("onMouseUp", &VxMouseEvent::onMouseUp).unlisted();
  c.field("onMouseClick", &VxMouseEvent::onMouseClick).unlisted();
  c.field("onMouseDoubleClick", &VxMouseEvent::onMouseDoubleClick).unlisted();
  c.field("onMouseOver", &VxMouseEvent::onMouseOver).unlisted();
  c.field("onMouseOut", &VxMouseEvent::onMouseOut).unlisted();
  c.field("onMouseMove", &VxMouseEvent::onMouseMove).unlisted();
  c.field("onMouseWheel", &VxMouseEvent::onMouseWheel).unlisted();
  c.method("destroy", &VxMouseEvent::destroy);
  c.staticField("globalManager", &VxMouseEvent::globalManager);
  // These defaults serve callers that come through the runtime: children off, mouse enabled and
  // pixel-perfect testing on. mouseButtons has no default value listed here.
  c.staticMethod("add", &VxMouseEvent::add,
                 {"object", "onMouseDown", "onMouseUp", "onMouseOver", "onMouseOut", {"mouseChildren", false},
                  {"mouseEnabled", true}, {"pixelPerfect", true}, "mouseButtons"});
  c.staticMethod("remove", &VxMouseEvent::remove, {"object"});
  c.staticMethod("removeAll", &VxMouseEvent::removeAll);
  c.staticMethod("reorder", &VxMouseEvent::reorder);
  c.staticMethod("setMouseDownCallback", &VxMouseEvent::setMouseDownCallback, {"object", "onMouseDown"});
  c.staticMethod("setMouseUpCallback", &VxMouseEvent::setMouseUpCallback, {"object", "onMouseUp"});
  c.staticMethod("setMouseClickCallback", &VxMouseEvent::setMouseClickCallback, {"object", "onMouseClick"});
  c.staticMethod("setMouseDoubleClickCallback", &VxMouseEvent::setMouseDoubleClickCallback,
                 {"object", "onMouseDoubleClick"});
  c.staticMethod("setMouseOverCallback", &VxMouseEvent::setMouseOverCallback, {"object", "onMouseOver"});
  c.staticMethod("setMouseOutCallback", &VxMouseEvent::setMouseOutCallback, {"object", "onMouseOut"});
  c.staticMethod("setMouseMoveCallback", &VxMouseEvent::setMouseMoveCallback, {"object", "onMouseMove"});
  c.staticMethod("setMouseWheelCallback", &VxMouseEvent::setMouseWheelCallback, {"object", "onMouseWheel"});
  c.staticMethod("setObjectMouseEnabled", &VxMouseEvent::setObjectMouseEnabled, {"object", "mouseEnabled"});
  c.staticMethod("isObjectMouseEnabled", &VxMouseEvent::isObjectMouseEnabled, {"object"});
  c.staticMethod("setObjectMouseChildren", &VxMouseEvent::setObjectMouseChildren, {"object", "mouseChildren"});
  c.staticMethod("isObjectMouseChildren", &VxMouseEvent::isObjectMouseChildren, {"object"});
  c.staticMethod("setObjectMouseButtons", &VxMouseEvent::setObjectMouseButtons, {"object", "mouseButtons"});
  // Unlike add, the constructor lists no defaults for its flags.
  c.constructor<rt::Value, rt::Value, rt::Value, rt::Value, rt::Value, bool, bool, bool, rt::Ref<ButtonList>>(
      {"object", "onMouseDown", "onMouseUp", "onMouseOver", "onMouseOut", "mouseChildren", "mouseEnabled",
       "pixelPerfect", "mouseButtons"});
}

// The object comes in as a plain value and is viewed in two ways, as a general object and as a
// sprite. A given button list is kept by reference, so later changes to it by the caller are seen
// here too.
void VxMouseEvent::construct(rt::Value o, rt::Value down, rt::Value up, rt::Value over, rt::Value out,
                             bool children, bool enabled, bool perfect, rt::Ref<ButtonList> buttons) {
  object = o.as<VxObject>();
  onMouseDown = std::move(down);
  onMouseUp = std::move(up);
  onMouseOver = std::move(over);
  onMouseOut = std::move(out);
  mouseChildren = children;
  mouseEnabled = enabled;
  pixelPerfect = perfect;
  // With no list given, the object reacts to button -1 alone, the value of VxMouseButton::LEFT.
  // Each such instance gets a new list, so changing one does not affect another.
  mouseButtons = buttons ? buttons : ButtonList::of({-1});
  // Stays null when the object is not a sprite, so code that uses it must check first.
  sprite = o.as<VxSprite>();
}

// Drops the object along with the callbacks, since a callback can itself refer back to that object
// and keep it alive. It does not tell the manager, so taking the entry out of the manager is a
// separate step.
void VxMouseEvent::destroy() {
  object = nullptr;
  sprite = nullptr;
  onMouseDown = onMouseUp = onMouseClick = onMouseDoubleClick = nullptr;
  onMouseOver = onMouseOut = onMouseMove = onMouseWheel = nullptr;
  mouseButtons = nullptr;
}

namespace {
// The one gate for the static functions: a missing manager raises the runtime's null object error
// here, before any call is forwarded. The reference is fetched anew on each call, so replacing
// globalManager takes effect at once.
VxMouseEventManager& manager() {
  if (!VxMouseEvent::globalManager) rt::throwNullObject();
  return *VxMouseEvent::globalManager;
}
}  // namespace

// Passes mouseButtons on as given, null included; the fallback to button -1 belongs to construct.
rt::Ref<VxObject> VxMouseEvent::add(rt::Ref<VxObject> object, rt::Value onMouseDown, rt::Value onMouseUp,
                                    rt::Value onMouseOver, rt::Value onMouseOut, bool mouseChildren,
                                    bool mouseEnabled, bool pixelPerfect, rt::Ref<ButtonList> mouseButtons) {
  return manager().add(object, onMouseDown, onMouseUp, onMouseOver, onMouseOut, mouseChildren, mouseEnabled,
                       pixelPerfect, mouseButtons);
}
// Returns the manager's result, which need not be taken as proof that the object was registered.
rt::Ref<VxObject> VxMouseEvent::remove(rt::Ref<VxObject> object) { return manager().remove(object); }
void VxMouseEvent::removeAll() { manager().removeAll(); }
void VxMouseEvent::reorder() { manager().reorder(); }
// The callback setters from here on share one pattern: the object picks the entry and the function
// value is handed over unchecked, so its type is not verified at this level.
void VxMouseEvent::setMouseDownCallback(rt::Ref<VxObject> o, rt::Value f) { manager().setMouseDownCallback(o, f); }
void VxMouseEvent::setMouseUpCallback(rt::Ref<VxObject> o, rt::Value f) { manager().setMouseUpCallback(o, f); }
void VxMouseEvent::setMouseClickCallback(rt::Ref<VxObject> o, rt::Value f) { manager().setMouseClickCallback(o, f); }
void VxMouseEvent::setMouseDoubleClickCallback(rt::Ref<VxObject> o, rt::Value f) {
  manager().setMouseDoubleClickCallback(o, f);
}
void VxMouseEvent::setMouseOverCallback(rt::Ref<VxObject> o, rt::Value f) { manager().setMouseOverCallback(o, f); }
void VxMouseEvent::setMouseOutCallback(rt::Ref<VxObject> o, rt::Value f) { manager().setMouseOutCallback(o, f); }
void VxMouseEvent::setMouseMoveCallback(rt::Ref<VxObject> o, rt::Value f) { manager().setMouseMoveCallback(o, f); }
void VxMouseEvent::setMouseWheelCallback(rt::Ref<VxObject> o, rt::Value f) { manager().setMouseWheelCallback(o, f); }
// The flag setters and their queries go to the same manager, so no copy of a flag is kept here
// that could fall out of step.
void VxMouseEvent::setObjectMouseEnabled(rt::Ref<VxObject> o, bool v) { manager().setObjectMouseEnabled(o, v); }
bool VxMouseEvent::isObjectMouseEnabled(rt::Ref<VxObject> o) { return manager().isObjectMouseEnabled(o); }
void VxMouseEvent::setObjectMouseChildren(rt::Ref<VxObject> o, bool v) { manager().setObjectMouseChildren(o, v); }
bool VxMouseEvent::isObjectMouseChildren(rt::Ref<VxObject> o) { return manager().isObjectMouseChildren(o); }
// The list is forwarded as a reference, without a copy or a check for null.
void VxMouseEvent::setObjectMouseButtons(rt::Ref<VxObject> o, rt::Ref<ButtonList> b) {
  manager().setObjectMouseButtons(o, b);
}

}  // namespace vexel::input::mouse
