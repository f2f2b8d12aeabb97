/*
 * Keeps a map as one flat array of tile numbers, row by row, and does the work that does not
 * depend on how a map is shown: loading, reading and changing cells, and handing path searches to
 * a pathfinder. The loaders all end in loadMapHelper, which settles cells and indices, runs the
 * tile passes, caches the graphic and finishes with postGraphicLoad. Steps that need a concrete
 * map throw here until one supplies them. Cells can be read only after a load, since construct
 * makes no cell array. The offset table and the diagonal pathfinder are static, so maps share
 * them.
 */
#include "vexel/tile/VxBaseTilemap.h"

#include <algorithm>
#include <vector>

#include "platform/prism/Assets.h"
#include "vexel/VxCamera.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "runtime/Regex.h"
#include "runtime/StringTools.h"
#include "vexel/system/VxAssets.h"
#include "vexel/util/VxArrayUtil.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::tile {

using math::VxPoint;

const rt::EnumInfo& autoTilingEnum() {
  // A function-local static, so the enum is added to the registry once, however often this is
  // called, and callers in other static initialisers still get a finished entry.
  static const rt::EnumInfo& e =
      rt::EnumRegistry::add("vexel.tile.VxTilemapAutoTiling", {{"OFF"}, {"AUTO"}, {"ALT"}, {"FULL"}});
  return e;
}

namespace {

// Nothing reads this reference. It makes the call happen at start-up, so the enum is registered
// even if no code has asked for it yet.
[[maybe_unused]] const rt::EnumInfo& autoTilingRegistered = autoTilingEnum();

// The sums full auto-tiling can reach, each counted in increasing order: the k-th
// becomes tile k + 1, so its entry is sum - k; every other entry is 0.
VxBaseTilemap::IntArray makeOffsetTable() {
  // All 256 combinations of the eight neighbours are tried, and many fall on the same sum. For
  // example, n = 2 (up-right alone) gives 0, because that corner needs up and right as well, while
  // n = 7 has all three and gives 1 + 2 + 4 = 7.
  std::vector<bool> reachable(256, false);
  for (int32_t n = 0; n < 256; ++n) {
    const bool up = n & 1, upRight = n & 2, right = n & 4, rightDown = n & 8, down = n & 16, downLeft = n & 32,
               left = n & 64, leftUp = n & 128;
    // A corner counts only with both sides beside it.
    const int32_t sum = (up ? 1 : 0) + (upRight && up && right ? 2 : 0) + (right ? 4 : 0) +
                        (rightDown && right && down ? 8 : 0) + (down ? 16 : 0) + (downLeft && down && left ? 32 : 0) +
                        (left ? 64 : 0) + (leftUp && left && up ? 128 : 0);
    reachable[static_cast<size_t>(sum)] = true;
  }
  // k counts from 0 and moves on only at a reachable sum. The sums start 0, 1, 4, 5, 7, so sum 4
  // has k = 2 and entry 2, and 4 - 2 + 1 makes tile 3. The last, 255, is the 47th: its entry is
  // 255 - 46 = 209, which gives tile 47.
  std::vector<int32_t> table(256, 0);
  int32_t k = 0;
  for (int32_t sum = 0; sum < 256; ++sum)
    if (reachable[static_cast<size_t>(sum)]) table[static_cast<size_t>(sum)] = sum - k++;
  return rt::make<rt::Array<int32_t>>(std::move(table));
}

// Being [[noreturn]] lets the functions below that have a result type end in this call without a
// return statement.
[[noreturn]] void mustBeImplemented(const char* message) { rt::throwError(message); }

}  // namespace

// Worked out once during static initialisation. It is one array for all maps and is also reachable
// by name, so writing to an entry changes it for every map.
VxBaseTilemap::IntArray VxBaseTilemap::offsetAutoTile = makeOffsetTable();
// One instance serves every map. getDiagonalPathfinder changes its policy in place, so the policy
// belongs to the latest request and not to a map.
rt::Ref<path::VxDiagonalPathfinder> VxBaseTilemap::diagonalPathfinder = rt::make<path::VxDiagonalPathfinder>();

RT_REGISTER(VxBaseTilemap)
void VxBaseTilemap::bind(rt::ClassBuilder<VxBaseTilemap>& c) {
  // The member has an underscore because auto is a C++ keyword; by-name access uses the plain
  // word.
  c.field("auto", &VxBaseTilemap::auto_);
  c.field("widthInTiles", &VxBaseTilemap::widthInTiles);
  c.field("heightInTiles", &VxBaseTilemap::heightInTiles);
  c.field("totalTiles", &VxBaseTilemap::totalTiles);
  c.field("customTileRemap", &VxBaseTilemap::customTileRemap);
  c.field("_randomIndices", &VxBaseTilemap::_randomIndices);
  c.field("_randomChoices", &VxBaseTilemap::_randomChoices);
  c.field("_randomLambda", &VxBaseTilemap::_randomLambda);
  c.field("_tileObjects", &VxBaseTilemap::_tileObjects);
  c.field("_startingIndex", &VxBaseTilemap::_startingIndex);
  c.field("_data", &VxBaseTilemap::_data);
  c.field("_drawIndex", &VxBaseTilemap::_drawIndex);
  c.field("_collideIndex", &VxBaseTilemap::_collideIndex);
  c.staticField("offsetAutoTile", &VxBaseTilemap::offsetAutoTile);
  c.staticField("diagonalPathfinder", &VxBaseTilemap::diagonalPathfinder);

  // The parameters that end every loader's list, kept in one place so that names, order and
  // defaults stay alike. autoTile has no default value here, and loadMapHelper takes an absent one
  // as OFF.
  const rt::Params loadTail = {{"tileWidth", 0}, {"tileHeight", 0}, "autoTile",
                               {"startingIndex", 0}, {"drawIndex", 1}, {"collideIndex", 1}};
  // Takes the head by value and appends the shared tail to that copy, so loadTail is unchanged for
  // the next registration. The head must list the loader's own parameters in the order of its C++
  // signature.
  auto with = [&](rt::Params head) {
    head.insert(head.end(), loadTail.begin(), loadTail.end());
    return head;
  };
  c.method("destroy", &VxBaseTilemap::destroy);
  c.method("loadMapFromCSV", &VxBaseTilemap::loadMapFromCSV, with({"mapData", "tileGraphic"}));
  c.method("loadMapFromArray", &VxBaseTilemap::loadMapFromArray,
           with({"mapData", "widthInTiles", "heightInTiles", "tileGraphic"}));
  c.method("loadMapFrom2DArray", &VxBaseTilemap::loadMapFrom2DArray, with({"mapData", "tileGraphic"}));
  c.method("loadMapFromGraphic", &VxBaseTilemap::loadMapFromGraphic,
           with({"mapGraphic", {"invert", false}, {"scale", 1}, "colorMap", "tileGraphic"}));
  c.method("loadMapHelper", &VxBaseTilemap::loadMapHelper, with({"tileGraphic"}));
  c.method("postGraphicLoad", &VxBaseTilemap::postGraphicLoad);
  c.method("getData", &VxBaseTilemap::getData, {{"simple", false}});
  c.method("getTile", &VxBaseTilemap::getTile, {"x", "y"});
  c.method("getTileByIndex", &VxBaseTilemap::getTileByIndex, {"mapIndex"});
  c.method("setTile", &VxBaseTilemap::setTile, {"x", "y", "tile", {"updateGraphics", true}});
  c.method("setTileByIndex", &VxBaseTilemap::setTileByIndex, {"mapIndex", "tile", {"updateGraphics", true}});

  c.method("updateTile", &VxBaseTilemap::updateTile, {"index"});
  c.method("cacheGraphics", &VxBaseTilemap::cacheGraphics, {"tileWidth", "tileHeight", "tileGraphic"});
  c.method("initTileObjects", &VxBaseTilemap::initTileObjects);
  c.method("updateMap", &VxBaseTilemap::updateMap);
  c.method("computeDimensions", &VxBaseTilemap::computeDimensions);
  c.method("getTileIndexByCoords", &VxBaseTilemap::getTileIndexByCoords, {"coord"});
  c.method("getTileCoordsByIndex", &VxBaseTilemap::getTileCoordsByIndex, {"index", {"midpoint", true}});
  c.method("ray", &VxBaseTilemap::ray, {"start", "end", "result"});
  c.method("rayStep", &VxBaseTilemap::rayStep, {"start", "end", "result", {"resolution", 1}});
  c.method("overlapsWithCallback", &VxBaseTilemap::overlapsWithCallback,
           {"object", "callback", {"flip", false}, "position"});
  c.method("setDirty", &VxBaseTilemap::setDirty, {{"dirty", true}});

  c.method("applyAutoTile", &VxBaseTilemap::applyAutoTile);
  c.method("autoTile", &VxBaseTilemap::autoTile, {"index"});
  c.method("autoTileFull", &VxBaseTilemap::autoTileFull, {"index"});
  c.method("applyCustomRemap", &VxBaseTilemap::applyCustomRemap);
  c.method("randomizeIndices", &VxBaseTilemap::randomizeIndices);
  c.method("setCustomTileMappings", &VxBaseTilemap::setCustomTileMappings,
           {"mappings", "randomIndices", "randomChoices", "randomLambda"});

  c.method("overlaps", &VxBaseTilemap::overlaps, {"objectOrGroup", {"inScreenSpace", false}, "camera"});
  c.method("overlapsAt", &VxBaseTilemap::overlapsAt, {"x", "y", "objectOrGroup", {"inScreenSpace", false}, "camera"});
  c.method("overlapsPoint", &VxBaseTilemap::overlapsPoint, {"worldPoint", {"inScreenSpace", false}, "camera"});
  c.method("tilemapOverlapsCallback", &VxBaseTilemap::tilemapOverlapsCallback,
           {"objectOrGroup", {"x", 0}, {"y", 0}, {"inScreenSpace", false}, "camera"});
  c.method("tilemapOverlapsAtCallback", &VxBaseTilemap::tilemapOverlapsAtCallback,
           {"objectOrGroup", "x", "y", "inScreenSpace", "camera"});
  c.method("tileAtPointAllowsCollisions", &VxBaseTilemap::tileAtPointAllowsCollisions, {"point"});
  c.method("getTileInstances", &VxBaseTilemap::getTileInstances, {"tile"});
  c.method("getTileCollisions", &VxBaseTilemap::getTileCollisions, {"tile"});
  c.method("setTileProperties", &VxBaseTilemap::setTileProperties,
           {"tile", {"allowCollisions", 0x1111}, "callback", "callbackFilter", {"range", 1}});
  c.method("getBounds", &VxBaseTilemap::getBounds, {"bounds"});
  c.method("calcRayEntry", &VxBaseTilemap::calcRayEntry, {"start", "end", "result"});
  c.method("calcRayExit", &VxBaseTilemap::calcRayExit, {"start", "end", "result"});

  // Defaults for by-name calls are runtime values, so the simplifier is converted first; findPath
  // and findPathCustom are then registered with the same one.
  const rt::Value line = rt::Convert<path::VxPathSimplifier>::to(path::VxPathSimplifier::LINE());
  c.method("findPath", &VxBaseTilemap::findPath,
           {"start", "end", {"simplify", line}, {"diagonalPolicy", path::VxDiagonalPolicy::DOUBLE_COST}});
  c.method("findPathCustom", &VxBaseTilemap::findPathCustom, {"pathfinder", "start", "end", {"simplify", line}});
  c.method("computePathData", &VxBaseTilemap::computePathData,
           {"startIndex", "endIndex", {"diagonalPolicy", path::VxDiagonalPolicy::DOUBLE_COST}, {"stopOnEnd", true}});
  c.method("computePathDistance", &VxBaseTilemap::computePathDistance,
           {"startIndex", "endIndex", {"diagonalPolicy", path::VxDiagonalPolicy::DOUBLE_COST}, {"stopOnEnd", true}});
  c.method("getDiagonalPathfinder", &VxBaseTilemap::getDiagonalPathfinder, {"diagonalPolicy"});
  c.constructor<>();
}

// ---------------------------------------------------------------- construction

void VxBaseTilemap::construct() {
  // The state before any load: no tiles, no auto-tiling and an empty list of tile objects. _data
  // is not created here; a loader has to supply it.
  _drawIndex = 0;
  _collideIndex = 0;
  _startingIndex = 0;
  _tileObjects = rt::make<rt::Array<rt::Ref<VxObject>>>();
  heightInTiles = totalTiles = widthInTiles = 0;
  auto_ = VxTilemapAutoTiling::OFF;
  VxObject::construct();
  vexelType = 3;
  set_immovable(true);
  set_moves(false);
}

void VxBaseTilemap::destroy() {
  // Drops only this map's reference. An array obtained earlier through getData() lives on for as
  // long as its holder keeps it.
  _data = nullptr;
  VxObject::destroy();
}

// ---------------------------------------------------------------- loading

rt::Ref<VxBaseTilemap> VxBaseTilemap::loadMapFromCSV(rt::String mapData, rt::Value tileGraphic, int32_t tileWidth,
                                                     int32_t tileHeight, std::optional<VxTilemapAutoTiling> autoTile,
                                                     int32_t startingIndex, int32_t drawIndex, int32_t collideIndex) {
  // The text is the map itself or the id of a text asset holding it; ids resolve
  // through the asset libraries only.
  if (!mapData.isNull() && prism::Assets::exists(mapData)) mapData = prism::Assets::getText(mapData);
  // A fresh array rather than a cleared one, so an array that getData() handed out before keeps
  // the old map's cells.
  _data = rt::make<rt::Array<int32_t>>();
  if (mapData.isNull()) rt::throwNullObject();

  // A line break takes the blanks and tabs on both sides of it along.
  rt::Regex lineBreaks("[ \t]*((\r\n)|\r|\n)[ \t]*", "g");
  std::vector<rt::String> rows;
  // Empty lines are dropped, and so are lines of blanks, whose blanks went with the line break.
  // Row numbers in the error below therefore count the kept rows, from 0, and can differ from the
  // lines of the text.
  for (rt::String& line : lineBreaks.split(mapData))
    if (line.length() > 0) rows.push_back(std::move(line));
  heightInTiles = static_cast<int32_t>(rows.size());
  widthInTiles = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    rt::String row = rows[r];
    // One trailing comma is allowed: "0,1," becomes "0,1" and gives two cells. Without this the
    // split would yield a third, empty cell, which is not an integer.
    if (rt::endsWith(row, ",")) row = row.substr(0, row.length() - 1);
    const std::vector<rt::String> cells = row.split(",");
    // The first row sets the width for the whole map. A shorter row then runs into a null cell and
    // throws, and cells beyond the width in a longer row are not read. So a finished load has
    // exactly widthInTiles * heightInTiles cells: "0,1" over "1,0" gives 2 by 2 and the cells 0,
    // 1, 1, 0.
    if (widthInTiles == 0) widthInTiles = static_cast<int32_t>(cells.size());
    for (int32_t column = 0; column < widthInTiles; ++column) {
      const rt::String cell = static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : rt::String();
      const std::optional<int32_t> value = cell.isNull() ? std::nullopt : rt::parseInt(cell.text());
      if (!value)
        rt::throwError(rt::String("String in row ") + rt::String(rt::intToText(static_cast<int32_t>(r))) + ", column " +
                       rt::String(rt::intToText(column)) + " is not a valid integer: \"" + cell + "\"");
      _data->push(*value);
    }
  }
  loadMapHelper(std::move(tileGraphic), tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
  return self();
}

rt::Ref<VxBaseTilemap> VxBaseTilemap::loadMapFromArray(IntArray mapData, int32_t width, int32_t height,
                                                       rt::Value tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                                       std::optional<VxTilemapAutoTiling> autoTile,
                                                       int32_t startingIndex, int32_t drawIndex, int32_t collideIndex) {
  widthInTiles = width;
  heightInTiles = height;
  // Copied because loading and setTile write into _data, starting with negative tiles becoming 0;
  // the caller's array must not change with it. The sizes are taken as given, so width * height
  // has to match the array's length, from which totalTiles is taken.
  _data = mapData->copy();
  loadMapHelper(std::move(tileGraphic), tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
  return self();
}

rt::Ref<VxBaseTilemap> VxBaseTilemap::loadMapFrom2DArray(rt::Ref<rt::Array<IntArray>> mapData, rt::Value tileGraphic,
                                                         int32_t tileWidth, int32_t tileHeight,
                                                         std::optional<VxTilemapAutoTiling> autoTile,
                                                         int32_t startingIndex, int32_t drawIndex,
                                                         int32_t collideIndex) {
  // The width comes from the first row alone, so there must be one, and the rows have to be
  // equally long: a cell is later found at y * widthInTiles + x in the flattened array.
  widthInTiles = mapData->get(0)->length();
  heightInTiles = mapData->length();
  _data = util::VxArrayUtil::flatten2DArray_Int(mapData);
  loadMapHelper(std::move(tileGraphic), tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
  return self();
}

rt::Ref<VxBaseTilemap> VxBaseTilemap::loadMapFromGraphic(rt::Value mapGraphic, bool invert, int32_t scale,
                                                         IntArray colorMap, rt::Value tileGraphic, int32_t tileWidth,
                                                         int32_t tileHeight,
                                                         std::optional<VxTilemapAutoTiling> autoTile,
                                                         int32_t startingIndex, int32_t drawIndex,
                                                         int32_t collideIndex) {
  rt::Ref<prism::BitmapData> bitmap = system::VxAssets::resolveBitmapData(std::move(mapGraphic));
  if (!bitmap) rt::throwNullObject();
  util::VxPixelSource pixels;
  pixels.width = bitmap->get_width();
  pixels.height = bitmap->get_height();
  // The callback borrows the local bitmap by reference, so the pixel source must not be kept
  // beyond this call.
  pixels.getPixel32 = [&](int32_t x, int32_t y) { return bitmap->getPixel32(x, y); };
  // The picture is turned into CSV text and loaded as such, so its rows and cells go through the
  // same parsing as a written map.
  const rt::String csv = util::VxStringUtil::bitmapToCSV(pixels, invert, scale, colorMap);
  return loadMapFromCSV(csv, std::move(tileGraphic), tileWidth, tileHeight, autoTile, startingIndex, drawIndex,
                        collideIndex);
}

void VxBaseTilemap::loadMapHelper(rt::Value tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                  std::optional<VxTilemapAutoTiling> autoTile, int32_t startingIndex,
                                  int32_t drawIndex, int32_t collideIndex) {
  // Tile numbers serve as indices into the tile objects, so negative ones are replaced by 0 before
  // any pass looks at the cells.
  for (int32_t i = 0; i < _data->length(); ++i)
    if (_data->get(i) < 0) _data->set(i, 0);
  totalTiles = _data->length();
  auto_ = autoTile.value_or(VxTilemapAutoTiling::OFF);
  _startingIndex = startingIndex > 0 ? startingIndex : 0;
  // Auto-tiling numbers its tiles from 1 and leaves 0 for empty cells, so the three indices are
  // fixed at 1 and the caller's values are ignored. With OFF they are used as given, except that a
  // negative starting index becomes 0.
  if (auto_ != VxTilemapAutoTiling::OFF) {
    _startingIndex = 1;
    drawIndex = 1;
    collideIndex = 1;
  }
  _drawIndex = drawIndex;
  _collideIndex = collideIndex;
  // These passes take no arguments: the mode, the indices and the cells they work on must already
  // be in the members. They come before the graphic is cached and the tile objects are made.
  applyAutoTile();
  applyCustomRemap();
  randomizeIndices();
  cacheGraphics(tileWidth, tileHeight, std::move(tileGraphic));
  postGraphicLoad();
}

void VxBaseTilemap::postGraphicLoad() {
  initTileObjects();
  computeDimensions();
  updateMap();
}

// ---------------------------------------------------------------- direct tile access

VxObject* VxBaseTilemap::tileObject(int32_t tile) const {
  // Read in place: the finders ask this of every tile they look at.
  const std::vector<rt::Ref<VxObject>>& objects = _tileObjects->items();
  // Gives null for a number outside the list, so callers must check. The pointer is borrowed from
  // _tileObjects and is good only while that list holds the object.
  return tile >= 0 && static_cast<size_t>(tile) < objects.size() ? objects[static_cast<size_t>(tile)].get() : nullptr;
}

VxBaseTilemap::IntArray VxBaseTilemap::getData(bool simple) {
  // This is the map's own array, not a copy. Writing to it changes cells without the dirty mark
  // and tile updates that setTileByIndex performs.
  if (!simple) return _data;
  std::vector<int32_t> collides;
  collides.reserve(static_cast<size_t>(_data->length()));
  for (int32_t tile : *_data) {
    const VxObject* object = tileObject(tile);
    // A tile without an object counts as not colliding. With five tile objects of which only 3
    // collides, the cells 0, 3, 7 give 0, 1, 0.
    collides.push_back(object && object->allowCollisions > 0 ? 1 : 0);
  }
  return rt::make<rt::Array<int32_t>>(std::move(collides));
}

// Unlike setTile, x and y are not checked against the map's sizes. In a map 10 wide, x = 10 with y
// = 0 names index 10, which is the first cell of the second row.
int32_t VxBaseTilemap::getTile(int32_t x, int32_t y) { return getTileByIndex(rt::iadd(rt::imul(y, widthInTiles), x)); }

int32_t VxBaseTilemap::getTileByIndex(int32_t mapIndex) { return _data->get(mapIndex); }

bool VxBaseTilemap::setTile(int32_t x, int32_t y, int32_t tile, bool updateGraphics) {
  // Negative positions are refused too: they would name a tile of another row, or none.
  if (x < 0 || y < 0 || x >= widthInTiles || y >= heightInTiles) return false;
  return setTileByIndex(y * widthInTiles + x, tile, updateGraphics);
}

bool VxBaseTilemap::setTileByIndex(int32_t mapIndex, int32_t tile, bool updateGraphics) {
  if (mapIndex < 0 || mapIndex >= _data->length()) return false;
  _data->set(mapIndex, tile);
  // Without updateGraphics only the cell is written: no dirty mark, no re-tiling of neighbours. A
  // caller changing many cells this way has to bring the graphics up to date afterwards.
  if (!updateGraphics) return true;
  setDirty();
  if (auto_ == VxTilemapAutoTiling::OFF) {
    // updateTile receives the tile number stored in the cell, not the cell's position in the map.
    updateTile(_data->get(mapIndex));
    return true;
  }
  // Re-tile the block around the changed cell, row by row.
  const int32_t row = rt::toInt(static_cast<double>(mapIndex) / static_cast<double>(widthInTiles));
  // In a map 10 wide, index 25 is row 2, column 5, so the cells visited are 14 to 16, 24 to 26 and
  // 34 to 36. At index 0 only 0, 1, 10 and 11 remain.
  const int32_t column = rt::imod(mapIndex, widthInTiles);
  for (int32_t r = row - 1; r <= row + 1; ++r) {
    if (r < 0 || r >= heightInTiles) continue;
    for (int32_t c = column - 1; c <= column + 1; ++c) {
      // The column is checked by itself because the flat index would not reveal the error: column
      // -1 of row 2 is index 19, a valid cell at the far end of row 1.
      if (c < 0 || c >= widthInTiles) continue;
      const int32_t index = r * widthInTiles + c;
      autoTile(index);
      // The cell is read after autoTile has run, so updateTile gets the number that is there now.
      updateTile(_data->get(index));
    }
  }
  return true;
}

// ---------------------------------------------------------------- a concrete map's

void VxBaseTilemap::updateTile(int32_t) { mustBeImplemented("updateTile must be implemented"); }
void VxBaseTilemap::cacheGraphics(int32_t, int32_t, rt::Value) {
  mustBeImplemented("cacheGraphics must be implemented");
}
void VxBaseTilemap::initTileObjects() { mustBeImplemented("initTileObjects must be implemented"); }
void VxBaseTilemap::updateMap() { mustBeImplemented("updateMap must be implemented"); }
void VxBaseTilemap::computeDimensions() { mustBeImplemented("computeDimensions must be implemented"); }
int32_t VxBaseTilemap::getTileIndexByCoords(VxPoint) { mustBeImplemented("getTileIndexByCoords must be implemented"); }
VxPoint VxBaseTilemap::getTileCoordsByIndex(int32_t, bool) {
  mustBeImplemented("getTileCoordsByIndex must be implemented");
}
bool VxBaseTilemap::ray(VxPoint, VxPoint, VxPoint) { mustBeImplemented("ray must be implemented"); }
bool VxBaseTilemap::rayStep(VxPoint, VxPoint, VxPoint, double) { mustBeImplemented("rayStep must be implemented?"); }
bool VxBaseTilemap::overlapsWithCallback(rt::Ref<VxObject>, rt::Value, bool, VxPoint) {
  mustBeImplemented("overlapsWithCallback must be implemented");
}
// setTileByIndex calls this and updateTile whenever graphics are to be updated, so a concrete map
// needs both before its tiles can be changed that way.
void VxBaseTilemap::setDirty(bool) { mustBeImplemented("setDirty must be implemented"); }

// ---------------------------------------------------------------- path finding

rt::Ref<path::VxDiagonalPathfinder> VxBaseTilemap::getDiagonalPathfinder(int32_t diagonalPolicy) {
  // Sets the policy on the shared pathfinder and returns that same object. Whoever keeps it sees
  // the policy change with the next call from any map, so fetch it again right before each search.
  diagonalPathfinder->diagonalPolicy = diagonalPolicy;
  return diagonalPathfinder;
}

VxBaseTilemap::Points VxBaseTilemap::findPath(VxPoint start, VxPoint end, const path::VxPathSimplifier& simplify,
                                              int32_t diagonalPolicy) {
  return getDiagonalPathfinder(diagonalPolicy)->findPath(self(), std::move(start), std::move(end), simplify);
}

VxBaseTilemap::Points VxBaseTilemap::findPathCustom(const Pathfinder& pathfinder, VxPoint start, VxPoint end,
                                                    const path::VxPathSimplifier& simplify) {
  // Uses the caller's pathfinder as it is configured and leaves the shared one and its policy
  // alone. It is dereferenced directly, so it must not be null.
  return pathfinder->findPath(self(), std::move(start), std::move(end), simplify);
}

VxBaseTilemap::PathData VxBaseTilemap::computePathData(int32_t startIndex, int32_t endIndex, int32_t diagonalPolicy,
                                                       bool stopOnEnd) {
  return getDiagonalPathfinder(diagonalPolicy)->computePathData(self(), startIndex, endIndex, stopOnEnd);
}

VxBaseTilemap::IntArray VxBaseTilemap::computePathDistance(int32_t startIndex, int32_t endIndex,
                                                           int32_t diagonalPolicy, bool stopOnEnd) {
  // Runs the full search and keeps only the distances. When the search gives no data the result is
  // null, which callers have to check for.
  PathData data = computePathData(startIndex, endIndex, diagonalPolicy, stopOnEnd);
  return data ? data->distances : nullptr;
}

}  // namespace vexel::tile
