#pragma once
// A display object that shows a bitmap. Its width and height are the bitmap's scaled
// size; setting them changes the scale.
#include "platform/prism/BitmapData.h"
#include "platform/prism/DisplayObject.h"

namespace prism {

class Bitmap : public DisplayObject {
  RT_CLASS(Bitmap, DisplayObject, "prism.display.Bitmap")
 public:
  explicit Bitmap(rt::Ref<BitmapData> bitmapData = nullptr, rt::String pixelSnapping = "auto", bool smoothing = false)
      : bitmapData(std::move(bitmapData)), pixelSnapping(std::move(pixelSnapping)), smoothing(smoothing) {
    kinds_ |= KindBitmap;
  }

  rt::Ref<BitmapData> bitmapData;
  rt::String pixelSnapping;  // "auto", "always" or "never"
  bool smoothing;

  double width() const { return bitmapData ? bitmapData->get_width() * scaleX : 0; }
  double height() const { return bitmapData ? bitmapData->get_height() * scaleY : 0; }
  // Without pixels to scale (no bitmap, or 0 wide / high) nothing changes.
  void setWidth(double value) {
    if (bitmapData && bitmapData->get_width() > 0) scaleX = value / bitmapData->get_width();
  }
  void setHeight(double value) {
    if (bitmapData && bitmapData->get_height() > 0) scaleY = value / bitmapData->get_height();
  }
};

}  // namespace prism
