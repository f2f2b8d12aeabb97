#include "vexel/VxObject.h"

namespace vexel {

bool VxObject::defaultPixelPerfectPosition = false;

RT_REGISTER(VxObject)
void VxObject::bind(rt::ClassBuilder<VxObject>& c) {
  c.staticField("defaultPixelPerfectPosition", &VxObject::defaultPixelPerfectPosition);
}

}  // namespace vexel
