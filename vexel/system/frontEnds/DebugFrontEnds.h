#pragma once
// Front ends of the debugger overlay, which this system never opens: they carry their
// settings so code and scripts can read and write them, and take every call of their
// interface by name without doing anything (a call that expects a result gets null).
#include "runtime/Reflect.h"
#include "vexel/system/debug/VxDebugger.h"
#include "vexel/util/VxSignal.h"

namespace vexel::system::frontEnds {

class ConsoleFrontEnd : public rt::Object {
  RT_CLASS(ConsoleFrontEnd, rt::Object, "vexel.system.frontEnds.ConsoleFrontEnd")
 public:
  bool autoPause = true;
  bool stepAfterCommand = true;

  void registerClass(rt::Value cls) {}
  void removeClass(rt::Value cls) {}
  void registerEnum(rt::Value enumeration) {}
  void removeEnum(rt::Value enumeration) {}
  void registerFunction(rt::String alias, rt::Value function) {}
  void registerObject(rt::String alias, rt::Value object) {}
  void removeByAlias(rt::String alias) {}
  void removeFunction(rt::Value function) {}
  void removeObject(rt::Value object) {}
};

class BitmapLogFrontEnd : public rt::Object {
  RT_CLASS(BitmapLogFrontEnd, rt::Object, "vexel.system.frontEnds.BitmapLogFrontEnd")
 public:
  void add(rt::Value bitmap, rt::String name) {}
  void clear() {}
  void clearAt(int32_t index) {}
  void viewCache() {}
};

class WatchFrontEnd : public rt::Object {
  RT_CLASS(WatchFrontEnd, rt::Object, "vexel.system.frontEnds.WatchFrontEnd")
 public:
  void add(rt::Value object, rt::Value field, rt::String displayName) {}
  void addExpression(rt::Value expression, rt::String displayName) {}
  void addFunction(rt::String displayName, rt::Value function) {}
  void addQuick(rt::String displayName, rt::Value value) {}
  void remove(rt::Value object, rt::String field) {}
  void removeExpression(rt::String displayName) {}
  void removeFunction(rt::String displayName) {}
  void removeQuick(rt::String displayName) {}
  void addMouse() {}
  void removeMouse() {}
};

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
