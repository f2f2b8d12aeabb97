#pragma once
// Pause and single-step control of the frame loop.
#include "runtime/Reflect.h"

namespace vexel::system::frontEnds {

class VCRFrontEnd : public rt::Object {
  RT_CLASS(VCRFrontEnd, rt::Object, "vexel.system.frontEnds.VCRFrontEnd")
 public:
  bool paused = false;
  bool stepRequested = false;
  // A paused game hands the pointer back to the system cursor, unless the engine mouse
  // already uses it; writing `paused` directly leaves the cursor alone.
  void pause();
  void resume();
};

}  // namespace vexel::system::frontEnds
