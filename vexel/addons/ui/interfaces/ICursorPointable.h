#pragma once
// A widget the keyboard and gamepad focus cursor may point at. A mark without members.
#include "runtime/Reflect.h"

namespace vexel::addons::ui::interfaces {

class ICursorPointable {
  RT_INTERFACE(ICursorPointable, "vexel.addons.ui.interfaces.ICursorPointable")
 public:
  virtual ~ICursorPointable() = default;

  static ICursorPointable* of(rt::Object* object) { return dynamic_cast<ICursorPointable*>(object); }
};

}  // namespace vexel::addons::ui::interfaces
