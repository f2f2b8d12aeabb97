#pragma once
// The platform maker a mapping was written for; nothing on this target picks one.
#include <cstdint>

#include "runtime/EnumClass.h"

namespace vexel::input::gamepad::mappings {

enum class Manufacturer : int32_t { GooglePepper, AdobeWindows, Unknown };

}  // namespace vexel::input::gamepad::mappings

template <>
struct rt::EnumClass<vexel::input::gamepad::mappings::Manufacturer> {
  static const EnumInfo& info();
  static constexpr auto fallback = vexel::input::gamepad::mappings::Manufacturer::Unknown;
};
