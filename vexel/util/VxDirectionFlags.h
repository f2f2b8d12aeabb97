#pragma once
// A set of screen directions as bits of a plain 32-bit Int (see VxDirection).
#include <cstdint>

#include "vexel/util/VxDirection.h"

namespace vexel::util {

class VxDirectionFlags {
 public:
  constexpr VxDirectionFlags() = default;
  constexpr VxDirectionFlags(int32_t v) : value(v) {}
  constexpr VxDirectionFlags(VxDirection d) : value(d.value) {}
  constexpr operator int32_t() const { return value; }

  static const VxDirectionFlags LEFT;
  static const VxDirectionFlags RIGHT;
  static const VxDirectionFlags UP;
  static const VxDirectionFlags DOWN;
  static const VxDirectionFlags NONE;
  static const VxDirectionFlags CEILING;
  static const VxDirectionFlags FLOOR;
  static const VxDirectionFlags WALL;
  static const VxDirectionFlags ANY;

  // Every bit of dir is set (a dir of 0 is always had).
  constexpr bool has(VxDirectionFlags dir) const { return (value & dir.value) == dir.value; }
  constexpr bool hasAny(VxDirectionFlags dir) const { return (value & dir.value) > 0; }
  constexpr VxDirectionFlags with(VxDirectionFlags dir) const { return value | dir.value; }
  constexpr VxDirectionFlags without(VxDirectionFlags dir) const { return value & ~dir.value; }
  static constexpr VxDirectionFlags fromBools(bool left, bool right, bool up, bool down) {
    return (left ? 0x0001 : 0) | (right ? 0x0010 : 0) | (up ? 0x0100 : 0) | (down ? 0x1000 : 0);
  }

  // The angle of one of the four single or four diagonal directions, clockwise from
  // right on a y-down screen; 0 for any other value.
  double get_degrees() const;
  double get_radians() const;
  // "NONE" for 0, else the set letters in the order L, R, U, D joined by " | ".
  rt::String toString() const;

  int32_t value = 0;
};

inline constexpr VxDirectionFlags VxDirectionFlags::LEFT{0x0001};
inline constexpr VxDirectionFlags VxDirectionFlags::RIGHT{0x0010};
inline constexpr VxDirectionFlags VxDirectionFlags::UP{0x0100};
inline constexpr VxDirectionFlags VxDirectionFlags::DOWN{0x1000};
inline constexpr VxDirectionFlags VxDirectionFlags::NONE{0x0000};
inline constexpr VxDirectionFlags VxDirectionFlags::CEILING{0x0100};
inline constexpr VxDirectionFlags VxDirectionFlags::FLOOR{0x1000};
inline constexpr VxDirectionFlags VxDirectionFlags::WALL{0x0011};
inline constexpr VxDirectionFlags VxDirectionFlags::ANY{0x1111};

class VxDirectionFlags_Impl_ : public rt::Object {
  RT_CLASS(VxDirectionFlags_Impl_, rt::Object, "vexel.util._VxDirectionFlags.VxDirectionFlags_Impl_")
 public:
  static double get_degrees(int32_t self) { return VxDirectionFlags(self).get_degrees(); }
  static double get_radians(int32_t self) { return VxDirectionFlags(self).get_radians(); }
  static bool has(int32_t self, int32_t dir) { return VxDirectionFlags(self).has(dir); }
  static bool hasAny(int32_t self, int32_t dir) { return VxDirectionFlags(self).hasAny(dir); }
  static int32_t with(int32_t self, int32_t dir) { return VxDirectionFlags(self).with(dir); }
  static int32_t without(int32_t self, int32_t dir) { return VxDirectionFlags(self).without(dir); }
  static rt::String toString(int32_t self) { return VxDirectionFlags(self).toString(); }
  static int32_t fromBools(bool left, bool right, bool up, bool down) {
    return VxDirectionFlags::fromBools(left, right, up, down);
  }
};

}  // namespace vexel::util

template <>
struct rt::Convert<vexel::util::VxDirectionFlags> {
  static vexel::util::VxDirectionFlags from(const Value& v) { return v.toInt(); }
  static Value to(vexel::util::VxDirectionFlags d) { return Value(d.value); }
  static vexel::util::VxDirectionFlags empty() { return 0; }
};
