#pragma once
// A widget as the toolkit's layout code sees it: a sprite with a size it can be asked
// for and given, a name and the flag that lets it send its events to the open UI state.
// Each operation forwards to the object's own (overridable) method.
#include "runtime/Reflect.h"
#include "vexel/IVxSprite.h"

namespace vexel::addons::ui::interfaces {

class IVxUIWidget : public IVxSprite {
  RT_INTERFACE(IVxUIWidget, "vexel.addons.ui.interfaces.IVxUIWidget")
 public:
  virtual double get_width() = 0;
  virtual double set_width(double value) = 0;
  virtual double get_height() = 0;
  virtual double set_height(double value) = 0;

  // The fields, as the widget classes hold them.
  virtual rt::String get_name() const = 0;
  virtual rt::String set_name(rt::String value) = 0;
  virtual bool get_broadcastToVxUI() const = 0;
  virtual bool set_broadcastToVxUI(bool value) = 0;

  static IVxUIWidget* of(const rt::Value& value) { return dynamic_cast<IVxUIWidget*>(value.asObject().get()); }
  static bool isImplementedBy(const rt::Value& value) { return of(value) != nullptr; }
};

}  // namespace vexel::addons::ui::interfaces
