/*
 * Gives a single direction its one-letter text and registers the by-name holder.
 */
#include "vexel/util/VxDirection.h"

namespace vexel::util {

rt::String VxDirection::toString() const {
  switch (value) {
    case 0x0001: return "L";
    case 0x0010: return "R";
    case 0x0100: return "U";
    case 0x1000: return "D";
    // The match is on the whole number, so a combination such as 0x0011 ends here too.
    default: return rt::String();
  }
}

RT_REGISTER(VxDirection_Impl_)
void VxDirection_Impl_::bind(rt::ClassBuilder<VxDirection_Impl_>& c) {
  auto none = [] { return rt::Value(); };
  for (const char* name : {"LEFT", "RIGHT", "UP", "DOWN"}) c.staticProperty(name, none);
  c.staticMethod("toString", &VxDirection_Impl_::toString, {"this"});
}

}  // namespace vexel::util
