#pragma once
// Front ends of the debugger overlay, which this system never opens: they carry their
// settings so code and scripts can read and write them.
#include "runtime/Reflect.h"
#include "vexel/system/debug/VxDebugger.h"
#include "vexel/util/VxSignal.h"

namespace vexel::system::frontEnds {

class ConsoleFrontEnd : public rt::Object {
  RT_CLASS(ConsoleFrontEnd, rt::Object, "vexel.system.frontEnds.ConsoleFrontEnd")
 public:
  bool autoPause = true;
  bool stepAfterCommand = true;
};

class BitmapLogFrontEnd : public rt::Object {
  RT_CLASS(BitmapLogFrontEnd, rt::Object, "vexel.system.frontEnds.BitmapLogFrontEnd")
};

class WatchFrontEnd : public rt::Object {
  RT_CLASS(WatchFrontEnd, rt::Object, "vexel.system.frontEnds.WatchFrontEnd")
};

class DebuggerFrontEnd : public rt::Object {
  RT_CLASS(DebuggerFrontEnd, rt::Object, "vexel.system.frontEnds.DebuggerFrontEnd")
 public:
  // Decimals of the Floats in engine debug texts.
  int32_t precision = 3;
  int32_t set_precision(int32_t value);
  bool drawDebug = false;
  // Whether the debugger is shown (nothing in the system shows it); the signal goes out
  // after it is shown or hidden.
  bool visible = false;
  rt::Ref<util::VxSignal0> visibilityChanged = rt::make<util::VxSignal0>();
  // Nothing lays out debugger windows: a layout is taken and left.
  void setLayout(debug::VxDebuggerLayout layout) {}
};

// Pause and single-step control of the frame loop.
class VCRFrontEnd : public rt::Object {
  RT_CLASS(VCRFrontEnd, rt::Object, "vexel.system.frontEnds.VCRFrontEnd")
 public:
  bool paused = false;
  bool stepRequested = false;
  void pause() { paused = true; }
  void resume() { paused = false; }
};

}  // namespace vexel::system::frontEnds
