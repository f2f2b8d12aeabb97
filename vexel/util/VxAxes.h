#pragma once
// A choice of the x axis, the y axis, both or none, as a plain 32-bit Int.
#include <cstdint>

#include "runtime/Convert.h"
#include "runtime/Reflect.h"

namespace vexel::util {

class VxAxes {
 public:
  constexpr VxAxes() = default;
  constexpr VxAxes(int32_t v) : value(v) {}
  constexpr operator int32_t() const { return value; }

  static const VxAxes X;
  static const VxAxes Y;
  static const VxAxes XY;
  static const VxAxes NONE;

  // Compared as whole numbers: 0x101 is neither X nor XY.
  constexpr bool get_x() const { return value == 0x01 || value == 0x11; }
  constexpr bool get_y() const { return value == 0x10 || value == 0x11; }
  constexpr VxAxes get_self() const { return *this; }
  static constexpr VxAxes fromBools(bool x, bool y) { return (x ? 0x01 : 0) | (y ? 0x10 : 0); }
  // null, "", "none", "x", "y", "both", "xy" or "yx" in any letter case; anything else
  // throws "Invalid axes value: " and the text.
  static VxAxes fromString(const rt::String& text);
  // "x", "y", "xy" or "none"; null for any other number.
  rt::String toString() const;

  int32_t value = 0;
};

inline constexpr VxAxes VxAxes::X{0x01};
inline constexpr VxAxes VxAxes::Y{0x10};
inline constexpr VxAxes VxAxes::XY{0x11};
inline constexpr VxAxes VxAxes::NONE{0x00};

class VxAxes_Impl_ : public rt::Object {
  RT_CLASS(VxAxes_Impl_, rt::Object, "vexel.util._VxAxes.VxAxes_Impl_")
 public:
  static int32_t get_self(int32_t self) { return self; }
  static bool get_x(int32_t self) { return VxAxes(self).get_x(); }
  static bool get_y(int32_t self) { return VxAxes(self).get_y(); }
  static rt::String toString(int32_t self) { return VxAxes(self).toString(); }
  static int32_t fromBools(bool x, bool y) { return VxAxes::fromBools(x, y); }
  static int32_t fromString(rt::String text) { return VxAxes::fromString(text); }
};

}  // namespace vexel::util

template <>
struct rt::Convert<vexel::util::VxAxes> {
  static vexel::util::VxAxes from(const Value& v) { return v.toInt(); }
  static Value to(vexel::util::VxAxes a) { return Value(a.value); }
  static vexel::util::VxAxes empty() { return 0; }
};
