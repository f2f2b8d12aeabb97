#pragma once
// The root display object of the debugger overlay, the names of its window layouts, and
// the icons declared beside it. The root is an empty sprite: nothing in the system makes
// one or opens a debugger; code that builds debugger windows puts them under a root,
// which is how the interaction window tells its own elements from the game's.
#include <cstdint>

#include "platform/prism/DisplayObject.h"
#include "runtime/EnumClass.h"
#include "runtime/Reflect.h"
#include "vexel/system/debug/DebuggerIcon.h"

namespace vexel::system::debug {

class VxDebugger : public prism::Sprite {
  RT_CLASS(VxDebugger, prism::Sprite, "vexel.system.debug.VxDebugger")
};

enum class VxDebuggerLayout : int32_t { STANDARD, MICRO, BIG, TOP, LEFT, RIGHT };
const rt::EnumInfo& debuggerLayoutEnum();

namespace _VxDebugger {
VX_DEBUGGER_ICON(GraphicVexel, "vexel.system.debug._VxDebugger.GraphicVexel")
VX_DEBUGGER_ICON(GraphicDrawDebug, "vexel.system.debug._VxDebugger.GraphicDrawDebug")
}  // namespace _VxDebugger

VX_DEBUGGER_ICON(GraphicLog, "vexel.system.debug.GraphicLog")
VX_DEBUGGER_ICON(GraphicStats, "vexel.system.debug.GraphicStats")
VX_DEBUGGER_ICON(GraphicWatch, "vexel.system.debug.GraphicWatch")
VX_DEBUGGER_ICON(GraphicBitmapLog, "vexel.system.debug.GraphicBitmapLog")
VX_DEBUGGER_ICON(GraphicConsole, "vexel.system.debug.GraphicConsole")
VX_DEBUGGER_ICON(GraphicArrowLeft, "vexel.system.debug.GraphicArrowLeft")
VX_DEBUGGER_ICON(GraphicArrowRight, "vexel.system.debug.GraphicArrowRight")
VX_DEBUGGER_ICON(GraphicCloseButton, "vexel.system.debug.GraphicCloseButton")
VX_DEBUGGER_ICON(GraphicInteractive, "vexel.system.debug.GraphicInteractive")

}  // namespace vexel::system::debug

template <>
struct rt::EnumClass<vexel::system::debug::VxDebuggerLayout> {
  static const rt::EnumInfo& info() { return vexel::system::debug::debuggerLayoutEnum(); }
  static constexpr auto fallback = vexel::system::debug::VxDebuggerLayout::STANDARD;
};
