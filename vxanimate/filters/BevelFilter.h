#pragma once
// The bevel filter of atlas filter lists: a highlight on one side of the shape's edges
// and a shadow on the other, offset by a distance along an angle and softened by a blur.
// Its passes: horizontal then vertical alpha blurs through the kit's shared blur shader,
// then one combine pass of the bevel's type.
#include <cstdint>

#include "platform/prism/filters/BitmapFilter.h"

namespace vxanimate::filters {

class BevelFilter : public prism::BitmapFilter {
  RT_CLASS(BevelFilter, prism::BitmapFilter, "vxanimate.filters.BevelFilter")
 public:
  double __distance = 4;
  double __angle = 45;
  int32_t __highlightColor = 0xFFFFFF;
  double __highlightAlpha = 1;
  int32_t __shadowColor = 0x000000;
  double __shadowAlpha = 1;
  double __blurX = 4;
  double __blurY = 4;
  double __strength = 1;
  int32_t __quality = 1;
  rt::String __type = "inner";
  bool __knockout = false;

  // Whole-pixel offset of the highlight sample; the shadow sample uses its negative.
  double __offsetX = 0;
  double __offsetY = 0;
  int32_t __horizontalPasses = 0;
  int32_t __verticalPasses = 0;

  // A null type is taken as "inner".
  void construct(double distance = 4, double angle = 45, int32_t highlightColor = 0xFFFFFF,
                 double highlightAlpha = 1, int32_t shadowColor = 0x000000, double shadowAlpha = 1, double blurX = 4,
                 double blurY = 4, double strength = 1, int32_t quality = 1, rt::String type = "inner",
                 bool knockout = false);

  double get_distance() const { return __distance; }
  double get_angle() const { return __angle; }
  int32_t get_highlightColor() const { return __highlightColor; }
  double get_highlightAlpha() const { return __highlightAlpha; }
  int32_t get_shadowColor() const { return __shadowColor; }
  double get_shadowAlpha() const { return __shadowAlpha; }
  double get_blurX() const { return __blurX; }
  double get_blurY() const { return __blurY; }
  double get_strength() const { return __strength; }
  int32_t get_quality() const { return __quality; }
  rt::String get_type() const { return __type; }
  bool get_knockout() const { return __knockout; }

  // A changed value is stored and marks the filter dirty; the geometric ones also
  // recompute offsets, margins and passes. Each returns its argument.
  double set_distance(double v);
  double set_angle(double v);
  int32_t set_highlightColor(int32_t v) { return change(__highlightColor, v); }
  double set_highlightAlpha(double v) { return change(__highlightAlpha, v); }
  int32_t set_shadowColor(int32_t v) { return change(__shadowColor, v); }
  double set_shadowAlpha(double v) { return change(__shadowAlpha, v); }
  double set_blurX(double v);
  double set_blurY(double v);
  double set_strength(double v) { return change(__strength, v); }
  // The pass counts follow only at the next size update.
  int32_t set_quality(int32_t v) { return change(__quality, v); }
  rt::String set_type(rt::String v);
  bool set_knockout(bool v) { return change(__knockout, v); }

  rt::Ref<BevelFilter> clone();
  // Offsets and margins from the angle, distance, blur and type, then the pass counts.
  void __updateSize();
  void __calculateNumShaderPasses();
  // Blur passes through the kit's shared alpha blur, then the combine shader of the type
  // (none for a type other than "inner", "outer" and "full").
  rt::Ref<prism::Shader> __initShader(rt::Value renderer, int32_t pass,
                                      rt::Ref<prism::BitmapData> sourceBitmapData) override;

  // The combine shaders every bevel shares.
  static const rt::Ref<prism::BitmapFilterShader>& __innerCombineShader();
  static const rt::Ref<prism::BitmapFilterShader>& __combineShader();
  static const rt::Ref<prism::BitmapFilterShader>& __fullCombineShader();
};

}  // namespace vxanimate::filters
