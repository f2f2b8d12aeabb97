#pragma once
// Linear colour gradients: as the fill description the vector drawing takes, as a
// bitmap, as a list of row colours, as a sprite, or laid over a bitmap or sprite. A
// chunk size above 1 draws the gradient at a fraction of the height and stretches it,
// so it shows bands of equal colour.
#include <cstdint>

#include "platform/prism/BitmapData.h"
#include "runtime/Array.h"
#include "runtime/Record.h"
#include "runtime/Reflect.h"

namespace vexel {
class VxSprite;
}

namespace vexel::util {

class VxGradient : public rt::Object {
  RT_CLASS(VxGradient, rt::Object, "vexel.util.VxGradient")
 public:
  using Colors = rt::Ref<rt::Array<int32_t>>;
  using Bitmap = rt::Ref<prism::BitmapData>;

  // A record of "matrix" (the gradient box of the first strip), "alpha" (each colour's
  // alpha / 255) and "ratio" (stops spread evenly over 0..255, the last always 255).
  static rt::Ref<rt::Record> createGradientMatrix(int32_t width, int32_t height, const Colors& colors,
                                                  int32_t chunkSize = 1, int32_t rotation = 90);
  // A chunk size below 1 counts as 1. interpolate false blends in linear light.
  static Bitmap createGradientBitmapData(int32_t width, int32_t height, const Colors& colors, int32_t chunkSize = 1,
                                         int32_t rotation = 90, bool interpolate = true);
  // The colours down the left column, one per row.
  static Colors createGradientArray(int32_t width, int32_t height, const Colors& colors, int32_t chunkSize = 1,
                                    int32_t rotation = 90, bool interpolate = true);
  // A new sprite at (0, 0) whose pixels are the gradient bitmap.
  static rt::Ref<VxSprite> createGradientVxSprite(int32_t width, int32_t height, const Colors& colors,
                                                  int32_t chunkSize = 1, int32_t rotation = 90,
                                                  bool interpolate = true);
  // Blends the gradient (no wider or higher than the destination) over it at (destX, destY).
  static Bitmap overlayGradientOnBitmapData(const Bitmap& dest, int32_t width, int32_t height, const Colors& colors,
                                            int32_t destX = 0, int32_t destY = 0, int32_t chunkSize = 1,
                                            int32_t rotation = 90, bool interpolate = true);
  // Stamps the gradient (no larger than the sprite's hit box) onto the sprite's graphic;
  // a sprite without a graphic raises the stamp's error.
  static rt::Ref<VxSprite> overlayGradientOnVxSprite(const rt::Ref<VxSprite>& dest, int32_t width, int32_t height,
                                                     const Colors& colors, int32_t destX = 0, int32_t destY = 0,
                                                     int32_t chunkSize = 1, int32_t rotation = 90,
                                                     bool interpolate = true);
};

}  // namespace vexel::util
