#pragma once
// Anything the layout code can give a new size as a whole: resize sets both sides at
// once, so a widget can keep a ratio or refit its contents.
#include "runtime/Reflect.h"
#include "runtime/Value.h"

namespace vexel::addons::ui::interfaces {

class IResizable {
  RT_INTERFACE(IResizable, "vexel.addons.ui.interfaces.IResizable")
 public:
  virtual ~IResizable() = default;
  virtual double get_width() = 0;
  virtual double set_width(double value) = 0;
  virtual double get_height() = 0;
  virtual double set_height(double value) = 0;
  virtual void resize(double width, double height) = 0;

  static IResizable* of(const rt::Value& value) { return dynamic_cast<IResizable*>(value.asObject().get()); }
  static bool isImplementedBy(const rt::Value& value) { return of(value) != nullptr; }
};

}  // namespace vexel::addons::ui::interfaces
