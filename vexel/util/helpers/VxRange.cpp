#include "vexel/util/helpers/VxRange.h"

#include "vexel/util/VxStringUtil.h"

namespace vexel::util::helpers {

rt::String rangeText(const rt::Value& start, const rt::Value& end) {
  return VxStringUtil::getDebugString({LabelValuePair::weak("start", start), LabelValuePair::weak("end", end)});
}

// The dynamic instantiation is the one made by name.
static const bool registered = rt::ClassRegistry::add(VxRange<rt::Value>::className, &VxRange<rt::Value>::staticClass);

}  // namespace vexel::util::helpers
