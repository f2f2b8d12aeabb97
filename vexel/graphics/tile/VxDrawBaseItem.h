#pragma once
#include <cstdint>

namespace vexel::graphics::tile {

// A batch of a camera's draw stack; the batches themselves arrive with the GPU renderer.
class VxDrawBaseItem {
 public:
  // Batches rendered in the current frame; the game object resets it before each draw.
  static int32_t drawCalls;
};

}  // namespace vexel::graphics::tile
