#include "vexel/util/VxHorizontalAlign.h"

namespace vexel::util {

const rt::EnumInfo& horizontalAlignEnum() {
  static const rt::EnumInfo& e = rt::EnumRegistry::add("vexel.util.VxHorizontalAlign", {{"LEFT"}, {"CENTER"}, {"RIGHT"}});
  return e;
}

rt::String toString(VxHorizontalAlign align) {
  return horizontalAlignEnum().constructors()[static_cast<size_t>(align)].name;
}

namespace {
// Known by name from the start, before any C++ code asks for it.
[[maybe_unused]] const rt::EnumInfo& registered = horizontalAlignEnum();
}  // namespace

}  // namespace vexel::util
