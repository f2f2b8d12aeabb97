/*
 * Works on bitmaps pixel by pixel or by copying strips: blending, comparing, recolouring, and
 * laying out frame sheets. Pixels are handled as unsigned 32-bit values split into four 8-bit
 * channels, and pixel writes and copies are bracketed by lock and unlock. addSpacesAndBorders
 * spreads frames apart and then relies on copyBorderPixels to fill the gaps it left for borders.
 * merge and copyBorderPixels change a bitmap they are given, as replaceColor does, while compare,
 * addSpacesAndBorders and generateRotations draw into a new one.
 */
#include "vexel/util/VxBitmapDataUtil.h"

#include <algorithm>
#include <cmath>

#include "platform/prism/geom/ColorTransform.h"
#include "runtime/Num.h"
#include "vexel/util/VxDrawBound.h"

namespace vexel::util {

namespace {

// Truncation toward zero, as the Float-to-Int conversions here are.
int32_t whole(double v) { return rt::toInt(v); }

// Shift 24 selects alpha, 16 red, 8 green and 0 blue. The pixel is unsigned so that shifting
// brings in zeros and not copies of a sign bit.
uint32_t channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

}  // namespace

// One matrix made on first use and shared by everyone, also by name. generateRotations overwrites
// it, so its contents do not last across calls.
rt::Ref<math::VxMatrix>& VxBitmapDataUtil::matrix() {
  static rt::Ref<math::VxMatrix> shared = rt::make<math::VxMatrix>();
  return shared;
}

// Weighted mean in 256ths: source 200, dest 100 and multiplier 64 give (200 * 64 + 100 * 192) /
// 256 = 125. Multiplier 256 yields the source, 0 the dest.
int32_t VxBitmapDataUtil::mergeColorComponent(int32_t source, int32_t dest, int32_t multiplier) {
  // Int arithmetic wraps, also for multipliers far outside 0..256 given by name.
  int32_t weighted = rt::iadd(rt::imul(source, multiplier), rt::imul(dest, rt::isub(256, multiplier)));
  // The factor is exactly 1/256, and the fraction is dropped.
  return whole(static_cast<double>(weighted) * 0.00390625);
}

// Blends a source rectangle into the destination at a point, with one multiplier per channel. The
// rectangle and point are clipped in place, so the caller's objects hold the clipped values
// afterwards.
void VxBitmapDataUtil::merge(const Bitmap& sourceBitmapData, const rt::Ref<prism::Rectangle>& sourceRect,
                             const Bitmap& destBitmapData, const rt::Ref<prism::Point>& destPoint,
                             int32_t redMultiplier, int32_t greenMultiplier, int32_t blueMultiplier,
                             int32_t alphaMultiplier) {
  prism::BitmapData& src = *sourceBitmapData;
  prism::BitmapData& dst = *destBitmapData;
  prism::Rectangle& r = *sourceRect;
  prism::Point& p = *destPoint;
  const double sw = src.get_width(), sh = src.get_height(), dw = dst.get_width(), dh = dst.get_height();
  // Leaves before anything is altered when the point lies beyond the destination or the rectangle
  // misses the source entirely.
  if (p.x >= dw || p.y >= dh || r.x >= sw || r.y >= sh || r.x + r.width <= 0 || r.y + r.height <= 0) return;

  auto needsClip = [&] { return r.x + r.width > sw || r.y + r.height > sh || r.x < 0 || r.y < 0 || p.x < 0 || p.y < 0; };
  // Two passes always settle it; the cap only guards values that are not numbers.
  for (int pass = 0; pass < 4 && needsClip(); ++pass) {
    if (r.x + r.width > sw) r.width = sw - r.x;
    if (r.y + r.height > sh) r.height = sh - r.y;
    // Cutting off the left part moves the target by the same amount, so the remaining pixels land
    // where they would have. With r.x -3, width 10 and p.x 5, the result is r.x 0, width 7 and p.x
    // 8.
    if (r.x < 0) {
      p.x -= r.x;
      r.width += r.x;
      r.x = 0;
    }
    if (r.y < 0) {
      p.y -= r.y;
      r.height += r.y;
      r.y = 0;
    }
    // Tested again because the steps above may have pushed the point past the destination's edge.
    if (p.x >= dw || p.y >= dh) return;
    // The mirror case: columns falling left of the destination are skipped in the source, so p.x
    // -4 moves r.x right by 4 and narrows the width by 4.
    if (p.x < 0) {
      r.x -= p.x;
      r.width += p.x;
      p.x = 0;
    }
    if (p.y < 0) {
      r.y -= p.y;
      r.height += p.y;
      p.y = 0;
    }
  }
  // Clipping can use up the whole width or height. Every early return comes before lock, which
  // keeps lock and unlock paired.
  if (r.width <= 0 || r.height <= 0) return;

  // Rounds halves upward, so 2.5 becomes 3, unlike the truncation in whole.
  auto round = [](double v) { return rt::toInt(std::floor(v + 0.5)); };
  const int32_t sx = round(r.x), sy = round(r.y), w = round(r.width), h = round(r.height);
  const int32_t dx = round(p.x), dy = round(p.y);
  dst.lock();
  for (int32_t i = 0; i < w; ++i) {
    for (int32_t j = 0; j < h; ++j) {
      uint32_t s = static_cast<uint32_t>(src.getPixel32(sx + i, sy + j));
      uint32_t d = static_cast<uint32_t>(dst.getPixel32(dx + i, dy + j));
      auto mix = [&](int shift, int32_t mult) {
        int32_t v = mergeColorComponent(static_cast<int32_t>(channel(s, shift)), static_cast<int32_t>(channel(d, shift)), mult);
        // Multipliers outside 0..256 can leave the byte range: source 200, dest 100 and 512 give
        // 300, held to 255. Unclamped, the extra bits would spill into the neighbouring channel.
        return static_cast<uint32_t>(std::clamp(v, 0, 255));
      };
      uint32_t out = mix(24, alphaMultiplier) << 24 | mix(16, redMultiplier) << 16 | mix(8, greenMultiplier) << 8 |
                     mix(0, blueMultiplier);
      dst.setPixel32(dx + i, dy + j, static_cast<int32_t>(out));
    }
  }
  dst.unlock();
}

// Difference modulo 256 for channel values: 10 - 250 is -240, which becomes 16. The result
// therefore fits in one byte.
int32_t VxBitmapDataUtil::getDiff(int32_t value1, int32_t value2) {
  int32_t d = rt::isub(value1, value2);
  return d < 0 ? rt::iadd(d, 256) : d;
}

// Answers the number 0 for equal bitmaps, -3 for different widths, -4 for different heights, and
// otherwise a bitmap of the differences. Callers must check which kind of value they got.
rt::Value VxBitmapDataUtil::compare(const Bitmap& bitmap1, const Bitmap& bitmap2) {
  if (bitmap1 == bitmap2) return rt::Value(0);
  const prism::BitmapData& a = *bitmap1;
  const prism::BitmapData& b = *bitmap2;
  if (a.get_width() != b.get_width()) return rt::Value(-3);
  if (a.get_height() != b.get_height()) return rt::Value(-4);
  auto diff = rt::make<prism::BitmapData>(a.get_width(), a.get_height(), true, 0);
  bool identical = true;
  for (int32_t x = 0; x < a.get_width(); ++x) {
    for (int32_t y = 0; y < a.get_height(); ++y) {
      uint32_t p1 = static_cast<uint32_t>(a.getPixel32(x, y)), p2 = static_cast<uint32_t>(b.getPixel32(x, y));
      // Equal pixels stay at the transparent black the difference bitmap was created with.
      if (p1 == p2) continue;
      identical = false;
      auto d = [&](int shift) {
        return static_cast<uint32_t>(getDiff(static_cast<int32_t>(channel(p1, shift)), static_cast<int32_t>(channel(p2, shift))));
      };
      // If only alpha differs, the difference goes into alpha over white: 0x80102030 against
      // 0x40102030 gives 0x40FFFFFF. If any colour channel differs, the result is opaque and an
      // alpha difference is not recorded.
      uint32_t out = (p1 & 0xFFFFFF) == (p2 & 0xFFFFFF) ? (d(24) << 24 | 0xFFFFFF)
                                                         : (0xFF000000u | d(16) << 16 | d(8) << 8 | d(0));
      diff->setPixel32(x, y, static_cast<int32_t>(out));
    }
  }
  return identical ? rt::Value(0) : rt::Value(diff);
}

// Replaces exact 32-bit matches, alpha included. With fetchPositions the result lists the replaced
// pixels and may be empty; without it, null means nothing matched and an empty array means
// something did.
rt::Ref<rt::Array<math::VxPoint>> VxBitmapDataUtil::replaceColor(const Bitmap& bitmapData, int32_t color,
                                                                 int32_t newColor, bool fetchPositions,
                                                                 const math::VxRect::Ref& rect) {
  prism::BitmapData& b = *bitmapData;
  rt::Ref<rt::Array<math::VxPoint>> positions = fetchPositions ? rt::make<rt::Array<math::VxPoint>>() : nullptr;
  int32_t startX = 0, startY = 0, columns = b.get_width(), rows = b.get_height();
  if (rect) {
    // Everything needed is read out before putWeak, and rect is not used after it.
    startX = whole(rect->x);
    startY = whole(rect->y);
    // The counts are capped at the bitmap's size but the start is not moved, so the loops skip
    // coordinates outside. A rectangle with x -2 and width 5 covers columns 0 to 2.
    columns = std::min(whole(rect->width), b.get_width());
    rows = std::min(whole(rect->height), b.get_height());
    rect->putWeak();
  }
  bool changed = false;
  b.lock();
  for (int32_t row = 0; row < rows; ++row) {
    const int32_t y = startY + row;
    if (y < 0 || y >= b.get_height()) continue;
    for (int32_t column = 0; column < columns; ++column) {
      const int32_t x = startX + column;
      if (x < 0 || x >= b.get_width() || b.getPixel32(x, y) != color) continue;
      b.setPixel32(x, y, newColor);
      changed = true;
      // Positions are in bitmap coordinates, not relative to rect, and come row by row.
      if (positions) positions->push(math::VxPoint::get(x, y));
    }
  }
  b.unlock();
  if (changed && !positions) positions = rt::make<rt::Array<math::VxPoint>>();
  return positions;
}

// Counts four bytes per pixel, so 100 x 50 gives 20000.
double VxBitmapDataUtil::getMemorySize(const Bitmap& bitmapData) {
  const prism::BitmapData& b = *bitmapData;
  // In 32-bit arithmetic, as the size has always been computed.
  uint32_t bytes = static_cast<uint32_t>(b.get_width()) * static_cast<uint32_t>(b.get_height()) * 4u;
  return static_cast<double>(static_cast<int32_t>(bytes));
}

// Repeats the outermost pixels of each frame outward into its border, in place. The frames must
// already be laid out with this spacing and border. Columns are copied over the full height first;
// the row pass then copies full-width rows including those new columns, which fills the corners.
VxBitmapDataUtil::Bitmap VxBitmapDataUtil::copyBorderPixels(const Bitmap& bitmapData, int32_t frameWidth,
                                                            int32_t frameHeight, int32_t spaceX, int32_t spaceY,
                                                            int32_t borderX, int32_t borderY,
                                                            int32_t horizontalFrames, int32_t verticalFrames) {
  prism::BitmapData& b = *bitmapData;
  // A column or row copied per pixel of a border, each side of each frame.
  VxDrawBound bound("VxBitmapDataUtil border copies");
  bound.grid(borderX, horizontalFrames);
  bound.grid(borderY, verticalFrames);
  auto column = rt::make<prism::Rectangle>(0, 0, 1, b.get_height());
  auto at = rt::make<prism::Point>();
  b.lock();
  for (int32_t i = 0; i < horizontalFrames; ++i) {
    // First column of frame i, whose pitch includes two borders and one space. With width 16,
    // border 1 and space 2 the pitch is 20, so frames start at 1 and 21.
    column->x = borderX + i * (frameWidth + 2 * borderX + spaceX);
    for (int32_t j = 0; j < borderX; ++j) {
      at->x = column->x - j - 1;
      b.copyPixels(bitmapData, column, at);
    }
    // Moves on to the frame's last column, whose copies go to the right: for a frame at 1 of width
    // 16, column 16 is repeated at 17.
    column->x += frameWidth - 1;
    for (int32_t j = 0; j < borderX; ++j) {
      at->x = column->x + j + 1;
      b.copyPixels(bitmapData, column, at);
    }
  }
  // The column pass left at->x at its last target; full-width rows must be copied to x 0.
  at->setTo(0, 0);
  auto row = rt::make<prism::Rectangle>(0, 0, b.get_width(), 1);
  for (int32_t i = 0; i < verticalFrames; ++i) {
    row->y = borderY + i * (frameHeight + 2 * borderY + spaceY);
    for (int32_t j = 0; j < borderY; ++j) {
      at->y = row->y - j - 1;
      b.copyPixels(bitmapData, row, at);
    }
    row->y += frameHeight - 1;
    for (int32_t j = 0; j < borderY; ++j) {
      at->y = row->y + j + 1;
      b.copyPixels(bitmapData, row, at);
    }
  }
  b.unlock();
  return bitmapData;
}

// Cuts the region into frames and copies them, spread apart, into a new transparent bitmap. A null
// region means the whole bitmap, a null frameSize one single frame, and null spacing or border
// zero. Each point or rectangle passed in is given to putWeak once its values are read, so callers
// should not count on it afterwards.
VxBitmapDataUtil::Bitmap VxBitmapDataUtil::addSpacesAndBorders(const Bitmap& bitmapData, const math::VxPoint& frameSize,
                                                               const math::VxPoint& spacing, const math::VxPoint& border,
                                                               const math::VxRect::Ref& region) {
  const prism::BitmapData& b = *bitmapData;
  double regionX = 0, regionY = 0, regionW = b.get_width(), regionH = b.get_height();
  if (region) {
    regionX = region->x;
    regionY = region->y;
    regionW = region->width;
    regionH = region->height;
    region->putWeak();
  }
  int32_t frameW = whole(regionW), frameH = whole(regionH);
  if (frameSize) {
    frameW = whole(frameSize->x);
    frameH = whole(frameSize->y);
    frameSize.putWeak();
  }
  // No frame size on an axis: the region is one frame there.
  if (frameW <= 0) frameW = std::max(1, whole(regionW));
  if (frameH <= 0) frameH = std::max(1, whole(regionH));
  // Frame sizes are at least 1 here, so the division is defined. Only whole frames count: a region
  // 70 wide with 16-wide frames gives 4, and the last 6 columns are not copied.
  int32_t perRow = whole(regionW / frameW), perColumn = whole(regionH / frameH);
  VxDrawBound("VxBitmapDataUtil frames").grid(perRow, perColumn);
  int32_t spaceX = 0, spaceY = 0, borderX = 0, borderY = 0;
  if (spacing) {
    spaceX = whole(spacing->x);
    spaceY = whole(spacing->y);
    spacing.putWeak();
  }
  if (border) {
    borderX = whole(border->x);
    borderY = whole(border->y);
    border.putWeak();
  }
  // Spaces go between frames only, borders on both sides of each. A region 64 wide with four
  // frames, space 2 and border 1 needs 64 + 6 + 8 = 78.
  const int32_t width = whole(regionW + (perRow - 1) * spaceX + perRow * 2 * borderX);
  const int32_t height = whole(regionH + (perColumn - 1) * spaceY + perColumn * 2 * borderY);
  auto result = rt::make<prism::BitmapData>(width, height, true, 0);
  auto frame = rt::make<prism::Rectangle>(0, 0, frameW, frameH);
  auto at = rt::make<prism::Point>();
  result->lock();
  for (int32_t i = 0; i < perRow; ++i) {
    for (int32_t j = 0; j < perColumn; ++j) {
      // Target frames are a full pitch apart and start after their own border, while source frames
      // are packed edge to edge from the region's corner.
      at->x = i * (frameW + spaceX + 2 * borderX) + borderX;
      frame->x = regionX + i * frameW;
      at->y = j * (frameH + spaceY + 2 * borderY) + borderY;
      frame->y = regionY + j * frameH;
      result->copyPixels(bitmapData, frame, at);
    }
  }
  result->unlock();
  // Takes the same measures as the loop above, so both agree on where each frame lies.
  copyBorderPixels(result, frameW, frameH, spaceX, spaceY, borderX, borderY, perRow, perColumn);
  return result;
}

// Draws the brush at evenly stepped angles into a sheet of square cells, row by row from 0
// degrees. The cell side is the brush's longer side.
VxBitmapDataUtil::Bitmap VxBitmapDataUtil::generateRotations(const Bitmap& brush, int32_t rotations, bool antiAliasing,
                                                             bool autoBuffer) {
  const prism::BitmapData& image = *brush;
  rotations = std::max(1, rotations);
  int32_t cell = std::max(image.get_width(), image.get_height());
  // A rotated square spans up to about 1.42 times its side, so half as much again leaves room for
  // the corners: 20 becomes 30.
  if (autoBuffer) cell = whole(cell * 1.5);
  // A nearly square grid with room for every rotation: 16 gives 4 x 4, while 10 gives 3 rows of 4.
  // At least one rotation is forced above, so rows is never 0.
  const int32_t rows = whole(std::sqrt(static_cast<double>(rotations)));
  const int32_t perRow = rt::clampToInt(std::ceil(static_cast<double>(rotations) / rows));
  auto result = rt::make<prism::BitmapData>(cell * perRow, cell * rows, true, 0);
  const double step = 360.0 / rotations;
  const int32_t centreX = whole(image.get_width() * 0.5), centreY = whole(image.get_height() * 0.5);
  const int32_t offset = whole(cell * 0.5);
  math::VxMatrix& m = *matrix();
  double angle = 0;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < perRow; ++c) {
      // The order matters: the brush's centre goes to the origin, the turn happens there, and then
      // the centre moves to the middle of the cell. Starting from identity discards the previous
      // cell's transform.
      m.identity();
      m.translate(-centreX, -centreY);
      m.rotate(angle * M_PI / 180);
      m.translate(offset + c * cell, offset + r * cell);
      result->draw(brush, matrix(), nullptr, std::nullopt, nullptr, antiAliasing);
      // Runs on through spare cells as well: with 10 rotations in 12 cells the last two are drawn
      // at 360 and 396 degrees, repeating the first two.
      angle += step;
    }
  }
  return result;
}

RT_REGISTER(VxBitmapDataUtil)
void VxBitmapDataUtil::bind(rt::ClassBuilder<VxBitmapDataUtil>& c) {
  c.staticField("matrix", &matrix());
  // With the default multipliers of 256 the dest has weight 0, so the source pixels replace it.
  c.staticMethod("merge", &merge,
                 {"sourceBitmapData", "sourceRect", "destBitmapData", "destPoint", {"redMultiplier", 256},
                  {"greenMultiplier", 256}, {"blueMultiplier", 256}, {"alphaMultiplier", 256}});
  c.staticMethod("mergeColorComponent", &mergeColorComponent, {"source", "dest", "multiplier"});
  c.staticMethod("compare", &compare, {"Bitmap1", "Bitmap2"});
  c.staticMethod("getDiff", &getDiff, {"value1", "value2"});
  c.staticMethod("replaceColor", &replaceColor,
                 {"bitmapData", "color", "newColor", {"fetchPositions", false}, {"rect", rt::Value()}});
  c.staticMethod("getMemorySize", &getMemorySize, {"bitmapData"});
  c.staticMethod("copyBorderPixels", &copyBorderPixels,
                 {"bitmapData", "frameWidth", "frameHeight", "spaceX", "spaceY", "borderX", "borderY",
                  "horizontalFrames", "verticalFrames"});
  c.staticMethod("addSpacesAndBorders", &addSpacesAndBorders,
                 {"bitmapData", {"frameSize", rt::Value()}, {"spacing", rt::Value()}, {"border", rt::Value()},
                  {"region", rt::Value()}});
  c.staticMethod("generateRotations", &generateRotations,
                 {"brush", {"rotations", 16}, {"antiAliasing", false}, {"autoBuffer", false}});
}

}  // namespace vexel::util
