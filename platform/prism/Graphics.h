#pragma once
// The vector drawing of a sprite: fill and shape commands in the order they were given,
// and the bounds of what they draw. The stage's renderer draws from this record.
//
// Geometry and shader state are copied into the record when a command is given, so a
// caller may reuse its lists and reconfigure one shader object for the next fill.
//
// Shader fills.
//
// - A shader fill's captured state comes from a first-in, first-out pool, so a frame's fill
//   of a shader mostly takes the state that shader filled the frame before, its texts kept.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/prism/BitmapData.h"
#include "platform/prism/BlendMode.h"
#include "platform/prism/geom/Affine.h"
#include "runtime/Array.h"
#include "runtime/Object.h"

namespace prism {

class Shader;
class ShaderInput;
class ShaderParameterBase;

struct GraphicsBounds {
  double x = 0, y = 0, width = 0, height = 0;
};

// Shared between a frame's record and what fills it: made, copied and let go on the main
// thread alone, so counted without locked instructions. A frame's record holds a few of
// these for each of its many batches.
template <class T>
using FrameShared = std::__shared_ptr<T, __gnu_cxx::_S_single>;
template <class T, class... Args>
FrameShared<T> makeFrameShared(Args&&... args) {
  return std::__make_shared<T, __gnu_cxx::_S_single>(std::forward<Args>(args)...);
}

// `count` copies of a group of N values in a row: how a batch holds the rectangles (4)
// and matrices (6) of the quads it draws one after another, neighbours often sharing one.
template <size_t N>
struct ValueRun {
  double group[N];
  size_t count;
};

// Runs handed to a quads command and the number of groups they stand for (the sum of
// their counts). Shared with the batch that filled them rather than copied: neither side
// changes them while the other may hold them.
template <size_t N>
struct SharedRuns {
  FrameShared<const std::vector<ValueRun<N>>> runs;
  size_t groups = 0;
  bool empty() const { return !runs || runs->empty(); }
  const ValueRun<N>* data() const { return runs ? runs->data() : nullptr; }
};

// Where a quads command's quads land in the drawing's coordinates, as the renderer writes
// their corners: a few boxes around them, or anywhere when that is not known (a shader
// that moves its vertices, lists a reader may have changed). Quads that only touch share no
// pixel: a pixel belongs to the quad its centre lies in, and corners compared here are the
// very floats drawn.
struct QuadsCover {
  struct Box {
    float x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    Box unionWith(const Box& o) const {
      return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    double area() const { return (double(x1) - x0) * (double(y1) - y0); }
  };
  static constexpr int32_t kMaxBoxes = 4;
  Box boxes[kMaxBoxes];
  int32_t count = 0;
  bool anywhere = false;

  static QuadsCover everywhere() {
    QuadsCover c;
    c.anywhere = true;
    return c;
  }
  void clear() {
    count = 0;
    anywhere = false;
  }
  // Takes a box in; a few stay apart, further ones join the one they grow least. Inline:
  // every queued quad comes through here.
  [[gnu::always_inline]] void add(const Box& box) {
    if (anywhere) return;
    if (count == 0) {  // most batches hold one quad
      boxes[count++] = box;
      return;
    }
    // Neighbours closer than this share a box: a lane's notes make one column.
    constexpr float kNear = 32;
    const Box near{box.x0 - kNear, box.y0 - kNear, box.x1 + kNear, box.y1 + kNear};
    for (int32_t i = 0; i < count; ++i) {
      if (near.overlaps(boxes[i])) {
        boxes[i] = boxes[i].unionWith(box);
        return;
      }
    }
    if (count < kMaxBoxes) {
      boxes[count++] = box;
      return;
    }
    joinWhereLeastGrown(box);
  }
  void add(const QuadsCover& other) {
    if (other.anywhere) anywhere = true;
    for (int32_t i = 0; i < other.count && !anywhere; ++i) add(other.boxes[i]);
  }
  bool mayOverlap(const Box& box) const {
    if (anywhere) return true;
    for (int32_t i = 0; i < count; ++i)
      if (boxes[i].overlaps(box)) return true;
    return false;
  }
  bool mayOverlap(const QuadsCover& other) const {
    if (anywhere || other.anywhere) return true;
    for (int32_t i = 0; i < other.count; ++i)
      if (mayOverlap(other.boxes[i])) return true;
    return false;
  }
  // The box of a w x h rectangle's quad placed by the matrix (a, b, c, d, tx, ty): its
  // corners as the renderer writes them, each value through a float first; false when a
  // corner is not finite. Inline: the camera's quad step runs it for every sprite.
  [[gnu::always_inline]] static bool quadBox(double w, double h, const double (&m)[6], Box& box) {
#if defined(__SSE2__)
    // The renderer's own steps, x and y side by side: the very floats it writes.
    const auto viaFloat = [](__m128d v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); };
    const __m128d ab = viaFloat(_mm_loadu_pd(m)), cd = viaFloat(_mm_loadu_pd(m + 2)), t = viaFloat(_mm_loadu_pd(m + 4));
    const __m128d size = viaFloat(_mm_set_pd(h, w)), zero = _mm_setzero_pd();
    const __m128d fw = _mm_unpacklo_pd(size, size), fh = _mm_unpackhi_pd(size, size);
    const __m128d ab0 = _mm_mul_pd(ab, zero), abw = _mm_mul_pd(ab, fw), cd0 = _mm_mul_pd(cd, zero),
                  cdh = _mm_mul_pd(cd, fh);
    const __m128 c01 = _mm_movelh_ps(_mm_cvtpd_ps(_mm_add_pd(_mm_add_pd(ab0, cd0), t)),
                                     _mm_cvtpd_ps(_mm_add_pd(_mm_add_pd(abw, cd0), t)));
    const __m128 c23 = _mm_movelh_ps(_mm_cvtpd_ps(_mm_add_pd(_mm_add_pd(abw, cdh), t)),
                                     _mm_cvtpd_ps(_mm_add_pd(_mm_add_pd(ab0, cdh), t)));
    // Corners this small always sum to a finite float; others, and any not finite, are
    // judged by the sum itself below.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)), limit = _mm_set1_ps(0x1p120f);
    const __m128 small = _mm_and_ps(_mm_cmplt_ps(_mm_and_ps(c01, magnitude), limit),
                                    _mm_cmplt_ps(_mm_and_ps(c23, magnitude), limit));
    if (_mm_movemask_ps(small) == 0xF) {
      // minps(q, p) is std::min(p, q) bit for bit (maxps likewise), so the box is the same.
      const __m128 c10 = _mm_movehl_ps(c01, c01), c32 = _mm_movehl_ps(c23, c23);
      const __m128 low = _mm_min_ps(_mm_min_ps(c32, c23), _mm_min_ps(c10, c01));
      const __m128 high = _mm_max_ps(_mm_max_ps(c32, c23), _mm_max_ps(c10, c01));
      alignas(16) float out[4];
      _mm_store_ps(out, _mm_movelh_ps(low, high));
      box = {out[0], out[1], out[2], out[3]};
      return true;
    }
#endif
    return quadBoxOfAnySize(w, h, m, box);
  }
  // quadBox one value at a time, for corners of any size.
  static bool quadBoxOfAnySize(double w, double h, const double (&m)[6], Box& box) {
    auto viaFloat = [](double v) { return double(float(v)); };
    const double a = viaFloat(m[0]), b = viaFloat(m[1]), c = viaFloat(m[2]), d = viaFloat(m[3]);
    const double tx = viaFloat(m[4]), ty = viaFloat(m[5]);
    const double fw = viaFloat(w), fh = viaFloat(h);
    const double a0 = a * 0.0, aw = a * fw, b0 = b * 0.0, bw = b * fw;
    const double c0 = c * 0.0, ch = c * fh, d0 = d * 0.0, dh = d * fh;
    const float xs[4] = {float(a0 + c0 + tx), float(aw + c0 + tx), float(aw + ch + tx), float(a0 + ch + tx)};
    const float ys[4] = {float(b0 + d0 + ty), float(bw + d0 + ty), float(bw + dh + ty), float(b0 + dh + ty)};
    // Finite exactly when the sum less itself is zero (a sum too large counts as not).
    const float sum = xs[0] + xs[1] + xs[2] + xs[3] + ys[0] + ys[1] + ys[2] + ys[3];
    if (sum - sum != 0) return false;
    box = {std::min(std::min(xs[0], xs[1]), std::min(xs[2], xs[3])),
           std::min(std::min(ys[0], ys[1]), std::min(ys[2], ys[3])),
           std::max(std::max(xs[0], xs[1]), std::max(xs[2], xs[3])),
           std::max(std::max(ys[0], ys[1]), std::max(ys[2], ys[3]))};
    return true;
  }

 private:
  void joinWhereLeastGrown(const Box& box);
};

// A shader's inputs and parameter values as they were when a shader fill began.
struct ShaderFillState {
  struct Input {
    rt::String name;
    rt::Ref<BitmapData> bitmap;
    bool linear = false;  // filter "linear"
    bool repeat = false;  // wrap "repeat"
  };
  struct Parameter {
    rt::String name;
    int32_t type = -1;
    int32_t length = 1;
    bool isUniform = false;
    bool isBool = false, isInt = false;
    bool set = false;  // a value list was there
    bool kitName = false;  // named "prism_...": the kit supplies it when it draws
    std::vector<float> values;
  };
  rt::Ref<Shader> shader;
  rt::String vertexSource, fragmentSource;
  std::vector<Input> inputs;
  std::vector<Parameter> parameters;
  std::optional<Affine> matrix;

  // The shader's state as it is now (scanning its sources first when they changed).
  static FrameShared<const ShaderFillState> capture(const rt::Ref<Shader>& shader,
                                                    const rt::Ref<Matrix>& matrix = nullptr);
  // Whether a capture of the shader without a matrix would now give this very state, when
  // nothing of the shader but its inputs and the `changed` parameters was set since this
  // state was captured of it: those are compared, the rest is trusted. `scratch` holds
  // what is compared; its storage is kept between calls.
  bool capturedAgainAs(const Shader& shader, std::span<const ShaderParameterBase* const> changed,
                       std::vector<float>& scratch) const;
  const Input* findInput(const char* name) const;
  const Parameter* findParameter(const char* name) const;
  // By an interned name: declared names are interned, so this compares pointers.
  const Input* findInput(const rt::String& name) const;
  // Every group of `size` values is the first one, bit for bit (so a NaN or a signed zero
  // is never taken for another value); false when the values do not make whole groups.
  static bool allGroupsSame(const std::vector<float>& values, size_t size);
};

// The outline of the path commands that follow a line style.
struct GraphicsLineStyle {
  double thickness = 0;
  uint32_t color = 0;  // 0xRRGGBB
  double alpha = 1;
  bool pixelHinting = false;
  rt::String scaleMode;  // "normal", "none", "horizontal", "vertical"
  rt::String caps;       // "none", "round" (null), "square"
  rt::String joints;     // "miter", "round" (null), "bevel"
  double miterLimit = 3;
};

// A linear or radial gradient: colour stops along the axis from (-819.2, 0) to
// (819.2, 0) of gradient space, which the matrix places on the drawing.
struct GraphicsGradientFill {
  bool radial = false;
  std::vector<uint32_t> colors;  // 0xRRGGBB
  std::vector<double> alphas;
  std::vector<double> ratios;    // 0..255
  Affine matrix;
  rt::String spreadMethod;       // "pad", "reflect", "repeat"
  bool linearRGB = false;        // interpolate in linear light rather than in sRGB
  double focalPointRatio = 0;
};

class Graphics : public rt::Object {
 public:
  enum class Kind : uint8_t {
    BeginFill, BeginBitmapFill, BeginShaderFill, EndFill, MoveTo, LineTo, DrawRect, DrawQuads, DrawTriangles,
    OverrideBlendMode,
    LineStyle, BeginGradientFill,  // GraphicsShapes.cpp
  };
  enum class Culling : uint8_t { None, Positive, Negative };
  struct Command {
    explicit Command(Kind k) : kind(k) {}
    // First what a batch of shaded quads records (its fill, blend override, quads and end),
    // on the slot's first lines: a frame's many batches record and clear no more lines.
    Kind kind;
    // OverrideBlendMode: the mode, or none for the object's own
    std::optional<BlendMode> blendMode;
    // BeginShaderFill
    FrameShared<const ShaderFillState> shader;
    // DrawQuads given as runs: its lists are written from these at the first read of
    // the record through commands(), and are empty until then.
    SharedRuns<4> rectRuns;
    SharedRuns<6> transformRuns;
    bool heldBack() const { return !rectRuns.empty() || !transformRuns.empty(); }
    // DrawQuads: where its quads land, when the caller knows.
    QuadsCover cover = QuadsCover::everywhere();
    uint32_t color = 0;  // 0xRRGGBB (BeginFill)
    double alpha = 1;    // BeginFill
    double x = 0, y = 0, width = 0, height = 0;  // MoveTo, LineTo, DrawRect
    // BeginBitmapFill
    rt::Ref<BitmapData> bitmap;
    std::optional<Affine> matrix;
    bool repeat = true, smooth = false;
    // DrawQuads: rects 4 and transforms 6 (or 2) per quad; DrawTriangles: vertices 2 and
    // texture coordinates 2 (or 3) per vertex. Indices empty means "in order".
    std::vector<float> data1, data2;
    std::vector<int32_t> indices;
    Culling culling = Culling::None;
    // LineStyle (null: no outline), BeginGradientFill
    std::shared_ptr<const GraphicsLineStyle> line;
    std::shared_ptr<const GraphicsGradientFill> gradient;
  };

  void beginFill(uint32_t color = 0, double alpha = 1);
  void beginBitmapFill(const rt::Ref<BitmapData>& bitmap, const rt::Ref<Matrix>& matrix = nullptr, bool repeat = true,
                       bool smooth = false);
  // Records the shader's sources, inputs and parameter values as they are now, and gives
  // the state recorded (null without a shader).
  const FrameShared<const ShaderFillState>& beginShaderFill(const rt::Ref<Shader>& shader,
                                                            const rt::Ref<Matrix>& matrix = nullptr);
  // The same with a state captured before that a capture now would give again. Inline, as
  // the blend override below: a batch of every frame records both.
  void beginShaderFill(const FrameShared<const ShaderFillState>& state) {
    record(Kind::BeginShaderFill).shader = state;
  }
  void endFill();
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void drawRect(double x, double y, double width, double height);
  // Quad i shows the bitmap region rects[4j..4j+3] (j = indices[i], or i without
  // indices), drawn from (0, 0) to the region's size through transforms[6i..6i+5] (or
  // moved by transforms[2i..2i+1]).
  void drawQuads(const rt::Ref<rt::Array<double>>& rects, const rt::Ref<rt::Array<int32_t>>& indices = nullptr,
                 const rt::Ref<rt::Array<double>>& transforms = nullptr);
  // The same quads, in order, from runs of rectangles and matrices as a batch holds them.
  // The record keeps the runs, and its lists read as if the runs' values had been
  // converted to floats one by one and given to the call above.
  // The cover says where the quads land (everywhere when the caller cannot tell).
  void drawQuads(SharedRuns<4> rects, SharedRuns<6> transforms, const QuadsCover& cover = QuadsCover::everywhere());
  // As above from runs the record copies.
  void drawQuads(const std::vector<ValueRun<4>>& rects, const std::vector<ValueRun<6>>& transforms);
  // Triangle k joins the vertices indices[3k..3k+2] (or 3k..3k+2 without indices);
  // uvtData gives each vertex's texture coordinates as fractions of the bitmap.
  void drawTriangles(const rt::Ref<rt::Array<double>>& vertices, const rt::Ref<rt::Array<int32_t>>& indices = nullptr,
                     const rt::Ref<rt::Array<double>>& uvtData = nullptr, const rt::String& culling = "none");
  // The blend mode of the commands that follow; none returns to the object's own.
  void overrideBlendMode(std::optional<BlendMode> mode) { record(Kind::OverrideBlendMode).blendMode = mode; }
  void clear();

  // --- Outlines, gradient fills and curved shapes (GraphicsShapes.cpp). Curves and
  // round shapes are recorded as short straight segments, so everything that draws
  // paths draws them too. A thickness that is not a number ends the outline.
  void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), uint32_t color = 0, double alpha = 1,
                 bool pixelHinting = false, const rt::String& scaleMode = "normal", const rt::String& caps = rt::String(),
                 const rt::String& joints = rt::String(), double miterLimit = 3);
  // type "linear" or "radial"; colours 0xRRGGBB with one alpha and one ratio each.
  void beginGradientFill(const rt::String& type, const std::vector<uint32_t>& colors, const std::vector<double>& alphas,
                         const std::vector<double>& ratios, const rt::Ref<Matrix>& matrix = nullptr,
                         const rt::String& spreadMethod = "pad", const rt::String& interpolationMethod = "rgb",
                         double focalPointRatio = 0);
  // A quadratic curve from the pen through the control point's pull to the anchor.
  void curveTo(double controlX, double controlY, double anchorX, double anchorY);
  void drawCircle(double x, double y, double radius);
  void drawEllipse(double x, double y, double width, double height);
  // Corners rounded by an ellipse of the given size (its height defaults to its width).
  void drawRoundRect(double x, double y, double width, double height, double ellipseWidth,
                     double ellipseHeight = std::numeric_limits<double>::quiet_NaN());
  void drawRoundRectComplex(double x, double y, double width, double height, double topLeftRadius,
                            double topRightRadius, double bottomLeftRadius, double bottomRightRadius);
  // --- End of outlines and shapes.

  // How a quads command reads: the number of quads, and quad q's placement from its
  // transforms (a matrix of 6 values per quad when there are that many, else an offset
  // of 2; none where the list runs short).
  static size_t quadCount(const Command& c) { return c.indices.empty() ? c.data1.size() / 4 : c.indices.size(); }
  static Affine quadTransform(const Command& c, size_t q);
  // The offset into the rectangles of quad q's rectangle (x, y, width, height); none
  // for an index that is negative or beyond the rectangles, and such a quad is not drawn.
  static std::optional<size_t> quadRect(const Command& c, size_t q);

  // Whether a shader fill begins anywhere in the record.
  bool hasShaderFill() const;

  std::span<const Command> commands() const {
    if (heldBack_) writeOut();
    return live();
  }
  // The commands as given, quads given as runs still held back in them: for a reader
  // that draws from the runs or reads no lists at all.
  std::span<const Command> commandsAsGiven() const { return live(); }
  // The box around every point a path or shape reaches (0 x 0 at 0, 0 when nothing is drawn).
  // Quads still held back as runs are measured in place, and the box is kept until the
  // next command or clear: pointer events ask it of the cameras' canvases.
  GraphicsBounds bounds() const;

 private:
  // Writes every held-back command's lists from its runs.
  void writeOut() const;
  // The next command, of the kind, in a slot a clear left as a fresh command.
  Command& record(Kind kind) {
    if (count_ == slots_.size()) [[unlikely]]
      return recordInNewSlot(kind);
    Command& c = slots_[count_++];
    c.kind = kind;
    return c;
  }
  // Out of line: a drawing redrawn every frame has its slots from the first frame on.
  Command& recordInNewSlot(Kind kind);
  std::span<Command> live() const { return {slots_.data(), count_}; }

  // The commands given since the last clear are the first count_ slots. A clear lets go of
  // what the commands hold and leaves each slot as a fresh command, so a drawing redrawn
  // every frame records into slots it has, with nothing to make or destroy.
  mutable std::vector<Command> slots_;
  size_t count_ = 0;
  mutable bool heldBack_ = false;
  // The commands bounds() last measured: their number since the clear of that serial.
  uint64_t clears_ = 0;
  mutable uint64_t measuredClears_ = 0;
  mutable size_t measuredCount_ = SIZE_MAX;
  mutable GraphicsBounds measured_;
};

}  // namespace prism
