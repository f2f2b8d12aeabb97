/*
 * Holds the GLSL texts of the batch shader and a processor-side program that works out the same
 * colours per corner. construct fills in whichever texts a subclass left unset, then sets the
 * shader up. processorProgram and placesVerticesPlainly compare the current texts with these, so
 * their answers change once the texts they look at are replaced.
 */
#include "vexel/graphics/tile/VxGraphicsShader.h"

#include "platform/prism/ProcessorFill.h"

namespace vexel::graphics::tile {

// Offsets come in 0..255 units and are scaled to the 0..1 range the fragment program works in: 51
// becomes 0.2.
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

namespace {

class BatchProgram : public prism::cpu::FillProgram {
 public:
  // Has to follow the two GLSL texts, so they change together. The returned function keeps plain
  // pointers to the parameters of fill and may be used only while those live.
  prism::cpu::CornerColour colours(const prism::ShaderFillState& fill, const prism::cpu::KitColour& kit) const override {
    using prism::cpu::cornerValue;
    // What the kit's vertex steps hand on: its alpha; its colour transform is replaced.
    const double kitAlpha = kit.alpha * (kit.colorTransform ? kit.colorTransform->alphaMultiplier : 1.0);
    const bool transformed = prism::cpu::uniformOn(fill.findParameter("hasTransform"));
    const bool coloured = prism::cpu::uniformOn(fill.findParameter("hasColorTransform"));
    const auto* alpha = fill.findParameter("alpha");
    const auto* multiplier = fill.findParameter("colorMultiplier");
    const auto* offset = fill.findParameter("colorOffset");
    return [=](size_t corner, prism::ColorTransform& out) {
      // Matches the fragment program's early return: out is left unwritten.
      if (!transformed) return false;
      const double a = kitAlpha * cornerValue(alpha, corner, 0);
      out.redMultiplier = out.greenMultiplier = out.blueMultiplier = 1;
      out.alphaMultiplier = a;
      out.redOffset = out.greenOffset = out.blueOffset = out.alphaOffset = 0;
      if (!coloured) return true;
      // The batch's transform on straight colour, then the alpha.
      out.redMultiplier = cornerValue(multiplier, corner, 0);
      out.greenMultiplier = cornerValue(multiplier, corner, 1);
      out.blueMultiplier = cornerValue(multiplier, corner, 2);
      out.alphaMultiplier = cornerValue(multiplier, corner, 3) * a;
      out.redOffset = cornerValue(offset, corner, 0);
      out.greenOffset = cornerValue(offset, corner, 1);
      out.blueOffset = cornerValue(offset, corner, 2);
      // The GLSL applies the vertex alpha after adding the offset, so a scales both terms:
      // multiplier 1 and offset 51 with a at 0.5 give 0.5 and 25.5. Red, green and blue work on
      // straight colour and stay unscaled.
      out.alphaOffset = cornerValue(offset, corner, 3) * a;
      return true;
    };
  }
};

}  // namespace

const prism::cpu::FillProgram* VxGraphicsShader::processorProgram() const {
  static const BatchProgram program;
  return glVertexSource_ == kVertexSource && glFragmentSource_ == kFragmentSource ? &program : nullptr;
}

// Only the vertex text counts: a subclass with another fragment program still puts its quads where
// the matrices say, so renderHeld can pass their real cover.
bool VxGraphicsShader::placesVerticesPlainly() const {
  static const rt::String plain = rt::String::intern(kVertexSource);
  return glVertexSource_ == plain;
}

RT_REGISTER(VxGraphicsShader)
void VxGraphicsShader::bind(rt::ClassBuilder<VxGraphicsShader>& c) {
  // These names match the attributes and uniforms in the GLSL and the lookups in colours; rename
  // them together.
  c.field("alpha", &VxGraphicsShader::alpha);
  c.field("colorMultiplier", &VxGraphicsShader::colorMultiplier);
  c.field("colorOffset", &VxGraphicsShader::colorOffset);
  c.field("hasColorTransform", &VxGraphicsShader::hasColorTransform);
  c.field("hasTransform", &VxGraphicsShader::hasTransform);
  c.constructor<>();
}

void VxGraphicsShader::construct() {
  // Interned, every batch shader shares one copy of each text: the renderer picks its
  // program by the sources, and the same storage matches without reading them.
  if (glFragmentSource_.isNull()) set_glFragmentSource(rt::String::intern(kFragmentSource));
  if (glVertexSource_.isNull()) set_glVertexSource(rt::String::intern(kVertexSource));
  // Comes after the texts, so the kit's set-up finds both in place.
  GraphicsShader::construct();
  __isGenerated = true;
  __initGL();
}

}  // namespace vexel::graphics::tile
