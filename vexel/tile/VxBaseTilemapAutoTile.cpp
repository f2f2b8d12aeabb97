// Auto-tiling, the custom remap and random variation of a tile map's indices.
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/math/VxRandom.h"
#include "vexel/tile/VxBaseTilemap.h"

namespace vexel::tile {

void VxBaseTilemap::applyAutoTile() {
  if (auto_ == VxTilemapAutoTiling::OFF) return;
  for (int32_t i = 0; i < totalTiles; ++i) autoTile(i);
}

void VxBaseTilemap::autoTile(int32_t i) {
  rt::Array<int32_t>& data = *_data;
  if (i < 0 || i >= data.length() || data.get(i) == 0) return;  // empty cells stay empty
  if (auto_ == VxTilemapAutoTiling::FULL) {
    autoTileFull(i);
    return;
  }
  const int32_t w = widthInTiles, total = totalTiles;
  auto solid = [&](int32_t at) { return data.get(at) > 0; };
  // The map's edge counts as solid.
  data.set(i, 0);
  int32_t sum = 0;
  if (i - w < 0 || solid(i - w)) sum += 1;
  if (rt::imod(i, w) == w - 1 || solid(i + 1)) sum += 2;
  if (i + w >= total || solid(i + w)) sum += 4;
  if (rt::imod(i, w) == 0 || solid(i - 1)) sum += 8;
  // An enclosed cell looks at its diagonals; the last open one wins. Diagonals beyond the
  // edge are not looked at.
  if (auto_ == VxTilemapAutoTiling::ALT && sum == 15) {
    const int32_t column = rt::imod(i, w);
    if (column > 0 && i + w < total && !solid(i + w - 1)) sum = 1;
    if (column > 0 && i - w >= 0 && !solid(i - w - 1)) sum = 2;
    if (column < w - 1 && i - w >= 0 && !solid(i - w + 1)) sum = 4;
    if (column < w - 1 && i + w < total && !solid(i + w + 1)) sum = 8;
  }
  data.set(i, sum + 1);
}

void VxBaseTilemap::autoTileFull(int32_t i) {
  rt::Array<int32_t>& data = *_data;
  if (i < 0 || i >= data.length()) return;
  const int32_t w = widthInTiles, total = totalTiles;
  auto solid = [&](int32_t at) { return data.get(at) > 0; };
  data.set(i, 0);
  const bool upEdge = i - w < 0;
  const bool rightEdge = rt::imod(i, w) >= w - 1;
  const bool downEdge = i + w >= total;
  const bool leftEdge = rt::imod(i, w) <= 0;
  const bool up = upEdge || solid(i - w);
  const bool upRight = upEdge || rightEdge || solid(i - w + 1);
  const bool right = rightEdge || solid(i + 1);
  const bool rightDown = rightEdge || downEdge || solid(i + w + 1);
  const bool down = downEdge || solid(i + w);
  const bool downLeft = downEdge || leftEdge || solid(i + w - 1);
  const bool left = leftEdge || solid(i - 1);
  const bool leftUp = leftEdge || upEdge || solid(i - w - 1);
  // A corner counts only when both sides beside it are solid.
  int32_t sum = 0;
  if (up) sum += 1;
  if (upRight && up && right) sum += 2;
  if (right) sum += 4;
  if (rightDown && right && down) sum += 8;
  if (down) sum += 16;
  if (downLeft && down && left) sum += 32;
  if (left) sum += 64;
  if (leftUp && left && up) sum += 128;
  data.set(i, sum - offsetAutoTile->get(sum) + 1);
}

void VxBaseTilemap::applyCustomRemap() {
  if (!customTileRemap) return;
  rt::Array<int32_t>& data = *_data;
  const rt::Array<int32_t>& remap = *customTileRemap;
  for (int32_t i = 0; i < totalTiles; ++i) {
    const int32_t tile = data.get(i);
    if (tile < remap.length()) data.set(i, remap.get(tile));
  }
}

void VxBaseTilemap::randomizeIndices() {
  if (!_randomIndices) return;
  auto draw = [this]() -> double {
    if (!_randomLambda.isNull()) return rt::call(_randomLambda, {}).toFloat();
    return VxG::random->float_();
  };
  rt::Array<int32_t>& data = *_data;
  const rt::Array<int32_t>& indices = *_randomIndices;
  for (int32_t i = 0; i < totalTiles; ++i) {
    const int32_t tile = data.get(i);
    int32_t chosen = tile;
    // Every match draws, and a later one overrides an earlier one; the comparison is with
    // the index the cell had before this pass.
    for (int32_t j = 0; j < indices.length(); ++j) {
      if (tile != indices.get(j)) continue;
      // An index without a list of choices at its place has nothing to choose from.
      const IntArray choices = _randomChoices ? _randomChoices->get(j) : nullptr;
      if (!choices) continue;
      const int32_t k = rt::toInt(draw() * choices->length());
      chosen = choices->get(k);
    }
    data.set(i, chosen);
  }
}

void VxBaseTilemap::setCustomTileMappings(IntArray mappings, IntArray randomIndices,
                                          rt::Ref<rt::Array<IntArray>> randomChoices, rt::Value randomLambda) {
  customTileRemap = std::move(mappings);
  _randomIndices = std::move(randomIndices);
  _randomChoices = std::move(randomChoices);
  _randomLambda = std::move(randomLambda);
  if (_randomIndices && (!_randomChoices || _randomChoices->empty()))
    rt::throwError(
        "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please read documentation "
        "of 'setCustomTileMappings' function.");
}

}  // namespace vexel::tile
