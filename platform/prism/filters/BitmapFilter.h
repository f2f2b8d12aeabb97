#pragma once
// Display filters: the colour-matrix, blur and glow filters with their GPU passes, and the
// base every filter shares (the margins and passes it asks of the renderer, and a render-
// dirty flag that each change of a setting raises and the renderer clears once it has
// drawn the filter's cache again).
#include <cstdint>
#include <vector>

#include "platform/prism/BlendMode.h"
#include "platform/prism/Shader.h"
#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace prism {

// The shader of one filter pass: it draws the work image (`prism_Texture`, of
// `prism_TextureSize` pixels) over the whole target. Sources are old-dialect GLSL.
class BitmapFilterShader : public Shader {
  RT_CLASS(BitmapFilterShader, Shader, "prism.filters.BitmapFilterShader")
 public:
  // Sources not set by a subclass copy the image unchanged.
  void construct();
  static const char* const kDefaultVertexSource;
  static const char* const kDefaultFragmentSource;
};

// The blur passes of one axis: none for an amount of 0 or less, else
// floor(quality * amount / 4 + 0.5) + 1. The radius halves after every second pass, so
// the passes of an axis together reach the sum of their radii beyond the image.
struct BlurPasses {
  // Settings come from mod files. Past this many passes an axis's radius is below 1/512
  // pixel for any amount an image could hold, so more passes would change nothing.
  static constexpr int32_t kMaxPasses = 80;
  // Wider than any GPU texture, and small enough that margins add up without overflow.
  static constexpr int32_t kMaxMargin = 1 << 24;
  static int32_t count(double amount, int32_t quality);
  // Whole pixels of a margin: rounded up, 0 .. kMaxMargin.
  static int32_t margin(double pixels);
  static double radius(double amount, int32_t passOfAxis);
  static int32_t reach(double amount, int32_t quality);
  // uRadius of pass `pass` in a run of `horizontal` passes along x, then those along y.
  static std::vector<double> radiusOf(int32_t pass, int32_t horizontal, double blurX, double blurY);
};

// The shared blur of the glow filter, on alpha only: each pixel is uColor times the
// alpha blurred symmetrically along uRadius (reaching that many pixels each way), times
// uStrength and clamped to 0 .. 1.
class BlurAlphaShader : public BitmapFilterShader {
  RT_CLASS(BlurAlphaShader, BitmapFilterShader, "prism.filters.BlurAlphaShader")
 public:
  rt::Ref<ShaderParameterFloat> uRadius, uColor, uStrength;
  void construct();
  // The one instance every filter's blur passes use.
  static const rt::Ref<BlurAlphaShader>& shared();
  // The shared instance set for one pass; uColor is left to the caller.
  static const rt::Ref<BlurAlphaShader>& forPass(std::vector<double> radius, double strength);
};

// The blur filter's pass: every channel blurred the way the alpha blur blurs alpha.
class BlurShader : public BitmapFilterShader {
  RT_CLASS(BlurShader, BitmapFilterShader, "prism.filters.BlurShader")
 public:
  rt::Ref<ShaderParameterFloat> uRadius;
  void construct();
  static const rt::Ref<BlurShader>& shared();
};

// The glow filter's last pass: the unfiltered image (sourceBitmap) over the coloured blur
// of an outer glow, or the glow colour where the inverted blurred alpha reaches inside.
class GlowCombineShader : public BitmapFilterShader {
  RT_CLASS(GlowCombineShader, BitmapFilterShader, "prism.filters.GlowCombineShader")
 public:
  rt::Ref<ShaderParameterFloat> uColor, uStrength;
  rt::Ref<ShaderParameterInt> inner, knockout;
  rt::Ref<ShaderInput> sourceBitmap;
  void construct();
  static const rt::Ref<GlowCombineShader>& shared();
};

// Channels through the filter's twenty numbers.
class ColorMatrixShader : public BitmapFilterShader {
  RT_CLASS(ColorMatrixShader, BitmapFilterShader, "prism.filters.ColorMatrixShader")
 public:
  rt::Ref<ShaderParameterFloat> uMultipliers, uOffsets;
  void construct();
  static const rt::Ref<ColorMatrixShader>& shared();
};

// A filter runs on the GPU as passes: the renderer draws the work image through each
// pass's shader into a second work image and swaps the two. With __preserveObject the
// unfiltered image is kept aside and handed to every __initShader call.
class BitmapFilter : public rt::Object {
  RT_CLASS(BitmapFilter, rt::Object, "prism.filters.BitmapFilter")
 public:
  // The shader of one pass with its parameters set, or null: that pass draws nothing.
  // The renderer is the one running the passes; the kit's own filters do not read it.
  virtual rt::Ref<Shader> __initShader(rt::Value renderer, int32_t pass, rt::Ref<BitmapData> sourceBitmapData) {
    return nullptr;
  }
  BlendMode __shaderBlendMode = BlendMode::NORMAL;
  bool __smooth = true;
  int32_t __bottomExtension = 0;
  int32_t __leftExtension = 0;
  int32_t __rightExtension = 0;
  int32_t __topExtension = 0;
  int32_t __numShaderPasses = 0;
  bool __needSecondBitmapData = true;
  bool __preserveObject = false;
  // A new filter has never been drawn, so it starts dirty.
  bool __renderDirty = true;

 protected:
  // Stores a changed setting and marks the filter dirty; an equal value changes nothing.
  template <class T>
  T change(T& slot, T value) {
    if (!(slot == value)) {
      slot = value;
      __renderDirty = true;
    }
    return value;
  }
};

// out channel r = m[5r]*red + m[5r+1]*green + m[5r+2]*blue + m[5r+3]*alpha + m[5r+4].
class ColorMatrixFilter : public BitmapFilter {
  RT_CLASS(ColorMatrixFilter, BitmapFilter, "prism.filters.ColorMatrixFilter")
 public:
  using Matrix = rt::Array<double>;
  rt::Ref<Matrix> matrix;  // twenty numbers; written through set_matrix

  // No matrix (or one of another length) gives the identity.
  void construct(rt::Ref<Matrix> matrix = nullptr);
  rt::Ref<Matrix> get_matrix() const { return matrix; }
  rt::Ref<Matrix> set_matrix(rt::Ref<Matrix> value);
  rt::Ref<Shader> __initShader(rt::Value renderer, int32_t pass, rt::Ref<BitmapData> sourceBitmapData) override;
};

// Blurs every channel; its margins are the blur's reach on each axis.
class BlurFilter : public BitmapFilter {
  RT_CLASS(BlurFilter, BitmapFilter, "prism.filters.BlurFilter")
 public:
  double blurX = 4;
  double blurY = 4;
  int32_t quality = 1;

  void construct(double blurX = 4, double blurY = 4, int32_t quality = 1);
  double set_blurX(double v);
  double set_blurY(double v);
  int32_t set_quality(int32_t v);
  rt::Ref<Shader> __initShader(rt::Value renderer, int32_t pass, rt::Ref<BitmapData> sourceBitmapData) override;

 private:
  int32_t horizontalPasses_ = 0;
  void updatePasses();
};

// The shape's alpha blurred in the glow colour, behind the image (outer) or inside its
// edges (inner); knockout leaves the glow alone. Blur passes, then one combine pass.
class GlowFilter : public BitmapFilter {
  RT_CLASS(GlowFilter, BitmapFilter, "prism.filters.GlowFilter")
 public:
  int32_t color = 0xFF0000;
  double alpha = 1;
  double blurX = 6;
  double blurY = 6;
  double strength = 2;
  int32_t quality = 1;
  bool inner = false;
  bool knockout = false;

  void construct(int32_t color = 0xFF0000, double alpha = 1, double blurX = 6, double blurY = 6, double strength = 2,
                 int32_t quality = 1, bool inner = false, bool knockout = false);
  int32_t set_color(int32_t v) { return change(color, v); }
  double set_alpha(double v) { return change(alpha, v); }
  double set_blurX(double v);
  double set_blurY(double v);
  double set_strength(double v) { return change(strength, v); }
  int32_t set_quality(int32_t v);
  bool set_inner(bool v);
  bool set_knockout(bool v) { return change(knockout, v); }
  rt::Ref<Shader> __initShader(rt::Value renderer, int32_t pass, rt::Ref<BitmapData> sourceBitmapData) override;

 private:
  int32_t horizontalPasses_ = 0, blurPasses_ = 0;
  void updatePasses();
  // The glow colour, premultiplied by its alpha.
  std::vector<double> premultipliedColor() const;
};

// The filter list of a display object or an atlas instance.
using FilterList = rt::Array<rt::Ref<BitmapFilter>>;

}  // namespace prism
