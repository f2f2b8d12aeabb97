#pragma once
// Maps the window size onto the game: how large the game appears (gameSize), the ratio to
// its logical size (scale), and where its corner sits in the window (offset). The base
// mode stretches the game over the whole window.
#include "vexel/math/VxPoint.h"

namespace vexel::system::scaleModes {

class BaseScaleMode : public rt::Object {
  RT_CLASS(BaseScaleMode, rt::Object, "vexel.system.scaleModes.BaseScaleMode")
 public:
  math::VxPoint deviceSize;
  math::VxPoint gameSize;
  math::VxPoint scale;
  math::VxPoint offset;
  // VxHorizontalAlign and VxVerticalAlign values; both CENTER at first.
  rt::Value horizontalAlign;
  rt::Value verticalAlign;

  void construct();

  void onMeasure(int32_t width, int32_t height);
  virtual void updateGameSize(int32_t width, int32_t height);
  void updateDeviceSize(int32_t width, int32_t height);
  void updateScaleOffset();
  void updateOffsetX();
  void updateOffsetY();
  void updateGamePosition();
  rt::Value set_horizontalAlign(rt::Value value);
  rt::Value set_verticalAlign(rt::Value value);

 protected:
  // By name (scripts): a window of no size, or larger than any display, is refused; the
  // stage's own resizes measure whatever size it has.
  void onMeasureByName(int32_t width, int32_t height);
  void updateGameSizeByName(int32_t width, int32_t height);
  void updateDeviceSizeByName(int32_t width, int32_t height);
};

}  // namespace vexel::system::scaleModes
