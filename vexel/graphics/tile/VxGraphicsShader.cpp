#include "vexel/graphics/tile/VxGraphicsShader.h"

namespace vexel::graphics::tile {

const char* const VxGraphicsShader::kVertexSource =
    PRISM_GLSL_VERTEX_DECLARATIONS
    "attribute float alpha;\n"
    "attribute vec4 colorMultiplier;\n"
    "attribute vec4 colorOffset;\n"
    "uniform bool hasColorTransform;\n"
    "void main(void) {\n"
    PRISM_GLSL_VERTEX_KIT_STEPS
    "  prism_Alphav = prism_Alpha * alpha;\n"
    "  if (hasColorTransform) {\n"
    "    prism_ColorOffsetv = colorOffset / 255.0;\n"
    "    prism_ColorMultiplierv = colorMultiplier;\n"
    "  }\n"
    "}\n";

// Texels are premultiplied: the colour transform works on straight colour and the
// result is premultiplied again, scaled by the vertex alpha.
const char* const VxGraphicsShader::kFragmentSource =
    PRISM_GLSL_FRAGMENT_DECLARATIONS
    "uniform bool hasTransform;\n"
    "uniform bool hasColorTransform;\n"
    "vec4 vexel_texture2D(sampler2D bitmap, vec2 coord) {\n"
    "  vec4 color = texture2D(bitmap, coord);\n"
    "  if (!hasTransform) return color;\n"
    "  if (color.a == 0.0) return vec4(0.0, 0.0, 0.0, 0.0);\n"
    "  if (!hasColorTransform) return color * prism_Alphav;\n"
    "  color = vec4(color.rgb / color.a, color.a);\n"
    "  mat4 colorMultiplier = mat4(0);\n"
    "  colorMultiplier[0][0] = prism_ColorMultiplierv.x;\n"
    "  colorMultiplier[1][1] = prism_ColorMultiplierv.y;\n"
    "  colorMultiplier[2][2] = prism_ColorMultiplierv.z;\n"
    "  colorMultiplier[3][3] = prism_ColorMultiplierv.w;\n"
    "  color = clamp(prism_ColorOffsetv + (color * colorMultiplier), 0.0, 1.0);\n"
    "  if (color.a > 0.0) return vec4(color.rgb * color.a * prism_Alphav, color.a * prism_Alphav);\n"
    "  return vec4(0.0, 0.0, 0.0, 0.0);\n"
    "}\n"
    "void main(void) {\n"
    "  gl_FragColor = vexel_texture2D(bitmap, prism_TextureCoordv);\n"
    "}\n";

RT_REGISTER(VxGraphicsShader)
void VxGraphicsShader::bind(rt::ClassBuilder<VxGraphicsShader>& c) {
  c.field("alpha", &VxGraphicsShader::alpha);
  c.field("colorMultiplier", &VxGraphicsShader::colorMultiplier);
  c.field("colorOffset", &VxGraphicsShader::colorOffset);
  c.field("hasColorTransform", &VxGraphicsShader::hasColorTransform);
  c.field("hasTransform", &VxGraphicsShader::hasTransform);
  c.constructor<>();
}

void VxGraphicsShader::construct() {
  if (glFragmentSource_.isNull()) set_glFragmentSource(kFragmentSource);
  if (glVertexSource_.isNull()) set_glVertexSource(kVertexSource);
  GraphicsShader::construct();
  __isGenerated = true;
  __initGL();
}

}  // namespace vexel::graphics::tile
