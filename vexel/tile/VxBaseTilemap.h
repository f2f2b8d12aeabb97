#pragma once
// The engine's abstract tile map: a grid of tile indices (row by row; 0 the empty tile)
// loaded from comma-separated text, arrays or an image, rewritten by auto-tiling,
// remapping and random variation, with one tile object per tile index for its collision
// properties. It answers overlap, tile and ray-bound questions and finds paths through
// its walkable tiles. Graphics and world geometry are a concrete map's: the abstract
// operations below throw until one overrides them. The engine has no concrete map.
#include <cstdint>
#include <optional>

#include "runtime/EnumClass.h"
#include "vexel/VxObject.h"
#include "vexel/path/VxDiagonalPathfinder.h"

namespace vexel::tile {

// OFF keeps the loaded indices; AUTO and ALT choose 16 tiles by the four sides (ALT looks
// at the diagonals of an enclosed cell); FULL chooses 47 by all eight neighbours.
enum class VxTilemapAutoTiling : int32_t { OFF, AUTO, ALT, FULL };
const rt::EnumInfo& autoTilingEnum();

class VxBaseTilemap : public VxObject {
  RT_CLASS(VxBaseTilemap, VxObject, "vexel.tile.VxBaseTilemap")
 public:
  using IntArray = rt::Ref<rt::Array<int32_t>>;
  using Points = rt::Ref<rt::Array<math::VxPoint>>;
  using TileObjects = rt::Ref<rt::Array<rt::Ref<VxObject>>>;
  using Pathfinder = rt::Ref<path::VxTypedPathfinder>;
  using PathData = rt::Ref<path::VxTypedPathfinderData>;

  VxTilemapAutoTiling auto_ = VxTilemapAutoTiling::OFF;  // "auto" by name
  int32_t widthInTiles = 0;
  int32_t heightInTiles = 0;
  // Entries of the data at the end of the last load, not recomputed from the size.
  int32_t totalTiles = 0;
  IntArray customTileRemap;
  IntArray _randomIndices;
  rt::Ref<rt::Array<IntArray>> _randomChoices;
  rt::Value _randomLambda;  // a function giving a Float in [0, 1), or null
  // Entry t is the tile object of tile index t; the concrete map fills it.
  TileObjects _tileObjects;
  int32_t _startingIndex = 0;
  IntArray _data;
  int32_t _drawIndex = 0;
  int32_t _collideIndex = 0;

  // Reduction table of full auto-tiling: an eight-neighbour sum s becomes the tile
  // s - offsetAutoTile[s] + 1.
  static IntArray offsetAutoTile;
  // The finder every tile map hands its path finding to.
  static rt::Ref<path::VxDiagonalPathfinder> diagonalPathfinder;

  void construct();
  void destroy() override;

  // ---- loading (each returns the map) ----
  rt::Ref<VxBaseTilemap> loadMapFromCSV(rt::String mapData, rt::Value tileGraphic, int32_t tileWidth = 0,
                                        int32_t tileHeight = 0,
                                        std::optional<VxTilemapAutoTiling> autoTile = std::nullopt,
                                        int32_t startingIndex = 0, int32_t drawIndex = 1, int32_t collideIndex = 1);
  rt::Ref<VxBaseTilemap> loadMapFromArray(IntArray mapData, int32_t widthInTiles, int32_t heightInTiles,
                                          rt::Value tileGraphic, int32_t tileWidth = 0, int32_t tileHeight = 0,
                                          std::optional<VxTilemapAutoTiling> autoTile = std::nullopt,
                                          int32_t startingIndex = 0, int32_t drawIndex = 1, int32_t collideIndex = 1);
  rt::Ref<VxBaseTilemap> loadMapFrom2DArray(rt::Ref<rt::Array<IntArray>> mapData, rt::Value tileGraphic,
                                            int32_t tileWidth = 0, int32_t tileHeight = 0,
                                            std::optional<VxTilemapAutoTiling> autoTile = std::nullopt,
                                            int32_t startingIndex = 0, int32_t drawIndex = 1,
                                            int32_t collideIndex = 1);
  rt::Ref<VxBaseTilemap> loadMapFromGraphic(rt::Value mapGraphic, bool invert = false, int32_t scale = 1,
                                            IntArray colorMap = nullptr, rt::Value tileGraphic = {},
                                            int32_t tileWidth = 0, int32_t tileHeight = 0,
                                            std::optional<VxTilemapAutoTiling> autoTile = std::nullopt,
                                            int32_t startingIndex = 0, int32_t drawIndex = 1,
                                            int32_t collideIndex = 1);
  void loadMapHelper(rt::Value tileGraphic, int32_t tileWidth = 0, int32_t tileHeight = 0,
                     std::optional<VxTilemapAutoTiling> autoTile = std::nullopt, int32_t startingIndex = 0,
                     int32_t drawIndex = 1, int32_t collideIndex = 1);
  void postGraphicLoad();

  // ---- direct tile access ----
  // The map's own data (simple: 1 where the tile collides, else 0, in a new array).
  IntArray getData(bool simple = false);
  int32_t getTile(int32_t x, int32_t y);
  int32_t getTileByIndex(int32_t mapIndex);
  bool setTile(int32_t x, int32_t y, int32_t tile, bool updateGraphics = true);
  bool setTileByIndex(int32_t mapIndex, int32_t tile, bool updateGraphics = true);

  // ---- for a concrete map to supply ----
  virtual void updateTile(int32_t index);
  virtual void cacheGraphics(int32_t tileWidth, int32_t tileHeight, rt::Value tileGraphic);
  virtual void initTileObjects();
  virtual void updateMap();
  virtual void computeDimensions();
  // Off the map: below 0 or not below the length of the data.
  virtual int32_t getTileIndexByCoords(math::VxPoint coord);
  virtual math::VxPoint getTileCoordsByIndex(int32_t index, bool midpoint = true);
  virtual bool ray(math::VxPoint start, math::VxPoint end, math::VxPoint result = nullptr);
  virtual bool rayStep(math::VxPoint start, math::VxPoint end, math::VxPoint result = nullptr,
                       double resolution = 1);
  // Whether the object (at the position, when given) overlaps colliding tiles; each
  // overlapped tile object goes to the callback with the object (the object first when
  // flipped), and the result is whether any call returned true.
  virtual bool overlapsWithCallback(rt::Ref<VxObject> object, rt::Value callback = {}, bool flip = false,
                                    math::VxPoint position = nullptr);
  virtual void setDirty(bool dirty = true);

  // ---- auto-tiling and remapping ----
  void applyAutoTile();
  void autoTile(int32_t index);
  void autoTileFull(int32_t index);
  void applyCustomRemap();
  void randomizeIndices();
  void setCustomTileMappings(IntArray mappings, IntArray randomIndices = nullptr,
                             rt::Ref<rt::Array<IntArray>> randomChoices = nullptr, rt::Value randomLambda = {});

  // ---- queries ----
  bool overlaps(rt::Ref<VxBasic> objectOrGroup, bool inScreenSpace = false, rt::Ref<VxCamera> camera = nullptr) override;
  bool overlapsAt(double x, double y, rt::Ref<VxBasic> objectOrGroup, bool inScreenSpace = false,
                  rt::Ref<VxCamera> camera = nullptr) override;
  bool overlapsPoint(math::VxPoint point, bool inScreenSpace = false, rt::Ref<VxCamera> camera = nullptr) override;
  bool tilemapOverlapsCallback(rt::Ref<VxBasic> objectOrGroup, double x = 0, double y = 0, bool inScreenSpace = false,
                               rt::Ref<VxCamera> camera = nullptr);
  bool tilemapOverlapsAtCallback(rt::Ref<VxBasic> objectOrGroup, double x, double y, bool inScreenSpace,
                                 rt::Ref<VxCamera> camera);
  bool tileAtPointAllowsCollisions(math::VxPoint point);
  // Map indices holding the tile index, in order; null when there are none.
  IntArray getTileInstances(int32_t tile);
  int32_t getTileCollisions(int32_t tile);
  void setTileProperties(int32_t tile, int32_t allowCollisions = 0x1111, rt::Value callback = {},
                         rt::Value callbackFilter = {}, int32_t range = 1);
  RectRef getBounds(RectRef bounds = nullptr);
  math::VxPoint calcRayEntry(math::VxPoint start, math::VxPoint end, math::VxPoint result = nullptr);
  math::VxPoint calcRayExit(math::VxPoint start, math::VxPoint end, math::VxPoint result = nullptr);

  // ---- path finding ----
  Points findPath(math::VxPoint start, math::VxPoint end,
                  const path::VxPathSimplifier& simplify = path::VxPathSimplifier::LINE(),
                  int32_t diagonalPolicy = path::VxDiagonalPolicy::DOUBLE_COST);
  Points findPathCustom(const Pathfinder& pathfinder, math::VxPoint start, math::VxPoint end,
                        const path::VxPathSimplifier& simplify = path::VxPathSimplifier::LINE());
  PathData computePathData(int32_t startIndex, int32_t endIndex, int32_t diagonalPolicy = path::VxDiagonalPolicy::DOUBLE_COST,
                           bool stopOnEnd = true);
  // The step cost from the start for every map index (-1 where the search did not reach).
  IntArray computePathDistance(int32_t startIndex, int32_t endIndex, int32_t diagonalPolicy = path::VxDiagonalPolicy::DOUBLE_COST,
                               bool stopOnEnd = true);
  rt::Ref<path::VxDiagonalPathfinder> getDiagonalPathfinder(int32_t diagonalPolicy);

 private:
  rt::Ref<VxBaseTilemap> self() { return rt::Ref<VxBaseTilemap>(this); }
  // The tile object of a tile index; null when there is none.
  VxObject* tileObject(int32_t tile) const;
};

}  // namespace vexel::tile

template <>
struct rt::EnumClass<vexel::tile::VxTilemapAutoTiling> {
  static const EnumInfo& info() { return vexel::tile::autoTilingEnum(); }
  static constexpr auto fallback = vexel::tile::VxTilemapAutoTiling::OFF;
};
