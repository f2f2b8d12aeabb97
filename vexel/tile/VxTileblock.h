#pragma once
// A still block sprite: a unique transparent graphic of its size, inactive, immovable
// and not moving.
#include <cstdint>

#include "vexel/VxSprite.h"

namespace vexel::tile {

class VxTileblock : public VxSprite {
  RT_CLASS(VxTileblock, VxSprite, "vexel.tile.VxTileblock")
 public:
  void construct(int32_t x, int32_t y, int32_t width, int32_t height);
};

}  // namespace vexel::tile
