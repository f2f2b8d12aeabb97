#pragma once
// A still block of scenery: a sprite whose own bitmap is filled with tiles picked at
// random from a tile sheet, some cells optionally left empty. It is made inactive,
// immovable and not moving, so it only draws and collides; the tiles are baked into the
// bitmap once, and single cells can be stamped over later.
#include <cstdint>

#include "vexel/VxSprite.h"
#include "vexel/graphics/frames/VxTileFrames.h"

namespace vexel::tile {

class VxTileblock : public VxSprite {
  RT_CLASS(VxTileblock, VxSprite, "vexel.tile.VxTileblock")
 public:
  // The brush: holds the tile frames; its current frame is what gets stamped.
  rt::Ref<VxSprite> tileSprite;

  // A transparent block of width x height pixels at (x, y).
  void construct(int32_t x, int32_t y, int32_t width, int32_t height);

  // Cuts the graphic (a graphic, a bitmap or an asset key) into tiles of the size (0: the
  // graphic's shorter side, the height no more than the width) and fills the block.
  rt::Ref<VxTileblock> loadTiles(rt::Value tileGraphic, int32_t tileWidth = 0, int32_t tileHeight = 0,
                                 int32_t empties = 0);
  // Grows the block to whole tiles and fills every cell, a cell staying empty with the
  // chance empties / (frames + empties).
  rt::Ref<VxTileblock> loadFrames(rt::Ref<graphics::frames::VxTileFrames> tileFrames, int32_t empties = 0);
  // Stamps frame index over the cell (x, y), in tiles; nothing before tiles are loaded.
  void setTile(int32_t x, int32_t y, int32_t index);
  void destroy() override;
  // While the block lays its tiles the frame's pixels are brought up to date once, after the
  // last stamp, rather than after each (in blit rendering that copies the whole frame).
  void calcFrame(bool runOnTileRenderer = false) override;

 private:
  bool _layingTiles = false;
  rt::Ref<VxTileblock> self() { return rt::Ref<VxTileblock>(this); }
};

}  // namespace vexel::tile
