#pragma once
// The toolbar button "Toggle Debug Draw": enabled and clickable only while debug drawing
// is on and a selected object is alive, faint otherwise. Its click does nothing and it
// never becomes the active tool.
#include "vexel/system/debug/DebuggerIcon.h"
#include "vexel/system/debug/interaction/tools/Tool.h"

namespace vexel::system::debug::interaction::tools {

namespace _ToggleBounds {
VX_DEBUGGER_ICON(GraphicToggleBoundsTool, "vexel.system.debug.interaction.tools._ToggleBounds.GraphicToggleBoundsTool")
}  // namespace _ToggleBounds

class ToggleBounds : public Tool {
  RT_CLASS(ToggleBounds, Tool, "vexel.system.debug.interaction.tools.ToggleBounds")
 public:
  rt::Ref<Tool> init(rt::Ref<Interaction> brain) override;
  // Follows debug drawing and the living selection: enabled at alpha 0.3, else disabled
  // (no pointer events at all) at alpha 0.1.
  void update() override;
  void onButtonClicked() override {}
};

}  // namespace vexel::system::debug::interaction::tools
