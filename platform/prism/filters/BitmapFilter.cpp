/*
 * Turns filter settings into GPU passes: blur amounts become pass counts, a radius for each pass
 * and margins around the image, and the shader classes supply the GLSL that runs them. A filter's
 * construct and setters recompute those numbers, which the renderer reads, and __initShader then
 * returns a shader with its parameters set for one pass. The shaders are single shared instances,
 * so the parameters set for one pass stay until another call overwrites them; a pass has to be
 * drawn before the next __initShader call on the same shader. Images between passes hold
 * premultiplied colour.
 */
#include "platform/prism/filters/BitmapFilter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace prism {

namespace {

// Gives the parameter a new array instead of writing into the old one. The parameter is
// dereferenced, so it must exist already; that is why the construct methods below call this after
// the base construct.
void setFloats(const rt::Ref<ShaderParameterFloat>& p, std::vector<double> values) {
  p->value = rt::make<rt::Array<double>>(std::move(values));
}

// Nine taps along uRadius, weighted by a tent so the blur stays symmetric and its last
// taps sit uRadius away; `output` turns the average `blurred` into the pixel.
std::string blurFragmentSource(const char* uniforms, const char* output) {
  // The weights for i = -4 .. 4 are 1 2 3 4 5 4 3 2 1, which add up to 25. The step is a quarter
  // of uRadius in texture coordinates, so with uRadius (8, 0) the taps lie 2 pixels apart and the
  // outermost 8 pixels away.
  return std::string(
             "varying vec2 prism_TextureCoordv;\n"
             "uniform sampler2D prism_Texture;\n"
             "uniform vec2 prism_TextureSize;\n"
             "uniform vec2 uRadius;\n") +
         uniforms +
         "void main(void) {\n"
         "  vec2 step = uRadius / prism_TextureSize / 4.0;\n"
         "  vec4 sum = vec4(0.0);\n"
         "  float total = 0.0;\n"
         "  for (int i = -4; i <= 4; i++) {\n"
         "    float w = 5.0 - abs(float(i));\n"
         "    sum += texture2D(prism_Texture, prism_TextureCoordv + step * float(i)) * w;\n"
         "    total += w;\n"
         "  }\n"
         "  vec4 blurred = sum / total;\n"
         "  " + output + "\n"
         "}\n";
}

}  // namespace

// An amount of 6 at quality 1 gives floor(1.5 + 0.5) + 1 = 3 passes, and an amount of 4 gives 2.
// The test is written as a negation so that a NaN amount also gives 0.
int32_t BlurPasses::count(double amount, int32_t quality) {
  if (!(amount > 0)) return 0;
  const double passes = std::floor(quality * 0.25 * amount + 0.5) + 1;
  // The limits are applied while the count is still a double, because converting a value beyond
  // int32_t is undefined. A negative quality can bring the count to 0 or below, which means no
  // passes.
  return passes <= 0 ? 0 : passes >= kMaxPasses ? kMaxPasses : static_cast<int32_t>(passes);
}

// NaN and negative sizes fail the comparison and give 0; huge ones are cut to kMaxMargin before
// the conversion to an integer.
int32_t BlurPasses::margin(double pixels) {
  const double whole = std::ceil(pixels);
  return !(whole > 0) ? 0 : whole >= kMaxMargin ? kMaxMargin : static_cast<int32_t>(whole);
}

// The integer division pairs the passes: for an amount of 6, passes 0 and 1 have radius 3, passes
// 2 and 3 have 1.5.
double BlurPasses::radius(double amount, int32_t passOfAxis) { return amount * std::pow(0.5, passOfAxis / 2 + 1); }

// Adds up the radii of the very passes that count asks for, so the margin follows any change to
// count or radius. An amount of 6 at quality 1 sums 3 + 3 + 1.5 = 7.5 and gives 8 pixels.
int32_t BlurPasses::reach(double amount, int32_t quality) {
  double sum = 0;
  for (int32_t pass = 0, n = count(amount, quality); pass < n; ++pass) sum += radius(amount, pass);
  return margin(sum);
}

// Pass numbers run through both axes, so the vertical ones are renumbered from 0. With 3
// horizontal passes and blurY 6, pass 3 is the first vertical one and gives {0, 3}.
std::vector<double> BlurPasses::radiusOf(int32_t pass, int32_t horizontal, double blurX, double blurY) {
  if (pass < horizontal) return {radius(blurX, pass), 0};
  return {0, radius(blurY, pass - horizontal)};
}

// The base registers fields and __initShader but no constructor, unlike the concrete filters
// below.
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

// Subclasses here replace just the fragment source and are paired with this vertex source, so
// their fragments must read the varying prism_TextureCoordv under this name.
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

// Fills in a source only where none is set. A subclass must therefore set its own source before
// calling this, or it gets the plain copy.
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
    set_glFragmentSource(rt::String(blurFragmentSource(
        "uniform vec4 uColor;\nuniform float uStrength;\n",
        "gl_FragColor = uColor * clamp(blurred.a * uStrength, 0.0, 1.0);")));
  // The base construct comes after the source is set and before the parameters are touched; keep
  // this order.
  BitmapFilterShader::construct();
  setFloats(uRadius, {0, 0});
  setFloats(uColor, {0, 0, 0, 1});
  setFloats(uStrength, {1});
}

// Made on the first call and kept for the rest of the program. get_data runs inside the
// initialiser, so it happens once, before any caller sees the shader.
const rt::Ref<BlurAlphaShader>& BlurAlphaShader::shared() {
  static const rt::Ref<BlurAlphaShader> shader = [] {
    auto s = rt::make<BlurAlphaShader>();
    s->get_data();
    return s;
  }();
  return shader;
}

// uColor still holds whatever the previous pass set, so a caller has to assign it after this call.
const rt::Ref<BlurAlphaShader>& BlurAlphaShader::forPass(std::vector<double> radius, double strength) {
  const auto& shader = shared();
  setFloats(shader->uRadius, std::move(radius));
  setFloats(shader->uStrength, {strength});
  return shader;
}

RT_REGISTER(BlurShader)
void BlurShader::bind(rt::ClassBuilder<BlurShader>& c) {
  c.field("uRadius", &BlurShader::uRadius);
  c.constructor<>();
}

void BlurShader::construct() {
  if (glFragmentSource_.isNull()) set_glFragmentSource(rt::String(blurFragmentSource("", "gl_FragColor = blurred;")));
  BitmapFilterShader::construct();
  setFloats(uRadius, {0, 0});
}

const rt::Ref<BlurShader>& BlurShader::shared() {
  static const rt::Ref<BlurShader> shader = [] {
    auto s = rt::make<BlurShader>();
    s->get_data();
    return s;
  }();
  return shader;
}

RT_REGISTER(GlowCombineShader)
void GlowCombineShader::bind(rt::ClassBuilder<GlowCombineShader>& c) {
  c.field("uColor", &GlowCombineShader::uColor);
  c.field("uStrength", &GlowCombineShader::uStrength);
  c.field("inner", &GlowCombineShader::inner);
  c.field("knockout", &GlowCombineShader::knockout);
  c.field("sourceBitmap", &GlowCombineShader::sourceBitmap);
  c.constructor<>();
}

// For an inner glow, a blurred alpha of 0.75 at strength 2 gives (1 - 0.75) * 2 = 0.5 of the
// colour, scaled by the shape's own alpha so nothing shows outside it. For an outer glow the
// factor 1 - src.a hides the glow behind opaque pixels. The sums work because both colours are
// premultiplied.
void GlowCombineShader::construct() {
  if (glFragmentSource_.isNull())
    // Outer: the blur passes already coloured and strengthened the glow. Inner: the glow
    // is where the shape's blurred alpha falls short inside it.
    set_glFragmentSource(
        "varying vec2 prism_TextureCoordv;\n"
        "uniform sampler2D prism_Texture;\n"
        "uniform sampler2D sourceBitmap;\n"
        "uniform vec4 uColor;\n"
        "uniform float uStrength;\n"
        "uniform int inner;\n"
        "uniform int knockout;\n"
        "void main(void) {\n"
        "  vec4 src = texture2D(sourceBitmap, prism_TextureCoordv);\n"
        "  vec4 blurred = texture2D(prism_Texture, prism_TextureCoordv);\n"
        "  if (inner == 1) {\n"
        "    vec4 glow = uColor * clamp((1.0 - blurred.a) * uStrength, 0.0, 1.0) * src.a;\n"
        "    gl_FragColor = knockout == 1 ? glow : glow + src * (1.0 - glow.a);\n"
        "  } else {\n"
        "    vec4 behind = blurred * (1.0 - src.a);\n"
        "    gl_FragColor = knockout == 1 ? behind : src + behind;\n"
        "  }\n"
        "}\n");
  BitmapFilterShader::construct();
  setFloats(uColor, {0, 0, 0, 0});
  setFloats(uStrength, {1});
  // GLSL declares these switches as int, so they are held as one-element integer arrays with 0 or
  // 1.
  inner->value = rt::make<rt::Array<int32_t>>(std::vector<int32_t>{0});
  knockout->value = rt::make<rt::Array<int32_t>>(std::vector<int32_t>{0});
}

const rt::Ref<GlowCombineShader>& GlowCombineShader::shared() {
  static const rt::Ref<GlowCombineShader> shader = [] {
    auto s = rt::make<GlowCombineShader>();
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

// Texels with zero alpha skip the division. The result is clamped and multiplied by its new alpha
// again, as the next stage expects premultiplied colour; an alpha offset can make a transparent
// texel visible.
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
  // No defaults are set for the matrix and offsets; ColorMatrixFilter::__initShader assigns both
  // each time it hands out the shader.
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

// Reads twenty entries without checking, relying on set_matrix to have stored an array of that
// length.
rt::Ref<Shader> ColorMatrixFilter::__initShader(rt::Value, int32_t, rt::Ref<BitmapData>) {
  const auto& shader = ColorMatrixShader::shared();
  const auto& m = matrix->items();
  // Column-major for GLSL: entry (row r, column c) at c * 4 + r; offsets on 0 .. 1.
  std::vector<double> multipliers(16), offsets(4);
  // The filter's rows have five entries, the shader's columns four: m[1], the share of green in
  // red, goes to multipliers[4]. Offsets are given on a 0 .. 255 scale, so 51 becomes 0.2.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) multipliers[c * 4 + r] = m[r * 5 + c];
    offsets[r] = m[r * 5 + 4] / 255.0;
  }
  shader->uMultipliers->value = rt::make<rt::Array<double>>(std::move(multipliers));
  shader->uOffsets->value = rt::make<rt::Array<double>>(std::move(offsets));
  return shader;
}

// Stores a copy, so later edits to the caller's array do not reach the filter. The stored array is
// what comes back, and editing it in place does not raise the dirty flag; assign it again for
// that. Unlike change, this marks the filter dirty even for equal values.
rt::Ref<ColorMatrixFilter::Matrix> ColorMatrixFilter::set_matrix(rt::Ref<Matrix> value) {
  if (!value || value->length() != 20) {
    value = rt::make<Matrix>(std::vector<double>(20, 0.0));
    // Entry 6i is the diagonal of rows five wide: 0, 6, 12 and 18.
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
  // Reflected writes go through the setters, which keep the pass count and margins in step. C++
  // code that assigns the field directly skips that.
  c.field("blurX", &BlurFilter::blurX).property(nullptr, &BlurFilter::set_blurX);
  c.field("blurY", &BlurFilter::blurY).property(nullptr, &BlurFilter::set_blurY);
  c.field("quality", &BlurFilter::quality).property(nullptr, &BlurFilter::set_quality);
  c.constructor<double, double, int32_t>({{"blurX", 4}, {"blurY", 4}, {"quality", 1}});
}

// Writes the fields directly and derives the passes once at the end, when all three settings are
// in place.
void BlurFilter::construct(double bx, double by, int32_t q) {
  blurX = bx;
  blurY = by;
  quality = q;
  __preserveObject = false;
  updatePasses();
  __renderDirty = true;
}

double BlurFilter::set_blurX(double v) {
  change(blurX, v);
  updatePasses();
  return v;
}

double BlurFilter::set_blurY(double v) {
  change(blurY, v);
  updatePasses();
  return v;
}

int32_t BlurFilter::set_quality(int32_t v) {
  change(quality, v);
  updatePasses();
  return v;
}

// Must run after any change to blurX, blurY or quality. The defaults 4, 4 and 1 give 2 + 2 passes
// and a margin of 4 pixels on each side; with both amounts 0 there are no passes.
void BlurFilter::updatePasses() {
  horizontalPasses_ = BlurPasses::count(blurX, quality);
  __numShaderPasses = horizontalPasses_ + BlurPasses::count(blurY, quality);
  __leftExtension = __rightExtension = BlurPasses::reach(blurX, quality);
  __topExtension = __bottomExtension = BlurPasses::reach(blurY, quality);
}

// horizontalPasses_ decides where the vertical passes begin, so it must match the current
// settings. With the defaults, pass 2 gets {0, 2}.
rt::Ref<Shader> BlurFilter::__initShader(rt::Value, int32_t pass, rt::Ref<BitmapData>) {
  const auto& shader = BlurShader::shared();
  setFloats(shader->uRadius, BlurPasses::radiusOf(pass, horizontalPasses_, blurX, blurY));
  return shader;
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
  // The combine pass samples the unfiltered image, so the renderer has to keep it aside.
  __preserveObject = true;
  updatePasses();
  __renderDirty = true;
}

double GlowFilter::set_blurX(double v) {
  change(blurX, v);
  updatePasses();
  return v;
}

double GlowFilter::set_blurY(double v) {
  change(blurY, v);
  updatePasses();
  return v;
}

int32_t GlowFilter::set_quality(int32_t v) {
  change(quality, v);
  updatePasses();
  return v;
}

// Switching between inner and outer changes the margins, so this setter updates them too; colour,
// alpha, strength and knockout affect neither margins nor passes.
bool GlowFilter::set_inner(bool v) {
  change(inner, v);
  updatePasses();
  return v;
}

// With the defaults each axis takes 3 passes, so blurPasses_ is 6, the combine pass is number 6
// and __numShaderPasses is 7. The outer margins are 8 pixels.
void GlowFilter::updatePasses() {
  horizontalPasses_ = BlurPasses::count(blurX, quality);
  // Without blur one pass of radius 0 still gives the shape its glow colour.
  blurPasses_ = std::max(1, horizontalPasses_ + BlurPasses::count(blurY, quality));
  __numShaderPasses = blurPasses_ + 1;
  // An inner glow stays inside the shape.
  __leftExtension = __rightExtension = inner ? 0 : BlurPasses::reach(blurX, quality);
  __topExtension = __bottomExtension = inner ? 0 : BlurPasses::reach(blurY, quality);
}

// The masks drop any bits above 0xRRGGBB. Colour 0xFF0000 with alpha 0.5 gives {0.5, 0, 0, 0.5},
// and an alpha outside 0 .. 1 is clamped first.
std::vector<double> GlowFilter::premultipliedColor() const {
  const double a = std::clamp(alpha, 0.0, 1.0);
  return {((color >> 16) & 0xFF) / 255.0 * a, ((color >> 8) & 0xFF) / 255.0 * a, (color & 0xFF) / 255.0 * a, a};
}

rt::Ref<Shader> GlowFilter::__initShader(rt::Value, int32_t pass, rt::Ref<BitmapData> source) {
  if (pass < blurPasses_) {
    // An outer glow is coloured and strengthened on the last blur pass; an inner one
    // needs the plain blurred alpha, which the combine pass inverts.
    const bool last = pass == blurPasses_ - 1 && !inner;
    // Strength goes into a single pass because applying it in each would multiply it up and clamp
    // the alpha too early.
    const auto& blur = BlurAlphaShader::forPass(BlurPasses::radiusOf(pass, horizontalPasses_, blurX, blurY),
                                                last ? strength : 1.0);
    // Set on each pass, since the shared shader may still hold another glow's colour. White leaves
    // the blurred alpha unchanged for the next pass, which reads nothing but alpha.
    setFloats(blur->uColor, last ? premultipliedColor() : std::vector<double>{1, 1, 1, 1});
    return blur;
  }
  const auto& combine = GlowCombineShader::shared();
  combine->sourceBitmap->input = source;
  // Colour and strength are set for both kinds of glow, but the shader uses them just in its inner
  // branch, so an outer glow is not strengthened twice.
  setFloats(combine->uColor, premultipliedColor());
  setFloats(combine->uStrength, {strength});
  combine->inner->value = rt::make<rt::Array<int32_t>>(std::vector<int32_t>{inner ? 1 : 0});
  combine->knockout->value = rt::make<rt::Array<int32_t>>(std::vector<int32_t>{knockout ? 1 : 0});
  return combine;
}

}  // namespace prism
