#pragma once
// Whatever receives the events a widget or a layout container reports, and answers the
// requests it cannot settle itself.
#include "runtime/Reflect.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"

namespace vexel::addons::ui::interfaces {

class IEventGetter {
  RT_INTERFACE(IEventGetter, "vexel.addons.ui.interfaces.IEventGetter")
 public:
  virtual ~IEventGetter() = default;
  virtual void getEvent(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr) = 0;
  virtual rt::Value getRequest(rt::String name, rt::Value sender, rt::Value data, ParamList params = nullptr) = 0;

  static IEventGetter* of(const rt::Value& value) { return dynamic_cast<IEventGetter*>(value.asObject().get()); }
  static IEventGetter* of(rt::Object* object) { return dynamic_cast<IEventGetter*>(object); }
};

}  // namespace vexel::addons::ui::interfaces
