#pragma once
// Keeps the game's aspect ratio: letter-boxed, or covering the window with fillScreen.
#include "vexel/system/scaleModes/BaseScaleMode.h"

namespace vexel::system::scaleModes {

class RatioScaleMode : public BaseScaleMode {
  RT_CLASS(RatioScaleMode, BaseScaleMode, "vexel.system.scaleModes.RatioScaleMode")
 public:
  bool fillScreen = false;

  void construct(bool fill = false) {
    BaseScaleMode::construct();
    fillScreen = fill;
  }
  void updateGameSize(int32_t width, int32_t height) override;
};

}  // namespace vexel::system::scaleModes
