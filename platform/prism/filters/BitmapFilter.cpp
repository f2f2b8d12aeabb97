#include "platform/prism/filters/BitmapFilter.h"

namespace prism {

RT_REGISTER(BitmapFilter)
void BitmapFilter::bind(rt::ClassBuilder<BitmapFilter>& c) {
  c.field("__bottomExtension", &BitmapFilter::__bottomExtension);
  c.field("__leftExtension", &BitmapFilter::__leftExtension);
  c.field("__rightExtension", &BitmapFilter::__rightExtension);
  c.field("__topExtension", &BitmapFilter::__topExtension);
  c.field("__numShaderPasses", &BitmapFilter::__numShaderPasses);
  c.field("__needSecondBitmapData", &BitmapFilter::__needSecondBitmapData);
  c.field("__preserveObject", &BitmapFilter::__preserveObject);
  c.field("__renderDirty", &BitmapFilter::__renderDirty);
}

RT_REGISTER(ColorMatrixFilter)
void ColorMatrixFilter::bind(rt::ClassBuilder<ColorMatrixFilter>& c) {
  c.field("matrix", &ColorMatrixFilter::matrix)
      .property(&ColorMatrixFilter::get_matrix, &ColorMatrixFilter::set_matrix);
  c.constructor<rt::Ref<Matrix>>({{"matrix", rt::Value()}});
}

void ColorMatrixFilter::construct(rt::Ref<Matrix> m) {
  matrix = nullptr;
  set_matrix(std::move(m));
  __renderDirty = true;
}

rt::Ref<ColorMatrixFilter::Matrix> ColorMatrixFilter::set_matrix(rt::Ref<Matrix> value) {
  if (!value || value->length() != 20) {
    value = rt::make<Matrix>(std::vector<double>(20, 0.0));
    for (int32_t i = 0; i < 4; ++i) value->set(i * 6, 1);
  } else {
    value = value->copy();
  }
  matrix = value;
  __renderDirty = true;
  return value;
}

RT_REGISTER(BlurFilter)
void BlurFilter::bind(rt::ClassBuilder<BlurFilter>& c) {
  c.field("blurX", &BlurFilter::blurX).property(nullptr, &BlurFilter::set_blurX);
  c.field("blurY", &BlurFilter::blurY).property(nullptr, &BlurFilter::set_blurY);
  c.field("quality", &BlurFilter::quality).property(nullptr, &BlurFilter::set_quality);
  c.constructor<double, double, int32_t>({{"blurX", 4}, {"blurY", 4}, {"quality", 1}});
}

void BlurFilter::construct(double bx, double by, int32_t q) {
  blurX = bx;
  blurY = by;
  quality = q;
}

RT_REGISTER(GlowFilter)
void GlowFilter::bind(rt::ClassBuilder<GlowFilter>& c) {
  c.field("color", &GlowFilter::color).property(nullptr, &GlowFilter::set_color);
  c.field("alpha", &GlowFilter::alpha).property(nullptr, &GlowFilter::set_alpha);
  c.field("blurX", &GlowFilter::blurX).property(nullptr, &GlowFilter::set_blurX);
  c.field("blurY", &GlowFilter::blurY).property(nullptr, &GlowFilter::set_blurY);
  c.field("strength", &GlowFilter::strength).property(nullptr, &GlowFilter::set_strength);
  c.field("quality", &GlowFilter::quality).property(nullptr, &GlowFilter::set_quality);
  c.field("inner", &GlowFilter::inner).property(nullptr, &GlowFilter::set_inner);
  c.field("knockout", &GlowFilter::knockout).property(nullptr, &GlowFilter::set_knockout);
  c.constructor<int32_t, double, double, double, double, int32_t, bool, bool>(
      {{"color", 0xFF0000}, {"alpha", 1}, {"blurX", 6}, {"blurY", 6}, {"strength", 2}, {"quality", 1},
       {"inner", false}, {"knockout", false}});
}

void GlowFilter::construct(int32_t c, double a, double bx, double by, double s, int32_t q, bool in, bool ko) {
  color = c;
  alpha = a;
  blurX = bx;
  blurY = by;
  strength = s;
  quality = q;
  inner = in;
  knockout = ko;
}

}  // namespace prism
