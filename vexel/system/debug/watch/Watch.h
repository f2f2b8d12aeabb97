#pragma once
// The debugger's watch windows (a window for watched values, and one for the fields of
// one object) and the profiles that name which fields a tracker shows. Nothing in the
// system makes them; they are built exactly as windows are.
#include "runtime/Array.h"
#include "vexel/system/debug/Window.h"

namespace vexel::system::debug::watch {

class Watch : public Window {
  RT_CLASS(Watch, Window, "vexel.system.debug.watch.Watch")
};

class Tracker : public Watch {
  RT_CLASS(Tracker, Watch, "vexel.system.debug.watch.Tracker")
};

class TrackerProfile : public rt::Object {
  RT_CLASS(TrackerProfile, rt::Object, "vexel.system.debug.watch.TrackerProfile")
 public:
  rt::Value objectClass;  // a class value
  rt::Ref<rt::Array<rt::String>> variables;
  rt::Ref<rt::DynArray> extensions;  // class values

  void construct(rt::Value objectClass, rt::Ref<rt::Array<rt::String>> variables = nullptr,
                 rt::Ref<rt::DynArray> extensions = nullptr) {
    this->objectClass = objectClass;
    this->variables = variables;
    this->extensions = extensions;
  }
  // "(variables: ... | extensions: ...)".
  rt::String toString() const override;
};

}  // namespace vexel::system::debug::watch
