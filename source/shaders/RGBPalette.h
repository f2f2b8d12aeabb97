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

class RGBPaletteShader : public vexel::graphics::tile::VxGraphicsShader {
  RT_CLASS(RGBPaletteShader, vexel::graphics::tile::VxGraphicsShader, "shaders.RGBPaletteShader")
 public:
  rt::Ref<prism::ShaderParameterFloat> r;
  rt::Ref<prism::ShaderParameterFloat> g;
  rt::Ref<prism::ShaderParameterFloat> b;
  rt::Ref<prism::ShaderParameterFloat> mult;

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
