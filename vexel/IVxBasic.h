#pragma once
// Engine objects described by their members rather than their class: the widget toolkit
// reaches a widget's flags and lifecycle through this, whatever the widget's class. A
// class that implements it alongside an engine base forwards each operation to that
// base, so a call through the interface runs the object's own (overridden) method.
#include <cstdint>

#include "runtime/Object.h"
#include "runtime/Reflect.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace vexel {

class IVxBasic {
  RT_INTERFACE(IVxBasic, "vexel.IVxBasic")
 public:
  virtual ~IVxBasic() = default;

  // The fields, as VxBasic has them.
  virtual int32_t get_ID() const = 0;
  virtual bool get_active() const = 0;
  virtual bool get_visible() const = 0;
  virtual bool get_alive() const = 0;
  virtual bool get_exists() const = 0;

  virtual bool set_active(bool value) = 0;
  virtual bool set_visible(bool value) = 0;
  virtual bool set_alive(bool value) = 0;
  virtual bool set_exists(bool value) = 0;
  virtual void draw() = 0;
  virtual void update(double elapsed) = 0;
  virtual void destroy() = 0;
  virtual void kill() = 0;
  virtual void revive() = 0;
  virtual rt::String toString() const = 0;

  static IVxBasic* of(const rt::Value& value) { return dynamic_cast<IVxBasic*>(value.asObject().get()); }
  static bool isImplementedBy(const rt::Value& value) { return of(value) != nullptr; }
};

}  // namespace vexel
