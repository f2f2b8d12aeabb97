#pragma once
// A localisation provider from outside the system: texts, fonts and font sizes for the
// current locale. Nothing here implements it.
#include "runtime/Reflect.h"

namespace vexel::addons::ui::interfaces {

class ILocaleHub {
  RT_INTERFACE(ILocaleHub, "vexel.addons.ui.interfaces.ILocaleHub")
 public:
  virtual ~ILocaleHub() = default;
  virtual rt::String get(rt::String flag, rt::String context, bool safe) = 0;
  virtual rt::String getFont(rt::String name) = 0;
  virtual int32_t getFontSize(rt::String name, int32_t size) = 0;
  virtual rt::String get_locale() = 0;

  // Providers are held as plain objects; anything else counts as none.
  static ILocaleHub* of(const rt::Ref<rt::Object>& object) { return dynamic_cast<ILocaleHub*>(object.get()); }
};

}  // namespace vexel::addons::ui::interfaces
