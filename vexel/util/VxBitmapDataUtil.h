#pragma once
// Pixel work on bitmaps: weighted merges, difference images, colour replacement,
// memory size, tile sheets with spacing and replicated borders, and grids of rotated
// copies. Float coordinates become whole pixels by truncation, except in merge, which
// rounds them.
#include <cstdint>

#include "platform/prism/BitmapData.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "vexel/math/VxMatrix.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"

namespace vexel::util {

class VxBitmapDataUtil : public rt::Object {
  RT_CLASS(VxBitmapDataUtil, rt::Object, "vexel.util.VxBitmapDataUtil")
 public:
  using Bitmap = rt::Ref<prism::BitmapData>;

  // Reused by every cell of generateRotations.
  static rt::Ref<math::VxMatrix>& matrix();

  // Blends the source rectangle into the destination at the point, each channel
  // weighted by its multiplier (256 all source, 0 all destination). Clipping writes
  // the clipped values into the caller's rectangle and point.
  static void merge(const Bitmap& sourceBitmapData, const rt::Ref<prism::Rectangle>& sourceRect,
                    const Bitmap& destBitmapData, const rt::Ref<prism::Point>& destPoint, int32_t redMultiplier = 256,
                    int32_t greenMultiplier = 256, int32_t blueMultiplier = 256, int32_t alphaMultiplier = 256);
  static int32_t mergeColorComponent(int32_t source, int32_t dest, int32_t multiplier);
  // Int 0 (equal, or the same bitmap), -3 (widths differ), -4 (heights differ), or a
  // new bitmap of the differences.
  static rt::Value compare(const Bitmap& bitmap1, const Bitmap& bitmap2);
  static int32_t getDiff(int32_t value1, int32_t value2);
  // Replaces every pixel exactly equal to color. Null when positions were not asked
  // for and nothing matched; otherwise a list, holding the replaced positions (pooled
  // points, row by row) when asked for. Parts of the region outside the bitmap are
  // skipped; a weak region goes back to its pool.
  static rt::Ref<rt::Array<math::VxPoint>> replaceColor(const Bitmap& bitmapData, int32_t color, int32_t newColor,
                                                         bool fetchPositions = false,
                                                         const math::VxRect::Ref& rect = nullptr);
  static double getMemorySize(const Bitmap& bitmapData);
  // Fills each frame's border by repeating its outermost pixels outward, in place.
  static Bitmap copyBorderPixels(const Bitmap& bitmapData, int32_t frameWidth, int32_t frameHeight,
                                 int32_t spaceX, int32_t spaceY, int32_t borderX, int32_t borderY,
                                 int32_t horizontalFrames, int32_t verticalFrames);
  // A new sheet with the frames of the region spaced apart and bordered. Without a
  // frame size (or with a side of 0 or less) the whole region is one frame on that
  // axis. Weak arguments go back to their pools.
  static Bitmap addSpacesAndBorders(const Bitmap& bitmapData, const math::VxPoint& frameSize = nullptr,
                                    const math::VxPoint& spacing = nullptr, const math::VxPoint& border = nullptr,
                                    const math::VxRect::Ref& region = nullptr);
  // A grid of square cells, each the image turned about its centre by one more step of
  // 360 / rotations degrees; fewer than one rotation counts as one.
  static Bitmap generateRotations(const Bitmap& brush, int32_t rotations = 16, bool antiAliasing = false,
                                  bool autoBuffer = false);
};

}  // namespace vexel::util
