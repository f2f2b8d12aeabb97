#pragma once
// An entry of a list widget: the name a program works with and the label it shows.
#include "runtime/Reflect.h"

namespace vexel::addons::ui {

class StrNameLabel : public rt::Object {
  RT_CLASS(StrNameLabel, rt::Object, "vexel.addons.ui.StrNameLabel")
 public:
  using Ref = rt::Ref<StrNameLabel>;
  rt::String name = "";
  rt::String label = "";

  void construct(rt::String name = "", rt::String label = "");
  Ref copy();
  // Character codes, position by position; a prefix sorts first.
  static int32_t sortByLabel(Ref a, Ref b);
  static int32_t sortByName(Ref a, Ref b);
  rt::String toString() const override;
};

}  // namespace vexel::addons::ui
