#include "platform/prism/CpuRasteriser.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/prism/Bitmap.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/Graphics.h"
#include "platform/prism/TextField.h"
#include "platform/prism/geom/ColorTransform.h"
#include "platform/prism/geom/Affine.h"
#include "platform/prism/geom/Matrix.h"
#include "platform/prism/geom/Rectangle.h"

namespace prism::cpu {

PixelRegion PixelRegion::intersect(const PixelRegion& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

Rgba unpack(uint32_t argb) {
  return {static_cast<double>((argb >> 16) & 0xFF), static_cast<double>((argb >> 8) & 0xFF),
          static_cast<double>(argb & 0xFF), static_cast<double>(argb >> 24) / 255.0};
}

uint32_t pack(const Rgba& c) {
  auto channel = [](double v) {
    if (!(v > 0)) return 0u;  // also catches NaN
    return static_cast<uint32_t>(std::min(255.0, std::floor(v + 0.5)));
  };
  return (channel(c.a * 255.0) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

Rgba transform(const Rgba& c, const ColorTransform* ct) {
  if (!ct) return c;
  auto limit = [](double v) { return std::clamp(v, 0.0, 255.0); };
  return {limit(c.r * ct->redMultiplier + ct->redOffset), limit(c.g * ct->greenMultiplier + ct->greenOffset),
          limit(c.b * ct->blueMultiplier + ct->blueOffset),
          limit(c.a * 255.0 * ct->alphaMultiplier + ct->alphaOffset) / 255.0};
}

namespace {

// The blend of one colour channel, both in 0..1: backdrop cb, source cs.
double blendChannel(BlendMode mode, double cb, double cs) {
  switch (mode) {
    case BlendMode::ADD: return std::min(1.0, cb + cs);
    case BlendMode::SUBTRACT: return std::max(0.0, cb - cs);
    case BlendMode::MULTIPLY: return cb * cs;
    case BlendMode::SCREEN: return cb + cs - cb * cs;
    case BlendMode::LIGHTEN: return std::max(cb, cs);
    case BlendMode::DARKEN: return std::min(cb, cs);
    case BlendMode::DIFFERENCE: return std::abs(cb - cs);
    case BlendMode::INVERT: return 1.0 - cb;
    case BlendMode::HARDLIGHT:
      return cs <= 0.5 ? 2 * cb * cs : 1 - 2 * (1 - cb) * (1 - cs);
    case BlendMode::OVERLAY:
      return cb <= 0.5 ? 2 * cb * cs : 1 - 2 * (1 - cb) * (1 - cs);
    default: return cs;
  }
}

}  // namespace

uint32_t composite(uint32_t dst, const Rgba& src, BlendMode mode) {
  Rgba d = unpack(dst);
  double sa = std::clamp(src.a, 0.0, 1.0), da = d.a;
  if (mode == BlendMode::ALPHA) {
    d.a = da * sa;
    return pack(d);
  }
  if (mode == BlendMode::ERASE) {
    d.a = da * (1 - sa);
    return pack(d);
  }
  double ao = sa + da * (1 - sa);
  if (ao <= 0) return 0;
  auto mix = [&](double cs, double cb) {
    double blended = blendChannel(mode, cb / 255.0, cs / 255.0) * 255.0;
    return (cs * sa * (1 - da) + cb * da * (1 - sa) + sa * da * blended) / ao;
  };
  return pack({mix(src.r, d.r), mix(src.g, d.g), mix(src.b, d.b), ao});
}

namespace {

void put(BitmapData& target, std::vector<uint32_t>& px, size_t index, const Rgba& c, BlendMode mode) {
  // A fully transparent source leaves the pixel alone, except where it sets alpha.
  if (c.a <= 0 && mode != BlendMode::ALPHA) return;
  px[index] = target.normalisePixel(composite(px[index], c, mode));
}

// The target pixels that the transformed w x h box can reach, widened by margin.
PixelRegion reach(const Matrix& m, double w, double h, double margin, const PixelRegion& region) {
  double xs[4] = {m.tx, m.a * w + m.tx, m.c * h + m.tx, m.a * w + m.c * h + m.tx};
  double ys[4] = {m.ty, m.b * w + m.ty, m.d * h + m.ty, m.b * w + m.d * h + m.ty};
  double x0 = *std::min_element(xs, xs + 4) - margin, x1 = *std::max_element(xs, xs + 4) + margin;
  double y0 = *std::min_element(ys, ys + 4) - margin, y1 = *std::max_element(ys, ys + 4) + margin;
  auto toInt = [](double v) { return static_cast<int32_t>(std::clamp(v, -1e9, 1e9)); };
  PixelRegion box{toInt(std::floor(x0)), toInt(std::floor(y0)), toInt(std::ceil(x1)), toInt(std::ceil(y1))};
  return box.intersect(region);
}

}  // namespace

void drawBitmap(BitmapData& target, const BitmapData& sourceBitmap, const Matrix& m, const ColorTransform* ct,
                BlendMode mode, const PixelRegion& region, bool smoothing) {
  const int32_t sw = sourceBitmap.get_width(), sh = sourceBitmap.get_height();
  if (sw <= 0 || sh <= 0) return;
  double det = m.a * m.d - m.b * m.c;
  if (det == 0 || !std::isfinite(det)) return;
  PixelRegion area = reach(m, sw, sh, smoothing ? 1 : 0, region);
  if (area.empty()) return;
  // Drawing a bitmap into itself reads the pixels as they were.
  std::vector<uint32_t> snapshot;
  const std::vector<uint32_t>* src = &sourceBitmap.pixels();
  if (&sourceBitmap == &target) {
    snapshot = sourceBitmap.pixels();
    src = &snapshot;
  }
  Matrix inv(m.a, m.b, m.c, m.d, m.tx, m.ty);
  inv.invert();
  std::vector<uint32_t>& px = target.editPixels();
  const int32_t tw = target.get_width();
  auto texel = [&](int32_t x, int32_t y) -> uint32_t {
    if (x < 0 || y < 0 || x >= sw || y >= sh) return 0;
    return (*src)[static_cast<size_t>(y) * sw + x];
  };
  for (int32_t py = area.y0; py < area.y1; ++py) {
    for (int32_t px0 = area.x0; px0 < area.x1; ++px0) {
      double cx = px0 + 0.5, cy = py + 0.5;
      double u = inv.a * cx + inv.c * cy + inv.tx, v = inv.b * cx + inv.d * cy + inv.ty;
      Rgba c;
      if (!smoothing) {
        double fu = std::floor(u), fv = std::floor(v);
        if (fu < 0 || fv < 0 || fu >= sw || fv >= sh) continue;
        c = unpack(texel(static_cast<int32_t>(fu), static_cast<int32_t>(fv)));
      } else {
        double fu = u - 0.5, fv = v - 0.5;
        if (fu < -1 || fv < -1 || fu >= sw || fv >= sh) continue;
        int32_t ix = static_cast<int32_t>(std::floor(fu)), iy = static_cast<int32_t>(std::floor(fv));
        double tx = fu - ix, ty = fv - iy;
        // Interpolated premultiplied, so transparent neighbours add no colour.
        double r = 0, g = 0, b = 0, a = 0;
        auto tap = [&](int32_t x, int32_t y, double w) {
          Rgba t = unpack(texel(x, y));
          r += t.r * t.a * w;
          g += t.g * t.a * w;
          b += t.b * t.a * w;
          a += t.a * w;
        };
        tap(ix, iy, (1 - tx) * (1 - ty));
        tap(ix + 1, iy, tx * (1 - ty));
        tap(ix, iy + 1, (1 - tx) * ty);
        tap(ix + 1, iy + 1, tx * ty);
        if (a <= 0) continue;
        c = {r / a, g / a, b / a, a};
      }
      put(target, px, static_cast<size_t>(py) * tw + px0, transform(c, ct), mode);
    }
  }
}

namespace {

struct CairoSurface {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  ~CairoSurface() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }
};

// A bitmap as a cairo pattern (premultiplied, as cairo works), placed by the fill matrix.
cairo_pattern_t* bitmapPattern(const Graphics::Command& c) {
  const BitmapData& b = *c.bitmap;
  const int32_t w = b.get_width(), h = b.get_height();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int32_t x = 0; x < w; ++x) {
      uint32_t p = b.pixels()[static_cast<size_t>(y) * w + x];
      uint32_t a = p >> 24;
      auto pre = [a](uint32_t ch) { return (ch * a + 127) / 255; };
      row[x] = (a << 24) | (pre((p >> 16) & 0xFF) << 16) | (pre((p >> 8) & 0xFF) << 8) | pre(p & 0xFF);
    }
  }
  cairo_surface_mark_dirty(surface);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_surface_destroy(surface);  // the pattern holds it
  if (c.matrix) {
    // Cairo's pattern matrix maps drawing space to bitmap space: the inverse of the fill's.
    Matrix inv(c.matrix->a, c.matrix->b, c.matrix->c, c.matrix->d, c.matrix->tx, c.matrix->ty);
    inv.invert();
    cairo_matrix_t pm;
    cairo_matrix_init(&pm, inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty);
    cairo_pattern_set_matrix(pattern, &pm);
  }
  cairo_pattern_set_extend(pattern, c.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, c.smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  return pattern;
}

// Replays the recorded commands: a fill gathers the paths drawn since it began and
// closes them when the next fill begins or the fill ends. Shader fills, quads and
// triangles belong to the GPU and draw nothing here.
void replay(cairo_t* cr, const Graphics& graphics) {
  using Kind = Graphics::Kind;
  cairo_pattern_t* fill = nullptr;
  double penX = 0, penY = 0;
  auto flushFill = [&] {
    if (fill) {
      cairo_set_source(cr, fill);
      cairo_fill(cr);
      cairo_pattern_destroy(fill);
      fill = nullptr;
    }
    cairo_new_path(cr);
    cairo_move_to(cr, penX, penY);
  };
  for (const Graphics::Command& c : graphics.commands()) {
    switch (c.kind) {
      case Kind::BeginFill:
        flushFill();
        // An invisible fill still ends the one before it.
        if (c.alpha > 0)
          fill = cairo_pattern_create_rgba(((c.color >> 16) & 0xFF) / 255.0, ((c.color >> 8) & 0xFF) / 255.0,
                                           (c.color & 0xFF) / 255.0, c.alpha);
        break;
      case Kind::BeginBitmapFill:
        flushFill();
        if (c.bitmap && c.bitmap->get_width() > 0 && c.bitmap->get_height() > 0) fill = bitmapPattern(c);
        break;
      case Kind::BeginShaderFill:
      case Kind::EndFill:
        flushFill();
        break;
      case Kind::MoveTo:
        cairo_move_to(cr, c.x, c.y);
        penX = c.x;
        penY = c.y;
        break;
      case Kind::LineTo:
        cairo_line_to(cr, c.x, c.y);
        penX = c.x;
        penY = c.y;
        break;
      case Kind::DrawRect:
        cairo_rectangle(cr, c.x, c.y, c.width, c.height);
        penX = c.x;
        penY = c.y;
        cairo_move_to(cr, penX, penY);
        break;
      case Kind::DrawQuads:
      case Kind::DrawTriangles:
      case Kind::OverrideBlendMode:
        break;
    }
  }
  flushFill();
}

}  // namespace

void drawGraphics(BitmapData& target, const Graphics& graphics, const Matrix& m, const ColorTransform* ct,
                  BlendMode mode, const PixelRegion& region) {
  if (region.empty() || graphics.commands().empty()) return;
  const int32_t w = region.x1 - region.x0, h = region.y1 - region.y0;
  CairoSurface s;
  s.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(s.surface) != CAIRO_STATUS_SUCCESS) return;
  s.cr = cairo_create(s.surface);
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx - region.x0, m.ty - region.y0);
  cairo_set_matrix(s.cr, &cm);
  cairo_set_fill_rule(s.cr, CAIRO_FILL_RULE_EVEN_ODD);
  replay(s.cr, graphics);
  cairo_surface_flush(s.surface);

  const unsigned char* data = cairo_image_surface_get_data(s.surface);
  const int stride = cairo_image_surface_get_stride(s.surface);
  std::vector<uint32_t>& px = target.editPixels();
  const int32_t tw = target.get_width();
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int32_t x = 0; x < w; ++x) {
      uint32_t v = row[x];  // premultiplied, native order
      uint32_t a = v >> 24;
      if (a == 0) continue;
      double scale = 255.0 / a;
      Rgba c{((v >> 16) & 0xFF) * scale, ((v >> 8) & 0xFF) * scale, (v & 0xFF) * scale, a / 255.0};
      put(target, px, static_cast<size_t>(y + region.y0) * tw + (x + region.x0), transform(c, ct), mode);
    }
  }
}

namespace {

void drawNode(BitmapData& target, DisplayObject& node, const Matrix& m, const ColorTransform& ct, BlendMode mode,
              const PixelRegion& region, bool smoothing) {
  if (auto* bitmap = dynamic_cast<Bitmap*>(&node)) {
    if (bitmap->bitmapData) drawBitmap(target, *bitmap->bitmapData, m, &ct, mode, region, smoothing || bitmap->smoothing);
    return;
  }
  if (auto* field = dynamic_cast<TextField*>(&node)) {
    if (auto pixels = field->renderedPixels()) drawBitmap(target, *pixels, m, &ct, mode, region, smoothing);
    return;
  }
  if (auto* sprite = dynamic_cast<Sprite*>(&node)) drawGraphics(target, *sprite->graphics(), m, &ct, mode, region);
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(&node)) {
    // A copy: drawing never changes the list, but a child's pixels may be its parent's.
    std::vector<rt::Ref<DisplayObject>> children = container->children();
    for (const auto& child : children) {
      if (!child || !child->visible) continue;
      Affine local = child->localMatrix();
      PixelRegion childRegion = region;
      if (const rt::Ref<Rectangle>& scroll = child->scrollRect()) {
        // The scroll rectangle's corner shows at the child's origin, cut to its size
        // (the box around it on the target when the child is turned).
        local = Affine{1, 0, 0, 1, -scroll->x, -scroll->y}.then(local);
        Matrix place(local.a, local.b, local.c, local.d, local.tx, local.ty);
        place.concat(m);
        Matrix box(place.a, place.b, place.c, place.d, place.a * scroll->x + place.c * scroll->y + place.tx,
                   place.b * scroll->x + place.d * scroll->y + place.ty);
        childRegion = reach(box, scroll->width, scroll->height, 0, region);
        if (childRegion.empty()) continue;
      }
      Matrix cm(local.a, local.b, local.c, local.d, local.tx, local.ty);
      cm.concat(m);
      // The child's own colours first, then what its parents add.
      ColorTransform cct;
      cct.copyFrom(ct);
      cct.concat(child->colorTransform());
      cct.alphaMultiplier *= child->alpha;
      BlendMode childMode = child->blendMode == BlendMode::NORMAL ? mode : child->blendMode;
      drawNode(target, *child, cm, cct, childMode, childRegion, smoothing);
    }
  }
}

}  // namespace

void drawDisplayObject(BitmapData& target, DisplayObject& root, const Matrix& m, const ColorTransform& ct,
                       BlendMode mode, const PixelRegion& region, bool smoothing) {
  drawNode(target, root, m, ct, mode, region, smoothing);
}

}  // namespace prism::cpu
