#include "vexel/system/frontEnds/DebugFrontEnds.h"

#include "vexel/util/VxStringUtil.h"

namespace vexel::system::frontEnds {

RT_REGISTER(ConsoleFrontEnd)
void ConsoleFrontEnd::bind(rt::ClassBuilder<ConsoleFrontEnd>& c) {
  c.field("autoPause", &ConsoleFrontEnd::autoPause);
  c.field("stepAfterCommand", &ConsoleFrontEnd::stepAfterCommand);
  c.constructor<>();
}

RT_REGISTER(BitmapLogFrontEnd)
void BitmapLogFrontEnd::bind(rt::ClassBuilder<BitmapLogFrontEnd>& c) { c.constructor<>(); }

RT_REGISTER(WatchFrontEnd)
void WatchFrontEnd::bind(rt::ClassBuilder<WatchFrontEnd>& c) { c.constructor<>(); }

RT_REGISTER(DebuggerFrontEnd)
void DebuggerFrontEnd::bind(rt::ClassBuilder<DebuggerFrontEnd>& c) {
  c.field("precision", &DebuggerFrontEnd::precision).property(nullptr, &DebuggerFrontEnd::set_precision);
  c.field("drawDebug", &DebuggerFrontEnd::drawDebug);
  c.field("visible", &DebuggerFrontEnd::visible);
  c.field("visibilityChanged", &DebuggerFrontEnd::visibilityChanged);
  c.method("setLayout", &DebuggerFrontEnd::setLayout, {"layout"});
  c.constructor<>();
}

int32_t DebuggerFrontEnd::set_precision(int32_t value) {
  util::VxStringUtil::debuggerPrecision = value;
  return precision = value;
}

RT_REGISTER(VCRFrontEnd)
void VCRFrontEnd::bind(rt::ClassBuilder<VCRFrontEnd>& c) {
  c.field("paused", &VCRFrontEnd::paused);
  c.field("stepRequested", &VCRFrontEnd::stepRequested);
  c.method("pause", &VCRFrontEnd::pause);
  c.method("resume", &VCRFrontEnd::resume);
  c.constructor<>();
}

}  // namespace vexel::system::frontEnds
