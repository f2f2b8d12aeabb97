/*
 * Recolours three-channel art through a shader whose uniforms are the palette's colours and
 * strength. RGBPalette writes those uniforms, and RGBShaderReference sits between a sprite and a
 * palette that other sprites may share. A reference compares each new value with the palette it
 * started from and, at the first difference, moves its sprite to a private copy. Writing to a
 * shared RGBPalette directly therefore changes all sprites that draw with its shader.
 */
#include "source/shaders/RGBPalette.h"

#include <cmath>

#include "runtime/Array.h"

namespace shaders {

// ---- the shader ----

const char* const RGBPaletteShader::kFragmentSource =
    VX_GRAPHICS_FRAGMENT_HEADER
    "#pragma header\n"
    VQZ_PALETTE_UNIFORMS
    "vec4 vexel_texture2DCustom(sampler2D bitmap, vec2 coord) {\n"
    "  vec4 color = vexel_texture2D(bitmap, coord);\n"
    "  if (!hasTransform || color.a == 0.0 || mult == 0.0) return color;\n"
    VQZ_PALETTE_MIX
    "}\n"
    "void main(void) {\n"
    "  gl_FragColor = vexel_texture2DCustom(bitmap, prism_TextureCoordv);\n"
    "}\n";

// No constructor is registered, since construct() needs a fragment source that a derived shader
// supplies.
RT_REGISTER(PaletteShader)
void PaletteShader::bind(rt::ClassBuilder<PaletteShader>& c) {
  c.field("r", &PaletteShader::r);
  c.field("g", &PaletteShader::g);
  c.field("b", &PaletteShader::b);
  c.field("mult", &PaletteShader::mult);
}

void PaletteShader::construct(const char* fragmentSource) {
  if (glFragmentSource_.isNull()) set_glFragmentSource(fragmentSource);
  VxGraphicsShader::construct();
}

RT_REGISTER(RGBPaletteShader)
void RGBPaletteShader::bind(rt::ClassBuilder<RGBPaletteShader>& c) { c.constructor<>(); }

void RGBPaletteShader::construct() { PaletteShader::construct(kFragmentSource); }

// ---- the palette ----

namespace {

// A uniform's value that already holds these numbers is kept: notes of a lane write their
// shared palette's colours again and again.
void setUniform(prism::ShaderFloatValues& value, std::initializer_list<double> numbers) {
  // The sizes are compared first because std::equal reads as many values from the second range as
  // the first one has. A NaN never equals itself, so a NaN strength is written anew each time.
  if (value && value->items().size() == numbers.size() &&
      std::equal(numbers.begin(), numbers.end(), value->items().begin()))
    return;
  value = rt::make<rt::Array<double>>(numbers);
}

// Splits a 0xAARRGGBB colour into fractions and drops the alpha byte: 0xFFFF8000 becomes 1, 128 /
// 255 (about 0.502) and 0.
void setColorUniform(prism::ShaderFloatValues& value, int32_t color) {
  const uint32_t c = static_cast<uint32_t>(color);
  setUniform(value, {((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0});
}

// Limits a strength to 0..1 but hands a NaN back as it came.
double clampStrength(double value) {
  if (std::isnan(value)) return value;
  return value < 0 ? 0 : value > 1 ? 1 : value;
}

}  // namespace

RT_REGISTER(RGBPalette)
void RGBPalette::bind(rt::ClassBuilder<RGBPalette>& c) {
  c.field("shader", &RGBPalette::shader);
  c.field("r", &RGBPalette::r).property(nullptr, &RGBPalette::set_r);
  c.field("g", &RGBPalette::g).property(nullptr, &RGBPalette::set_g);
  c.field("b", &RGBPalette::b).property(nullptr, &RGBPalette::set_b);
  c.field("mult", &RGBPalette::mult).property(nullptr, &RGBPalette::set_mult);
  c.method("set_r", &RGBPalette::set_r, {"color"});
  c.method("set_g", &RGBPalette::set_g, {"color"});
  c.method("set_b", &RGBPalette::set_b, {"color"});
  c.method("set_mult", &RGBPalette::set_mult, {"value"});
  c.constructor<>();
}

// Pure red, green and blue give each channel back to itself. Going through the setters fills the
// uniforms along with the fields.
void RGBPalette::construct() {
  shader = rt::make<RGBPaletteShader>();
  set_r(static_cast<int32_t>(0xFFFF0000u));
  set_g(static_cast<int32_t>(0xFF00FF00u));
  set_b(static_cast<int32_t>(0xFF0000FFu));
  set_mult(1.0);
}

int32_t RGBPalette::set_r(int32_t color) {
  r = color;
  setColorUniform(shader->r->value, color);
  return color;
}

int32_t RGBPalette::set_g(int32_t color) {
  g = color;
  setColorUniform(shader->g->value, color);
  return color;
}

int32_t RGBPalette::set_b(int32_t color) {
  b = color;
  setColorUniform(shader->b->value, color);
  return color;
}

// Returns the strength after clamping, so 1.5 gives 1; RGBShaderReference::set_mult() stores this
// result, not its own argument.
double RGBPalette::set_mult(double value) {
  mult = clampStrength(value);
  setUniform(shader->mult->value, {mult});
  return mult;
}

// ---- the sprite's reference ----

RT_REGISTER(RGBShaderReference)
void RGBShaderReference::bind(rt::ClassBuilder<RGBShaderReference>& c) {
  c.field("r", &RGBShaderReference::r).property(nullptr, &RGBShaderReference::set_r);
  c.field("g", &RGBShaderReference::g).property(nullptr, &RGBShaderReference::set_g);
  c.field("b", &RGBShaderReference::b).property(nullptr, &RGBShaderReference::set_b);
  c.field("mult", &RGBShaderReference::mult).property(nullptr, &RGBShaderReference::set_mult);
  c.field("enabled", &RGBShaderReference::enabled).property(nullptr, &RGBShaderReference::set_enabled);
  c.field("parent", &RGBShaderReference::parent);
  c.field("_owner", &RGBShaderReference::_owner);
  c.field("_original", &RGBShaderReference::_original);
  c.field("allowNew", &RGBShaderReference::allowNew);
  c.method("set_r", &RGBShaderReference::set_r, {"value"});
  c.method("set_g", &RGBShaderReference::set_g, {"value"});
  c.method("set_b", &RGBShaderReference::set_b, {"value"});
  c.method("set_mult", &RGBShaderReference::set_mult, {"value"});
  c.method("set_enabled", &RGBShaderReference::set_enabled, {"value"});
  c.method("cloneOriginal", &RGBShaderReference::cloneOriginal);
  c.constructor<rt::Ref<vexel::VxSprite>, rt::Ref<RGBPalette>>({"owner", "ref"});
}

// The setters read parent, _original and allowNew, so those are assigned before the first one
// runs. The values passed are the palette's own, so ordinary numbers make no copy here and the
// sprite starts out sharing.
void RGBShaderReference::construct(rt::Ref<vexel::VxSprite> owner, rt::Ref<RGBPalette> palette) {
  if (!owner || !palette) rt::throwNullObject();
  allowNew = true;
  enabled = true;
  parent = palette;
  _owner = owner;
  _original = palette;
  owner->shader = palette->shader;
  r = palette->r;
  set_g(palette->g);
  set_b(palette->b);
  set_mult(palette->mult);
}

// The sprite is held weakly, so it may be gone by now; callers get a live sprite or an exception,
// never null.
rt::Ref<vexel::VxSprite> RGBShaderReference::owner() const {
  auto sprite = _owner.lock();
  if (!sprite) rt::throwNullObject();
  return sprite;
}

// The copy has to come before the write, or the new colour would reach the other sprites on the
// shared palette. If the original red is 0xFFFF0000, setting that same value keeps sharing, while
// 0xFF00FF00 makes the copy first and colours only that.
int32_t RGBShaderReference::set_r(int32_t color) {
  if (allowNew && color != _original->r) cloneOriginal();
  return r = parent->set_r(color);
}

int32_t RGBShaderReference::set_g(int32_t color) {
  if (allowNew && color != _original->g) cloneOriginal();
  return g = parent->set_g(color);
}

int32_t RGBShaderReference::set_b(int32_t color) {
  if (allowNew && color != _original->b) cloneOriginal();
  return b = parent->set_b(color);
}

// The comparison uses the strength before clamping: with an original of 1, a value of 1.5 makes a
// copy even though both end up at 1.
double RGBShaderReference::set_mult(double value) {
  // A NaN on either side counts as a change.
  if (allowNew && !(value == _original->mult)) cloneOriginal();
  return mult = parent->set_mult(value);
}

// Switching on takes the shader from parent, so a sprite that has its own copy gets that one back
// and not the shared one.
bool RGBShaderReference::set_enabled(bool value) {
  owner()->shader = value ? parent->shader : nullptr;
  return enabled = value;
}

void RGBShaderReference::cloneOriginal() {
  if (!allowNew) return;
  allowNew = false;
  // A parent that was replaced from outside is already different from the original and is kept;
  // allowNew is off by then, so later writes go straight to it.
  if (parent.get() != _original.get()) return;
  parent = rt::make<RGBPalette>();
  parent->set_r(_original->r);
  parent->set_g(_original->g);
  parent->set_b(_original->b);
  parent->set_mult(_original->mult);
  // Until this assignment the sprite still draws with the shared shader, and changes to the copy
  // would not show.
  owner()->shader = parent->shader;
}

}  // namespace shaders
