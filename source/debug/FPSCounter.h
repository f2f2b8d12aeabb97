#pragma once
// The frame-rate overlay: a display-kit text field put on the display list above the
// game, so the game's cameras and state switches never touch it.
#include <cstdint>

#include "platform/prism/TextField.h"
#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace debug {

class FPSCounter : public prism::TextField {
  RT_CLASS(FPSCounter, prism::TextField, "debug.FPSCounter")
 public:
  int32_t currentFPS = 0;
  // Timer readings (ms) of the frames of the last second, oldest first.
  rt::Ref<rt::Array<double>> times;
  double deltaTimeout = 0;

  // color: 0xRRGGBB.
  void construct(double x = 10, double y = 10, int32_t color = 0x000000);
};

}  // namespace debug
