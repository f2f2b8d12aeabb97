/*
 * Registers the three layout enumerations with the runtime under their full names, listing the
 * cases in the same order as the header's enum classes.
 */
#include "vexel/addons/ui/LayoutEnums.h"

namespace vexel::addons::ui {

const rt::EnumInfo& roundingEnum() {
  static const rt::EnumInfo& e =
      rt::EnumRegistry::add("vexel.addons.ui.Rounding", {{"Floor"}, {"Ceil"}, {"Round"}, {"None"}}, "Rounding.");
  return e;
}

const rt::EnumInfo& xyEnum() {
  static const rt::EnumInfo& e = rt::EnumRegistry::add("vexel.addons.ui.XY", {{"X"}, {"Y"}}, "XY.");
  return e;
}

const rt::EnumInfo& sortMethodEnum() {
  static const rt::EnumInfo& e = rt::EnumRegistry::add("vexel.addons.ui.SortMethod", {{"XY"}, {"ID"}}, "SortMethod.");
  return e;
}

namespace {
// Known by name from the start.
[[maybe_unused]] const rt::EnumInfo& roundingRegistered = roundingEnum();
// Initialising these references calls the functions at start-up; otherwise an enumeration would be
// registered only when first used. The function-local statics keep it to one registration.
[[maybe_unused]] const rt::EnumInfo& xyRegistered = xyEnum();
[[maybe_unused]] const rt::EnumInfo& sortMethodRegistered = sortMethodEnum();
}  // namespace

}  // namespace vexel::addons::ui
