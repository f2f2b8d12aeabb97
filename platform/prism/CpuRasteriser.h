#pragma once
// Drawing into bitmaps on the processor. Pixels stay straight (not premultiplied)
// ARGB; blending works on straight channels in floating point and rounds once per pixel.
//
// Helper threads.
//
// - Large plain smoothed draws (a stage's backdrop through the zoom) are shared out in
//   bands of rows among a few helper threads of the rasteriser (`RowBands`); every other
//   draw runs on the thread that asks for it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "platform/prism/BitmapData.h"
#include "platform/prism/BlendMode.h"
#include "platform/prism/geom/Affine.h"

namespace prism {

class ColorTransform;
class DisplayObject;
class Graphics;
class Matrix;

namespace cpu {

// A straight colour: channels 0..255, alpha 0..1.
struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;
};

Rgba unpack(uint32_t argb);
// Channels rounded to the nearest whole value and limited to 0..255.
uint32_t pack(const Rgba& c);
// The straight pixel with its colour channels scaled by its alpha, rounded to nearest:
// (c * a + 127) / 255 worked out without division, red and blue side by side in one word
// (each product and its rounding fit the 16 bits of its half), so uploads stay fast.
inline uint32_t premultiplied(uint32_t argb) {
  const uint32_t a = argb >> 24;
  uint32_t redBlue = (argb & 0xFF00FFu) * a + 0x800080u;
  redBlue = ((redBlue + ((redBlue >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  uint32_t green = ((argb >> 8) & 0xFFu) * a + 0x80u;
  green = ((green + (green >> 8)) >> 8) & 0xFFu;
  return (a << 24) | redBlue | (green << 8);
}
// The colour transform without rounding; null leaves the colour as it is.
Rgba transform(const Rgba& c, const ColorTransform* ct);
// The source laid onto the destination pixel with the blend mode.
uint32_t composite(uint32_t dst, const Rgba& src, BlendMode mode);
// composite(dst, unpack(src), NORMAL), worked out in whole numbers where that gives its
// result: a clear or opaque source, a clear or opaque destination.
uint32_t laidOver(uint32_t dst, uint32_t src);

// What part of a bitmap's placement is drawn: all of it, or only where both hold.
struct Coverage {
  // The part of the source whose sample positions are drawn, [u0, u1) x [v0, v1) in
  // source pixels (a quad's rectangle of its texture).
  std::optional<std::array<double, 4>> sourceArea;
  // Only target pixels whose centres lie inside this triangle, x y of each corner in
  // target pixels (a drawn triangle's).
  std::optional<std::array<double, 6>> triangle;
  // Smoothing reads the edge texels beyond the source's edges, as a GPU texture clamped
  // to its edges does, instead of clear ones; with a source area, the area's edge texels:
  // a quad of an atlas mixes in none of its neighbours' texels, as on the GPU.
  bool edgesClamped = false;
};

// The least and the greatest position a smoothed sample takes along one axis of the span
// [from, to) of its source kept to that span: half a texel in from each edge, where its
// taps read no texel beyond (the middle of a span narrower than a texel). Positions in
// texels; the GPU's are these over the texture's size.
inline std::pair<double, double> smoothedSamplesWithin(double from, double to) {
  const double low = std::min(from, to), high = std::max(from, to);
  if (high - low < 1) return {(low + high) / 2, (low + high) / 2};
  return {low + 0.5, high - 0.5};
}

// Each writes only inside the region (already clipped to the target).
void drawBitmap(BitmapData& target, const BitmapData& source, const Matrix& matrix, const ColorTransform* ct,
                BlendMode mode, const PixelRegion& region, bool smoothing, const Coverage& coverage = {});
// How drawBitmapCopies takes the source for its copies and what it lays them over.
struct CopiesLaid {
  // The first `coloured` placements take the source with the colour channels of its
  // pixels in this colour (clear ones staying clear); the rest take its own colours.
  std::optional<uint32_t> inColour;
  size_t coloured = SIZE_MAX;
  // The region cleared first, as fillRect with 0 clears it (an outlined text's border and
  // its own pixels laid anew in one pass, the target's old pixels never read).
  bool clearedFirst = false;
};
// What drawBitmap gives for each placement in turn, unsmoothed; copies that only shift
// the source by whole pixels (an outlined text's) are laid in one pass over the target.
void drawBitmapCopies(BitmapData& target, const BitmapData& source, std::span<const Affine> placements,
                      const ColorTransform* ct, BlendMode mode, const PixelRegion& region,
                      const CopiesLaid& how = {});
// Its paths, fills and outlines; quads, triangles and shader fills are the renderers'.
// Smooth edges blend a path's edge pixels by how much of them it covers; hard ones take
// the pixels whose centres it covers, as the GPU fills a path.
void drawGraphics(BitmapData& target, const Graphics& graphics, const Matrix& matrix, const ColorTransform* ct,
                  BlendMode mode, const PixelRegion& region, bool smoothEdges = true);
// Gradients and outlines are drawn with smooth edges on every path (the GPU has the
// processor draw them), other fills with hard ones.
bool drawsWithSmoothEdges(const Graphics& graphics);
// The root's own placement, alpha and visibility are not used; its children's are.
void drawDisplayObject(BitmapData& target, DisplayObject& root, const Matrix& matrix, const ColorTransform& ct,
                       BlendMode mode, const PixelRegion& region, bool smoothing);

}  // namespace cpu
}  // namespace prism
