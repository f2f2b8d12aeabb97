#include <gtest/gtest.h>

#include <vector>

#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/VxG.h"
#include "vexel/math/VxRandom.h"
#include "vexel/tile/TilemapFixture.h"

using namespace vexel;
using tile::VxBaseTilemap;
using tile::VxTilemapAutoTiling;
using vxtest::TestTilemap;

namespace {

using AutoTiling = vxtest::TilemapTest;
using Rows = std::vector<std::vector<int32_t>>;

TEST_F(AutoTiling, EachModeChoosesTilesFromTheNeighbours) {
  struct Case {
    VxTilemapAutoTiling mode;
    Rows rows;
    std::vector<int32_t> tiles;
  };
  const auto AUTO = VxTilemapAutoTiling::AUTO, ALT = VxTilemapAutoTiling::ALT, FULL = VxTilemapAutoTiling::FULL;
  const Case cases[] = {
      {AUTO, {{1}}, {16}},
      {ALT, {{1}}, {16}},  // diagonals beyond the edge are not looked at
      {AUTO, {{1, 1, 0}}, {16, 14, 0}},
      {ALT, {{1, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {16, 16, 16, 16, 9, 12, 16, 14, 0}},
      // The last open diagonal wins: down-right over up-left.
      {ALT, {{0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {0, 8, 16, 15, 9, 12, 16, 14, 0}},
      {AUTO, {{0, 1, 0}, {1, 1, 1}, {0, 1, 0}}, {0, 6, 0, 11, 16, 11, 0, 6, 0}},
      {FULL, {{1}}, {47}},
      {FULL, {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {FULL, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {47, 47, 47, 47, 47, 47, 47, 47, 47}},
      // Solid everywhere but one corner: the centre sees seven solid neighbours.
      {FULL, {{1, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {47, 47, 47, 47, 45, 37, 47, 43, 0}},
      // Every value of the whole map is replaced in place; solidity stays the same.
      {AUTO, {{5, 0}, {0, 0}}, {10, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    auto map = vxtest::testTilemap(c.rows, 16, c.mode);
    EXPECT_EQ(data(*map), c.tiles) << static_cast<int>(c.mode) << " " << c.rows.size() << "x" << c.rows[0].size();
  }
}

TEST_F(AutoTiling, TheFullTableTurnsEachReachableSumIntoItsTile) {
  const rt::Array<int32_t>& table = *VxBaseTilemap::offsetAutoTile;
  ASSERT_EQ(table.length(), 256);
  EXPECT_EQ(table.get(4), 2);
  EXPECT_EQ(table.get(16), 11);
  EXPECT_EQ(table.get(64), 51);
  EXPECT_EQ(table.get(193), 159);
  EXPECT_EQ(table.get(255), 209);
  EXPECT_EQ(table.get(0), 0);
  EXPECT_EQ(table.get(1), 0);
  const int32_t sums[] = {0,  1,  4,  5,  7,  16, 17, 20,  21,  23,  28,  29,  31,  64,  65,  68,
                          69, 71, 80, 81, 84, 85, 87, 92,  93,  95,  112, 113, 116, 117, 119, 124,
                          125, 127, 193, 197, 199, 209, 213, 215, 221, 223, 241, 245, 247, 253, 255};
  int32_t tile = 1;
  int32_t nonZero = 0;
  for (int32_t sum : sums) EXPECT_EQ(sum - table.get(sum) + 1, tile++) << sum;
  for (int32_t v : table.items()) nonZero += v != 0;
  EXPECT_EQ(nonZero, 45);  // sums 0 and 1 keep 0
  // A static like the others: replaceable by name.
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.tile.VxBaseTilemap");
  ASSERT_TRUE(cls);
  auto saved = VxBaseTilemap::offsetAutoTile;
  rt::Reflect::setStatic(*cls, "offsetAutoTile", rt::Value(rt::make<rt::Array<int32_t>>(std::vector<int32_t>(256, 0))));
  auto map = vxtest::testTilemap({{1}}, 16, VxTilemapAutoTiling::FULL);
  VxBaseTilemap::offsetAutoTile = saved;
  EXPECT_EQ(map->getTileByIndex(0), 256);
}

TEST_F(AutoTiling, AChangedTileReTilesTheBlockAroundItInRowOrder) {
  auto map = vxtest::testTilemap({{1, 0}, {0, 0}}, 16, VxTilemapAutoTiling::AUTO);
  EXPECT_EQ(data(*map), (std::vector<int32_t>{10, 0, 0, 0}));
  EXPECT_TRUE(map->setTileByIndex(1, 1));
  EXPECT_EQ(data(*map), (std::vector<int32_t>{12, 12, 0, 0}));
  EXPECT_EQ(map->dirtyCalls, 1);
  EXPECT_EQ(map->updatedTiles, (std::vector<int32_t>{12, 12, 0, 0}));

  // Only the cells around the change: a far corner keeps what it holds.
  auto wide = vxtest::testTilemap({{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}, 16, VxTilemapAutoTiling::AUTO);
  wide->setTileByIndex(11, 7, false);
  wide->setTile(0, 1, 1);
  EXPECT_EQ(wide->getTileByIndex(11), 7);
  EXPECT_EQ(wide->getTile(0, 0), 14);
  EXPECT_EQ(wide->getTile(0, 1), 10);
  EXPECT_EQ(wide->updatedTiles.size(), 6u);
}

TEST_F(AutoTiling, AMapWithoutWidthButWithSolidCellsCannotBeAutoTiled) {
  auto map = rt::make<TestTilemap>();
  EXPECT_EQ(vxtest::thrownText([&] {
              map->loadMapFromArray(ints({0, 1}), 0, 1, rt::Value(), 0, 0, VxTilemapAutoTiling::AUTO);
            }),
            "Mod by 0 Error.");
  EXPECT_EQ(vxtest::thrownText([&] {
              map->loadMapFromArray(ints({1}), 0, 1, rt::Value(), 0, 0, VxTilemapAutoTiling::FULL);
            }),
            "Mod by 0 Error.");
  // Empty cells need no neighbours: nothing is divided.
  map->loadMapFromArray(ints({0, 0}), 0, 1, rt::Value(), 0, 0, VxTilemapAutoTiling::AUTO);
  EXPECT_EQ(data(*map), (std::vector<int32_t>{0, 0}));
  // A cell outside the map is no cell.
  map->autoTile(5);
  map->autoTileFull(-1);
  EXPECT_EQ(data(*map), (std::vector<int32_t>{0, 0}));
}

TEST_F(AutoTiling, TheRemapRunsAfterAutoTilingAndLeavesIndicesBeyondItsTable) {
  auto map = rt::make<TestTilemap>();
  map->setCustomTileMappings(ints({0, 5}));
  map->loadMapFromArray(ints({0, 1, 2}), 3, 1, rt::Value());
  EXPECT_EQ(data(*map), (std::vector<int32_t>{0, 5, 2}));
  // Indexed by auto-tiled indices; any value may come out, 0 and negatives too.
  // (1 0 2 auto-tiles to 14 0 8.)
  std::vector<int32_t> table(17, 3);
  table[0] = 0;
  table[14] = -1;
  map->setCustomTileMappings(ints(table));
  map->loadMapFromArray(ints({1, 0, 2}), 3, 1, rt::Value(), 0, 0, VxTilemapAutoTiling::AUTO);
  EXPECT_EQ(data(*map), (std::vector<int32_t>{-1, 0, 3}));
  // The settings act at a load, not on the map already loaded.
  map->setCustomTileMappings(nullptr);
  EXPECT_EQ(data(*map), (std::vector<int32_t>{-1, 0, 3}));
}

TEST_F(AutoTiling, ChosenIndicesAreReplacedByARandomPickOfTheirChoices) {
  auto choices = [](std::vector<std::vector<int32_t>> lists) {
    auto out = rt::make<rt::Array<rt::Ref<rt::Array<int32_t>>>>();
    for (auto& l : lists) out->push(rt::make<rt::Array<int32_t>>(l));
    return out;
  };
  int draws = 0;
  double answer = 0.5;
  const rt::Value source = rt::closure([&](rt::Args) {
    ++draws;
    return rt::Value(answer);
  });
  auto map = rt::make<TestTilemap>();
  map->setCustomTileMappings(nullptr, ints({2}), choices({{7, 8}}), source);
  map->loadMapFromArray(ints({2, 1, 2}), 3, 1, rt::Value());
  EXPECT_EQ(data(*map), (std::vector<int32_t>{8, 1, 8}));
  EXPECT_EQ(draws, 2);
  answer = 0;
  map->loadMapFromArray(ints({2}), 1, 1, rt::Value());
  EXPECT_EQ(data(*map), (std::vector<int32_t>{7}));
  // A pick beyond the list gives 0.
  answer = 1;
  map->loadMapFromArray(ints({2}), 1, 1, rt::Value());
  EXPECT_EQ(data(*map), (std::vector<int32_t>{0}));

  // Every match draws and the later one wins; a replacement is not replaced again.
  draws = 0;
  answer = 0;
  map->setCustomTileMappings(nullptr, ints({2, 2, 9}), choices({{7}, {9}, {4}}), source);
  map->loadMapFromArray(ints({2, 2}), 2, 1, rt::Value());
  EXPECT_EQ(data(*map), (std::vector<int32_t>{9, 9}));
  EXPECT_EQ(draws, 4);

  // An index without a list of choices at its place has nothing to choose: the cell
  // keeps its index and no number is drawn for it.
  draws = 0;
  map->setCustomTileMappings(nullptr, ints({3, 2}), choices({{6}}), source);
  map->loadMapFromArray(ints({2, 3}), 2, 1, rt::Value());
  EXPECT_EQ(data(*map), (std::vector<int32_t>{2, 6}));
  EXPECT_EQ(draws, 1);

  // Without a source of its own the map draws from the shared generator.
  auto saved = VxG::random;
  VxG::random = rt::make<math::VxRandom>(1234);
  auto twin = rt::make<math::VxRandom>(1234);
  map->setCustomTileMappings(nullptr, ints({1}), choices({{10, 11, 12, 13}}));
  map->loadMapFromArray(ints({1, 1, 1}), 3, 1, rt::Value());
  VxG::random = saved;
  std::vector<int32_t> expected;
  for (int i = 0; i < 3; ++i) expected.push_back(10 + static_cast<int32_t>(twin->float_() * 4));
  EXPECT_EQ(data(*map), expected);
}

TEST_F(AutoTiling, RandomIndicesWithoutChoicesAreRefusedAfterTheyAreStored) {
  auto map = rt::make<TestTilemap>();
  const char* message =
      "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please read documentation of "
      "'setCustomTileMappings' function.";
  EXPECT_EQ(vxtest::thrownText([&] { map->setCustomTileMappings(nullptr, ints({1})); }), message);
  ASSERT_TRUE(map->_randomIndices);
  EXPECT_EQ(map->_randomIndices->items(), (std::vector<int32_t>{1}));
  EXPECT_EQ(vxtest::thrownText([&] {
              map->setCustomTileMappings(ints({0}), ints({1}), rt::make<rt::Array<rt::Ref<rt::Array<int32_t>>>>());
            }),
            message);
  EXPECT_TRUE(map->customTileRemap);
  EXPECT_NO_THROW(map->setCustomTileMappings(nullptr));
  EXPECT_FALSE(map->_randomIndices);
}

}  // namespace
