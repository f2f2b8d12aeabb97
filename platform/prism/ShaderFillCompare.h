#pragma once
// A shader compared against a state captured of it before, for a caller that keeps each
// set parameter's slot beside the state and can read values held back where they are.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/prism/Graphics.h"
#include "platform/prism/Shader.h"

namespace prism {

// The slot a capture gives the parameter of the shader (Bools, Ints, then Floats, each in
// its list's order); -1 when it is not the shader's.
int32_t shaderSlotOf(const Shader& shader, const ShaderParameterBase& parameter);

// The parameter a capture gives the slot, read from the shader's lists as they are now;
// null past them. Inline: a caller checks its kept slots with it at every batch.
inline const ShaderParameterBase* shaderParameterAt(const Shader& shader, int32_t slot) {
  if (slot < 0) return nullptr;
  size_t at = static_cast<size_t>(slot);
  if (at < shader.__paramBool.size()) return shader.__paramBool[at].get();
  at -= shader.__paramBool.size();
  if (at < shader.__paramInt.size()) return shader.__paramInt[at].get();
  at -= shader.__paramInt.size();
  if (at < shader.__paramFloat.size()) return shader.__paramFloat[at].get();
  return nullptr;
}

// Whether held-back values would convert to `expected`, as their floatsInto with that
// group size gives them; none when the holder cannot tell without writing them out.
using HeldValuesCompare = std::optional<bool> (*)(const DeferredValues& values, const std::vector<float>& expected,
                                                  size_t sameGroups);

// The texts an input's filter and wrap are read against (a capture takes "linear" and
// "repeat" as flags). Interned: the batches set these very texts, and equality tests the
// storage first.
inline const rt::String& linearFilterText() {
  static const rt::String text = rt::String::intern("linear");
  return text;
}
inline const rt::String& repeatWrapText() {
  static const rt::String text = rt::String::intern("repeat");
  return text;
}

// What capturedAgainAt checks before the parameters: the state is the shader's, captured
// of its sources as they are and without a matrix, with as many parameters, and the
// shader's inputs (bitmaps, filters, wraps) read as the state's.
bool sameShaderAndInputs(const ShaderFillState& state, const Shader& shader);

// ShaderFillState::capturedAgainAs, with slots[k] the slot shaderSlotOf gave changed[k]
// before: a slot that no longer holds its parameter is searched for again.
bool capturedAgainAt(const ShaderFillState& state, const Shader& shader,
                     std::span<const ShaderParameterBase* const> changed, std::span<const int32_t> slots,
                     std::vector<float>& scratch, HeldValuesCompare held = nullptr);

}  // namespace prism
