#pragma once
// The frame-rate overlay: a display-kit text field put on the display list above the
// game, so the game's cameras and state switches never touch it. It shows the frames of
// the last second (at most the update rate) and the memory in use, red below half the
// draw rate. About once a second of frame time one frame is neither counted nor shown.
#include <cstdint>

#include "platform/prism/TextField.h"
#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace debug {

class FPSCounter : public prism::TextField {
  RT_CLASS(FPSCounter, prism::TextField, "debug.FPSCounter")
 public:
  // The overlay the game shows, if made (scripts know it as Main.fpsVar).
  static rt::Ref<FPSCounter> shown;

  int32_t currentFPS = 0;
  // Timer readings (ms) of the frames of the last second, oldest first.
  rt::Ref<rt::Array<double>> times;
  double deltaTimeout = 0;
  // Rewrites the text and colour; a function value (no arguments) that may be replaced.
  rt::Value updateText;

  // color: 0xRRGGBB.
  void construct(double x = 10, double y = 10, int32_t color = 0x000000);
  void __enterFrame(int32_t deltaTime) override;
  // The default body of updateText.
  void defaultUpdateText();
  // Bytes in use by the memory manager (not megabytes, whatever the name says).
  double get_memoryMegas();

 private:
  // The format of the colour the default body puts on the whole text, one object reused:
  // the field copies what a format sets, so it keeps none of them.
  rt::Ref<prism::TextFormat> colourFormat_;
};

}  // namespace debug
