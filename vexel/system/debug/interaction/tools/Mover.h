#pragma once
// Drags the selected objects with the pointer: while it is the active tool, and while its
// shortcut key (Control, or Command on a Mac keyboard) is held whatever tool is active.
// A move that starts under the pointer tool drops that tool's selection drag.
#include "vexel/math/VxPoint.h"
#include "vexel/system/debug/DebuggerIcon.h"
#include "vexel/system/debug/interaction/tools/Tool.h"

namespace vexel::system::debug::interaction::tools {

namespace _Mover {
VX_DEBUGGER_ICON(GraphicMoverTool, "vexel.system.debug.interaction.tools._Mover.GraphicMoverTool")
}  // namespace _Mover

class Mover : public Tool {
  RT_CLASS(Mover, Tool, "vexel.system.debug.interaction.tools.Mover")
 public:
  bool _dragging = false;
  math::VxPoint _lastCursorPosition;  // the pointer at the end of the last update that ran

  rt::Ref<Tool> init(rt::Ref<Interaction> brain) override;
  void update() override;

  void startDragging();
  void stopDragging() { _dragging = false; }
  // Moves the selection by the pointer's movement since the last update.
  void doDragging();
};

}  // namespace vexel::system::debug::interaction::tools
