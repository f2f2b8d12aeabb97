/*
 * Reads a set of direction bits as an angle or as text, and registers these and the set operations
 * for by-name callers.
 */
#include "vexel/util/VxDirectionFlags.h"

#include <cmath>
#include <string>

namespace vexel::util {

double VxDirectionFlags::get_degrees() const {
  // The whole value must match, so only single directions and diagonals have an angle. Up is
  // negative and down positive: down with right, 0x1010, gives 45.
  switch (value) {
    case 0x0001: return 180;
    case 0x0010: return 0;
    case 0x0100: return -90;
    case 0x1000: return 90;
    case 0x1010: return 45;
    case 0x1001: return 135;
    case 0x0110: return -45;
    case 0x0101: return -135;
    // Opposite pairs, larger sets and the empty set read 0, the same as right, so 0 alone does not
    // prove a direction.
    default: return 0;
  }
}

double VxDirectionFlags::get_radians() const { return (M_PI / 180) * get_degrees(); }

rt::String VxDirectionFlags::toString() const {
  if (value == 0) return "NONE";
  std::string out;
  if (value & 0x0001) out += " | L";
  if (value & 0x0010) out += " | R";
  if (value & 0x0100) out += " | U";
  if (value & 0x1000) out += " | D";
  // Drops the leading three-character separator: 0x0101 builds " | L | U" and returns "L | U". A
  // nonzero value with none of the four bits gives empty text.
  return rt::String(out.size() >= 3 ? out.substr(3) : std::string());
}

RT_REGISTER(VxDirectionFlags_Impl_)
void VxDirectionFlags_Impl_::bind(rt::ClassBuilder<VxDirectionFlags_Impl_>& c) {
  auto none = [] { return rt::Value(); };
  for (const char* name : {"LEFT", "RIGHT", "UP", "DOWN", "NONE", "CEILING", "FLOOR", "WALL", "ANY"})
    c.staticProperty(name, none);
  c.staticMethod("get_degrees", &VxDirectionFlags_Impl_::get_degrees, {"this"});
  c.staticMethod("get_radians", &VxDirectionFlags_Impl_::get_radians, {"this"});
  c.staticMethod("has", &VxDirectionFlags_Impl_::has, {"this", "dir"});
  c.staticMethod("hasAny", &VxDirectionFlags_Impl_::hasAny, {"this", "dir"});
  c.staticMethod("with", &VxDirectionFlags_Impl_::with, {"this", "dir"});
  c.staticMethod("without", &VxDirectionFlags_Impl_::without, {"this", "dir"});
  c.staticMethod("toString", &VxDirectionFlags_Impl_::toString, {"this"});
  c.staticMethod("fromBools", &VxDirectionFlags_Impl_::fromBools, {"left", "right", "up", "down"});
}

}  // namespace vexel::util
