#pragma once
// An engine object with a position, a size and motion. The positioned object's data and
// motion arrive with its own work; the static below is what start-up sets already.
#include "vexel/VxBasic.h"

namespace vexel {

class VxObject : public VxBasic {
  RT_CLASS(VxObject, VxBasic, "vexel.VxObject")
 public:
  // Copied into every new object's pixel-perfect-position flag; the facade sets it to
  // whether the engine renders by blitting.
  static bool defaultPixelPerfectPosition;
};

}  // namespace vexel
