#pragma once
// The debugger overlay's front end. This system never opens the debugger overlay: the front end
// carries its settings so code and scripts can read and write them, and takes every call
// of its interface by name without doing anything (a call that expects a result gets null).
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "vexel/system/debug/VxDebugger.h"
#include "vexel/util/VxSignal.h"

namespace vexel::system::frontEnds {

class DebuggerFrontEnd : public rt::Object {
  RT_CLASS(DebuggerFrontEnd, rt::Object, "vexel.system.frontEnds.DebuggerFrontEnd")
 public:
  // Decimals of the Floats in engine debug texts.
  int32_t precision = 3;
  // Keys that would open the debugger: nothing reads them, as no key opens it.
  rt::Ref<rt::Array<int32_t>> toggleKeys = defaultToggleKeys();
  bool drawDebug = false;
  rt::Ref<util::VxSignal0> drawDebugChanged = rt::make<util::VxSignal0>();
  // The signal goes out after the debugger is shown or hidden (nothing in the system
  // shows it); the interaction window reads `visible` and listens to it.
  rt::Ref<util::VxSignal0> visibilityChanged = rt::make<util::VxSignal0>();
  bool visible = false;

  // The setters only store: neither signal is dispatched.
  bool set_drawDebug(bool value) { return drawDebug = value; }
  bool set_visible(bool value) { return visible = value; }

  // Nothing lays out debugger windows or holds their buttons and trackers.
  void addButton(rt::Value alignment, rt::Value icon, rt::Value upHandler, rt::Value toggleMode,
                 rt::Value updateLayout) {}
  void removeButton(rt::Value button, rt::Value updateLayout) {}
  void addTrackerProfile(rt::Value profile) {}
  void track(rt::Value object, rt::String windowTitle) {}
  void setLayout(debug::VxDebuggerLayout layout) {}
  void resetLayout() {}

 private:
  static rt::Ref<rt::Array<int32_t>> defaultToggleKeys();
  // By name (scripts): more decimals than a Float holds, or fewer than none, are refused.
  int32_t setPrecisionByName(int32_t value);
};

}  // namespace vexel::system::frontEnds
