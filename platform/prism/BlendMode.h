#pragma once
// How a display object's pixels combine with what lies below them.
#include <cstdint>
#include <optional>

#include "runtime/Convert.h"

namespace prism {

// Each mode's value is the code scripts write, read and compare: the modes in name order
// from 0, with normal at 10 between multiply and overlay.
enum class BlendMode : uint8_t {
  ADD = 0, ALPHA = 1, DARKEN = 2, DIFFERENCE = 3, ERASE = 4, HARDLIGHT = 5, INVERT = 6, LAYER = 7,
  LIGHTEN = 8, MULTIPLY = 9, NORMAL = 10, OVERLAY = 11, SCREEN = 12, SHADER = 13, SUBTRACT = 14,
};

// The kit's names of the modes ("normal", "add", ...), as scripts give them.
const char* blendModeName(BlendMode mode);
// The mode of a name, or none for a name that is no mode.
std::optional<BlendMode> blendModeFromName(const rt::String& name);

}  // namespace prism

namespace rt {
// An optional mode by name or by code: null, an unknown name or a number that is no code is
// none. A mode reaches a script as its code, so that what it reads compares with the
// numbers it writes.
template <>
struct Convert<std::optional<prism::BlendMode>> {
  static std::optional<prism::BlendMode> from(const Value& v);
  static Value to(const std::optional<prism::BlendMode>& mode) {
    return mode ? Value(static_cast<int32_t>(*mode)) : Value();
  }
  static std::optional<prism::BlendMode> empty() { return std::nullopt; }
};
}  // namespace rt
