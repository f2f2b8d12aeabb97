#pragma once
// Shader fills drawn on the processor, in a window without a GL context. No program runs
// there: a shader whose program only tints the texels it samples says how it tints them
// (the kit's textured fill, the engine's batch shader), and one that does not is drawn
// without its program, as the kit's textured fill.
#include <cstddef>
#include <functional>

#include "platform/prism/Graphics.h"
#include "platform/prism/geom/ColorTransform.h"

namespace prism::cpu {

// What the kit gives every draw: the object's alpha and colour transform (null: none).
struct KitColour {
  double alpha = 1;
  const ColorTransform* colorTransform = nullptr;
};

// For the corner that starts a quad or a triangle: the transform its texels take, in
// straight colour; false when they are drawn as they are.
using CornerColour = std::function<bool(size_t corner, ColorTransform& out)>;

class FillProgram {
 public:
  virtual ~FillProgram() = default;
  // The colours of one fill's draws, from the parameters captured when the fill began.
  virtual CornerColour colours(const ShaderFillState& fill, const KitColour& kit) const = 0;
};

// The kit's textured fill (GraphicsShader's own program texts): the texels through the
// kit's colour transform and alpha.
const FillProgram& kitFillProgram();
// The transform the kit's textured fill gives every texel; false when it is the identity.
bool kitTexelTransform(const KitColour& kit, ColorTransform& out);

// A parameter's value at a corner: per-corner lists repeat their last corner's values,
// and an attribute given no values reads 0 (1 as its fourth component), as on the GPU.
float cornerValue(const ShaderFillState::Parameter* parameter, size_t corner, size_t component);
// A uniform bool's value: false when not given.
bool uniformOn(const ShaderFillState::Parameter* parameter);

}  // namespace prism::cpu
