#pragma once
// A widget that reacts to the pointer; while skipButtonUpdate is set it ignores it, so an
// open drop-down list can keep the widgets under it quiet.
#include "runtime/Reflect.h"

namespace vexel::addons::ui::interfaces {

class IVxUIClickable {
  RT_INTERFACE(IVxUIClickable, "vexel.addons.ui.interfaces.IVxUIClickable")
 public:
  virtual ~IVxUIClickable() = default;
  virtual bool get_skipButtonUpdate() const = 0;
  virtual bool set_skipButtonUpdate(bool value) = 0;

  static IVxUIClickable* of(rt::Object* object) { return dynamic_cast<IVxUIClickable*>(object); }
};

}  // namespace vexel::addons::ui::interfaces
