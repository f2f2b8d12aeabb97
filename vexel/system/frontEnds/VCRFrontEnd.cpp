#include "vexel/system/frontEnds/VCRFrontEnd.h"

namespace vexel::system::frontEnds {

RT_REGISTER(VCRFrontEnd)
void VCRFrontEnd::bind(rt::ClassBuilder<VCRFrontEnd>& c) {
  c.field("paused", &VCRFrontEnd::paused);
  c.field("stepRequested", &VCRFrontEnd::stepRequested);
  c.method("pause", &VCRFrontEnd::pause);
  c.method("resume", &VCRFrontEnd::resume);
  c.constructor<>();
}

}  // namespace vexel::system::frontEnds
