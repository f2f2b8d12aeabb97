/*
 * Binds the debugger front end to the runtime and supplies the two pieces of it that are not
 * inline: the default toggle keys and the checked write of `precision`. Writes by name to
 * `precision`, `drawDebug` and `visible` pass through setters, and the one for `precision` checks
 * its value first.
 */
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"

#include "vexel/input/keyboard/VxKey.h"
#include "vexel/system/ScriptRanges.h"

namespace vexel::system::frontEnds {

namespace ranges = system::ranges;

RT_REGISTER(DebuggerFrontEnd)
void DebuggerFrontEnd::bind(rt::ClassBuilder<DebuggerFrontEnd>& c) {
  using Self = DebuggerFrontEnd;
  // The range check sits on the by-name path alone: C++ code that assigns the public field does
  // not pass through it.
  c.field("precision", &Self::precision).property(nullptr, &Self::setPrecisionByName);
  c.field("toggleKeys", &Self::toggleKeys);
  c.field("drawDebug", &Self::drawDebug).property(nullptr, &Self::set_drawDebug);
  c.field("drawDebugChanged", &Self::drawDebugChanged);
  c.field("visibilityChanged", &Self::visibilityChanged);
  c.field("visible", &Self::visible).property(nullptr, &Self::set_visible);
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

int32_t DebuggerFrontEnd::setPrecisionByName(int32_t value) {
  // Must stay ahead of the store, so that a refused value never reaches `precision`. The text
  // names the action for the check's message.
  ranges::decimals("set VxG.debugger.precision to", value);
  return precision = value;
}

rt::Ref<rt::Array<int32_t>> DebuggerFrontEnd::defaultToggleKeys() {
  using input::keyboard::VxKey;
  // A new array for each front end, so editing one's keys cannot alter another's.
  return rt::Array<int32_t>::of({VxKey::F2, VxKey::GRAVEACCENT, VxKey::BACKSLASH});
}

}  // namespace vexel::system::frontEnds
