#include "platform/prism/CpuRasteriser.h"

#include <cairo.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/prism/Bitmap.h"
#include "platform/prism/DisplayObject.h"
#include "platform/prism/Graphics.h"
#include "platform/prism/PixelRuns.h"
#include "platform/prism/TextField.h"
#include "platform/prism/geom/ColorTransform.h"
#include "platform/prism/geom/Affine.h"
#include "platform/prism/geom/Matrix.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Num.h"

namespace prism::cpu {

namespace {

// The colour arithmetic, where this file's loops can inline it; the named functions
// below are the same for other callers.
// Each alpha byte over 255, divided once.
constexpr std::array<double, 256> kAlphaFraction = [] {
  std::array<double, 256> fractions{};
  for (uint32_t byte = 0; byte < 256; ++byte) fractions[byte] = static_cast<double>(byte) / 255.0;
  return fractions;
}();

// The same through a plain colour transform (multipliers 1, offsets 0), limited to 0..1
// as a blend takes it.
constexpr std::array<double, 256> kPlainAlpha = [] {
  std::array<double, 256> alphas{};
  for (uint32_t byte = 0; byte < 256; ++byte)
    alphas[byte] = std::clamp(std::clamp(kAlphaFraction[byte] * 255.0, 0.0, 255.0) / 255.0, 0.0, 1.0);
  return alphas;
}();

inline Rgba unpackColour(uint32_t argb) {
  return {static_cast<double>((argb >> 16) & 0xFF), static_cast<double>((argb >> 8) & 0xFF),
          static_cast<double>(argb & 0xFF), kAlphaFraction[argb >> 24]};
}

inline uint32_t packColour(const Rgba& c) {
  auto channel = [](double v) {
    if (!(v > 0)) return 0u;  // also catches NaN
    return rt::clampToInt<uint32_t>(std::min(255.0, std::floor(v + 0.5)));
  };
  return (channel(c.a * 255.0) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

inline Rgba transformColour(const Rgba& c, const ColorTransform* ct) {
  if (!ct) return c;
  auto limit = [](double v) { return std::clamp(v, 0.0, 255.0); };
  return {limit(c.r * ct->redMultiplier + ct->redOffset), limit(c.g * ct->greenMultiplier + ct->greenOffset),
          limit(c.b * ct->blueMultiplier + ct->blueOffset),
          limit(c.a * 255.0 * ct->alphaMultiplier + ct->alphaOffset) / 255.0};
}

// The alpha of a source over a backdrop, both in 0..1.
inline double overAlpha(double sa, double da) { return sa + da * (1 - sa); }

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

inline uint32_t compositeColour(uint32_t dst, const Rgba& src, BlendMode mode) {
  Rgba d = unpackColour(dst);
  double sa = std::clamp(src.a, 0.0, 1.0), da = d.a;
  if (mode == BlendMode::ALPHA) {
    d.a = da * sa;
    return packColour(d);
  }
  if (mode == BlendMode::ERASE) {
    d.a = da * (1 - sa);
    return packColour(d);
  }
  double ao = overAlpha(sa, da);
  if (ao <= 0) return 0;
  auto mix = [&](double cs, double cb) {
    double blended = blendChannel(mode, cb / 255.0, cs / 255.0) * 255.0;
    return (cs * sa * (1 - da) + cb * da * (1 - sa) + sa * da * blended) / ao;
  };
  return packColour({mix(src.r, d.r), mix(src.g, d.g), mix(src.b, d.b), ao});
}

// floor(v / 255 + 0.5) for v up to 255 * 255: the plain blend's rounding, in integers.
inline uint32_t divide255Rounded(uint32_t v) {
  v += 127;
  return (v + 1 + (v >> 8)) >> 8;
}

// Inline for the loops below; laidOver is the same for other callers.
[[gnu::always_inline]] inline uint32_t over(uint32_t dst, uint32_t src) {
  const uint32_t sa = src >> 24, da = dst >> 24;
  // The blend's sums come within far less than half a unit of these, which rounding gives.
  if (sa == 0) return da == 0 ? 0 : dst;
  if (sa == 0xFF || da == 0) return src;
  if (da == 0xFF) {
    // c = cs * sa + cb * (1 - sa), rounded: the sum over 255 never ends in a half.
    auto mix = [&](int shift) {
      const uint32_t cs = (src >> shift) & 0xFF, cb = (dst >> shift) & 0xFF;
      return divide255Rounded(cs * sa + cb * (255 - sa)) << shift;
    };
    return 0xFF000000u | mix(16) | mix(8) | mix(0);
  }
  return compositeColour(dst, unpackColour(src), BlendMode::NORMAL);
}

}  // namespace

uint32_t laidOver(uint32_t dst, uint32_t src) { return over(dst, src); }

Rgba unpack(uint32_t argb) { return unpackColour(argb); }
uint32_t pack(const Rgba& c) { return packColour(c); }

Rgba transform(const Rgba& c, const ColorTransform* ct) { return transformColour(c, ct); }
uint32_t composite(uint32_t dst, const Rgba& src, BlendMode mode) { return compositeColour(dst, src, mode); }

namespace {

// The pixel with the source laid onto it.
uint32_t laid(const BitmapData& target, uint32_t pixel, const Rgba& c, BlendMode mode) {
  // A fully transparent source leaves the pixel alone, except where it sets alpha.
  if (c.a <= 0 && mode != BlendMode::ALPHA) return pixel;
  return target.normalisePixel(compositeColour(pixel, c, mode));
}

void put(BitmapData& target, std::vector<uint32_t>& px, size_t index, const Rgba& c, BlendMode mode) {
  px[index] = laid(target, px[index], c, mode);
}

// Blends remembered by pixel and texel. A blend depends on those two and on what stays
// fixed through a draw (its colour transform, mode and whether the target keeps alpha);
// while these stay as they were, so do the remembered results, and a text or its outline
// meets few distinct pairs. Entries made under other settings are told apart by a stamp.
class BlendMemo {
 public:
  BlendMemo(const BitmapData& target, const ColorTransform* ct, BlendMode mode) : entries_(state().entries.data()) {
    State& s = state();
    const Settings now(ct, mode, target.get_transparent());
    if (s.stamp == 0 || !now.same(s.settings)) {
      s.settings = now;
      if (++s.stamp == 0) {
        s.entries.fill({});
        s.stamp = 1;
      }
    }
    stamp_ = s.stamp;
  }
  template <class Blend>
  uint32_t blend(uint32_t pixel, uint32_t texel, Blend&& work) {
    const uint32_t slot = ((pixel * 0x9E3779B1u) ^ (texel * 0x85EBCA77u)) >> (32 - kBits);
    Entry& e = entries_[slot];
    if (e.stamp == stamp_ && e.pixel == pixel && e.texel == texel) return e.out;
    e = {pixel, texel, work(), stamp_};
    return e.out;
  }

 private:
  // 256 entries (4 KB): a score text redrawn once a frame meets them cold, and a larger
  // table costs a miss per pair it has not met yet this frame.
  static constexpr int kBits = 8;
  struct Entry {
    uint32_t pixel = 0, texel = 0, out = 0, stamp = 0;
  };
  struct Settings {
    bool transformed = false;
    std::array<double, 8> ct{};
    BlendMode mode = BlendMode::NORMAL;
    bool transparent = true;
    Settings() = default;
    Settings(const ColorTransform* t, BlendMode blend, bool keepsAlpha)
        : transformed(t != nullptr), mode(blend), transparent(keepsAlpha) {
      if (t)
        ct = {t->redMultiplier, t->greenMultiplier, t->blueMultiplier, t->alphaMultiplier,
              t->redOffset,     t->greenOffset,     t->blueOffset,     t->alphaOffset};
    }
    // Bit for bit: a zero's sign or a not-a-number's payload counts as a change.
    bool same(const Settings& o) const {
      return transformed == o.transformed && mode == o.mode && transparent == o.transparent &&
             std::memcmp(ct.data(), o.ct.data(), sizeof ct) == 0;
    }
  };
  struct State {
    std::array<Entry, 1u << kBits> entries{};
    Settings settings;
    uint32_t stamp = 0;
  };
  static State& state() {
    thread_local State s;
    return s;
  }
  Entry* entries_;
  uint32_t stamp_;
};

// The target pixels that the transformed w x h box can reach, widened by margin.
PixelRegion reach(const Matrix& m, double w, double h, double margin, const PixelRegion& region) {
  double xs[4] = {m.tx, m.a * w + m.tx, m.c * h + m.tx, m.a * w + m.c * h + m.tx};
  double ys[4] = {m.ty, m.b * w + m.ty, m.d * h + m.ty, m.b * w + m.d * h + m.ty};
  double x0 = *std::min_element(xs, xs + 4) - margin, x1 = *std::max_element(xs, xs + 4) + margin;
  double y0 = *std::min_element(ys, ys + 4) - margin, y1 = *std::max_element(ys, ys + 4) + margin;
  auto toInt = [](double v) { return rt::clampToInt(std::clamp(v, -1e9, 1e9)); };
  PixelRegion box{toInt(std::floor(x0)), toInt(std::floor(y0)), toInt(std::ceil(x1)), toInt(std::ceil(y1))};
  return box.intersect(region);
}

// Whether a clear texel leaves the pixel it lands on as it was: the transform keeps it clear
// and the mode does not set alpha.
bool clearChangesNothing(const ColorTransform* ct, BlendMode mode) {
  return mode != BlendMode::ALPHA && (!ct || (std::isfinite(ct->alphaMultiplier) && ct->alphaOffset <= 0));
}

// How the texels of one draw land on target pixels: the blend, remembered, with shortcuts
// that give its own result without its arithmetic: a clear texel the transform keeps clear
// changes nothing, and an opaque one drawn plainly replaces the pixel (the blend's sums
// come within far less than half a unit of the texel's own channels, which rounding gives
// back).
class TexelBlend {
 public:
  TexelBlend(const BitmapData& target, const ColorTransform* ct, BlendMode mode)
      : clearLeavesPixel(clearChangesNothing(ct, mode)),
        opaqueReplaces(mode == BlendMode::NORMAL && (!ct || ct->isIdentity())),
        plainOver_(mode == BlendMode::NORMAL && !ct),
        target_(target),
        ct_(ct),
        mode_(mode),
        memo_(target, ct, mode),
        texelAlpha_(ct != nullptr ? kPlainAlpha.data() : kAlphaFraction.data()) {}

  const bool clearLeavesPixel, opaqueReplaces;

  [[gnu::always_inline]] uint32_t onto(uint32_t pixel, uint32_t texel) {
    const uint32_t alphaByte = texel >> 24;
    if (alphaByte == 0 && clearLeavesPixel) return pixel;
    if (opaqueReplaces) {
      if (alphaByte == 0xFF) return target_.normalisePixel(texel);
      if (((pixel ^ texel) & 0xFFFFFF) == 0) return sameColour(pixel, texel);
    }
    // The plain blend of a texel as it is: its result in whole numbers where they give it.
    if (plainOver_) return target_.normalisePixel(over(pixel, texel));
    return memo_.blend(pixel, texel, [&] { return laid(target_, pixel, transformColour(unpackColour(texel), ct_), mode_); });
  }

 private:
  // A plain blend onto a pixel of the texel's own colour keeps that colour (each channel
  // comes to the colour times the new alpha over the new alpha, far within half a unit),
  // so only the alpha is worked out, with the blend's own numbers: the texel's alpha as
  // the transform leaves it (a plain one or none) and the packing's rounding, which for a
  // positive value is its truncation plus a half. A table of all pairs of alpha bytes
  // would be 128 KB, which a drawing into a cold cache (a text redrawn once a frame)
  // pays for in misses; the two 2 KB lists and a few operations stay in cache.
  [[gnu::always_inline]] uint32_t sameColour(uint32_t pixel, uint32_t texel) const {
    const double ao = overAlpha(texelAlpha_[texel >> 24], kAlphaFraction[pixel >> 24]);
    if (ao <= 0) return target_.normalisePixel(0);
    const auto alpha = rt::clampToInt<uint32_t>(std::min(255.0, ao * 255.0 + 0.5));
    return target_.normalisePixel((alpha << 24) | (texel & 0xFFFFFF));
  }

  const bool plainOver_;
  const BitmapData& target_;
  const ColorTransform* ct_;
  BlendMode mode_;
  BlendMemo memo_;
  const double* texelAlpha_;  // kPlainAlpha or kAlphaFraction
};

// A placement whose inverse keeps the axes reads, for every target column, one source
// column, and for every row one row.
bool keepsAxes(const Matrix& inv) {
  return inv.b == 0 && inv.c == 0 && std::isfinite(inv.a) && std::isfinite(inv.d) && std::isfinite(inv.tx) &&
         std::isfinite(inv.ty);
}

// The source column a target column reads (-1 outside the source), by the general loop's
// own arithmetic; any row's centre serves, the inverse keeping the axes.
int32_t columnRead(const Matrix& inv, int32_t x, double anyY, int32_t sw) {
  const double fu = std::floor(inv.a * (x + 0.5) + inv.c * anyY + inv.tx);
  return fu < 0 || fu >= sw ? -1 : rt::clampToInt(fu);
}
int32_t rowRead(const Matrix& inv, int32_t y, double anyX, int32_t sh) {
  const double fv = std::floor(inv.b * anyX + inv.d * (y + 0.5) + inv.ty);
  return fv < 0 || fv >= sh ? -1 : rt::clampToInt(fv);
}

// Whether floor(scale * (i + 0.5) + offset), the reads' arithmetic along an axis the inverse
// keeps, is i + shift for every i in [from, to), known without walking them: at scale 1 the
// sum is i plus the offset's half-shifted fraction, and a fraction well away from a whole
// number cannot be rounded across one.
bool readsAsShift(double scale, double offset, int32_t from, int32_t to, int32_t shift) {
  if (scale != 1 || !(std::abs(offset) < 0x1p30)) return false;
  const double g = 0.5 + offset;
  const double fraction = g - std::floor(g);
  const double reach = std::max(std::abs(double(from)), std::abs(double(to))) + std::abs(g) + 2;
  const double margin = reach * 0x1p-50;
  return fraction > margin && fraction < 1 - margin && std::floor(g) == double(shift);
}

// Whether the reads along an axis the inverse keeps are i + shift for every i in [from, to)
// (-1 outside the source's size), as the loops work them out: readsAsShift for an unscaled
// placement, else, where `walk` allows, each one looked at when the scale is within one
// texel over the span (a camera's picture zoomed by a hair).
bool readsShifted(double scale, double offset, int32_t from, int32_t to, int32_t size, int32_t shift, bool walk) {
  if (readsAsShift(scale, offset, from, to, shift)) return true;
  if (!walk || !(std::abs(scale - 1) * (double(to) - from) <= 1) || !(std::abs(offset) < 0x1p30)) return false;
  for (int32_t i = from; i < to; ++i) {
    const double read = std::floor(scale * (i + 0.5) + offset);
    const int64_t shifted = int64_t(i) + shift;
    const bool readInside = read >= 0 && read < size, shiftedInside = shifted >= 0 && shifted < size;
    if (readInside != shiftedInside || (readInside && read != double(shifted))) return false;
  }
  return true;
}

// Per source row, the columns from its first to its last texel with any alpha among the
// columns [from, to) a draw reads, found on first use (text and outlines are mostly clear).
class InkSpans {
 public:
  InkSpans(const uint32_t* pixels, int32_t width, int32_t height, int32_t from, int32_t to)
      : pixels_(pixels), width_(width), from_(std::max(0, from)), to_(std::min(width, to)),
        spans_(static_cast<size_t>(height)) {}
  struct Span {
    int32_t first = 0, last = -1;
    bool known = false;
  };
  const Span& of(int32_t v) {
    Span& span = spans_[static_cast<size_t>(v)];
    if (span.known) return span;
    span.known = true;
    const int32_t end = to_;
    const uint32_t* row = pixels_ + static_cast<size_t>(v) * width_;
    const int32_t first = from_ < end ? static_cast<int32_t>(clearRunEnd(row + from_, row + end) - row) : from_;
    span.first = first;
    span.last = first < end ? static_cast<int32_t>(clearRunStart(row + first, row + end) - row) - 1 : -1;
    return span;
  }

 private:
  const uint32_t* pixels_;
  int32_t width_, from_, to_;
  std::vector<Span> spans_;
};

// Where the bilinear taps of one target column (or row) fall: the first of the two
// source columns (-1 or the last for an edge, whose outer tap reads clear) and the
// second's weight in 65536ths; none outside the source.
struct SmoothTap {
  int32_t first;
  uint32_t weight;
  bool inside;
};

void smoothTaps(double scale, double offset, int32_t from, int32_t to, int32_t size, std::vector<SmoothTap>& taps) {
  taps.resize(static_cast<size_t>(to - from));
  for (int32_t p = from; p < to; ++p) {
    // The general loop's sample point, less half a texel.
    const double f = scale * (p + 0.5) + offset - 0.5;
    SmoothTap& t = taps[static_cast<size_t>(p - from)];
    t.inside = f >= -1 && f < size;
    if (!t.inside) continue;
    const double first = std::floor(f);
    t.first = static_cast<int32_t>(first);
    t.weight = static_cast<uint32_t>((f - first) * 65536 + 0.5);
  }
}

// A few helper threads that take bands of a large draw's rows, made at the first one and
// kept for the program's life. Bands write rows apart and each row is worked out as it
// would be alone. A caller that finds them busy (another thread drawing) or has none of
// them (a forked child) draws alone.
class RowBands {
 public:
  using Rows = std::function<void(int32_t, int32_t)>;
  static void run(int32_t y0, int32_t y1, int64_t pixels, const Rows& rows) {
    constexpr int64_t kLarge = 1 << 17;
    RowBands* bands = pixels >= kLarge && y1 - y0 >= 8 ? shared() : nullptr;
    std::unique_lock<std::mutex> own;
    if (bands) own = std::unique_lock<std::mutex>(bands->busy_, std::try_to_lock);
    if (!bands || !own.owns_lock() || bands->owner_ != getpid()) return rows(y0, y1);
    bands->share(y0, y1, rows);
  }

 private:
  static RowBands* shared() {
    // Never freed: helpers may still wait on it while the program's statics go.
    static RowBands* bands = [] {
      const unsigned cores = std::thread::hardware_concurrency();
      const unsigned helpers = cores > 1 ? std::min(3u, cores - 1) : 0;
      return helpers ? new RowBands(helpers) : nullptr;
    }();
    return bands;
  }
  explicit RowBands(unsigned helpers) : owner_(getpid()) {
    for (unsigned i = 0; i < helpers; ++i) std::thread([this] { serve(); }).detach();
    helpers_ = helpers;
  }
  void share(int32_t y0, int32_t y1, const Rows& rows) {
    const int32_t count = static_cast<int32_t>(helpers_) + 1, step = (y1 - y0 + count - 1) / count;
    {
      std::lock_guard<std::mutex> hold(m_);
      rows_ = &rows;
      from_ = y0;
      to_ = y1;
      step_ = step;
      next_ = y0;
      working_ = 0;
      ++generation_;
    }
    wake_.notify_all();
    takeBands();
    std::unique_lock<std::mutex> hold(m_);
    done_.wait(hold, [&] { return next_ >= to_ && working_ == 0; });
    rows_ = nullptr;
  }
  // Runs bands until none is left.
  void takeBands() {
    for (;;) {
      int32_t a, b;
      const Rows* rows;
      {
        std::lock_guard<std::mutex> hold(m_);
        if (!rows_ || next_ >= to_) return;
        a = next_;
        b = std::min(to_, next_ + step_);
        next_ = b;
        ++working_;
        rows = rows_;
      }
      (*rows)(a, b);
      {
        std::lock_guard<std::mutex> hold(m_);
        --working_;
      }
      done_.notify_all();
    }
  }
  void serve() {
    uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> hold(m_);
        wake_.wait(hold, [&] { return generation_ != seen; });
        seen = generation_;
      }
      takeBands();
    }
  }

  const pid_t owner_;
  unsigned helpers_ = 0;
  std::mutex busy_, m_;
  std::condition_variable wake_, done_;
  const Rows* rows_ = nullptr;
  int32_t from_ = 0, to_ = 0, step_ = 1, next_ = 0, working_ = 0;
  uint64_t generation_ = 0;
};

// Bilinear drawing of an upright placement with the plain blend and no colour change,
// in whole numbers: each column's and row's taps worked out once, the four texels mixed
// premultiplied by weights in 65536ths (a flat stretch of one texel is that texel), then
// laid over.
// Within a unit of the general loop's result.
void drawSmoothedUpright(BitmapData& target, const std::vector<uint32_t>& src, int32_t sw, int32_t sh,
                         const Matrix& inv, const PixelRegion& area) {
  thread_local std::vector<SmoothTap> columns, rows;
  smoothTaps(inv.a, inv.tx, area.x0, area.x1, sw, columns);
  smoothTaps(inv.d, inv.ty, area.y0, area.y1, sh, rows);
  // Each column's two taps as indices that are always readable, with masks that clear an
  // outer tap: no test in the loop.
  struct Column {
    int32_t at0, at1;
    uint32_t keep0, keep1, weight;
  };
  thread_local std::vector<Column> reads;
  reads.clear();
  int32_t firstX = area.x1, lastX = area.x0;
  for (int32_t x = area.x0; x < area.x1; ++x) {
    const SmoothTap& t = columns[static_cast<size_t>(x - area.x0)];
    if (!t.inside) {
      reads.push_back({0, 0, 0, 0, 0});
      continue;
    }
    firstX = std::min(firstX, x);
    lastX = std::max(lastX, x + 1);
    const bool has0 = t.first >= 0, has1 = t.first + 1 < sw;
    reads.push_back({has0 ? t.first : 0, has1 ? t.first + 1 : 0, has0 ? ~0u : 0u, has1 ? ~0u : 0u, t.weight});
  }
  if (firstX >= lastX) return;
  // The first tap's column along the drawn columns, in one direction (the scale's sign):
  // a row pair's ink reaches the run of columns whose taps fall within its ink.
  std::vector<int32_t> tapFirst(static_cast<size_t>(lastX - firstX));
  for (int32_t x = firstX; x < lastX; ++x)
    tapFirst[static_cast<size_t>(x - firstX)] = columns[static_cast<size_t>(x - area.x0)].first;
  const bool rising = inv.a > 0;
  const int32_t tapFrom = std::min(tapFirst.front(), tapFirst.back());
  const int32_t tapTo = std::max(tapFirst.front(), tapFirst.back()) + 2;
  auto inkedColumns = [&](int32_t inkFirst, int32_t inkLast) -> std::pair<int32_t, int32_t> {
    // Columns whose taps (first, first + 1) meet [inkFirst, inkLast].
    const int32_t* b = tapFirst.data();
    const int32_t* e = b + tapFirst.size();
    const int32_t* from =
        rising ? std::lower_bound(b, e, inkFirst - 1) : std::lower_bound(b, e, inkLast, std::greater<>());
    const int32_t* to =
        rising ? std::upper_bound(b, e, inkLast) : std::upper_bound(b, e, inkFirst - 1, std::greater<>());
    return {firstX + int32_t(from - b), firstX + int32_t(to - b)};
  };
  thread_local std::vector<uint32_t> clearRow;
  clearRow.assign(static_cast<size_t>(sw), 0);
  const uint32_t* clear = clearRow.data();
  std::vector<uint32_t>& px = target.editPixels(area);
  const int32_t tw = target.pixelWidth();
  const Column* columnReads = reads.data() - area.x0;
  const SmoothTap* rowTaps = rows.data() - area.y0;
  auto band = [&](int32_t from, int32_t to) {
    // Each band its own: bands run at once, and meet few of each other's rows.
    InkSpans spans(src.data(), sw, sh, tapFrom, tapTo);
    for (int32_t y = from; y < to; ++y) {
      const SmoothTap& ty = rowTaps[y];
      if (!ty.inside) continue;
      int32_t inkFirst = INT32_MAX, inkLast = INT32_MIN;
      for (int32_t v : {ty.first, ty.first + 1}) {
        if (v < 0 || v >= sh) continue;
        const InkSpans::Span& span = spans.of(v);
        if (span.last < span.first) continue;
        inkFirst = std::min(inkFirst, span.first);
        inkLast = std::max(inkLast, span.last);
      }
      if (inkFirst > inkLast) continue;  // both rows clear where read
      const auto [inkFrom, inkTo] = inkedColumns(inkFirst, inkLast);
      const uint32_t* upper = ty.first >= 0 ? src.data() + static_cast<size_t>(ty.first) * sw : clear;
      const uint32_t* lower = ty.first + 1 < sh ? src.data() + static_cast<size_t>(ty.first + 1) * sw : clear;
      uint32_t* out = px.data() + static_cast<size_t>(y) * tw;
      const uint64_t wy = ty.weight;
      for (int32_t x = inkFrom; x < inkTo; ++x) {
        const Column& c = columnReads[x];
        const uint32_t t00 = upper[c.at0] & c.keep0, t10 = upper[c.at1] & c.keep1;
        const uint32_t t01 = lower[c.at0] & c.keep0, t11 = lower[c.at1] & c.keep1;
        if (((t00 | t10 | t01 | t11) >> 24) == 0) continue;  // also a column outside
        uint32_t s = t00;
        if (t00 != t10 || t00 != t01 || t00 != t11) {
          const uint64_t wx = c.weight;
          const uint64_t w[4] = {(65536 - wx) * (65536 - wy), wx * (65536 - wy), (65536 - wx) * wy, wx * wy};
          const uint32_t t[4] = {t00, t10, t01, t11};
          if (((t00 & t10 & t01 & t11) >> 24) == 0xFF) {
            // Four opaque texels: the straight colour below with the alphas' common 255
            // taken out of both sides of its division, which then is a shift.
            uint64_t r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
              r += ((t[k] >> 16) & 0xFF) * w[k];
              g += ((t[k] >> 8) & 0xFF) * w[k];
              b += (t[k] & 0xFF) * w[k];
            }
            auto rounded = [](uint64_t v) { return static_cast<uint32_t>((v + (uint64_t(1) << 31)) >> 32); };
            out[x] = target.normalisePixel(0xFF000000u | rounded(r) << 16 | rounded(g) << 8 | rounded(b));
            continue;
          }
          uint64_t a = 0, r = 0, g = 0, b = 0;
          for (int k = 0; k < 4; ++k) {
            const uint64_t aw = uint64_t(t[k] >> 24) * w[k];
            a += aw;
            r += ((t[k] >> 16) & 0xFF) * aw;
            g += ((t[k] >> 8) & 0xFF) * aw;
            b += (t[k] & 0xFF) * aw;
          }
          if (a == 0) continue;  // only texels of no weight have ink
          auto straight = [a](uint64_t v) { return static_cast<uint32_t>((v + a / 2) / a); };
          s = static_cast<uint32_t>((a + (uint64_t(1) << 31)) >> 32) << 24 | straight(r) << 16 | straight(g) << 8 |
              straight(b);
          if ((s >> 24) == 0) continue;
        }
        out[x] = target.normalisePixel(over(out[x], s));
      }
    }
  };
  RowBands::run(area.y0, area.y1, int64_t(lastX - firstX) * (area.y1 - area.y0), band);
}

}  // namespace

namespace {

// The columns [first, second) of a row whose pixel centres lie inside the coverage's
// triangle, within the area (all of its columns without a triangle).
std::pair<int32_t, int32_t> rowSpan(const Coverage& coverage, const PixelRegion& area, int32_t y) {
  if (!coverage.triangle) return {area.x0, area.x1};
  const std::array<double, 6>& t = *coverage.triangle;
  const double centre = y + 0.5;
  double from = INFINITY, to = -INFINITY;
  for (int edge = 0; edge < 3; ++edge) {
    const double ax = t[edge * 2], ay = t[edge * 2 + 1];
    const double bx = t[(edge * 2 + 2) % 6], by = t[(edge * 2 + 3) % 6];
    // Each edge as [top, bottom): a corner on the centre line counts once.
    if ((ay <= centre) == (by <= centre)) continue;
    const double x = ax + (centre - ay) * (bx - ax) / (by - ay);
    from = std::min(from, x);
    to = std::max(to, x);
  }
  if (!(from < to)) return {0, 0};
  auto column = [](double x) { return rt::clampToInt(std::clamp(std::ceil(x - 0.5), -1e9, 1e9)); };
  return {std::max(area.x0, column(from)), std::min(area.x1, column(to))};
}

// The columns of a row (sample at y centre cy) whose samples may land in [uLo, uHi) x
// [vLo, vHi) of the source, a column wider each way for rounding: the loop still tests
// each sample, so only columns that would draw nothing are left out.
std::pair<int32_t, int32_t> sourceSpan(const Matrix& inv, double cy, double uLo, double uHi, double vLo, double vHi,
                                       std::pair<int32_t, int32_t> columns) {
  double from = -INFINITY, to = INFINITY;  // pixel centres
  auto keep = [&](double slope, double at, double lo, double hi) {
    if (slope == 0) {
      if (!(at >= lo && at < hi)) from = INFINITY;
      return;
    }
    double a = (lo - at) / slope, b = (hi - at) / slope;
    if (a > b) std::swap(a, b);
    from = std::max(from, a);
    to = std::min(to, b);
  };
  keep(inv.a, inv.c * cy + inv.tx, uLo, uHi);
  keep(inv.b, inv.d * cy + inv.ty, vLo, vHi);
  if (!(from <= to)) return {0, 0};
  auto column = [](double x) { return rt::clampToInt(std::clamp(x, -1e9, 1e9)); };
  return {std::max(columns.first, column(std::floor(from - 0.5) - 1)),
          std::min(columns.second, column(std::ceil(to - 0.5) + 2))};
}

bool inSourceColumns(const Coverage& coverage, double u) {
  return !coverage.sourceArea || (u >= (*coverage.sourceArea)[0] && u < (*coverage.sourceArea)[1]);
}
bool inSourceRows(const Coverage& coverage, double v) {
  return !coverage.sourceArea || (v >= (*coverage.sourceArea)[2] && v < (*coverage.sourceArea)[3]);
}

// The alpha multiplier of a transform that changes nothing else, within 0 to 1 (1 for
// none); none when it changes more.
std::optional<double> onlyAlphaOf(const ColorTransform* ct) {
  if (!ct) return 1.0;
  if (ct->hasRGBMultipliers() || ct->hasRGBAOffsets() || !(ct->alphaMultiplier >= 0 && ct->alphaMultiplier <= 1))
    return std::nullopt;
  return ct->alphaMultiplier;
}

// A bitmap laid at a whole-pixel shift, unscaled and untinted, onto an opaque target with
// the plain blend: what the general loop gives for it, worked out per texel without a
// colour transform's arithmetic (a camera's picture laid on the stage each frame). The
// alpha multiplier is the only change of colour taken; false when the draw is not one.
bool drawShifted(BitmapData& target, const BitmapData& source, const Matrix& inv, const ColorTransform* ct,
                 BlendMode mode, const PixelRegion& area, const Coverage& coverage) {
  if (mode != BlendMode::NORMAL || target.get_transparent() || &source == &target || coverage.triangle) return false;
  const std::optional<double> onlyAlpha = onlyAlphaOf(ct);
  if (!onlyAlpha) return false;
  const double alpha = *onlyAlpha;
  const int32_t sw = source.pixelWidth(), sh = source.pixelHeight();
  const int32_t dx = rt::clampToInt(std::floor(inv.a * (area.x0 + 0.5) + inv.tx) - area.x0);
  const int32_t dy = rt::clampToInt(std::floor(inv.d * (area.y0 + 0.5) + inv.ty) - area.y0);
  if (!readsShifted(inv.a, inv.tx, area.x0, area.x1, sw, dx, !coverage.sourceArea) ||
      !readsShifted(inv.d, inv.ty, area.y0, area.y1, sh, dy, !coverage.sourceArea))
    return false;
  int64_t x0 = std::max<int64_t>(area.x0, -int64_t(dx)), x1 = std::min<int64_t>(area.x1, int64_t(sw) - dx);
  int64_t y0 = std::max<int64_t>(area.y0, -int64_t(dy)), y1 = std::min<int64_t>(area.y1, int64_t(sh) - dy);
  if (coverage.sourceArea) {
    // Column x samples the source at x + 0.5 + inv.tx, row y at y + 0.5 + inv.ty.
    const std::array<double, 4>& a = *coverage.sourceArea;
    auto first = [](double edge, double at) { return rt::clampToInt<int64_t>(std::ceil(std::clamp(edge - at, -1e9, 1e9))); };
    x0 = std::max(x0, first(a[0], 0.5 + inv.tx));
    x1 = std::min(x1, first(a[1], 0.5 + inv.tx));
    y0 = std::max(y0, first(a[2], 0.5 + inv.ty));
    y1 = std::min(y1, first(a[3], 0.5 + inv.ty));
  }
  if (x0 >= x1 || y0 >= y1 || alpha == 0) return true;
  std::vector<uint32_t>& px = target.editPixels(PixelRegion{int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1)});
  const int32_t tw = target.pixelWidth();
  const uint32_t* src = source.pixels().data();
  // Each texel alpha's weight in 1/65536 once the alpha multiplier took it, rounded.
  uint32_t weight[256];
  for (uint32_t a = 0; a < 256; ++a) weight[a] = rt::clampToInt<uint32_t>(kAlphaFraction[a] * alpha * 65536.0 + 0.5);
  auto blendOver = [&](uint32_t pixel, uint32_t texel) {
    const uint32_t a = texel >> 24;
    if (alpha == 1) {
      const uint32_t rest = 255 - a;
      const uint32_t r = divide255Rounded(((texel >> 16) & 0xFF) * a + ((pixel >> 16) & 0xFF) * rest);
      const uint32_t g = divide255Rounded(((texel >> 8) & 0xFF) * a + ((pixel >> 8) & 0xFF) * rest);
      const uint32_t b = divide255Rounded((texel & 0xFF) * a + (pixel & 0xFF) * rest);
      return 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    const uint32_t w = weight[a], rest = 65536 - w;
    auto channel = [&](int shift) {
      return ((((texel >> shift) & 0xFF) * w + ((pixel >> shift) & 0xFF) * rest + 32768) >> 16) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
  };
  for (int64_t y = y0; y < y1; ++y) {
    const uint32_t* from = src + (y + dy) * sw + dx;
    uint32_t* to = px.data() + y * tw;
    int64_t x = x0;
    while (x < x1) {
      // Clear texels change nothing; opaque ones at full alpha are copied as they are.
      x = clearRunEnd(from + x, from + x1) - from;
      if (alpha == 1) {
        const int64_t opaque = x;
        x = opaqueRunEnd(from + x, from + x1) - from;
        if (x > opaque) std::memcpy(to + opaque, from + opaque, static_cast<size_t>(x - opaque) * sizeof(uint32_t));
      }
      for (; x < x1; ++x) {
        const uint32_t texel = from[x], a = texel >> 24;
        if (a == 0 || (a == 0xFF && alpha == 1)) break;
        to[x] = blendOver(to[x], texel);
      }
    }
  }
  return true;
}

}  // namespace

void drawBitmap(BitmapData& target, const BitmapData& sourceBitmap, const Matrix& m, const ColorTransform* ct,
                BlendMode mode, const PixelRegion& region, bool smoothing, const Coverage& coverage) {
  const int32_t sw = sourceBitmap.pixelWidth(), sh = sourceBitmap.pixelHeight();
  if (sw <= 0 || sh <= 0) return;
  if (sourceBitmap.knownClear() && clearChangesNothing(ct, mode)) return;  // a camera's empty picture
  double det = m.a * m.d - m.b * m.c;
  if (det == 0 || !std::isfinite(det)) return;
  PixelRegion area = reach(m, sw, sh, smoothing ? 1 : 0, region);
  if (coverage.sourceArea) {
    // Only the part drawn is visited (a quad's few texels of a large sheet).
    const std::array<double, 4>& a = *coverage.sourceArea;
    const Matrix part(m.a, m.b, m.c, m.d, m.a * a[0] + m.c * a[2] + m.tx, m.b * a[0] + m.d * a[2] + m.ty);
    area = reach(part, a[1] - a[0], a[3] - a[2], smoothing ? 1 : 0, area);
  }
  if (coverage.triangle) {
    const std::array<double, 6>& t = *coverage.triangle;
    const double xs[3] = {t[0], t[2], t[4]}, ys[3] = {t[1], t[3], t[5]};
    const double x0 = *std::min_element(xs, xs + 3), y0 = *std::min_element(ys, ys + 3);
    const double x1 = *std::max_element(xs, xs + 3), y1 = *std::max_element(ys, ys + 3);
    if (!std::isfinite(x0 + y0 + x1 + y1)) return;
    area = reach(Matrix(1, 0, 0, 1, x0, y0), x1 - x0, y1 - y0, 0, area);
  }
  if (area.empty()) return;
  Matrix inv(m.a, m.b, m.c, m.d, m.tx, m.ty);
  inv.invert();
  if (!smoothing && keepsAxes(inv) && drawShifted(target, sourceBitmap, inv, ct, mode, area, coverage)) return;
  // Drawing a bitmap into itself reads the pixels as they were.
  std::vector<uint32_t> snapshot;
  const std::vector<uint32_t>* src = &sourceBitmap.pixels();
  if (&sourceBitmap == &target) {
    snapshot = sourceBitmap.pixels();
    src = &snapshot;
  }
  if (smoothing && keepsAxes(inv) && mode == BlendMode::NORMAL && (!ct || ct->isIdentity()) &&
      !coverage.sourceArea && !coverage.triangle && !coverage.edgesClamped)
    return drawSmoothedUpright(target, *src, sw, sh, inv, area);
  // Every pixel written lies inside the area the placement reaches.
  std::vector<uint32_t>& px = target.editPixels(area);
  const int32_t tw = target.pixelWidth();
  auto texel = [&](int32_t x, int32_t y) -> uint32_t {
    if (x < 0 || y < 0 || x >= sw || y >= sh) return 0;
    return (*src)[static_cast<size_t>(y) * sw + x];
  };
  TexelBlend blend(target, ct, mode);
  const bool clearLeavesPixel = blend.clearLeavesPixel;
  // Inline in both loops: a call per texel cost the copy of a camera's picture a third.
  auto drawTexel = [&](size_t index, uint32_t t) __attribute__((always_inline)) {
    px[index] = blend.onto(px[index], t);
  };
  if (!smoothing && keepsAxes(inv)) {
    const double anyX = area.x0 + 0.5, anyY = area.y0 + 0.5;
    std::vector<int32_t> columns(static_cast<size_t>(area.x1 - area.x0));
    for (int32_t px0 = area.x0; px0 < area.x1; ++px0) {
      int32_t& column = columns[static_cast<size_t>(px0 - area.x0)];
      column = columnRead(inv, px0, anyY, sw);
      if (!inSourceColumns(coverage, inv.a * (px0 + 0.5) + inv.c * anyY + inv.tx)) column = -1;
    }
    // Where clear texels change nothing, only the columns of a source row's ink are visited.
    std::optional<InkSpans> spans;
    if (clearLeavesPixel) {
      int32_t from = sw, to = 0;
      for (int32_t column : columns)
        if (column >= 0) {
          from = std::min(from, column);
          to = std::max(to, column + 1);
        }
      spans.emplace(src->data(), sw, sh, from, to);
    }
    // With the reads rising along the row and no triangle to keep to, a row's ink is
    // visited run by run, its clear runs skipped eight texels a step (a camera's picture
    // laid through its zoom is mostly clear): the first area column reading each source
    // column or one after it, the columns that read none left out at both ends.
    std::vector<int32_t> firstReading;
    if (spans && inv.a > 0 && !coverage.triangle) {
      int32_t pastLast = area.x0;
      for (int32_t x = area.x0; x < area.x1; ++x)
        if (columns[static_cast<size_t>(x - area.x0)] >= 0) pastLast = x + 1;
      firstReading.assign(static_cast<size_t>(sw) + 1, pastLast);
      for (int32_t x = pastLast - 1; x >= area.x0; --x) {
        const int32_t column = columns[static_cast<size_t>(x - area.x0)];
        if (column >= 0) firstReading[static_cast<size_t>(column)] = x;
      }
      for (int32_t u = sw - 1; u >= 0; --u)
        firstReading[size_t(u)] = std::min(firstReading[size_t(u)], firstReading[size_t(u) + 1]);
    }
    for (int32_t py = area.y0; py < area.y1; ++py) {
      const int32_t v = rowRead(inv, py, anyX, sh);
      if (v < 0) continue;
      if (!inSourceRows(coverage, inv.b * anyX + inv.d * (py + 0.5) + inv.ty)) continue;
      const uint32_t* row = src->data() + static_cast<size_t>(v) * sw;
      const size_t rowStart = static_cast<size_t>(py) * tw;
      int32_t first = 0, last = sw - 1;
      if (spans) {
        const InkSpans::Span& span = spans->of(v);
        if (span.last < span.first) continue;
        first = span.first;
        last = span.last;
      }
      if (!firstReading.empty()) {
        const uint32_t *at = row + first, *end = row + last + 1;
        while ((at = clearRunEnd(at, end)) < end) {
          const uint32_t* inked = at;
          while (at < end && (*at >> 24) != 0) ++at;
          const int32_t x1 = firstReading[static_cast<size_t>(at - row)];
          for (int32_t x = firstReading[static_cast<size_t>(inked - row)]; x < x1; ++x)
            drawTexel(rowStart + x, row[columns[static_cast<size_t>(x - area.x0)]]);
        }
        continue;
      }
      const auto [x0, x1] = rowSpan(coverage, area, py);
      for (int32_t px0 = x0; px0 < x1; ++px0) {
        const int32_t column = columns[static_cast<size_t>(px0 - area.x0)];
        if (column < first || column > last) continue;
        const uint32_t t = row[column];
        if ((t >> 24) == 0 && clearLeavesPixel) continue;
        drawTexel(rowStart + px0, t);
      }
    }
    return;
  }
  // The alpha multiplier of a plain blend through no other change of colour.
  const std::optional<double> plainAlpha =
      mode == BlendMode::NORMAL ? onlyAlphaOf(ct) : std::nullopt;
  // The samples that draw: inside the source, or beside it by less than a texel smoothed.
  const double margin = smoothing ? 0.5 : 0;
  // Smoothed samples of a source area with clamped edges stay within the area.
  const bool keptInArea = smoothing && coverage.edgesClamped && coverage.sourceArea;
  std::pair<double, double> uKept{0, 0}, vKept{0, 0};
  if (keptInArea) {
    const std::array<double, 4>& a = *coverage.sourceArea;
    uKept = smoothedSamplesWithin(a[0], a[1]);
    vKept = smoothedSamplesWithin(a[2], a[3]);
  }
  for (int32_t py = area.y0; py < area.y1; ++py) {
    const auto [x0, x1] = sourceSpan(inv, py + 0.5, -margin, sw + margin, -margin, sh + margin,
                                     rowSpan(coverage, area, py));
    for (int32_t px0 = x0; px0 < x1; ++px0) {
      double cx = px0 + 0.5, cy = py + 0.5;
      double u = inv.a * cx + inv.c * cy + inv.tx, v = inv.b * cx + inv.d * cy + inv.ty;
      if (!inSourceColumns(coverage, u) || !inSourceRows(coverage, v)) continue;
      if (!smoothing) {
        double fu = std::floor(u), fv = std::floor(v);
        if (fu < 0 || fv < 0 || fu >= sw || fv >= sh) continue;
        drawTexel(static_cast<size_t>(py) * tw + px0, texel(rt::clampToInt(fu), rt::clampToInt(fv)));
        continue;
      }
      if (keptInArea) {
        u = std::clamp(u, uKept.first, uKept.second);
        v = std::clamp(v, vKept.first, vKept.second);
      }
      double fu = u - 0.5, fv = v - 0.5;
      if (fu < -1 || fv < -1 || fu >= sw || fv >= sh) continue;
      int32_t ix = rt::clampToInt(std::floor(fu)), iy = rt::clampToInt(std::floor(fv));
      double tx = fu - ix, ty = fv - iy;
      // Interpolated premultiplied, so transparent neighbours add no colour.
      double r = 0, g = 0, b = 0, a = 0;
      auto tap = [&](int32_t x, int32_t y, double w) {
        if (coverage.edgesClamped) {
          x = std::clamp(x, 0, sw - 1);
          y = std::clamp(y, 0, sh - 1);
        }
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
      const size_t index = static_cast<size_t>(py) * tw + px0;
      if (plainAlpha) {
        // The plain blend's own sums, without its general form.
        const double sa = std::min(1.0, a * *plainAlpha);
        if (!(sa > 0)) continue;
        const uint32_t pixel = px[index];
        const double kept = kAlphaFraction[pixel >> 24] * (1 - sa), ao = sa + kept;
        auto channel = [&](double straight, int shift) {
          const double v = (straight * sa + double((pixel >> shift) & 0xFF) * kept) / ao;
          return rt::clampToInt<uint32_t>(std::min(255.0, std::floor(v + 0.5))) << shift;
        };
        px[index] = target.normalisePixel((rt::clampToInt<uint32_t>(std::min(255.0, std::floor(ao * 255.0 + 0.5))) << 24) |
                                          channel(r / a, 16) | channel(g / a, 8) | channel(b / a, 0));
        continue;
      }
      put(target, px, index, transform({r / a, g / a, b / a, a}, ct), mode);
    }
  }
}

void drawBitmapCopies(BitmapData& target, const BitmapData& source, std::span<const Affine> placements,
                      const ColorTransform* ct, BlendMode mode, const PixelRegion& region, const CopiesLaid& how) {
  if (region.empty()) return;
  const size_t coloured = how.inColour ? std::min(how.coloured, placements.size()) : 0;
  auto clearRegion = [&] {
    if (how.clearedFirst) target.fillRect(region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0, 0);
  };
  auto oneByOne = [&] {
    clearRegion();
    rt::Ref<BitmapData> recoloured;
    if (coloured > 0) {
      const uint32_t colour = *how.inColour;
      recoloured = rt::make<BitmapData>(source.pixelWidth(), source.pixelHeight(), true, 0);
      std::transform(source.pixels().begin(), source.pixels().end(), recoloured->editPixels().begin(),
                     [colour](uint32_t pixel) { return (pixel >> 24) == 0 ? pixel : (pixel & 0xFF000000u) | colour; });
    }
    for (size_t i = 0; i < placements.size(); ++i) {
      const Affine& p = placements[i];
      drawBitmap(target, i < coloured ? *recoloured : source, Matrix(p.a, p.b, p.c, p.d, p.tx, p.ty), ct, mode, region,
                 false);
    }
  };
  const int32_t sw = source.pixelWidth(), sh = source.pixelHeight();
  if (sw <= 0 || sh <= 0 || placements.empty()) return clearRegion();
  TexelBlend blend(target, ct, mode);
  if (&source == &target || !blend.clearLeavesPixel) return oneByOne();

  // Each copy as a whole-pixel shift: target (x, y) reads source (x + dx, y + dy) inside
  // the area it reaches, by the arithmetic drawBitmap uses; any other copy goes one by one.
  struct Shift {
    PixelRegion area;
    int32_t dx = 0, dy = 0;
  };
  std::vector<Shift> shifts;
  shifts.reserve(placements.size());
  size_t colouredShifts = 0;  // the copies in colour come first, as their placements do
  PixelRegion all{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (size_t i = 0; i < placements.size(); ++i) {
    const Affine& p = placements[i];
    const Matrix m(p.a, p.b, p.c, p.d, p.tx, p.ty);
    const double det = m.a * m.d - m.b * m.c;
    if (det == 0 || !std::isfinite(det)) continue;  // drawn alone, nothing either
    const PixelRegion area = reach(m, sw, sh, 0, region);
    if (area.empty()) continue;
    Matrix inv(m.a, m.b, m.c, m.d, m.tx, m.ty);
    inv.invert();
    if (!keepsAxes(inv)) return oneByOne();
    const double anyX = area.x0 + 0.5, anyY = area.y0 + 0.5;
    const double firstColumn = std::floor(inv.a * (area.x0 + 0.5) + inv.c * anyY + inv.tx);
    const double firstRow = std::floor(inv.b * anyX + inv.d * (area.y0 + 0.5) + inv.ty);
    if (!(std::abs(firstColumn) < 1e9 && std::abs(firstRow) < 1e9)) return oneByOne();
    Shift s{area, static_cast<int32_t>(firstColumn) - area.x0, static_cast<int32_t>(firstRow) - area.y0};
    if (!readsAsShift(inv.a, inv.tx, area.x0, area.x1, s.dx)) {
      for (int32_t x = area.x0; x < area.x1; ++x) {
        const int32_t shifted = x + s.dx;
        if (columnRead(inv, x, anyY, sw) != (shifted >= 0 && shifted < sw ? shifted : -1)) return oneByOne();
      }
    }
    if (!readsAsShift(inv.d, inv.ty, area.y0, area.y1, s.dy)) {
      for (int32_t y = area.y0; y < area.y1; ++y) {
        const int32_t shifted = y + s.dy;
        if (rowRead(inv, y, anyX, sh) != (shifted >= 0 && shifted < sh ? shifted : -1)) return oneByOne();
      }
    }
    shifts.push_back(s);
    if (i < coloured) ++colouredShifts;
    all = {std::min(all.x0, area.x0), std::min(all.y0, area.y0), std::max(all.x1, area.x1), std::max(all.y1, area.y1)};
  }
  if (shifts.empty()) return clearRegion();
  // Outside its own area a copy must read nothing, as it draws nothing there.
  int32_t minDx = INT32_MAX, maxDx = INT32_MIN, minDy = INT32_MAX, maxDy = INT32_MIN;
  bool readsInSource = true;
  for (const Shift& s : shifts) {
    const bool columnsInside = std::max(all.x0, -s.dx) >= s.area.x0 && std::min(all.x1, sw - s.dx) <= s.area.x1;
    const bool rowsInside = std::max(all.y0, -s.dy) >= s.area.y0 && std::min(all.y1, sh - s.dy) <= s.area.y1;
    if (!columnsInside || !rowsInside) return oneByOne();
    minDx = std::min(minDx, s.dx);
    maxDx = std::max(maxDx, s.dx);
    minDy = std::min(minDy, s.dy);
    maxDy = std::max(maxDy, s.dy);
    readsInSource = readsInSource && int64_t(all.x0) + s.dx >= 0 && int64_t(all.x1) + s.dx <= sw &&
                    int64_t(all.y0) + s.dy >= 0 && int64_t(all.y1) + s.dy <= sh;
  }
  // Copies read the source in place when every read falls inside it (a changed part of
  // a text, away from its edges); otherwise a copy of it with a clear margin, so every
  // copy still reads without bounds checks.
  const std::vector<uint32_t>& src = source.pixels();
  const uint32_t* texelsFrom = src.data();
  int64_t stride = sw;
  int32_t originX = 0, originY = 0;
  if (!readsInSource) {
    const int64_t padWidth = int64_t(all.x1 - all.x0) + maxDx - minDx;
    const int64_t padHeight = int64_t(all.y1 - all.y0) + maxDy - minDy;
    if (padWidth * padHeight > 4 * int64_t(sw) * sh + 65536) return oneByOne();  // copies far apart
    originX = all.x0 + minDx;
    originY = all.y0 + minDy;
    thread_local std::vector<uint32_t> padded;
    padded.resize(static_cast<size_t>(padWidth * padHeight));
    // Each row is the source's where it has one and clear around it, written once.
    const int64_t from = std::max<int64_t>(0, originX), to = std::max(from, std::min<int64_t>(sw, originX + padWidth));
    for (int64_t y = 0; y < padHeight; ++y) {
      const int64_t v = originY + y;
      uint32_t* out = padded.data() + y * padWidth;
      if (v < 0 || v >= sh || from >= to) {
        std::memset(out, 0, static_cast<size_t>(padWidth) * sizeof *out);
        continue;
      }
      std::memset(out, 0, static_cast<size_t>(from - originX) * sizeof *out);
      std::memcpy(out + (from - originX), src.data() + v * sw + from, static_cast<size_t>(to - from) * sizeof *out);
      std::memset(out + (to - originX), 0, static_cast<size_t>(padWidth - (to - originX)) * sizeof *out);
    }
    texelsFrom = padded.data();
    stride = padWidth;
  }

  InkSpans spans(src.data(), sw, sh, all.x0 + minDx, all.x1 + maxDx);
  std::vector<uint32_t>& px = target.editPixels(region);
  const int32_t tw = target.pixelWidth();
  const size_t n = shifts.size();
  // Each copy's texel for the area's first column on the row being laid.
  std::vector<const uint32_t*> sources(n);
  // A texel as a copy takes it: the copies in colour keep only its alpha and take the
  // colour's channels (a clear texel changes nothing either way).
  std::vector<uint32_t> kept(n, ~0u), added(n, 0);
  for (size_t k = 0; k < colouredShifts; ++k) {
    kept[k] = 0xFF000000u;
    added[k] = *how.inColour;
  }
  // Taken by value where the pixel loops use them, so that their stores need not reload them.
  const uint32_t* const* const rowsRead = sources.data();
  const uint32_t *const keptOf = kept.data(), *const addedOf = added.data();
  const int32_t firstColumn = all.x0;
  const bool opaqueReplaces = blend.opaqueReplaces, clearedFirst = how.clearedFirst;
  auto laidTexel = [rowsRead, keptOf, addedOf, firstColumn](size_t k, int32_t x) {
    return (rowsRead[k][x - firstColumn] & keptOf[k]) | addedOf[k];
  };
  // Copies are taken 32 at a time, by masks with bit k for copy `at + k`.
  constexpr size_t kChunk = 32;
  // One pixel through the copies [at, at + 32) that ink it, given those whose texel is
  // opaque: from the last opaque one on (what came before no longer shows), clear texels
  // left out (they change nothing). After an opaque copy in colour the pixel is that
  // colour, opaque, and a plain blend of the colour onto it at any alpha leaves it so: the
  // copies in colour after it are left out too.
  auto colouredBitsFrom = [&](size_t at) {
    const size_t inColour = colouredShifts > at ? colouredShifts - at : 0;
    return inColour >= kChunk ? ~0u : (1u << inColour) - 1;
  };
  // Inline where the pixel loops lay a pixel: a text's soft edges come here, a call each.
  auto layMasked = [&](uint32_t pixel, uint32_t inked, uint32_t opaque, size_t at, int32_t x)
                       __attribute__((always_inline)) {
    if (opaque != 0 && blend.opaqueReplaces) {
      const int from = std::bit_width(opaque) - 1;
      inked &= ~0u << from;
      const uint32_t colouredBits = colouredBitsFrom(at);
      if (colouredBits >> from & 1) inked &= ~colouredBits | (1u << from);
    }
    while (inked != 0) {
      const size_t k = at + std::countr_zero(inked);
      inked &= inked - 1;
      pixel = blend.onto(pixel, laidTexel(k, x));
    }
    return pixel;
  };
  // The usual pixels of a text over its border without the masks' walk, by the last 32
  // copies' masks: its own opaque ink, an opaque copy in colour with nothing of its own
  // colours over it, or with only the last copy's (the edge of a text's ink over its border).
  const size_t lastAt = (n - 1) / kChunk * kChunk;
  const uint32_t lastBit = 1u << (n - 1 - lastAt), lastColouredBits = colouredBitsFrom(lastAt);
  const uint32_t inColourOpaque = colouredShifts > 0 ? target.normalisePixel(0xFF000000u | added[0]) : 0;
  auto layPixel = [&layMasked, &blend, &target, laidTexel, n, lastAt, lastBit, lastColouredBits, inColourOpaque,
                   opaqueReplaces](uint32_t pixel, uint32_t inked, uint32_t opaque, size_t at, int32_t x)
                      __attribute__((always_inline)) {
    if (at == lastAt && opaqueReplaces) {
      if (opaque & lastBit) return target.normalisePixel(laidTexel(n - 1, x));
      if (opaque & lastColouredBits) {
        const uint32_t own = inked & ~lastColouredBits;
        if (own == 0) return inColourOpaque;
        if (own == lastBit) return blend.onto(inColourOpaque, laidTexel(n - 1, x));
      }
    }
    return layMasked(pixel, inked, opaque, at, x);
  };
  // Copies on one source row (an outline's eight lie on three) share its ink: the ones
  // shifted farthest each way bound the columns they ink.
  struct RowOfCopies {
    int32_t dy, minDx, maxDx;
  };
  std::vector<RowOfCopies> sourceRows;
  for (size_t k = 0; k < n; ++k) {
    const Shift& s = shifts[k];
    sources[k] = texelsFrom + (int64_t(all.y0) + s.dy - originY) * stride + (int64_t(all.x0) + s.dx - originX);
    auto same = std::find_if(sourceRows.begin(), sourceRows.end(), [&](const RowOfCopies& r) { return r.dy == s.dy; });
    if (same == sourceRows.end()) sourceRows.push_back({s.dy, s.dx, s.dx});
    else *same = {s.dy, std::min(same->minDx, s.dx), std::max(same->maxDx, s.dx)};
  }
  // What a cleared pixel holds, written wherever no copy inks.
  const uint32_t clear = target.normalisePixel(0);
  auto clearRow = [&](int32_t y, int32_t from, int32_t to) {
    if (!how.clearedFirst || from >= to) return;
    uint32_t* row = px.data() + static_cast<size_t>(y) * tw;
    if (clear == 0) std::memset(row + from, 0, static_cast<size_t>(to - from) * sizeof clear);
    else std::fill(row + from, row + to, clear);
  };
  for (int32_t y = region.y0; y < all.y0; ++y) clearRow(y, region.x0, region.x1);
  for (int32_t y = all.y1; y < region.y1; ++y) clearRow(y, region.x0, region.x1);
  for (int32_t y = all.y0; y < all.y1; ++y) {
    if (y > all.y0)
      for (const uint32_t*& from : sources) from += stride;
    // The columns any copy inks on this row.
    int32_t inkFrom = all.x1, inkTo = all.x0;
    for (const RowOfCopies& r : sourceRows) {
      const int32_t v = y + r.dy;
      if (v < 0 || v >= sh) continue;
      const InkSpans::Span& span = spans.of(v);
      if (span.last < span.first) continue;
      inkFrom = std::min(inkFrom, std::max(all.x0, span.first - r.maxDx));
      inkTo = std::max(inkTo, std::min(all.x1, span.last - r.minDx + 1));
    }
    if (inkFrom >= inkTo) {
      clearRow(y, region.x0, region.x1);
      continue;
    }
    clearRow(y, region.x0, inkFrom);
    clearRow(y, inkTo, region.x1);
    uint32_t* row = px.data() + static_cast<size_t>(y) * tw;
    // Each pixel takes the copies in their order. The usual counts of copies (an outline's
    // eight, a fast outline's four, each with the text itself over them or not) are laid
    // with the count known to the compiler.
    auto layRow = [&, row, inkFrom, inkTo, clear, areaEnd = all.x1](auto count) {
      const size_t copies = count;
      int32_t x = inkFrom;
#if defined(__SSE2__)
      // Four pixels a step: those no copy inks (most of a text's) are passed over at once.
      // The last step may take pixels past the ink, up to the area's edge, where the copies
      // still read: no copy inks them, so they keep what they hold.
      const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi32(-1);
      for (; x < inkTo && x + 4 <= areaEnd; x += 4) {
        auto texels = [&](size_t k) {
          return _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowsRead[k] + (x - firstColumn)));
        };
        __m128i any = zero;
#pragma GCC unroll 16
        for (size_t k = 0; k < copies; ++k) any = _mm_or_si128(any, texels(k));
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) & 0x8888) == 0x8888) {
          if (clearedFirst) std::fill(row + x, row + x + 4, clear);
          continue;
        }
        // Four pixels under the last copy's opaque ink (inside a text's strokes) take its
        // texels whatever lies under them, as layPixel gives each.
        if (opaqueReplaces &&
            (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(texels(copies - 1), 24), _mm_set1_epi32(0xFF))) ==
             0xFFFF)) {
          for (int p = 0; p < 4; ++p) row[x + p] = target.normalisePixel(laidTexel(copies - 1, x + p));
          continue;
        }
        alignas(16) uint32_t pixels[4];
        if (clearedFirst) std::fill(pixels, pixels + 4, clear);
        else std::copy(row + x, row + x + 4, pixels);
        for (size_t at = 0; at < copies; at += kChunk) {
          const size_t m = std::min(kChunk, copies - at);
          __m128i inked = zero, opaque = zero, bit = _mm_set1_epi32(1);
#pragma GCC unroll 16
          for (size_t k = 0; k < m; ++k) {
            const __m128i v = texels(at + k);
            inked = _mm_or_si128(inked, _mm_andnot_si128(_mm_cmpeq_epi32(_mm_srli_epi32(v, 24), zero), bit));
            opaque = _mm_or_si128(opaque, _mm_and_si128(_mm_cmpeq_epi32(_mm_srai_epi32(v, 24), ones), bit));
            bit = _mm_add_epi32(bit, bit);
          }
          alignas(16) uint32_t inkedOf[4], opaqueOf[4];
          _mm_store_si128(reinterpret_cast<__m128i*>(inkedOf), inked);
          _mm_store_si128(reinterpret_cast<__m128i*>(opaqueOf), opaque);
          for (int p = 0; p < 4; ++p)
            if (inkedOf[p] != 0) pixels[p] = layPixel(pixels[p], inkedOf[p], opaqueOf[p], at, x + p);
        }
        std::copy(pixels, pixels + 4, row + x);
      }
#endif
      for (; x < inkTo; ++x) {
        uint32_t pixel = clearedFirst ? clear : row[x];
        for (size_t at = 0; at < copies; at += kChunk) {
          const size_t m = std::min(kChunk, copies - at);
          uint32_t inked = 0, opaque = 0;
#pragma GCC unroll 16
          for (size_t k = 0; k < m; ++k) {
            const uint32_t alpha = rowsRead[at + k][x - firstColumn] >> 24;
            inked |= uint32_t(alpha != 0) << k;
            opaque |= uint32_t(alpha == 0xFF) << k;
          }
          if (inked != 0) pixel = layPixel(pixel, inked, opaque, at, x);
        }
        row[x] = pixel;
      }
    };
    switch (n) {
      case 9: layRow(std::integral_constant<size_t, 9>{}); break;
      case 8: layRow(std::integral_constant<size_t, 8>{}); break;
      case 5: layRow(std::integral_constant<size_t, 5>{}); break;
      case 4: layRow(std::integral_constant<size_t, 4>{}); break;
      default: layRow(n);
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

// Cairo's pattern matrix maps drawing space to pattern space: the inverse of the placement.
void placePattern(cairo_pattern_t* pattern, const Affine& placement) {
  Matrix inv(placement.a, placement.b, placement.c, placement.d, placement.tx, placement.ty);
  inv.invert();
  cairo_matrix_t pm;
  cairo_matrix_init(&pm, inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty);
  cairo_pattern_set_matrix(pattern, &pm);
}

// A bitmap as a cairo pattern (premultiplied, as cairo works), placed by the fill matrix.
cairo_pattern_t* bitmapPattern(const Graphics::Command& c) {
  const BitmapData& b = *c.bitmap;
  const int32_t w = b.pixelWidth(), h = b.pixelHeight();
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
    for (int32_t x = 0; x < w; ++x) row[x] = premultiplied(b.pixels()[static_cast<size_t>(y) * w + x]);
  }
  cairo_surface_mark_dirty(surface);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_surface_destroy(surface);  // the pattern holds it
  if (c.matrix) placePattern(pattern, *c.matrix);
  cairo_pattern_set_extend(pattern, c.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, c.smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
  return pattern;
}

double srgbToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double linearToSrgb(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

cairo_pattern_t* gradientPattern(const GraphicsGradientFill& g) {
  const double half = 819.2;
  cairo_pattern_t* pattern = g.radial ? cairo_pattern_create_radial(g.focalPointRatio * half, 0, 0, 0, 0, half)
                                      : cairo_pattern_create_linear(-half, 0, half, 0);
  auto channel = [](uint32_t color, int shift) { return ((color >> shift) & 0xFF) / 255.0; };
  auto stop = [&](double ratio, double r, double gr, double b, double a) {
    cairo_pattern_add_color_stop_rgba(pattern, ratio / 255.0, r, gr, b, a);
  };
  for (size_t i = 0; i < g.colors.size(); ++i) {
    const uint32_t c = g.colors[i];
    stop(g.ratios[i], channel(c, 16), channel(c, 8), channel(c, 0), g.alphas[i]);
    if (!g.linearRGB || i + 1 >= g.colors.size()) continue;
    // Cairo blends stops in sRGB: stops in between carry the blend in linear light.
    const uint32_t n = g.colors[i + 1];
    for (int k = 1; k < 16; ++k) {
      double t = k / 16.0;
      auto mix = [&](int shift) {
        return linearToSrgb(srgbToLinear(channel(c, shift)) * (1 - t) + srgbToLinear(channel(n, shift)) * t);
      };
      stop(g.ratios[i] + (g.ratios[i + 1] - g.ratios[i]) * t, mix(16), mix(8), mix(0),
           g.alphas[i] * (1 - t) + g.alphas[i + 1] * t);
    }
  }
  placePattern(pattern, g.matrix);
  cairo_pattern_set_extend(pattern, g.spreadMethod == "reflect"  ? CAIRO_EXTEND_REFLECT
                                    : g.spreadMethod == "repeat" ? CAIRO_EXTEND_REPEAT
                                                                 : CAIRO_EXTEND_PAD);
  return pattern;
}

void stroke(cairo_t* cr, const GraphicsLineStyle& style, const std::vector<std::pair<double, double>>& points) {
  if (points.size() < 2 || style.alpha <= 0) return;
  cairo_new_path(cr);
  cairo_move_to(cr, points[0].first, points[0].second);
  for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].first, points[i].second);
  // A run that comes back to its start is one closed outline, joined at the start too.
  if (points.size() > 2 && points.front() == points.back()) cairo_close_path(cr);
  cairo_set_source_rgba(cr, ((style.color >> 16) & 0xFF) / 255.0, ((style.color >> 8) & 0xFF) / 255.0,
                        (style.color & 0xFF) / 255.0, style.alpha);
  // A thickness of 0 is a hairline.
  cairo_set_line_width(cr, style.thickness > 0 ? style.thickness : 1);
  cairo_set_line_cap(cr, style.caps == "none"     ? CAIRO_LINE_CAP_BUTT
                         : style.caps == "square" ? CAIRO_LINE_CAP_SQUARE
                                                  : CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, style.joints == "miter"   ? CAIRO_LINE_JOIN_MITER
                          : style.joints == "bevel" ? CAIRO_LINE_JOIN_BEVEL
                                                    : CAIRO_LINE_JOIN_ROUND);
  cairo_set_miter_limit(cr, style.miterLimit);
  if (style.scaleMode == "none" || style.thickness <= 0) {
    // Width in target pixels, whatever the drawing's scale.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_stroke(cr);
    cairo_restore(cr);
  } else {
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
}

// Replays the recorded commands: a fill gathers the paths drawn since it began and
// closes them when the next fill begins or the fill ends; outlines are drawn over the
// fill they belong to. Shader fills, quads and triangles belong to the GPU and draw
// nothing here.
void replay(cairo_t* cr, const Graphics& graphics) {
  using Kind = Graphics::Kind;
  using Points = std::vector<std::pair<double, double>>;
  cairo_pattern_t* fill = nullptr;
  std::vector<Points> fillPaths;
  std::shared_ptr<const GraphicsLineStyle> line;
  std::vector<std::pair<std::shared_ptr<const GraphicsLineStyle>, Points>> outlines;
  double penX = 0, penY = 0;

  auto startSubpath = [&] {
    fillPaths.emplace_back();
    if (line) outlines.emplace_back(line, Points{});
  };
  auto segment = [&](double x, double y) {
    if (fill) {
      if (fillPaths.empty()) fillPaths.emplace_back();
      if (fillPaths.back().empty()) fillPaths.back().emplace_back(penX, penY);
      fillPaths.back().emplace_back(x, y);
    }
    if (line) {
      if (outlines.empty() || outlines.back().first != line) outlines.emplace_back(line, Points{});
      if (outlines.back().second.empty()) outlines.back().second.emplace_back(penX, penY);
      outlines.back().second.emplace_back(x, y);
    }
    penX = x;
    penY = y;
  };
  auto flush = [&] {
    if (fill) {
      cairo_new_path(cr);
      for (const Points& path : fillPaths) {
        if (path.size() < 3) continue;
        cairo_move_to(cr, path[0].first, path[0].second);
        for (size_t i = 1; i < path.size(); ++i) cairo_line_to(cr, path[i].first, path[i].second);
        cairo_close_path(cr);
      }
      cairo_set_source(cr, fill);
      cairo_fill(cr);
      cairo_pattern_destroy(fill);
      fill = nullptr;
    }
    for (const auto& [style, points] : outlines) stroke(cr, *style, points);
    fillPaths.clear();
    outlines.clear();
  };

  for (const Graphics::Command& c : graphics.commands()) {
    switch (c.kind) {
      case Kind::BeginFill:
        flush();
        // An invisible fill still ends the one before it.
        if (c.alpha > 0)
          fill = cairo_pattern_create_rgba(((c.color >> 16) & 0xFF) / 255.0, ((c.color >> 8) & 0xFF) / 255.0,
                                           (c.color & 0xFF) / 255.0, c.alpha);
        break;
      case Kind::BeginBitmapFill:
        flush();
        if (c.bitmap && c.bitmap->pixelWidth() > 0 && c.bitmap->pixelHeight() > 0) fill = bitmapPattern(c);
        break;
      case Kind::BeginGradientFill:
        flush();
        if (c.gradient && !c.gradient->colors.empty()) fill = gradientPattern(*c.gradient);
        break;
      case Kind::BeginShaderFill:
      case Kind::EndFill:
        flush();
        break;
      case Kind::LineStyle:
        line = c.line;
        break;
      case Kind::MoveTo:
        penX = c.x;
        penY = c.y;
        startSubpath();
        break;
      case Kind::LineTo:
        segment(c.x, c.y);
        break;
      case Kind::DrawRect:
        penX = c.x;
        penY = c.y;
        startSubpath();
        segment(c.x + c.width, c.y);
        segment(c.x + c.width, c.y + c.height);
        segment(c.x, c.y + c.height);
        segment(c.x, c.y);
        startSubpath();
        break;
      case Kind::DrawQuads:
      case Kind::DrawTriangles:
      case Kind::OverrideBlendMode:
        break;
    }
  }
  flush();
}

}  // namespace

bool drawsWithSmoothEdges(const Graphics& graphics) {
  for (const auto& c : graphics.commandsAsGiven()) {
    if (c.kind == Graphics::Kind::BeginGradientFill || (c.kind == Graphics::Kind::LineStyle && c.line)) return true;
  }
  return false;
}

void drawGraphics(BitmapData& target, const Graphics& graphics, const Matrix& m, const ColorTransform* ct,
                  BlendMode mode, const PixelRegion& region, bool smoothEdges) {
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
  if (!smoothEdges) cairo_set_antialias(s.cr, CAIRO_ANTIALIAS_NONE);
  replay(s.cr, graphics);
  cairo_surface_flush(s.surface);

  const unsigned char* data = cairo_image_surface_get_data(s.surface);
  const int stride = cairo_image_surface_get_stride(s.surface);
  std::vector<uint32_t>& px = target.editPixels();
  const int32_t tw = target.pixelWidth();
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
        Matrix box(local.a, local.b, local.c, local.d, local.tx, local.ty);
        box.concat(m);
        childRegion = reach(box, scroll->width, scroll->height, 0, region);
        if (childRegion.empty()) continue;
        local = Affine{1, 0, 0, 1, -scroll->x, -scroll->y}.then(local);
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
