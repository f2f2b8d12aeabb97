/*
 * Registers the debugger's root sprite, its layout names and its icons with the runtime, so that
 * they can be found by name.
 */
#include "vexel/system/debug/VxDebugger.h"

namespace vexel::system::debug {

RT_REGISTER(VxDebugger)
void VxDebugger::bind(rt::ClassBuilder<VxDebugger>& c) { c.constructor<>(); }

const rt::EnumInfo& debuggerLayoutEnum() {
  // The static reference adds the enumeration on the first call and returns the same one
  // afterwards. The names keep the order of VxDebuggerLayout's enumerators: LEFT is at 4 in both.
  static const rt::EnumInfo& e = rt::EnumRegistry::add(
      "vexel.system.debug.VxDebuggerLayout", {{"STANDARD"}, {"MICRO"}, {"BIG"}, {"TOP"}, {"LEFT"}, {"RIGHT"}},
      "VxDebuggerLayout.");
  return e;
}

namespace {
// Known by name from the start, before any C++ code asks for it.
[[maybe_unused]] const rt::EnumInfo& registered = debuggerLayoutEnum();
}  // namespace

namespace _VxDebugger {
VX_REGISTER_DEBUGGER_ICON(GraphicVexel)
VX_REGISTER_DEBUGGER_ICON(GraphicDrawDebug)
}  // namespace _VxDebugger

VX_REGISTER_DEBUGGER_ICON(GraphicLog)
VX_REGISTER_DEBUGGER_ICON(GraphicStats)
VX_REGISTER_DEBUGGER_ICON(GraphicWatch)
VX_REGISTER_DEBUGGER_ICON(GraphicBitmapLog)
VX_REGISTER_DEBUGGER_ICON(GraphicConsole)
VX_REGISTER_DEBUGGER_ICON(GraphicArrowLeft)
VX_REGISTER_DEBUGGER_ICON(GraphicArrowRight)
VX_REGISTER_DEBUGGER_ICON(GraphicCloseButton)
VX_REGISTER_DEBUGGER_ICON(GraphicInteractive)

}  // namespace vexel::system::debug
