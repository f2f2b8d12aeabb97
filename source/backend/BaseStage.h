#pragma once
// The base of code-built stages. For now the least of it: the counters and hooks the
// screen base forwards, and attaching itself to the current screen when made.
#include <cstdint>

#include "runtime/Reflect.h"
#include "vexel/VxBasic.h"

namespace backend {

class BaseStage : public vexel::VxBasic {
  RT_CLASS(BaseStage, vexel::VxBasic, "backend.BaseStage")
 public:
  int32_t curStep = 0;
  double curDecStep = 0;
  int32_t curBeat = 0;
  double curDecBeat = 0;
  int32_t curSection = 0;

  // Appends itself to the current screen's stages; with no screen it logs and is
  // destroyed.
  void construct();

  virtual void stepHit() {}
  virtual void beatHit() {}
  virtual void sectionHit() {}
};

}  // namespace backend
