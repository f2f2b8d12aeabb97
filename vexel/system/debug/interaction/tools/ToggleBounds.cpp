/*
 * Keeps one toolbar button in step with the debugger's drawing flag and the window's selection.
 * init has the base build the button, and each update then recomputes its state from scratch, so
 * nothing is remembered between calls.
 */
#include "vexel/system/debug/interaction/tools/ToggleBounds.h"

#include "runtime/Error.h"
#include "vexel/VxG.h"
#include "vexel/system/debug/interaction/Interaction.h"
#include "vexel/system/frontEnds/DebuggerFrontEnd.h"

namespace vexel::system::debug::interaction::tools {

namespace _ToggleBounds {
VX_REGISTER_DEBUGGER_ICON(GraphicToggleBoundsTool)
}  // namespace _ToggleBounds

RT_REGISTER(ToggleBounds)
void ToggleBounds::bind(rt::ClassBuilder<ToggleBounds>& c) {
  c.method("init", &ToggleBounds::init, {"Brain"});
  c.method("update", &ToggleBounds::update);
  c.method("onButtonClicked", &ToggleBounds::onButtonClicked);
  c.constructor<>();
}

rt::Ref<Tool> ToggleBounds::init(rt::Ref<Interaction> b) {
  Tool::init(b);
  _name = "Toggle Debug Draw";
  setButton(_ToggleBounds::GraphicToggleBoundsTool::staticClass().asValue());
  // Possible only after setButton, which creates the button.
  button->toggleMode = false;
  return rt::Ref<Tool>(this);
}

void ToggleBounds::update() {
  // Without a button, as before init, this raises the null-object error instead of dereferencing
  // null.
  if (!button) rt::throwNullObject();
  // With debug drawing off, the selection is not looked at.
  const bool enabled = VxG::debugger->drawDebug && brain()->selectedItems->countLiving() > 0;
  button->enabled = enabled;
  button->mouseEnabled = button->enabled;
  button->alpha = button->enabled ? 0.3 : 0.1;
}

}  // namespace vexel::system::debug::interaction::tools
