#pragma once
// Where something sits along the horizontal axis of the space it is placed in.
// Registered as an enum, so scripts see the values by name.
#include <cstdint>

#include "runtime/Convert.h"
#include "runtime/Enum.h"

namespace vexel::util {

enum class VxHorizontalAlign : int32_t { LEFT, CENTER, RIGHT };

const rt::EnumInfo& horizontalAlignEnum();
// The value's name: "LEFT", "CENTER" or "RIGHT".
rt::String toString(VxHorizontalAlign align);

}  // namespace vexel::util

// By-name reads give the registered enum value; a write takes a value of this enum and
// anything else as LEFT.
template <>
struct rt::Convert<vexel::util::VxHorizontalAlign> {
  static vexel::util::VxHorizontalAlign from(const Value& v) {
    auto e = v.as<EnumValue>();
    return e && e->enumInfo() == &vexel::util::horizontalAlignEnum()
               ? static_cast<vexel::util::VxHorizontalAlign>(e->index())
               : vexel::util::VxHorizontalAlign::LEFT;
  }
  static Value to(vexel::util::VxHorizontalAlign a) {
    return vexel::util::horizontalAlignEnum().createByIndex(static_cast<int32_t>(a));
  }
  static vexel::util::VxHorizontalAlign empty() { return vexel::util::VxHorizontalAlign::LEFT; }
};
