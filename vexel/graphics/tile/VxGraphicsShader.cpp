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

const char* const VxGraphicsShader::kFragmentHeader = VX_GRAPHICS_FRAGMENT_HEADER;

const char* const VxGraphicsShader::kFragmentSource =
    VX_GRAPHICS_FRAGMENT_HEADER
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

rt::String VxGraphicsShader::set_glVertexSource(rt::String value) {
  plainVertices_ = value == kVertexSource;
  return GraphicsShader::set_glVertexSource(std::move(value));
}

void VxGraphicsShader::construct() {
  // Interned, every batch shader shares one copy of each text: the renderer picks its
  // program by the sources, and the same storage matches without reading them.
  if (glFragmentSource_.isNull()) set_glFragmentSource(rt::String::intern(kFragmentSource));
  if (glVertexSource_.isNull()) set_glVertexSource(rt::String::intern(kVertexSource));
  GraphicsShader::construct();
  __isGenerated = true;
  __initGL();
}

}  // namespace vexel::graphics::tile
