#include "platform/prism/ProcessorFill.h"

#include <algorithm>

namespace prism::cpu {

float cornerValue(const ShaderFillState::Parameter* parameter, size_t corner, size_t component) {
  const float missing = component == 3 ? 1.0f : 0.0f;
  if (!parameter || parameter->values.empty()) return missing;
  const size_t size = static_cast<size_t>(std::clamp(parameter->length, 1, 4));
  if (component >= size) return missing;
  const size_t given = parameter->values.size() / size;
  const size_t at = given == 0 ? 0 : std::min(corner, given - 1) * size + component;
  return at < parameter->values.size() ? parameter->values[at] : 0.0f;
}

bool uniformOn(const ShaderFillState::Parameter* parameter) {
  return parameter && parameter->isUniform && !parameter->values.empty() && parameter->values[0] != 0;
}

bool kitTexelTransform(const KitColour& kit, ColorTransform& out) {
  out.redMultiplier = out.greenMultiplier = out.blueMultiplier = out.alphaMultiplier = 1;
  out.redOffset = out.greenOffset = out.blueOffset = out.alphaOffset = 0;
  if (const ColorTransform* ct = kit.colorTransform) {
    // The program tints only when a colour multiplier or offset is set; the alpha
    // multiplier always goes with the object's alpha.
    if (ct->hasRGBMultipliers() || ct->hasRGBAOffsets()) out.copyFrom(*ct);
    out.alphaMultiplier = ct->alphaMultiplier;
  }
  // The program adds the alpha offset before it scales by the alpha.
  out.alphaMultiplier *= kit.alpha;
  out.alphaOffset *= out.alphaMultiplier;
  return !out.isIdentity();
}

namespace {

class KitFillProgram : public FillProgram {
 public:
  CornerColour colours(const ShaderFillState&, const KitColour& kit) const override {
    auto transform = rt::make<ColorTransform>();
    kitTexelTransform(kit, *transform);
    return [transform](size_t, ColorTransform& out) {
      out.copyFrom(*transform);
      return true;
    };
  }
};

}  // namespace

const FillProgram& kitFillProgram() {
  static const KitFillProgram program;
  return program;
}

}  // namespace prism::cpu
