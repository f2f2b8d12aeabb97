#pragma once
// The bevel filter of atlas filter lists: a highlight on one side of the shape's edges
// and a shadow on the other, offset by a distance along an angle and softened by a blur.
// This holds its settings and the margins and passes they ask of the renderer; the
// renderer's passes draw it.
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

  // Offsets and margins from the angle, distance, blur and type, then the pass counts.
  void __updateSize();
  void __calculateNumShaderPasses();
};

}  // namespace vxanimate::filters
