#include "vexel/util/VxVerticalAlign.h"

namespace vexel::util {

const rt::EnumInfo& verticalAlignEnum() {
  static const rt::EnumInfo& e = rt::EnumRegistry::add("vexel.util.VxVerticalAlign", {{"TOP"}, {"CENTER"}, {"BOTTOM"}});
  return e;
}

rt::String toString(VxVerticalAlign align) {
  return verticalAlignEnum().constructors()[static_cast<size_t>(align)].name;
}

namespace {
// Known by name from the start, before any C++ code asks for it.
[[maybe_unused]] const rt::EnumInfo& registered = verticalAlignEnum();
}  // namespace

}  // namespace vexel::util
