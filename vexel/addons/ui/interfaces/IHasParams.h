#pragma once
// A widget that carries a list of values for whoever handles its events.
#include "runtime/Reflect.h"
#include "runtime/Array.h"

namespace vexel::addons::ui::interfaces {

using ParamList = rt::Ref<rt::DynArray>;

class IHasParams {
  RT_INTERFACE(IHasParams, "vexel.addons.ui.interfaces.IHasParams")
 public:
  virtual ~IHasParams() = default;
  virtual ParamList set_params(ParamList params) = 0;
  // The field, as the widget classes hold it.
  virtual ParamList get_params() const = 0;

  static IHasParams* of(const rt::Value& value) { return dynamic_cast<IHasParams*>(value.asObject().get()); }
  static bool isImplementedBy(const rt::Value& value) { return of(value) != nullptr; }
};

}  // namespace vexel::addons::ui::interfaces
