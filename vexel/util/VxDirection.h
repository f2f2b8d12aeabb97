#pragma once
// One of the four screen directions, as a plain 32-bit Int: one bit per direction,
// each in its own hexadecimal digit, the same numbers VxDirectionFlags uses.
#include <cstdint>

#include "runtime/Convert.h"
#include "runtime/Reflect.h"

namespace vexel::util {

class VxDirection {
 public:
  constexpr VxDirection() = default;
  constexpr VxDirection(int32_t v) : value(v) {}
  constexpr operator int32_t() const { return value; }

  static const VxDirection LEFT;
  static const VxDirection RIGHT;
  static const VxDirection UP;
  static const VxDirection DOWN;

  // "L", "R", "U" or "D"; null for any other number.
  rt::String toString() const;

  int32_t value = 0;
};

inline constexpr VxDirection VxDirection::LEFT{0x0001};
inline constexpr VxDirection VxDirection::RIGHT{0x0010};
inline constexpr VxDirection VxDirection::UP{0x0100};
inline constexpr VxDirection VxDirection::DOWN{0x1000};

// The by-name holder of the operations (the constants are listed but read as null).
class VxDirection_Impl_ : public rt::Object {
  RT_CLASS(VxDirection_Impl_, rt::Object, "vexel.util._VxDirection.VxDirection_Impl_")
 public:
  static rt::String toString(int32_t self) { return VxDirection(self).toString(); }
};

}  // namespace vexel::util

template <>
struct rt::Convert<vexel::util::VxDirection> {
  static vexel::util::VxDirection from(const Value& v) { return v.toInt(); }
  static Value to(vexel::util::VxDirection d) { return Value(d.value); }
  static vexel::util::VxDirection empty() { return 0; }
};
