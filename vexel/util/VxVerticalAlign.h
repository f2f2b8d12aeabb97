#pragma once
// Where something sits along the vertical axis of the space it is placed in.
// Registered as an enum, so scripts see the values by name.
#include <cstdint>

#include "runtime/Convert.h"
#include "runtime/Enum.h"

namespace vexel::util {

enum class VxVerticalAlign : int32_t { TOP, CENTER, BOTTOM };

const rt::EnumInfo& verticalAlignEnum();
// The value's name: "TOP", "CENTER" or "BOTTOM".
rt::String toString(VxVerticalAlign align);

}  // namespace vexel::util

// By-name reads give the registered enum value; a write takes a value of this enum and
// anything else as TOP.
template <>
struct rt::Convert<vexel::util::VxVerticalAlign> {
  static vexel::util::VxVerticalAlign from(const Value& v) {
    auto e = v.as<EnumValue>();
    return e && e->enumInfo() == &vexel::util::verticalAlignEnum()
               ? static_cast<vexel::util::VxVerticalAlign>(e->index())
               : vexel::util::VxVerticalAlign::TOP;
  }
  static Value to(vexel::util::VxVerticalAlign a) {
    return vexel::util::verticalAlignEnum().createByIndex(static_cast<int32_t>(a));
  }
  static vexel::util::VxVerticalAlign empty() { return vexel::util::VxVerticalAlign::TOP; }
};
