// BitmapData's pixel operations: copies, channel work, byte access, tests and draws.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <cmath>

#include "platform/prism/BitmapData.h"
#include "platform/prism/CpuRasteriser.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/Error.h"
#include "platform/prism/PixelRuns.h"
#include "platform/prism/geom/ColorTransform.h"
#include "platform/prism/geom/Matrix.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "platform/prism/utils/ByteArray.h"
#include "runtime/Error.h"
#include "runtime/Num.h"

namespace prism {

namespace {

// Cuts a double to an int32 by truncation. NaN is caught first because std::clamp would pass it
// through; infinities and values beyond the range end at the nearest int32 limit.
int32_t whole(double v) {
  if (!(v == v)) return 0;
  return rt::clampToInt(std::clamp(v, -2147483648.0, 2147483647.0));
}

cpu::PixelRegion whole(const BitmapData& b) { return {0, 0, b.pixelWidth(), b.pixelHeight()}; }

// Position and size are truncated separately, so x 1.7 with width 2.6 covers columns 1 and 2 (1 to
// 1 + 2), not up to the truncated sum 4. A negative width or height counts as 0, which leaves the
// region empty.
cpu::PixelRegion whole(const Rectangle& r) {
  int32_t x = whole(r.x), y = whole(r.y);
  return {x, y, x + std::max(0, whole(r.width)), y + std::max(0, whole(r.height))};
}

// A source rectangle copied to a destination point, clipped to both bitmaps: the
// source area and where its top-left corner lands.
struct CopyArea {
  cpu::PixelRegion src;
  int32_t dx = 0, dy = 0;
  int32_t width() const { return src.x1 - src.x0; }
  int32_t height() const { return src.y1 - src.y0; }
  bool empty() const { return src.empty(); }
};

// Clips against the source first, then against the destination, carrying each cut over to the
// other side. With a 4 x 4 source, a 13 x 13 destination, the rectangle (-2, 0, 5, 5) and the
// point (10, 10), the source area becomes columns 0 to 3 and rows 0 to 4, landing at (12, 10). The
// destination then leaves 1 x 3 pixels, read from (0, 0).
CopyArea clipCopy(const BitmapData& source, const Rectangle& sourceRect, const BitmapData& dest, const Point& destPoint) {
  cpu::PixelRegion r = whole(sourceRect);
  int32_t dx = whole(destPoint.x), dy = whole(destPoint.y);
  // Where the source area is cut on one side, the landing point moves with it.
  cpu::PixelRegion inSource = r.intersect(whole(source));
  dx += inSource.x0 - r.x0;
  dy += inSource.y0 - r.y0;
  cpu::PixelRegion landing{dx, dy, dx + (inSource.x1 - inSource.x0), dy + (inSource.y1 - inSource.y0)};
  cpu::PixelRegion inDest = landing.intersect(whole(dest));
  CopyArea area;
  // The part of the landing area lost at the destination's edges is taken off the source area too,
  // so both keep the same size.
  area.src = {inSource.x0 + (inDest.x0 - dx), inSource.y0 + (inDest.y0 - dy), inSource.x0 + (inDest.x1 - dx),
              inSource.y0 + (inDest.y1 - dy)};
  area.dx = inDest.x0;
  area.dy = inDest.y0;
  // A miss on either side is reduced to one empty area; callers test empty() before they use dx
  // and dy.
  if (inSource.empty() || inDest.empty()) area.src = {};
  return area;
}

// The source's pixels, copied first when they are the destination's own.
struct SourcePixels {
  // Has to be built before the first write to dest, or the copy would hold pixels already changed.
  // With two different bitmaps nothing is copied and px follows the source's own vector.
  SourcePixels(const BitmapData& source, const BitmapData& dest) {
    if (&source == &dest) {
      copy = source.pixels();
      px = &copy;
    } else {
      px = &source.pixels();
    }
    width = source.pixelWidth();
  }
  // Has no bounds check: callers pass positions already clipped to the bitmap.
  uint32_t at(int32_t x, int32_t y) const { return (*px)[static_cast<size_t>(y) * width + x]; }
  std::vector<uint32_t> copy;
  // May point at this object's own copy member, so the object must stay where it was built.
  const std::vector<uint32_t>* px;
  int32_t width;
};

// Visits every pixel of the copy area: its position in the source and the destination
// pixel it lands on.
template <class Visit>
void eachCopied(const CopyArea& area, std::vector<uint32_t>& px, int32_t width, Visit visit) {
  for (int32_t j = 0; j < area.height(); ++j) {
    for (int32_t i = 0; i < area.width(); ++i) {
      visit(area.src.x0 + i, area.src.y0 + j, px[static_cast<size_t>(area.dy + j) * width + (area.dx + i)]);
    }
  }
}

using Comparison = bool (*)(uint32_t, uint32_t);

// The test a threshold operation names, or null for a name that is none.
Comparison thresholdTest(const rt::String& operation) {
  static const std::pair<const char*, Comparison> kTests[] = {
      {"<", [](uint32_t a, uint32_t b) { return a < b; }},   {"<=", [](uint32_t a, uint32_t b) { return a <= b; }},
      {">", [](uint32_t a, uint32_t b) { return a > b; }},   {">=", [](uint32_t a, uint32_t b) { return a >= b; }},
      {"==", [](uint32_t a, uint32_t b) { return a == b; }}, {"!=", [](uint32_t a, uint32_t b) { return a != b; }},
  };
  if (operation.isNull()) return nullptr;
  for (const auto& [name, test] : kTests) {
    if (operation == name) return test;
  }
  return nullptr;
}

}  // namespace

rt::Ref<Rectangle> BitmapData::get_rect() const { return rt::make<Rectangle>(0, 0, width_, height_); }

void BitmapData::fillRect(const rt::Ref<Rectangle>& rect, int32_t color) {
  cpu::PixelRegion r = whole(*rect);
  fillRect(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, color);
}

void BitmapData::copyPixels(const rt::Ref<BitmapData>& source, const rt::Ref<Rectangle>& sourceRect,
                            const rt::Ref<Point>& destPoint, const rt::Ref<BitmapData>& alphaBitmapData,
                            const rt::Ref<Point>& alphaPoint, bool mergeAlpha) {
  const BitmapData& src = *source;
  CopyArea area = clipCopy(src, *sourceRect, *this, *destPoint);
  // Returning before editPixels leaves the version alone, so a copy that touches nothing causes no
  // new texture upload.
  if (area.empty()) return;
  SourcePixels from(src, *this);
  if (!alphaBitmapData) {
    // Row by row: a plain copy moves whole rows, a merge lays each pixel over its own.
    std::vector<uint32_t>& px = editPixels({area.dx, area.dy, area.dx + area.width(), area.dy + area.height()});
    const size_t count = static_cast<size_t>(area.width());
    for (int32_t j = 0; j < area.height(); ++j) {
      const uint32_t* s = from.px->data() + static_cast<size_t>(area.src.y0 + j) * from.width + area.src.x0;
      uint32_t* d = px.data() + static_cast<size_t>(area.dy + j) * width_ + area.dx;
      // Whole rows can be moved only into a transparent bitmap; an opaque one needs its alpha
      // forced on each pixel.
      if (!mergeAlpha && transparent_) std::memmove(d, s, count * sizeof *d);
      else if (!mergeAlpha) for (size_t i = 0; i < count; ++i) d[i] = normalise(s[i]);
      else
        for (size_t i = 0; i < count;) {
          // A run of opaque source pixels replaces what it covers; one of clear ones leaves
          // it, clear pixels becoming 0 (as the blend gives them).
          const uint32_t alpha = s[i] >> 24;
          size_t run = i;
          if (alpha == 0xFF) {
            run = static_cast<size_t>(cpu::opaqueRunEnd(s + i, s + count) - s);
            // Needs no normalise, as these pixels already have alpha 0xFF. Source and destination
            // can't overlap here, since SourcePixels copied a bitmap drawn onto itself.
            std::memcpy(d + i, s + i, (run - i) * sizeof *d);
          } else if (alpha == 0) {
            run = static_cast<size_t>(cpu::clearRunEnd(s + i, s + count) - s);
            for (size_t k = i; k < run; ++k) d[k] = (d[k] >> 24) == 0 ? 0 : d[k];
          } else {
            d[i] = normalise(cpu::laidOver(d[i], s[i]));
            run = i + 1;
          }
          i = run;
        }
    }
    return;
  }
  std::unique_ptr<SourcePixels> alphaFrom;
  int32_t ax = 0, ay = 0;
  if (alphaBitmapData) {
    alphaFrom = std::make_unique<SourcePixels>(*alphaBitmapData, *this);
    // Offsets in the source rectangle map to the alpha bitmap from alphaPoint on.
    int32_t rx = whole(sourceRect->x), ry = whole(sourceRect->y);
    // The offset is taken from the unclipped rectangle, so it still holds when clipping has moved
    // the area's start. With the rectangle at x 4 and alphaPoint at x 10, ax is 6 and source
    // column 5 reads alpha column 11.
    ax = (alphaPoint ? whole(alphaPoint->x) : 0) - rx;
    ay = (alphaPoint ? whole(alphaPoint->y) : 0) - ry;
  }
  const int32_t aw = alphaBitmapData ? alphaBitmapData->pixelWidth() : 0;
  const int32_t ah = alphaBitmapData ? alphaBitmapData->pixelHeight() : 0;
  eachCopied(area, editPixels(), width_, [&](int32_t sx, int32_t sy, uint32_t& d) {
    uint32_t p = from.at(sx, sy);
    int32_t mx = sx + ax, my = sy + ay;
    uint32_t maskAlpha = (mx >= 0 && my >= 0 && mx < aw && my < ah) ? alphaFrom->at(mx, my) >> 24 : 0;
    // Multiplies two alphas of 0 to 255 and rounds to the nearest: 3 times 128 gives (384 + 127) /
    // 255 = 2. A mask alpha of 255 leaves the pixel's alpha as it was. The colour bits need no
    // scaling because pixels are not premultiplied.
    uint32_t a = ((p >> 24) * maskAlpha + 127) / 255;
    p = (a << 24) | (p & 0xFFFFFFu);
    d = normalise(mergeAlpha ? cpu::laidOver(d, p) : p);
  });
}

void BitmapData::draw(const rt::Ref<rt::Object>& source, const rt::Ref<Matrix>& matrix,
                      const rt::Ref<ColorTransform>& colorTransform, std::optional<BlendMode> blendMode,
                      const rt::Ref<Rectangle>& clipRect, bool smoothing) {
  if (!source) rt::throwNullObject();
  Matrix m;
  if (matrix) m.copyFrom(*matrix);
  ColorTransform ct;
  if (colorTransform) ct.copyFrom(*colorTransform);
  BlendMode mode = blendMode.value_or(BlendMode::NORMAL);
  cpu::PixelRegion region = whole(*this);
  if (clipRect) {
    // The clip counts every pixel it touches.
    const Rectangle& c = *clipRect;
    // Rounds outwards, unlike the truncation of the other operations: x 1.5 with width 2 covers
    // columns 1 to 3, where whole() on the rectangle would give 1 and 2.
    cpu::PixelRegion clip{whole(std::floor(c.x)), whole(std::floor(c.y)), whole(std::ceil(c.x + c.width)),
                          whole(std::ceil(c.y + c.height))};
    region = region.intersect(clip);
  }
  // Comes after the null check but before the type check, so with an empty region a source of the
  // wrong type raises nothing.
  if (region.empty()) return;
  if (auto* bitmap = dynamic_cast<BitmapData*>(source.get())) {
    cpu::drawBitmap(*this, *bitmap, m, &ct, mode, region, smoothing);
  } else if (auto* object = dynamic_cast<DisplayObject*>(source.get())) {
    cpu::drawDisplayObject(*this, *object, m, ct, mode, region, smoothing);
  } else {
    raise<ArgumentError>("Parameter source must be a BitmapData or a DisplayObject.", 2005);
  }
}

void BitmapData::copyChannel(const rt::Ref<BitmapData>& source, const rt::Ref<Rectangle>& sourceRect,
                             const rt::Ref<Point>& destPoint, int32_t sourceChannel, int32_t destChannel) {
  auto shiftOf = [](int32_t channel) {
    switch (channel) {
      case 1: return 16;
      case 2: return 8;
      case 4: return 0;
      case 8: return 24;
      // Only a single channel is accepted: 0 or a sum such as 3 gives -1, and copyChannel then
      // returns without an error or a change.
      default: return -1;
    }
  };
  const BitmapData& src = *source;
  CopyArea area = clipCopy(src, *sourceRect, *this, *destPoint);
  int32_t from = shiftOf(sourceChannel), to = shiftOf(destChannel);
  if (area.empty() || from < 0 || to < 0 || (to == 24 && !transparent_)) return;
  SourcePixels pixelsFrom(src, *this);
  eachCopied(area, editPixels(), width_, [&](int32_t sx, int32_t sy, uint32_t& d) {
    uint32_t value = (pixelsFrom.at(sx, sy) >> from) & 0xFF;
    // Clears the target byte and puts the value in: red 0x80 copied to blue turns 0xFF112233 into
    // 0xFF112280. No normalise is needed, because writing alpha on an opaque bitmap was refused
    // above.
    d = (d & ~(0xFFu << to)) | (value << to);
  });
}

void BitmapData::colorTransform(const rt::Ref<Rectangle>& rect, const rt::Ref<ColorTransform>& transform) {
  cpu::PixelRegion r = whole(*rect).intersect(whole(*this));
  const ColorTransform& ct = *transform;
  if (r.empty()) return;
  std::vector<uint32_t>& px = editPixels();
  // Each channel changes on its own, so the transform of every byte value, all four
  // channels at once, is a table that a large area looks its pixels up in.
  constexpr int64_t kTableArea = 256;
  // Below 256 pixels, filling the table would take more apply calls than the pixels themselves: 15
  // x 17 goes pixel by pixel, 16 x 16 uses the table.
  if (static_cast<int64_t>(r.x1 - r.x0) * (r.y1 - r.y0) < kTableArea) {
    for (int32_t y = r.y0; y < r.y1; ++y)
      for (int32_t x = r.x0; x < r.x1; ++x) {
        uint32_t& p = px[static_cast<size_t>(y) * width_ + x];
        p = normalise(ct.apply(p));
      }
    return;
  }
  std::array<uint32_t, 256> byValue;
  // The multiplication repeats v in all four bytes, 0x80 giving 0x80808080, so one entry holds the
  // result for each channel in that channel's own place.
  for (uint32_t v = 0; v < 256; ++v) byValue[v] = ct.apply(v * 0x01010101u);
  // Only alpha can change here, so one lookup per pixel does instead of four.
  if (!ct.hasRGBMultipliers() && ct.redOffset == 0 && ct.greenOffset == 0 && ct.blueOffset == 0) {
    // A fade leaves the colour channels as they are (each times 1 plus 0, rounded).
    for (int32_t y = r.y0; y < r.y1; ++y) {
      uint32_t* row = px.data() + static_cast<size_t>(y) * width_;
      for (int32_t x = r.x0; x < r.x1; ++x)
        row[x] = normalise((byValue[row[x] >> 24] & 0xFF000000u) | (row[x] & 0xFFFFFFu));
    }
    return;
  }
  for (int32_t y = r.y0; y < r.y1; ++y) {
    uint32_t* row = px.data() + static_cast<size_t>(y) * width_;
    for (int32_t x = r.x0; x < r.x1; ++x) {
      const uint32_t p = row[x];
      // Each byte picks its own entry and the mask keeps just that channel: 0xFF804020 takes alpha
      // from entry 0xFF, red from 0x80, green from 0x40 and blue from 0x20.
      row[x] = normalise((byValue[p >> 24] & 0xFF000000u) | (byValue[(p >> 16) & 0xFF] & 0xFF0000u) |
                         (byValue[(p >> 8) & 0xFF] & 0xFF00u) | (byValue[p & 0xFF] & 0xFFu));
    }
  }
}

rt::Ref<ByteArray> BitmapData::getPixels(const rt::Ref<Rectangle>& rect) const {
  cpu::PixelRegion r = whole(*rect).intersect(whole(*this));
  auto bytes = rt::make<ByteArray>();
  if (r.empty()) return bytes;
  // The loop reads pixels_ directly, which is empty while the bitmap is held as its file's bytes.
  decodeKept();
  std::vector<uint8_t>& out = bytes->bytes();
  out.reserve(static_cast<size_t>(r.x1 - r.x0) * (r.y1 - r.y0) * 4);
  for (int32_t y = r.y0; y < r.y1; ++y) {
    for (int32_t x = r.x0; x < r.x1; ++x) {
      uint32_t p = pixels_[static_cast<size_t>(y) * width_ + x];
      out.push_back(static_cast<uint8_t>(p >> 24));
      out.push_back(static_cast<uint8_t>(p >> 16));
      out.push_back(static_cast<uint8_t>(p >> 8));
      out.push_back(static_cast<uint8_t>(p));
    }
  }
  return bytes;
}

void BitmapData::setPixels(const rt::Ref<Rectangle>& rect, const rt::Ref<ByteArray>& bytes) {
  cpu::PixelRegion r = whole(*rect).intersect(whole(*this));
  ByteArray& in = *bytes;
  if (r.empty()) return;
  // The change is noted before any byte is read, so pixels written before the bytes run out are
  // still covered by the new version.
  std::vector<uint32_t>& px = editPixels();
  for (int32_t y = r.y0; y < r.y1; ++y) {
    for (int32_t x = r.x0; x < r.x1; ++x) {
      // Bytes are consumed only for pixels inside the bitmap: a rectangle 4 wide at x -1 takes
      // three values per row, not four.
      px[static_cast<size_t>(y) * width_ + x] = normalise(in.readUnsignedInt());
    }
  }
}

int32_t BitmapData::threshold(const rt::Ref<BitmapData>& source, const rt::Ref<Rectangle>& sourceRect,
                              const rt::Ref<Point>& destPoint, const rt::String& operation, int32_t thresholdValue,
                              int32_t color, int32_t mask, bool copySource) {
  const Comparison test = thresholdTest(operation);
  // Checked ahead of the clipping, so a bad operation raises even when no pixel would be tested.
  if (!test) raise<ArgumentError>("Invalid threshold operation.", 2005);
  const BitmapData& src = *source;
  CopyArea area = clipCopy(src, *sourceRect, *this, *destPoint);
  if (area.empty()) return 0;
  SourcePixels from(src, *this);
  // Masking the limit once lets the test look at chosen channels alone: mask 0xFF000000, threshold
  // 0x80000000 and "<" match pixels with alpha below 128, whatever their colour.
  const uint32_t m = static_cast<uint32_t>(mask), limit = static_cast<uint32_t>(thresholdValue) & m;
  int32_t count = 0;
  eachCopied(area, editPixels(), width_, [&](int32_t sx, int32_t sy, uint32_t& d) {
    uint32_t p = from.at(sx, sy);
    if (test(p & m, limit)) {
      d = normalise(static_cast<uint32_t>(color));
      ++count;
    } else if (copySource) {
      d = normalise(p);
    }
  });
  return count;
}

void BitmapData::merge(const rt::Ref<BitmapData>& source, const rt::Ref<Rectangle>& sourceRect,
                       const rt::Ref<Point>& destPoint, int32_t redMultiplier, int32_t greenMultiplier,
                       int32_t blueMultiplier, int32_t alphaMultiplier) {
  const BitmapData& src = *source;
  CopyArea area = clipCopy(src, *sourceRect, *this, *destPoint);
  if (area.empty()) return;
  SourcePixels from(src, *this);
  auto mix = [](uint32_t s, uint32_t d, int32_t shift, int32_t mult) {
    int64_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
    // A multiplier of 64 mixes 200 over 100 to (12800 + 19200) / 256 = 125. Multipliers aren't
    // limited to 0 to 256: 512 gives 300 here, which the clamp cuts to 255 so that it can't spill
    // into the next channel.
    int64_t v = (sc * mult + dc * (256 - mult)) / 256;
    return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 255)) << shift;
  };
  eachCopied(area, editPixels(), width_, [&](int32_t sx, int32_t sy, uint32_t& d) {
    uint32_t s = from.at(sx, sy);
    d = normalise(mix(s, d, 24, alphaMultiplier) | mix(s, d, 16, redMultiplier) | mix(s, d, 8, greenMultiplier) |
                  mix(s, d, 0, blueMultiplier));
  });
}

}  // namespace prism
