#pragma once
// A small concrete tile map for the tests and the path-finding benchmark: square tiles of
// a fixed size from the map's position, one tile object per tile index (indices below
// the collide index walkable, the rest colliding from every side), rays that walk the
// grid, and overlaps of an object's hit box with the colliding tiles. It draws nothing:
// it counts what the base class asks of it instead.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "runtime/Function.h"
#include "vexel/tile/VxBaseTilemap.h"

namespace vxtest {

// What the tile map base writes by name besides the collision flags.
class TestTile : public vexel::VxObject {
  RT_CLASS(TestTile, vexel::VxObject, "vxtest.TestTile")
 public:
  rt::Value callbackFunction;
  rt::Value filter;
  int32_t index = 0;
};

inline const rt::ClassInfo& TestTile::staticClass() {
  static const rt::ClassInfo* info = rt::buildClassInfo<TestTile>(TestTile::className);
  return *info;
}
inline void TestTile::bind(rt::ClassBuilder<TestTile>& c) {
  c.field("callbackFunction", &TestTile::callbackFunction);
  c.field("filter", &TestTile::filter);
  c.field("index", &TestTile::index);
}

class TestTilemap : public vexel::tile::VxBaseTilemap {
  RT_CLASS(TestTilemap, vexel::tile::VxBaseTilemap, "vxtest.TestTilemap")
 public:
  using VxPoint = vexel::math::VxPoint;

  int32_t tileWidth = 16;
  int32_t tileHeight = 16;
  // Tile objects the next load makes; -1: one for every index up to the map's highest,
  // and at least a walkable 0 and a colliding 1.
  int32_t tileObjectCount = -1;

  // What the base class asked for.
  int32_t dirtyCalls = 0;
  std::vector<int32_t> updatedTiles;
  int32_t mapUpdates = 0;
  int32_t rayCalls = 0;
  std::vector<double> rayStepResolutions;

  // A tile size given to a load replaces the fixed one; a height of 0 takes the width.
  void cacheGraphics(int32_t width, int32_t height, rt::Value) override {
    if (width > 0) tileWidth = width;
    if (height > 0) tileHeight = height;
    else if (width > 0) tileHeight = width;
  }
  void initTileObjects() override {
    int32_t count = tileObjectCount;
    if (count < 0) {
      count = 2;
      for (int32_t tile : _data->items()) count = std::max(count, tile + 1);
    }
    _tileObjects = rt::make<rt::Array<rt::Ref<vexel::VxObject>>>();
    for (int32_t t = 0; t < count; ++t) {
      auto tile = rt::make<TestTile>();
      tile->index = t;
      tile->setSize(tileWidth, tileHeight);
      tile->set_immovable(true);
      tile->set_allowCollisions(t >= _collideIndex ? 0x1111 : 0);
      _tileObjects->push(tile);
    }
  }
  void computeDimensions() override {
    set_width(static_cast<double>(widthInTiles) * tileWidth);
    set_height(static_cast<double>(heightInTiles) * tileHeight);
  }
  void updateMap() override { ++mapUpdates; }
  void updateTile(int32_t tile) override { updatedTiles.push_back(tile); }
  void setDirty(bool) override { ++dirtyCalls; }

  int32_t getTileIndexByCoords(VxPoint coord) override { return indexAt(coord->x, coord->y); }
  VxPoint getTileCoordsByIndex(int32_t index, bool midpoint) override {
    const int32_t column = index % widthInTiles, row = index / widthInTiles;
    const double half = midpoint ? 0.5 : 0;
    return VxPoint::get(x + (column + half) * tileWidth, y + (row + half) * tileHeight);
  }

  // Walks the cells the segment crosses, in order; the first colliding one blocks it and
  // the result (when given) gets the point where the segment enters that cell.
  bool ray(VxPoint start, VxPoint end, VxPoint result) override {
    ++rayCalls;
    const double sx = (start->x - x) / tileWidth, sy = (start->y - y) / tileHeight;
    const double dx = (end->x - x) / tileWidth - sx, dy = (end->y - y) / tileHeight - sy;
    int32_t cx = static_cast<int32_t>(std::floor(sx)), cy = static_cast<int32_t>(std::floor(sy));
    const int32_t ex = static_cast<int32_t>(std::floor(sx + dx)), ey = static_cast<int32_t>(std::floor(sy + dy));
    const int32_t stepX = dx > 0 ? 1 : -1, stepY = dy > 0 ? 1 : -1;
    const double inf = std::numeric_limits<double>::infinity();
    const double deltaX = dx != 0 ? std::fabs(1 / dx) : inf, deltaY = dy != 0 ? std::fabs(1 / dy) : inf;
    double nextX = dx != 0 ? (dx > 0 ? cx + 1 - sx : sx - cx) * deltaX : inf;
    double nextY = dy != 0 ? (dy > 0 ? cy + 1 - sy : sy - cy) * deltaY : inf;
    double t = 0;
    for (;;) {
      if (collidesAt(cx, cy)) {
        if (result) result.set(x + (sx + dx * t) * tileWidth, y + (sy + dy * t) * tileHeight);
        return false;
      }
      if (cx == ex && cy == ey) return true;
      if (nextX < nextY) {
        t = nextX;
        nextX += deltaX;
        cx += stepX;
      } else {
        t = nextY;
        nextY += deltaY;
        cy += stepY;
      }
      if (t > 1) return true;
    }
  }
  // Samples the segment every tile size / resolution pixels.
  bool rayStep(VxPoint start, VxPoint end, VxPoint result, double resolution) override {
    rayStepResolutions.push_back(resolution);
    const double dx = end->x - start->x, dy = end->y - start->y;
    const double step = std::min(tileWidth, tileHeight) / (resolution > 0 ? resolution : 1);
    const int32_t samples = std::max(1, static_cast<int32_t>(std::ceil(std::sqrt(dx * dx + dy * dy) / step)));
    for (int32_t k = 0; k <= samples; ++k) {
      const double px = start->x + dx * k / samples, py = start->y + dy * k / samples;
      const int32_t index = indexAt(px, py);
      if (index >= 0 && collides(index)) {
        if (result) result.set(px, py);
        return false;
      }
    }
    return true;
  }

  // The colliding tiles under the object's hit box (moved to the position when one is
  // given); each goes to the callback with the object, placed where it lies.
  bool overlapsWithCallback(rt::Ref<vexel::VxObject> object, rt::Value callback, bool flip,
                            VxPoint position) override {
    const double ox = position ? position->x : object->x, oy = position ? position->y : object->y;
    const double w = object->get_width(), h = object->get_height();
    const int32_t c0 = std::max(0, static_cast<int32_t>(std::floor((ox - x) / tileWidth)));
    const int32_t r0 = std::max(0, static_cast<int32_t>(std::floor((oy - y) / tileHeight)));
    const int32_t c1 = std::min(widthInTiles - 1, static_cast<int32_t>(std::ceil((ox + w - x) / tileWidth)) - 1);
    const int32_t r1 = std::min(heightInTiles - 1, static_cast<int32_t>(std::ceil((oy + h - y) / tileHeight)) - 1);
    bool result = false;
    for (int32_t r = r0; r <= r1; ++r) {
      for (int32_t c = c0; c <= c1; ++c) {
        rt::Ref<vexel::VxObject> tile = _tileObjects->get(getTile(c, r));
        if (!tile || tile->allowCollisions == 0) continue;
        if (callback.isNull()) {
          result = true;
          continue;
        }
        tile->setPosition(x + static_cast<double>(c) * tileWidth, y + static_cast<double>(r) * tileHeight);
        tile->last.set(tile->x, tile->y);
        const rt::Value answer =
            flip ? rt::callWith(callback, object, tile) : rt::callWith(callback, tile, object);
        if (answer.toBool()) result = true;
      }
    }
    return result;
  }

  // Map index of a world position, -1 off the map.
  int32_t indexAt(double px, double py) const {
    const double lx = px - x, ly = py - y;
    if (lx < 0 || ly < 0) return -1;
    const int32_t column = static_cast<int32_t>(lx / tileWidth), row = static_cast<int32_t>(ly / tileHeight);
    if (column >= widthInTiles || row >= heightInTiles) return -1;
    return row * widthInTiles + column;
  }
  bool collides(int32_t index) { return getTileCollisions(getTileByIndex(index)) != 0; }
  bool collidesAt(int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column >= widthInTiles || row >= heightInTiles) return false;
    return collides(row * widthInTiles + column);
  }
};

inline const rt::ClassInfo& TestTilemap::staticClass() {
  static const rt::ClassInfo* info = rt::buildClassInfo<TestTilemap>(TestTilemap::className);
  return *info;
}
inline void TestTilemap::bind(rt::ClassBuilder<TestTilemap>& c) {
  c.field("tileWidth", &TestTilemap::tileWidth);
  c.field("tileHeight", &TestTilemap::tileHeight);
  c.constructor<>();
}

// A map loaded from rows of tile indices, with square tiles of the given size.
inline rt::Ref<TestTilemap> testTilemap(const std::vector<std::vector<int32_t>>& rows, int32_t tileSize = 16,
                                        std::optional<vexel::tile::VxTilemapAutoTiling> autoTile = std::nullopt) {
  auto map = rt::make<TestTilemap>();
  auto data = rt::make<rt::Array<rt::Ref<rt::Array<int32_t>>>>();
  for (const auto& row : rows) data->push(rt::make<rt::Array<int32_t>>(row));
  map->loadMapFrom2DArray(data, rt::Value(), tileSize, tileSize, autoTile);
  return map;
}

}  // namespace vxtest
