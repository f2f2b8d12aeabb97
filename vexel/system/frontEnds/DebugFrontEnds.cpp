/*
 * Binds the debugger-side front ends to the runtime, one registration and `bind` per class, so
 * that scripts can construct them and reach their members by name. The console, bitmap log and
 * watch bindings lead to methods with empty bodies, so a call ends there and changes no state. The
 * debugger and VCR bindings also expose stored values: the debugger's two flags are written
 * through setters, while the VCR's flags are plain fields that `pause` and `resume` share with
 * whoever reads them.
 */
#include "vexel/system/frontEnds/DebugFrontEnds.h"

#include "vexel/input/keyboard/VxKey.h"

namespace vexel::system::frontEnds {

RT_REGISTER(ConsoleFrontEnd)
void ConsoleFrontEnd::bind(rt::ClassBuilder<ConsoleFrontEnd>& c) {
  c.field("autoPause", &ConsoleFrontEnd::autoPause);
  c.field("stepAfterCommand", &ConsoleFrontEnd::stepAfterCommand);
  c.method("registerClass", &ConsoleFrontEnd::registerClass, {"cls"});
  c.method("removeClass", &ConsoleFrontEnd::removeClass, {"cls"});
  c.method("registerEnum", &ConsoleFrontEnd::registerEnum, {"e"});
  c.method("removeEnum", &ConsoleFrontEnd::removeEnum, {"e"});
  c.method("registerFunction", &ConsoleFrontEnd::registerFunction, {"alias", "func"});
  c.method("registerObject", &ConsoleFrontEnd::registerObject, {"alias", "object"});
  c.method("removeByAlias", &ConsoleFrontEnd::removeByAlias, {"alias"});
  c.method("removeFunction", &ConsoleFrontEnd::removeFunction, {"func"});
  c.method("removeObject", &ConsoleFrontEnd::removeObject, {"object"});
  c.constructor<>();
}

RT_REGISTER(BitmapLogFrontEnd)
void BitmapLogFrontEnd::bind(rt::ClassBuilder<BitmapLogFrontEnd>& c) {
  c.method("add", &BitmapLogFrontEnd::add, {"data", "name"});
  c.method("clear", &BitmapLogFrontEnd::clear);
  c.method("clearAt", &BitmapLogFrontEnd::clearAt, {"index"});
  c.method("viewCache", &BitmapLogFrontEnd::viewCache);
  c.constructor<>();
}

RT_REGISTER(WatchFrontEnd)
void WatchFrontEnd::bind(rt::ClassBuilder<WatchFrontEnd>& c) {
  // Entries made by `add` are named for removal by object and field, while the expression,
  // function and quick kinds are named by `displayName`.
  c.method("add", &WatchFrontEnd::add, {"object", "field", "displayName"});
  c.method("addExpression", &WatchFrontEnd::addExpression, {"expression", "displayName"});
  c.method("addFunction", &WatchFrontEnd::addFunction, {"displayName", "func"});
  c.method("addQuick", &WatchFrontEnd::addQuick, {"displayName", "value"});
  c.method("remove", &WatchFrontEnd::remove, {"object", "field"});
  c.method("removeExpression", &WatchFrontEnd::removeExpression, {"displayName"});
  c.method("removeFunction", &WatchFrontEnd::removeFunction, {"displayName"});
  c.method("removeQuick", &WatchFrontEnd::removeQuick, {"displayName"});
  c.method("addMouse", &WatchFrontEnd::addMouse);
  c.method("removeMouse", &WatchFrontEnd::removeMouse);
  c.constructor<>();
}

RT_REGISTER(DebuggerFrontEnd)
void DebuggerFrontEnd::bind(rt::ClassBuilder<DebuggerFrontEnd>& c) {
  using Self = DebuggerFrontEnd;
  c.field("precision", &Self::precision);
  c.field("toggleKeys", &Self::toggleKeys);
  // The getter slot is null and a setter is given, so a write by name runs `set_drawDebug` while a
  // read has no method of its own. `visible` below is bound the same way.
  c.field("drawDebug", &Self::drawDebug).property(nullptr, &Self::set_drawDebug);
  c.field("drawDebugChanged", &Self::drawDebugChanged);
  c.field("visibilityChanged", &Self::visibilityChanged);
  c.field("visible", &Self::visible).property(nullptr, &Self::set_visible);
  // The setters are bound as methods too, so a script may call `set_visible(true)` and get the
  // stored value back.
  c.method("set_drawDebug", &Self::set_drawDebug, {"value"});
  c.method("set_visible", &Self::set_visible, {"value"});
  c.method("addButton", &Self::addButton, {"alignment", "icon", "upHandler", "toggleMode", "updateLayout"});
  c.method("removeButton", &Self::removeButton, {"button", "updateLayout"});
  c.method("addTrackerProfile", &Self::addTrackerProfile, {"profile"});
  c.method("track", &Self::track, {"object", "windowTitle"});
  c.method("setLayout", &Self::setLayout, {"layout"});
  c.method("resetLayout", &Self::resetLayout);
  c.constructor<>();
}

rt::Ref<rt::Array<int32_t>> DebuggerFrontEnd::defaultToggleKeys() {
  using input::keyboard::VxKey;
  // Builds a new array at each call. As the field's initializer calls this, two front ends never
  // share their keys, and changing one's list leaves the other's as it was.
  return rt::Array<int32_t>::of({VxKey::F2, VxKey::GRAVEACCENT, VxKey::BACKSLASH});
}

RT_REGISTER(VCRFrontEnd)
void VCRFrontEnd::bind(rt::ClassBuilder<VCRFrontEnd>& c) {
  // The two flags are independent: `pause` and `resume` write `paused` and leave `stepRequested`
  // as it is. Calling `pause` twice needs just one `resume`, as a flag is kept and not a count.
  c.field("paused", &VCRFrontEnd::paused);
  c.field("stepRequested", &VCRFrontEnd::stepRequested);
  c.method("pause", &VCRFrontEnd::pause);
  c.method("resume", &VCRFrontEnd::resume);
  c.constructor<>();
}

}  // namespace vexel::system::frontEnds
