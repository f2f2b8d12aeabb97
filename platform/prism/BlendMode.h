#pragma once
// How a display object's pixels combine with what lies below them.
#include <cstdint>

namespace prism {

enum class BlendMode : uint8_t {
  NORMAL, ADD, ALPHA, DARKEN, DIFFERENCE, ERASE, HARDLIGHT, INVERT, LAYER, LIGHTEN, MULTIPLY,
  OVERLAY, SCREEN, SHADER, SUBTRACT,
};

}  // namespace prism
