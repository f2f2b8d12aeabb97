#pragma once
// Deletes the selected objects: Delete kills them and empties the selection, Shift+Delete
// also takes each out of every group of the running state. It reacts to its key whatever
// tool is active, and has no toolbar button or cursor.
#include "vexel/group/VxGroup.h"
#include "vexel/system/debug/DebuggerIcon.h"
#include "vexel/system/debug/interaction/tools/Tool.h"

namespace vexel::system::debug::interaction::tools {

namespace _Eraser {
VX_DEBUGGER_ICON(GraphicEraserTool, "vexel.system.debug.interaction.tools._Eraser.GraphicEraserTool")
}  // namespace _Eraser

class Eraser : public Tool {
  RT_CLASS(Eraser, Tool, "vexel.system.debug.interaction.tools.Eraser")
 public:
  rt::Ref<Tool> init(rt::Ref<Interaction> brain) override;
  void update() override;
  // Deletes, then leaves no tool active.
  void activate() override;

  void doDeletion(bool fromGroups);
  // Kills the group's members that are not groups; fromGroups also takes each out of
  // the state's groups.
  void findAndDelete(rt::Ref<group::VxTypedGroup> items, bool fromGroups = false);
  // Takes item out of the group and every group nested in it, closing the gaps.
  void removeFromMemory(rt::Ref<VxBasic> item, rt::Ref<group::VxTypedGroup> parentGroup);
};

}  // namespace vexel::system::debug::interaction::tools
