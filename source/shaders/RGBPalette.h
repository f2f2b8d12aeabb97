#pragma once
// Note art is pure red, green and blue regions coloured at draw time: a palette shader
// replaces the texture's red, green and blue channels by three colours, blended in by a
// strength. A palette owns one such shader; a sprite holds a reference on a palette,
// shared by every sprite of its lane until the sprite is given colours of its own, which
// copies the palette for it.
#include <cstdint>

#include "platform/prism/Shader.h"
#include "runtime/Reflect.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"

namespace shaders {

// What a palette shader's fragment source declares, and how it recolours a sampled texel
// `color` that shows: each channel's colour times the channel, mixed in by the strength.
#define VQZ_PALETTE_UNIFORMS \
  "uniform vec3 r;\n"        \
  "uniform vec3 g;\n"        \
  "uniform vec3 b;\n"        \
  "uniform float mult;\n"
#define VQZ_PALETTE_MIX                                                          \
  "  vec4 newColor = color;\n"                                                  \
  "  newColor.rgb = min(color.r * r + color.g * g + color.b * b, vec3(1.0));\n" \
  "  newColor.a = color.a;\n"                                                   \
  "  color = mix(color, newColor, mult);\n"                                     \
  "  if (color.a > 0.0) return vec4(color.rgb, color.a);\n"                     \
  "  return vec4(0.0, 0.0, 0.0, 0.0);\n"

// The uniforms of every shader that recolours by a palette.
class PaletteShader : public vexel::graphics::tile::VxGraphicsShader {
  RT_CLASS(PaletteShader, vexel::graphics::tile::VxGraphicsShader, "shaders.PaletteShader")
 public:
  rt::Ref<prism::ShaderParameterFloat> r;
  rt::Ref<prism::ShaderParameterFloat> g;
  rt::Ref<prism::ShaderParameterFloat> b;
  rt::Ref<prism::ShaderParameterFloat> mult;

  // With the source given, unless one was set before.
  void construct(const char* fragmentSource);
};

class RGBPaletteShader : public PaletteShader {
  RT_CLASS(RGBPaletteShader, PaletteShader, "shaders.RGBPaletteShader")
 public:
  void construct();

  static const char* const kFragmentSource;
};

class RGBPalette : public rt::Object {
  RT_CLASS(RGBPalette, rt::Object, "shaders.RGBPalette")
 public:
  rt::Ref<RGBPaletteShader> shader;
  int32_t r = 0;
  int32_t g = 0;
  int32_t b = 0;
  double mult = 0;

  // Maps every colour onto itself at full strength.
  void construct();

  // Each stores the value and writes it to the shader's uniform of the same name
  // (colours as three Floats 0 to 1, the alpha byte ignored; strengths clamped to 0..1).
  int32_t set_r(int32_t color);
  int32_t set_g(int32_t color);
  int32_t set_b(int32_t color);
  double set_mult(double value);
};

class RGBShaderReference : public rt::Object {
  RT_CLASS(RGBShaderReference, rt::Object, "shaders.RGBShaderReference")
 public:
  int32_t r = 0;
  int32_t g = 0;
  int32_t b = 0;
  double mult = 0;
  bool enabled = true;
  rt::Ref<RGBPalette> parent;
  rt::WeakRef<vexel::VxSprite> _owner;  // the sprite holds this reference
  rt::Ref<RGBPalette> _original;
  bool allowNew = true;

  // Puts the palette's shader on the sprite; both are required.
  void construct(rt::Ref<vexel::VxSprite> owner, rt::Ref<RGBPalette> palette);

  int32_t set_r(int32_t color);
  int32_t set_g(int32_t color);
  int32_t set_b(int32_t color);
  double set_mult(double value);
  // The sprite draws with the palette's shader, or without one.
  bool set_enabled(bool value);
  // Gives the sprite a private copy of the palette it started with (once).
  void cloneOriginal();

 private:
  rt::Ref<vexel::VxSprite> owner() const;
};

}  // namespace shaders
