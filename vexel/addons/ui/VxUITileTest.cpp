/*
 * Draws a checkerboard by painting a bitmap with one pixel per tile and scaling the sprite up by
 * the tile side. Construction stores the tile size, counts, colours and rounding options, then
 * calls makeTiles, which asks constrain for a square side and paints the pattern. A resize
 * repaints from those same stored fields, so they must be set before either path runs.
 */
#include "vexel/addons/ui/VxUITileTest.h"

#include <algorithm>
#include <string>

#include "runtime/Num.h"

namespace vexel::addons::ui {

RT_REGISTER(VxUITileTest)
void VxUITileTest::bind(rt::ClassBuilder<VxUITileTest>& c) {
  using T = VxUITileTest;
  c.field("tileWidth", &T::tileWidth);
  c.field("tileHeight", &T::tileHeight);
  c.field("_tilesWide", &T::_tilesWide);
  c.field("_tilesTall", &T::_tilesTall);
  c.field("_color1", &T::_color1);
  c.field("_color2", &T::_color2);
  c.field("floorToEven", &T::floorToEven);
  c.field("baseTileSize", &T::baseTileSize);
  c.readOnly("widthInTiles", &T::get_widthInTiles);
  c.readOnly("heightInTiles", &T::get_heightInTiles);
  c.method("get_widthInTiles", &T::get_widthInTiles);
  c.method("get_heightInTiles", &T::get_heightInTiles);
  // 0xFF808080 is above the int32_t range, so the literal is unsigned and the cast keeps its 32
  // bits.
  c.method("makeTiles", &T::makeTiles,
           {"tileWidth", "tileHeight", "tilesWide", "tilesTall", {"color1", static_cast<int32_t>(0xFF808080u)},
            {"color2", static_cast<int32_t>(0xFFC4C4C4u)}});
  c.method("constrain", &T::constrain, {"w", "h"});
  c.method("resize", &T::resize, {"w", "h"});
  c.constructor<double, double, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool>(
      {"x", "y", "tileWidth", "tileHeight", "tilesWide", "tilesTall", {"color1", 0x808080}, {"color2", 0xC4C4C4},
       {"floorToEven", false}});
}

void VxUITileTest::construct(double x, double y, int32_t w, int32_t h, int32_t wide, int32_t tall, int32_t c1,
                             int32_t c2, bool even) {
  baseTileSize = -1;
  floorToEven = false;
  _color1 = _color2 = 0;
  _tilesWide = _tilesTall = 2;
  VxUISprite::construct(x, y);
  tileWidth = w;
  tileHeight = h;
  // At least one tile per axis, because constrain divides by these counts.
  _tilesWide = std::max(1, wide);
  _tilesTall = std::max(1, tall);
  _color1 = c1;
  _color2 = c2;
  floorToEven = even;
  // Comes last: constrain, called from makeTiles, reads the counts, floorToEven and baseTileSize
  // from the fields.
  makeTiles(tileWidth, tileHeight, _tilesWide, _tilesTall, _color1, _color2);
}

// The smaller axis decides. For 100 by 60 with 4 by 2 tiles the candidates are 25 and 30, so the
// side is 25; floorToEven makes it 24, and a baseTileSize of 10 then makes it 20.
math::VxPoint VxUITileTest::constrain(double width, double height) {
  const int32_t w = rt::toInt(width / _tilesWide);
  const int32_t h = rt::toInt(height / _tilesTall);
  int32_t side = std::min(w, h);
  if (floorToEven && side > 0 && side % 2 == 1) side -= 1;
  if (baseTileSize >= 1) side = (side / baseTileSize) * baseTileSize;
  return math::VxPoint::get(side, side);
}

void VxUITileTest::makeTiles(int32_t w, int32_t h, int32_t wide, int32_t tall, int32_t c1, int32_t c2) {
  wide = std::max(1, wide);
  tall = std::max(1, tall);
  // constrain divides by the same stored counts, so they cancel out and the side comes from the
  // smaller of w and h: 16 by 12 gives 12 before rounding.
  math::VxPoint size = constrain(static_cast<double>(w) * _tilesWide, static_cast<double>(h) * _tilesTall);
  const int32_t sideX = rt::toInt(size->x), sideY = rt::toInt(size->y);
  // The point goes back to its pool once both values are copied out; size must not be read after
  // this.
  size->put();
  // The pattern has a key of its own: painted into the cached plain graphic of its size
  // and first colour, it would turn every other such graphic into a checkerboard.
  const rt::String key = "tile_test:" + std::to_string(wide) + "x" + std::to_string(tall) + ":" + std::to_string(c1) +
                         ":" + std::to_string(c2);
  makeGraphic(wide, tall, c1, false, key);
  auto pixels = get_pixels();
  // Tiles whose coordinates add up to an even number take the second colour; the others keep the
  // c1 fill.
  for (int32_t py = 0; py < tall; ++py)
    for (int32_t px = 0; px < wide; ++px)
      if ((px + py) % 2 == 0) pixels->setPixel(px, py, c2);
  set_pixels(pixels);
  scale->set(sideX, sideY);
  updateHitbox();
}

void VxUITileTest::resize(double, double) {
  makeTiles(tileWidth, tileHeight, _tilesWide, _tilesTall, _color1, _color2);
}

}  // namespace vexel::addons::ui
