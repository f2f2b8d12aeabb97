#pragma once
// Pause and single-step control of the frame loop.
#include "runtime/Reflect.h"

namespace vexel::system::frontEnds {

class VCRFrontEnd : public rt::Object {
  RT_CLASS(VCRFrontEnd, rt::Object, "vexel.system.frontEnds.VCRFrontEnd")
 public:
  bool paused = false;
  bool stepRequested = false;
  void pause() { paused = true; }
  void resume() { paused = false; }
};

}  // namespace vexel::system::frontEnds
