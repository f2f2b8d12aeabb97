#pragma once
// The shader of batched draws: the kit's textured fill plus a per-vertex alpha, colour
// multiplier and colour offset that each batch supplies. Every cached graphic owns one;
// the system's other shaders derive from it with program texts of their own.
#include <cstdint>

#include "platform/prism/Shader.h"

// The start of the batch shader's fragment program, up to the end of vexel_texture2D:
// the colour shaders of the game begin their programs with exactly this text. Texels are
// premultiplied: the colour transform works on straight colour and the result is
// premultiplied again, scaled by the vertex alpha. Of an opaque bitmap every sampled alpha
// is 1 already: said so, the compiler drops the steps a partial alpha needs.
#define VX_GRAPHICS_FRAGMENT_HEADER \
    PRISM_GLSL_FRAGMENT_DECLARATIONS \
    "uniform bool hasTransform;\n" \
    "uniform bool hasColorTransform;\n" \
    "vec4 vexel_texture2D(sampler2D bitmap, vec2 coord) {\n" \
    "  vec4 color = texture2D(bitmap, coord);\n" \
    "#ifdef " PRISM_GLSL_OPAQUE_BITMAP "\n" \
    "  color.a = 1.0;\n" \
    "#endif\n" \
    "  if (!hasTransform) return color;\n" \
    "  if (color.a == 0.0) return vec4(0.0, 0.0, 0.0, 0.0);\n" \
    "  if (!hasColorTransform) return color * prism_Alphav;\n" \
    "  color = vec4(color.rgb / color.a, color.a);\n" \
    "  mat4 colorMultiplier = mat4(0);\n" \
    "  colorMultiplier[0][0] = prism_ColorMultiplierv.x;\n" \
    "  colorMultiplier[1][1] = prism_ColorMultiplierv.y;\n" \
    "  colorMultiplier[2][2] = prism_ColorMultiplierv.z;\n" \
    "  colorMultiplier[3][3] = prism_ColorMultiplierv.w;\n" \
    "  color = clamp(prism_ColorOffsetv + (color * colorMultiplier), 0.0, 1.0);\n" \
    "  if (color.a > 0.0) return vec4(color.rgb * color.a * prism_Alphav, color.a * prism_Alphav);\n" \
    "  return vec4(0.0, 0.0, 0.0, 0.0);\n" \
    "}\n"

namespace vexel::graphics::tile {

class VxGraphicsShader : public prism::GraphicsShader {
  RT_CLASS(VxGraphicsShader, prism::GraphicsShader, "vexel.graphics.tile.VxGraphicsShader")
 public:
  // Bound by name by the kit when it reads the program declarations.
  rt::Ref<prism::ShaderParameterFloat> alpha;
  rt::Ref<prism::ShaderParameterFloat> colorMultiplier;
  rt::Ref<prism::ShaderParameterFloat> colorOffset;
  rt::Ref<prism::ShaderParameterBool> hasColorTransform;
  rt::Ref<prism::ShaderParameterBool> hasTransform;

  // A subclass sets its own texts before this runs; only the missing ones are filled in.
  void construct();

  // Whether its vertex program is the batch shader's own, which puts every vertex where
  // the batch's matrices say.
  bool placesVerticesPlainly() const;
  // Its own program as the processor draws it, while the sources are its own: each batch
  // draw's texels through that draw's alpha and colour transform.
  const prism::cpu::FillProgram* processorProgram() const override;

  // Not bound by name: what the walks over a camera's draw stack keep of this shader
  // between its batches.
  struct WalkNotes {
    uint64_t newestKept = 0;  // the walk's newest kept state of it, by count of keeps (0: none)
    int32_t slots[5] = {-1, -1, -1, -1, -1};  // its set parameters' capture slots, last looked up
    bool slotsKnown = false;
  } walkNotes;

  static const char* const kVertexSource;
  static const char* const kFragmentSource;
  static const char* const kFragmentHeader;  // VX_GRAPHICS_FRAGMENT_HEADER
};

}  // namespace vexel::graphics::tile
