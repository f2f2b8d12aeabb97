/*
 * Holds the pause flag and shows the system cursor while it is set.
 */
#include "vexel/system/frontEnds/VCRFrontEnd.h"

#include "platform/prism/MouseEvent.h"
#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"

namespace vexel::system::frontEnds {

RT_REGISTER(VCRFrontEnd)
void VCRFrontEnd::bind(rt::ClassBuilder<VCRFrontEnd>& c) {
  c.field("paused", &VCRFrontEnd::paused);
  c.field("stepRequested", &VCRFrontEnd::stepRequested);
  c.method("pause", &VCRFrontEnd::pause);
  c.method("resume", &VCRFrontEnd::resume);
  c.constructor<>();
}

namespace {
bool engineUsesSystemCursor() { return VxG::mouse && VxG::mouse->useSystemCursor; }
}  // namespace

void VCRFrontEnd::pause() {
  // A repeated call returns early, so each show is matched by one hide. The cursor setting is read
  // anew on resume, so changing useSystemCursor during a pause affects which branch runs.
  if (paused) return;
  if (!engineUsesSystemCursor()) prism::Mouse::show();
  paused = true;
}

void VCRFrontEnd::resume() {
  if (!paused) return;
  if (!engineUsesSystemCursor()) prism::Mouse::hide();
  paused = false;
}

}  // namespace vexel::system::frontEnds
