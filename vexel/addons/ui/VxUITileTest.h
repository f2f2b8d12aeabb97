#pragma once
// A checkerboard test pattern for layouts: one pixel per tile in two colours (the second
// at the top-left tile), scaled up by the tile side that fits the requested area.
#include "vexel/addons/ui/VxUISprite.h"

namespace vexel::addons::ui {

class VxUITileTest : public VxUISprite {
  RT_CLASS(VxUITileTest, VxUISprite, "vexel.addons.ui.VxUITileTest")
 public:
  using Ref = rt::Ref<VxUITileTest>;

  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
  int32_t _tilesWide = 2;
  int32_t _tilesTall = 2;
  int32_t _color1 = 0;
  int32_t _color2 = 0;
  bool floorToEven = false;
  // When 1 or more, the tile side is rounded down to a multiple of it.
  int32_t baseTileSize = -1;

  // Tile counts below 1 count as 1.
  void construct(double x, double y, int32_t tileWidth, int32_t tileHeight, int32_t tilesWide, int32_t tilesTall,
                 int32_t color1 = 0x808080, int32_t color2 = 0xC4C4C4, bool floorToEven = false);

  void makeTiles(int32_t tileWidth, int32_t tileHeight, int32_t tilesWide, int32_t tilesTall,
                 int32_t color1 = static_cast<int32_t>(0xFF808080u), int32_t color2 = static_cast<int32_t>(0xFFC4C4C4u));
  // A pooled point whose x and y are both the tile side that fits the area.
  math::VxPoint constrain(double width, double height);
  // Redraws at the stored tile size and counts; the size asked for is not used.
  void resize(double width, double height) override;
  int32_t get_widthInTiles() const { return _tilesWide; }
  int32_t get_heightInTiles() const { return _tilesTall; }
};

}  // namespace vexel::addons::ui
