#pragma once
// How a display object's pixels combine with what lies below them.
#include <cstdint>
#include <optional>

#include "runtime/Convert.h"

namespace prism {

enum class BlendMode : uint8_t {
  NORMAL, ADD, ALPHA, DARKEN, DIFFERENCE, ERASE, HARDLIGHT, INVERT, LAYER, LIGHTEN, MULTIPLY,
  OVERLAY, SCREEN, SHADER, SUBTRACT,
};

// The kit's names of the modes ("normal", "add", ...), as scripts give them.
const char* blendModeName(BlendMode mode);
// The mode of a name, or none for a name that is no mode.
std::optional<BlendMode> blendModeFromName(const rt::String& name);

}  // namespace prism

namespace rt {
// An optional mode by name: null or an unknown name is none; a number is the mode's index.
template <>
struct Convert<std::optional<prism::BlendMode>> {
  static std::optional<prism::BlendMode> from(const Value& v);
  static Value to(const std::optional<prism::BlendMode>& mode) {
    return mode ? Value(String(prism::blendModeName(*mode))) : Value();
  }
  static std::optional<prism::BlendMode> empty() { return std::nullopt; }
};
}  // namespace rt
