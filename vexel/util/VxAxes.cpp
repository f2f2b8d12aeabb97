/*
 * Converts axis choices between text and their numbers, and registers the same operations by name
 * as static methods taking the number as their first argument.
 */
#include "vexel/util/VxAxes.h"

#include "runtime/Error.h"

namespace vexel::util {

VxAxes VxAxes::fromString(const rt::String& text) {
  // Null is answered before toLowerCase is called on the text.
  if (text.isNull()) return NONE;
  const rt::String lower = text.toLowerCase();
  if (lower == "" || lower == "none") return NONE;
  if (lower == "x") return X;
  if (lower == "y") return Y;
  // All three spellings give 0x11, which toString writes back as "xy".
  if (lower == "both" || lower == "xy" || lower == "yx") return XY;
  rt::throwError("Invalid axes value: " + text);
}

rt::String VxAxes::toString() const {
  switch (value) {
    case 0x01: return "x";
    case 0x10: return "y";
    case 0x11: return "xy";
    case 0x00: return "none";
    default: return rt::String();
  }
}

RT_REGISTER(VxAxes_Impl_)
void VxAxes_Impl_::bind(rt::ClassBuilder<VxAxes_Impl_>& c) {
  // By name, each of the four constants reads as an empty Value; the numbers come from the C++
  // constants.
  auto none = [] { return rt::Value(); };
  for (const char* name : {"X", "Y", "XY", "NONE"}) c.staticProperty(name, none);
  c.staticMethod("get_self", &VxAxes_Impl_::get_self, {"this"});
  c.staticMethod("get_x", &VxAxes_Impl_::get_x, {"this"});
  c.staticMethod("get_y", &VxAxes_Impl_::get_y, {"this"});
  c.staticMethod("toString", &VxAxes_Impl_::toString, {"this"});
  c.staticMethod("fromBools", &VxAxes_Impl_::fromBools, {"x", "y"});
  c.staticMethod("fromString", &VxAxes_Impl_::fromString, {"text"});
}

}  // namespace vexel::util
