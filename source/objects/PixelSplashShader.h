#pragma once
// The splash's own shader: the lane palette's channel replacement, sampled in square
// blocks of texels (one texel, or the pixel zoom on pixel-art stages). Every splash owns
// one and takes copies of its note's palette values, so later palette changes leave
// playing splashes alone.
#include "platform/prism/Shader.h"
#include "runtime/Reflect.h"
#include "source/shaders/RGBPalette.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"

namespace objects {

class PixelSplashShader : public shaders::PaletteShader {
  RT_CLASS(PixelSplashShader, shaders::PaletteShader, "objects.PixelSplashShader")
 public:
  rt::Ref<prism::ShaderParameterFloat> uBlocksize;

  void construct();

  static const char* const kFragmentSource;
};

class PixelSplashShaderRef : public rt::Object {
  RT_CLASS(PixelSplashShaderRef, rt::Object, "objects.PixelSplashShaderRef")
 public:
  rt::Ref<PixelSplashShader> shader;

  // Black at full strength until copyValues; the block size is fixed by the stage now.
  void construct();
  // The palette's colours and strength, or strength 0 without a palette.
  void copyValues(const rt::Ref<shaders::RGBPalette>& palette);
};

}  // namespace objects
