#pragma once
// The shader of batched draws: the kit's textured fill plus a per-vertex alpha, colour
// multiplier and colour offset that each batch supplies. Every cached graphic owns one;
// the system's other shaders derive from it with program texts of their own.
#include "platform/prism/Shader.h"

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

  static const char* const kVertexSource;
  static const char* const kFragmentSource;
};

}  // namespace vexel::graphics::tile
