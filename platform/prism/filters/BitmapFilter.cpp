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
  c.field("__smooth", &BitmapFilter::__smooth);
  c.method("__initShader", &BitmapFilter::__initShader, {"renderer", "pass", "sourceBitmapData"});
}

const char* const BitmapFilterShader::kDefaultVertexSource =
    "attribute vec4 prism_Position;\n"
    "attribute vec2 prism_TextureCoord;\n"
    "varying vec2 prism_TextureCoordv;\n"
    "uniform mat4 prism_Matrix;\n"
    "uniform vec2 prism_TextureSize;\n"
    "void main(void) {\n"
    "  prism_TextureCoordv = prism_TextureCoord;\n"
    "  gl_Position = prism_Matrix * prism_Position;\n"
    "}\n";

const char* const BitmapFilterShader::kDefaultFragmentSource =
    "varying vec2 prism_TextureCoordv;\n"
    "uniform sampler2D prism_Texture;\n"
    "void main(void) {\n"
    "  gl_FragColor = texture2D(prism_Texture, prism_TextureCoordv);\n"
    "}\n";

RT_REGISTER(BitmapFilterShader)
void BitmapFilterShader::bind(rt::ClassBuilder<BitmapFilterShader>& c) { c.constructor<>(); }

void BitmapFilterShader::construct() {
  if (glVertexSource_.isNull()) set_glVertexSource(kDefaultVertexSource);
  if (glFragmentSource_.isNull()) set_glFragmentSource(kDefaultFragmentSource);
  __isGenerated = true;
  Shader::construct();
}

RT_REGISTER(BlurAlphaShader)
void BlurAlphaShader::bind(rt::ClassBuilder<BlurAlphaShader>& c) {
  c.field("uRadius", &BlurAlphaShader::uRadius);
  c.field("uColor", &BlurAlphaShader::uColor);
  c.field("uStrength", &BlurAlphaShader::uStrength);
  c.constructor<>();
}

void BlurAlphaShader::construct() {
  if (glFragmentSource_.isNull())
    // Nine taps, weighted by a tent so the blur stays symmetric and reaches uRadius.
    set_glFragmentSource(
        "varying vec2 prism_TextureCoordv;\n"
        "uniform sampler2D prism_Texture;\n"
        "uniform vec2 prism_TextureSize;\n"
        "uniform vec2 uRadius;\n"
        "uniform vec4 uColor;\n"
        "uniform float uStrength;\n"
        "void main(void) {\n"
        "  vec2 step = uRadius / prism_TextureSize / 4.0;\n"
        "  float a = 0.0;\n"
        "  float total = 0.0;\n"
        "  for (int i = -4; i <= 4; i++) {\n"
        "    float w = 5.0 - abs(float(i));\n"
        "    a += texture2D(prism_Texture, prism_TextureCoordv + step * float(i)).a * w;\n"
        "    total += w;\n"
        "  }\n"
        "  gl_FragColor = uColor * clamp(a / total * uStrength, 0.0, 1.0);\n"
        "}\n");
  BitmapFilterShader::construct();
  uRadius->value = rt::make<rt::Array<double>>(std::vector<double>{0, 0});
  uColor->value = rt::make<rt::Array<double>>(std::vector<double>{0, 0, 0, 1});
  uStrength->value = rt::make<rt::Array<double>>(std::vector<double>{1});
}

const rt::Ref<BlurAlphaShader>& BlurAlphaShader::shared() {
  static const rt::Ref<BlurAlphaShader> shader = [] {
    auto s = rt::make<BlurAlphaShader>();
    s->get_data();
    return s;
  }();
  return shader;
}

RT_REGISTER(ColorMatrixShader)
void ColorMatrixShader::bind(rt::ClassBuilder<ColorMatrixShader>& c) {
  c.field("uMultipliers", &ColorMatrixShader::uMultipliers);
  c.field("uOffsets", &ColorMatrixShader::uOffsets);
  c.constructor<>();
}

void ColorMatrixShader::construct() {
  if (glFragmentSource_.isNull())
    // The matrix works on straight colour: the texel is unpremultiplied first.
    set_glFragmentSource(
        "varying vec2 prism_TextureCoordv;\n"
        "uniform sampler2D prism_Texture;\n"
        "uniform mat4 uMultipliers;\n"
        "uniform vec4 uOffsets;\n"
        "void main(void) {\n"
        "  vec4 c = texture2D(prism_Texture, prism_TextureCoordv);\n"
        "  if (c.a > 0.0) c.rgb /= c.a;\n"
        "  vec4 o = clamp(uMultipliers * c + uOffsets, 0.0, 1.0);\n"
        "  gl_FragColor = vec4(o.rgb * o.a, o.a);\n"
        "}\n");
  BitmapFilterShader::construct();
}

const rt::Ref<ColorMatrixShader>& ColorMatrixShader::shared() {
  static const rt::Ref<ColorMatrixShader> shader = [] {
    auto s = rt::make<ColorMatrixShader>();
    s->get_data();
    return s;
  }();
  return shader;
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
  __numShaderPasses = 1;
  __renderDirty = true;
}

rt::Ref<Shader> ColorMatrixFilter::__initShader(rt::Value, int32_t, rt::Ref<BitmapData>) {
  const auto& shader = ColorMatrixShader::shared();
  const auto& m = matrix->items();
  // Column-major for GLSL: entry (row r, column c) at c * 4 + r; offsets on 0 .. 1.
  std::vector<double> multipliers(16), offsets(4);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) multipliers[c * 4 + r] = m[r * 5 + c];
    offsets[r] = m[r * 5 + 4] / 255.0;
  }
  shader->uMultipliers->value = rt::make<rt::Array<double>>(std::move(multipliers));
  shader->uOffsets->value = rt::make<rt::Array<double>>(std::move(offsets));
  return shader;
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
