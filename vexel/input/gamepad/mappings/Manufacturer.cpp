#include "vexel/input/gamepad/mappings/Manufacturer.h"

using vexel::input::gamepad::mappings::Manufacturer;

const rt::EnumInfo& rt::EnumClass<Manufacturer>::info() {
  static const EnumInfo& e = EnumRegistry::add("vexel.input.gamepad.mappings.Manufacturer",
                                               {{"GooglePepper"}, {"AdobeWindows"}, {"Unknown"}});
  return e;
}

namespace {
[[maybe_unused]] const rt::EnumInfo& registered = rt::EnumClass<Manufacturer>::info();
}
