#pragma once
// Pixels on the processor: straight (not premultiplied) 0xAARRGGBB values, row by row.
// An opaque bitmap keeps every alpha at 0xFF.
#include <cstdint>
#include <vector>

#include "platform/gale/Image.h"
#include "runtime/Reflect.h"

namespace prism {

class BitmapData : public rt::Object {
  RT_CLASS(BitmapData, rt::Object, "prism.display.BitmapData")
 public:
  // Made in two phases so that embedded-picture subclasses can replace the content.
  void construct(int32_t width, int32_t height, bool transparent = true, int32_t fillColor = -1);

  int32_t get_width() const { return width_; }
  int32_t get_height() const { return height_; }
  bool get_transparent() const { return transparent_; }
  // False once disposed.
  bool get_readable() const { return readable_; }

  // 0xRRGGBB / 0xAARRGGBB of a pixel; 0 outside.
  int32_t getPixel(int32_t x, int32_t y) const;
  int32_t getPixel32(int32_t x, int32_t y) const;
  // setPixel keeps the pixel's alpha; outside does nothing.
  void setPixel(int32_t x, int32_t y, int32_t color);
  void setPixel32(int32_t x, int32_t y, int32_t color);
  // The rectangle clipped to the bitmap.
  void fillRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t color);
  void fill(int32_t color) { fillRect(0, 0, width_, height_, color); }
  rt::Ref<BitmapData> clone() const;
  // Frees the pixels: the bitmap becomes 0 x 0 and unreadable.
  void dispose();

  // A bitmap of the image's pixels; null for an image without pixels.
  static rt::Ref<BitmapData> fromImage(const rt::Ref<gale::Image>& image, bool transparent = true);
  // Replaces size and pixels with the image's (keeping transparency); false, with
  // nothing changed, for an image without pixels.
  bool __fromImage(const rt::Ref<gale::Image>& image);
  // Decodes the named resource-store block into the bitmap, as embedded pictures do.
  bool __fromResource(const rt::String& resourceName);

  const std::vector<uint32_t>& pixels() const { return pixels_; }
  // Write access for pixel operations; counts as a change, so a texture made from the
  // pixels is uploaded again before it is next drawn.
  std::vector<uint32_t>& editPixels() {
    ++version_;
    return pixels_;
  }
  // Rises with every change of size or pixels.
  uint64_t version() const { return version_; }

 private:
  uint32_t normalise(uint32_t argb) const { return transparent_ ? argb : (argb | 0xFF000000u); }

  int32_t width_ = 0;
  int32_t height_ = 0;
  bool transparent_ = true;
  bool readable_ = true;
  std::vector<uint32_t> pixels_;
  uint64_t version_ = 0;
};

}  // namespace prism
