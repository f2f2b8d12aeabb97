#pragma once
// Shifts the hue, saturation and brightness of the sprite it is set on and can draw a
// white outline around its opaque pixels. The holder's three amounts write the shader's
// uniform through their setters.
#include "platform/prism/Shader.h"
#include "runtime/Reflect.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"

namespace shaders {

class ColorSwapShader : public vexel::graphics::tile::VxGraphicsShader {
  RT_CLASS(ColorSwapShader, vexel::graphics::tile::VxGraphicsShader, "shaders.ColorSwapShader")
 public:
  rt::Ref<prism::ShaderParameterFloat> uTime;
  rt::Ref<prism::ShaderParameterBool> awesomeOutline;

  void construct();

  static const char* const kFragmentSource;
};

class ColorSwap : public rt::Object {
  RT_CLASS(ColorSwap, rt::Object, "shaders.ColorSwap")
 public:
  rt::Ref<ColorSwapShader> shader;
  double hue = 0;
  double saturation = 0;
  double brightness = 0;

  void construct();

  double set_hue(double value);
  double set_saturation(double value);
  double set_brightness(double value);
};

}  // namespace shaders
