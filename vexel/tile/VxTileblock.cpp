#include "vexel/tile/VxTileblock.h"

namespace vexel::tile {

RT_REGISTER(VxTileblock)
void VxTileblock::bind(rt::ClassBuilder<VxTileblock>& c) {
  c.constructor<int32_t, int32_t, int32_t, int32_t>({"X", "Y", "Width", "Height"});
}

void VxTileblock::construct(int32_t x, int32_t y, int32_t width, int32_t height) {
  VxSprite::construct(x, y);
  makeGraphic(width, height, 0, true);
  active = false;
  set_immovable(true);
  set_moves(false);
}

}  // namespace vexel::tile
