#include "vexel/graphics/tile/VxGraphicsShader.h"

namespace vexel::graphics::tile {

const char* const VxGraphicsShader::kVertexSource =
    "attribute float prism_Alpha;\n"
    "attribute vec4 prism_ColorMultiplier;\n"
    "attribute vec4 prism_ColorOffset;\n"
    "attribute vec4 prism_Position;\n"
    "attribute vec2 prism_TextureCoord;\n"
    "varying float prism_Alphav;\n"
    "varying vec4 prism_ColorMultiplierv;\n"
    "varying vec4 prism_ColorOffsetv;\n"
    "varying vec2 prism_TextureCoordv;\n"
    "uniform mat4 prism_Matrix;\n"
    "uniform bool prism_HasColorTransform;\n"
    "uniform vec2 prism_TextureSize;\n"
    "attribute float alpha;\n"
    "attribute vec4 colorMultiplier;\n"
    "attribute vec4 colorOffset;\n"
    "uniform bool hasColorTransform;\n"
    "void main(void) {\n"
    "  prism_Alphav = prism_Alpha;\n"
    "  prism_TextureCoordv = prism_TextureCoord;\n"
    "  if (prism_HasColorTransform) {\n"
    "    prism_ColorMultiplierv = prism_ColorMultiplier;\n"
    "    prism_ColorOffsetv = prism_ColorOffset / 255.0;\n"
    "  }\n"
    "  gl_Position = prism_Matrix * prism_Position;\n"
    "  prism_Alphav = prism_Alpha * alpha;\n"
    "  if (hasColorTransform) {\n"
    "    prism_ColorOffsetv = colorOffset / 255.0;\n"
    "    prism_ColorMultiplierv = colorMultiplier;\n"
    "  }\n"
    "}\n";

// Texels are premultiplied: the colour transform works on straight colour and the
// result is premultiplied again, scaled by the vertex alpha.
const char* const VxGraphicsShader::kFragmentSource =
    "varying float prism_Alphav;\n"
    "varying vec4 prism_ColorMultiplierv;\n"
    "varying vec4 prism_ColorOffsetv;\n"
    "varying vec2 prism_TextureCoordv;\n"
    "uniform bool prism_HasColorTransform;\n"
    "uniform vec2 prism_TextureSize;\n"
    "uniform sampler2D bitmap;\n"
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
