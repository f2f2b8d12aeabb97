/*
 * Draws a sprite in blocks of a chosen size, recoloured through a palette. PixelSplashShaderRef
 * makes one shader and gives it its block size and starting values; copyValues then writes a
 * palette's numbers into it. The palette itself isn't shared, so a later change to it reaches the
 * shader only with another copy.
 */
#include "source/objects/PixelSplashShader.h"

#include "runtime/Array.h"
#include "source/backend/PlayRun.h"

namespace objects {

// Rounding down gives a whole block one sample: at texture width 100 and block size 5 there are 20
// blocks, so 0.37 becomes floor(7.4) / 20 = 0.35. A mult of 0 returns before the palette mix, with
// the texture's own colour.
const char* const PixelSplashShader::kFragmentSource =
    VX_GRAPHICS_FRAGMENT_HEADER
    "#pragma header\n"
    VQZ_PALETTE_UNIFORMS
    "uniform vec2 uBlocksize;\n"
    "vec4 vexel_texture2DCustom(sampler2D bitmap, vec2 coord) {\n"
    "  vec2 blocks = prism_TextureSize / uBlocksize;\n"
    "  vec4 color = vexel_texture2D(bitmap, floor(coord * blocks) / blocks);\n"
    "  if (!hasTransform) return color;\n"
    "  if (color.a == 0.0 || mult == 0.0) return color * prism_Alphav;\n"
    VQZ_PALETTE_MIX
    "}\n"
    "void main(void) {\n"
    "  gl_FragColor = vexel_texture2DCustom(bitmap, prism_TextureCoordv);\n"
    "}\n";

RT_REGISTER(PixelSplashShader)
void PixelSplashShader::bind(rt::ClassBuilder<PixelSplashShader>& c) {
  c.field("uBlocksize", &PixelSplashShader::uBlocksize);
  c.constructor<>();
}

void PixelSplashShader::construct() { PaletteShader::construct(kFragmentSource); }

namespace {

rt::Ref<rt::Array<double>> values(std::initializer_list<double> list) { return rt::make<rt::Array<double>>(list); }

// Overwrites entry i of the parameter's list, growing it when shorter.
void put(const rt::Ref<prism::ShaderParameterFloat>& param, int32_t i, double v) {
  if (!param) return;
  if (!param->value) param->value = rt::make<rt::Array<double>>();
  param->value->set(i, v);
}

// A missing parameter or list reads as 0.
double entry(const rt::Ref<prism::ShaderParameterFloat>& param, int32_t i) {
  return param && param->value ? param->value->get(i) : 0;
}

}  // namespace

RT_REGISTER(PixelSplashShaderRef)
void PixelSplashShaderRef::bind(rt::ClassBuilder<PixelSplashShaderRef>& c) {
  c.field("shader", &PixelSplashShaderRef::shader);
  c.method("copyValues", &PixelSplashShaderRef::copyValues, {"tempShader"});
  c.constructor<>();
}

void PixelSplashShaderRef::construct() {
  shader = rt::make<PixelSplashShader>();
  shader->r->value = values({0, 0, 0});
  shader->g->value = values({0, 0, 0});
  shader->b->value = values({0, 0, 0});
  shader->mult->value = values({1});
  // Taken once here; copyValues leaves it alone, so the shader keeps the block size of the stage
  // it was made on.
  const double block = backend::PlayRun::isPixelStage() ? backend::PlayRun::daPixelZoom : 1;
  shader->uBlocksize->value = values({block, block});
}

void PixelSplashShaderRef::copyValues(const rt::Ref<shaders::RGBPalette>& palette) {
  if (!shader) return;
  if (palette && palette->shader) {
    const auto& source = palette->shader;
    for (int32_t i = 0; i < 3; ++i) {
      put(shader->r, i, entry(source->r, i));
      put(shader->g, i, entry(source->g, i));
      put(shader->b, i, entry(source->b, i));
    }
    put(shader->mult, 0, entry(source->mult, 0));
  } else {
    // Without a palette the old colours stay in place, but a mult of 0 keeps the shader from using
    // them.
    put(shader->mult, 0, 0);
  }
}

}  // namespace objects
