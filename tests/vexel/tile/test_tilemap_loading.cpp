/*
 * Loads tile maps from text, arrays, pictures and calls by name, and checks the counts, tile data
 * and mode that each load leaves behind. Text and array loads share a second half: it turns
 * negative tiles into 0, settles the three indices, then runs the overridable hooks in a fixed
 * order. Several loads are made to fail part way, because the map keeps whatever was assigned
 * before the throw. The plain base class throws from those hooks, so its cases show how far the
 * shared code gets on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prism/BitmapData.h"
#include "runtime/Enum.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/tile/TilemapFixture.h"

using namespace vexel;
using tile::VxBaseTilemap;
using tile::VxTilemapAutoTiling;
using vxtest::TestTilemap;

namespace {

// Records the order in which the base class hands the load over.
class OrderedTilemap : public TestTilemap {
 public:
  // Each override logs its name before it forwards to TestTilemap, so the list holds the call
  // order and the map still ends up loaded. Nothing clears it between loads, so it has to be
  // compared before a second load appends to it.
  std::vector<std::string> steps;
  void cacheGraphics(int32_t w, int32_t h, rt::Value g) override {
    steps.push_back("cacheGraphics " + std::to_string(w) + "x" + std::to_string(h));
    TestTilemap::cacheGraphics(w, h, g);
  }
  void initTileObjects() override {
    steps.push_back("initTileObjects");
    TestTilemap::initTileObjects();
  }
  void computeDimensions() override {
    steps.push_back("computeDimensions");
    TestTilemap::computeDimensions();
  }
  void updateMap() override {
    steps.push_back("updateMap");
    TestTilemap::updateMap();
  }
};

using TilemapLoading = vxtest::TilemapTest;

TEST_F(TilemapLoading, ANewMapIsAnEmptyImmovableTileMap) {
  auto map = rt::make<VxBaseTilemap>();
  EXPECT_EQ(map->vexelType, 3);
  EXPECT_TRUE(map->immovable);
  EXPECT_FALSE(map->moves);
  EXPECT_EQ(map->auto_, VxTilemapAutoTiling::OFF);
  EXPECT_EQ(map->widthInTiles + map->heightInTiles + map->totalTiles, 0);
  // Before a load there is no data array at all, while the tile object list already exists and is
  // empty. Code that runs on a new map must allow for a null _data.
  EXPECT_FALSE(map->_data);
  ASSERT_TRUE(map->_tileObjects);
  EXPECT_EQ(map->_tileObjects->length(), 0);
  EXPECT_EQ(map->get_width(), 0);
}

TEST_F(TilemapLoading, MapTextIsSplitIntoRowsAndCellsAndReadAsIntegers) {
  struct Case {
    const char* text;
    int32_t width, height;
    std::vector<int32_t> data;
  };
  // A line feed, a carriage return or both end a row, and blank rows are dropped. The first row
  // sets the width, so "3,4,5" below "1,2" loses its 5. One comma at the end of a row adds no
  // cell. Numbers are read as far as they go: 12abc gives 12, 1.9 gives 1 and 0x1F gives 31. The
  // -3 is a valid integer and ends as 0 because negative tiles are cleared after reading.
  const Case cases[] = {
      {"1,2,3\n4,5,6\n", 3, 2, {1, 2, 3, 4, 5, 6}},
      {"1, 2,3,\r\n  4,5,6  ", 3, 2, {1, 2, 3, 4, 5, 6}},
      {"1,2,3\n\n   \n4,5,6", 3, 2, {1, 2, 3, 4, 5, 6}},
      {"1,2\r3,4\t\n\t5,6", 2, 3, {1, 2, 3, 4, 5, 6}},
      {"1,2\n3,4,5", 2, 2, {1, 2, 3, 4}},
      {"0x1F,-3", 2, 1, {31, 0}},
      {"12abc,1.9, 0X10,+7", 4, 1, {12, 1, 16, 7}},
      {"7", 1, 1, {7}},
  };
  for (const Case& c : cases) {
    auto map = rt::make<TestTilemap>();
    EXPECT_EQ(map->loadMapFromCSV(c.text, rt::Value()), map);
    EXPECT_EQ(map->widthInTiles, c.width) << c.text;
    EXPECT_EQ(map->heightInTiles, c.height) << c.text;
    EXPECT_EQ(data(*map), c.data) << c.text;
    EXPECT_EQ(map->totalTiles, static_cast<int32_t>(c.data.size())) << c.text;
  }
}

TEST_F(TilemapLoading, ACellThatIsNoIntegerStopsTheLoadHalfDone) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Only one comma at the end of a row is forgiven, so "1,2,," still has an empty cell in column
  // 2. A row shorter than the first is read up to the first row's width: row 1 of the third case
  // is asked for column 1, which is missing and is reported as "null".
  const Case cases[] = {
      {"1,,2", "String in row 0, column 1 is not a valid integer: \"\""},
      {"1,2,,", "String in row 0, column 2 is not a valid integer: \"\""},
      {"1,2\n3", "String in row 1, column 1 is not a valid integer: \"null\""},
      {"1\n2\nx", "String in row 2, column 0 is not a valid integer: \"x\""},
      {"1,a", "String in row 0, column 1 is not a valid integer: \"a\""},
  };
  for (const Case& c : cases) {
    auto map = rt::make<TestTilemap>();
    // This good load gives the failing one old values to leave in place. The total of 6 and the
    // mode AUTO both survive, which puts the throw ahead of the steps that assign them.
    map->loadMapFromCSV("5,5,5\n5,5,5", rt::Value(), 0, 0, VxTilemapAutoTiling::AUTO);
    const int32_t updates = map->mapUpdates;
    EXPECT_EQ(vxtest::thrownText([&] { map->loadMapFromCSV(c.text, rt::Value()); }), c.error);
    // The new counts and the values read so far; the rest is the previous load's.
    EXPECT_EQ(map->totalTiles, 6) << c.text;
    EXPECT_EQ(map->auto_, VxTilemapAutoTiling::AUTO) << c.text;
    EXPECT_EQ(map->mapUpdates, updates) << c.text;
  }
  auto map = rt::make<TestTilemap>();
  // Width and height are stored before the cells are read. The bad cell in the third row therefore
  // leaves a map of 2 by 3 with only 4 values, so after a failed load the data can be shorter than
  // width times height.
  EXPECT_EQ(vxtest::thrownText([&] { map->loadMapFromCSV("1,2\n3,4\nx,5", rt::Value()); }),
            "String in row 2, column 0 is not a valid integer: \"x\"");
  EXPECT_EQ(data(*map), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(map->widthInTiles, 2);
  EXPECT_EQ(map->heightInTiles, 3);
}

TEST_F(TilemapLoading, MapTextThatNamesATextAssetLoadsTheAsset) {
  // Without the library this id would be unknown too, and the path would be parsed as a cell, as
  // happens to none.csv below.
  loadDefaultLibrary();
  auto map = rt::make<TestTilemap>();
  map->loadMapFromCSV("assets/shared/data/tilemaps/map.csv", rt::Value());
  EXPECT_EQ(map->widthInTiles, 5);
  EXPECT_EQ(map->heightInTiles, 5);
  EXPECT_EQ(map->getTile(2, 2), 2);
  EXPECT_EQ(map->getTile(1, 1), 0);
  EXPECT_EQ(map->getTile(4, 4), 1);
  // An id the libraries do not know is read as map text (and fails as such).
  EXPECT_EQ(vxtest::thrownText([&] { map->loadMapFromCSV("assets/shared/data/tilemaps/none.csv", rt::Value()); }),
            "String in row 0, column 0 is not a valid integer: \"assets/shared/data/tilemaps/none.csv\"");
}

TEST_F(TilemapLoading, ArraysAreCopiedAndTheirLengthIsNotChecked) {
  auto map = rt::make<TestTilemap>();
  auto source = ints({1, 0, 2, -4, 3});
  // Five values are given for a map of 2 by 2. The total follows the array's length and not the
  // size, so it is 5, and the -4 becomes 0.
  map->loadMapFromArray(source, 2, 2, rt::Value());
  EXPECT_EQ(map->totalTiles, 5);
  EXPECT_EQ(data(*map), (std::vector<int32_t>{1, 0, 2, 0, 3}));
  source->set(0, 9);
  EXPECT_EQ(map->getTileByIndex(0), 1);

  auto rows = rt::make<rt::Array<rt::Ref<rt::Array<int32_t>>>>();
  rows->push(ints({1, 2, 3}));
  rows->push(ints({4}));
  rows->push(ints({5, 6}));
  // Rows are joined end to end without padding. The width is the first row's length and the height
  // is the number of rows, so this map of 3 by 3 holds 6 tiles, and the 4 of row 1 is followed
  // directly by the 5 of row 2.
  map->loadMapFrom2DArray(rows, rt::Value());
  EXPECT_EQ(map->widthInTiles, 3);
  EXPECT_EQ(map->heightInTiles, 3);
  EXPECT_EQ(data(*map), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));

  // The size is stored before the array is touched, so the null array throws when the map already
  // claims to be 7 by 8.
  EXPECT_EQ(vxtest::thrownText([&] { map->loadMapFromArray(nullptr, 7, 8, rt::Value()); }), "Null Object Reference");
  EXPECT_EQ(map->widthInTiles, 7);
  EXPECT_EQ(map->heightInTiles, 8);
  // An empty outer array fails like a null one, because the width is taken from a first row that
  // does not exist.
  EXPECT_EQ(vxtest::thrownText([&] { map->loadMapFrom2DArray(rt::make<rt::Array<rt::Ref<rt::Array<int32_t>>>>(),
                                                             rt::Value()); }),
            "Null Object Reference");
  EXPECT_EQ(vxtest::thrownText([&] { map->loadMapFrom2DArray(nullptr, rt::Value()); }), "Null Object Reference");
}

TEST_F(TilemapLoading, TheSecondHalfClearsNegativesSetsTheIndicesAndHandsOverInOrder) {
  auto map = rt::make<OrderedTilemap>();
  // The last three arguments are the starting, draw and collide indices. A starting index of -2 is
  // raised to 0, while 5 and 6 are kept as given.
  map->loadMapFromArray(ints({-1, 3}), 2, 1, rt::Value(), 8, 4, std::nullopt, -2, 5, 6);
  EXPECT_EQ(data(*map), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(map->_startingIndex, 0);
  EXPECT_EQ(map->_drawIndex, 5);
  EXPECT_EQ(map->_collideIndex, 6);
  EXPECT_EQ(map->steps,
            (std::vector<std::string>{"cacheGraphics 8x4", "initTileObjects", "computeDimensions", "updateMap"}));
  // Two tiles of width 8 make 16, and one row of height 4 makes 4.
  EXPECT_EQ(map->get_width(), 16);
  EXPECT_EQ(map->get_height(), 4);
  // Any auto-tiling mode makes the three indices 1.
  map->loadMapFromArray(ints({0, 1}), 2, 1, rt::Value(), 0, 0, VxTilemapAutoTiling::AUTO, 7, 5, 9);
  EXPECT_EQ(map->_startingIndex, 1);
  EXPECT_EQ(map->_drawIndex, 1);
  EXPECT_EQ(map->_collideIndex, 1);
  // The mode does not carry over from the AUTO load above: a load without one goes back to OFF,
  // and the starting index given is used again.
  map->loadMapFromArray(ints({0, 1}), 2, 1, rt::Value(), 0, 0, std::nullopt, 3);
  EXPECT_EQ(map->_startingIndex, 3);
  EXPECT_EQ(map->auto_, VxTilemapAutoTiling::OFF);
}

TEST_F(TilemapLoading, TheBaseClassThrowsEachAbstractOperationsOwnMessage) {
  auto map = rt::make<VxBaseTilemap>();
  // cacheGraphics is the first hook of a load, so the base class has read and counted the tiles by
  // the time it throws.
  EXPECT_EQ(vxtest::thrownText([&] { map->loadMapFromCSV("1,2", rt::Value()); }), "cacheGraphics must be implemented");
  EXPECT_EQ(data(*map), (std::vector<int32_t>{1, 2}));  // the data steps are done
  EXPECT_EQ(map->totalTiles, 2);
  using math::VxPoint;
  // Messages are compared as whole strings, so the question mark after rayStep is part of the
  // expected text. postGraphicLoad has no message of its own and fails with that of
  // initTileObjects, the first hook it reaches. The lambdas hold the map by reference, so it must
  // outlive this table.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"updateTile must be implemented", [&] { map->updateTile(1); }},
      {"initTileObjects must be implemented", [&] { map->initTileObjects(); }},
      {"updateMap must be implemented", [&] { map->updateMap(); }},
      {"computeDimensions must be implemented", [&] { map->computeDimensions(); }},
      {"getTileIndexByCoords must be implemented", [&] { map->getTileIndexByCoords(VxPoint::get()); }},
      {"getTileCoordsByIndex must be implemented", [&] { map->getTileCoordsByIndex(0, true); }},
      {"ray must be implemented", [&] { map->ray(VxPoint::get(), VxPoint::get()); }},
      {"rayStep must be implemented?", [&] { map->rayStep(VxPoint::get(), VxPoint::get(), nullptr, 2); }},
      {"overlapsWithCallback must be implemented", [&] { map->overlapsWithCallback(rt::make<VxObject>()); }},
      {"setDirty must be implemented", [&] { map->setDirty(); }},
      {"initTileObjects must be implemented", [&] { map->postGraphicLoad(); }},
  };
  for (const auto& [message, call] : cases) EXPECT_EQ(vxtest::thrownText(call), message);
  // By name too: the operations are the overridable ones.
  const rt::Value args[] = {rt::Value(0)};
  EXPECT_EQ(vxtest::thrownText([&] { rt::Reflect::callNamed(rt::Value(map), "updateTile", args); }),
            "updateTile must be implemented");
  auto concrete = rt::make<TestTilemap>();
  // A call by name reaches the override as well: the test map records the argument 0 instead of
  // throwing.
  rt::Reflect::callNamed(rt::Value(concrete), "updateTile", args);
  EXPECT_EQ(concrete->updatedTiles, (std::vector<int32_t>{0}));
}

TEST_F(TilemapLoading, SingleTilesAreReadAndWrittenWithinTheirBounds) {
  // Tiles are stored row by row, so with 3 columns the index is row times 3 plus column. Column 3
  // of row 0 is then index 3, which holds the 4.
  auto map = vxtest::testTilemap({{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(map->getTile(1, 1), 5);
  EXPECT_EQ(map->getTile(3, 0), 4);  // the column is not checked: a later row's tile
  EXPECT_EQ(map->getTileByIndex(6), 0);
  EXPECT_EQ(map->getTileByIndex(-1), 0);
  // Writing is stricter than reading: the column that getTile accepted is refused here, and a
  // refused write asks for no redraw.
  EXPECT_FALSE(map->setTile(3, 0, 9));
  EXPECT_FALSE(map->setTile(0, 2, 9));
  EXPECT_FALSE(map->setTileByIndex(6, 9));
  EXPECT_EQ(map->dirtyCalls, 0);

  EXPECT_TRUE(map->setTileByIndex(0, 7, false));
  EXPECT_EQ(map->getTileByIndex(0), 7);
  EXPECT_EQ(map->dirtyCalls, 0);
  EXPECT_TRUE(map->updatedTiles.empty());
  // Updated, the change is drawn; negatives are stored as they are.
  EXPECT_TRUE(map->setTile(2, 1, -5));
  EXPECT_EQ(map->getTile(2, 1), -5);
  EXPECT_EQ(map->dirtyCalls, 1);
  // updateTile is given the new tile value, -5, and not the map index, which is 5.
  EXPECT_EQ(map->updatedTiles, (std::vector<int32_t>{-5}));

  // The map's own data: a change through it reaches the map without any update.
  map->getData()->set(0, 9);
  EXPECT_EQ(map->getTileByIndex(0), 9);

  // Negative positions are refused: they would name another row's tile or none.
  EXPECT_FALSE(map->setTile(-1, 1, 3));
  EXPECT_FALSE(map->setTile(1, -1, 3));
  EXPECT_FALSE(map->setTileByIndex(-1, 3));
  EXPECT_EQ(data(*map), (std::vector<int32_t>{9, 2, 3, 4, 5, -5}));

  // The base class stores the tile before it asks to be redrawn.
  auto base = rt::make<VxBaseTilemap>();
  // The data is set by hand because a load on the base class would throw at cacheGraphics. Whoever
  // catches the exception below is left with a changed tile and no redraw.
  base->_data = ints({0, 0});
  EXPECT_EQ(vxtest::thrownText([&] { base->setTileByIndex(1, 4); }), "setDirty must be implemented");
  EXPECT_EQ(base->getTileByIndex(1), 4);
}

TEST_F(TilemapLoading, SimpleDataMarksTheCollidingTiles) {
  auto map = vxtest::testTilemap({{0, 1, 2}, {2, 0, 1}});
  // Tile 2 stops colliding, tile 1 still does and tile 0 does not, so 0,1,2,2,0,1 is reported as
  // 0,1,0,0,0,1.
  map->setTileProperties(2, 0);
  EXPECT_EQ(map->getData(true)->items(), (std::vector<int32_t>{0, 1, 0, 0, 0, 1}));
  // Simple data is an array of its own, so writing to it does not change the map, unlike writing
  // to the array from a plain getData().
  EXPECT_NE(map->getData(true), map->_data);
  // A tile index without a tile object collides with nothing.
  map->setTileByIndex(0, 40, false);
  map->setTileByIndex(1, -2, false);
  EXPECT_EQ(map->getData(true)->items(), (std::vector<int32_t>{0, 0, 0, 0, 0, 1}));
}

TEST_F(TilemapLoading, AMapPictureBecomesTilesPixelByPixel) {
  loadDefaultLibrary();
  const char* picture = "assets/shared/images/tilemaps/map.png";
  auto map = rt::make<TestTilemap>();
  map->loadMapFromGraphic(rt::Value(picture));
  EXPECT_EQ(map->widthInTiles, 4);
  EXPECT_EQ(map->heightInTiles, 3);
  EXPECT_EQ(data(*map), (std::vector<int32_t>{1, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 0}));
  // The second argument inverts the picture, so each 0 and 1 of the load above changes places.
  map->loadMapFromGraphic(rt::Value(picture), true);
  EXPECT_EQ(data(*map), (std::vector<int32_t>{0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1, 1}));

  // With a colour map, a cell is its colour's place there; colours not in it become 0.
  // The caller's colours lose their alpha in place.
  auto colours = ints({static_cast<int32_t>(0xFFFF0000), static_cast<int32_t>(0x800000FF),
                       static_cast<int32_t>(0xFFFFFFFF)});
  // Clearing the alpha leaves plain RGB values to match: red is entry 0, blue entry 1 and white
  // entry 2. A 0 in the result is therefore ambiguous, as it means either red or a colour that is
  // not listed.
  map->loadMapFromGraphic(rt::Value(picture), false, 1, colours);
  EXPECT_EQ(colours->items(), (std::vector<int32_t>{0xFF0000, 0x0000FF, 0xFFFFFF}));
  EXPECT_EQ(data(*map), (std::vector<int32_t>{0, 2, 0, 0, 2, 1, 0, 2, 0, 0, 2, 0}));

  // Scaled, each pixel is a block of cells.
  map->loadMapFromGraphic(rt::Value(picture), false, 2);
  EXPECT_EQ(map->widthInTiles, 8);
  EXPECT_EQ(map->heightInTiles, 6);
  // Cells are 0 or 1 here, so a sum of 4 means that all four cells of the first pixel's block are
  // 1. The second pixel's block starts at column 2.
  EXPECT_EQ(map->getTile(0, 0) + map->getTile(1, 0) + map->getTile(0, 1) + map->getTile(1, 1), 4);
  EXPECT_EQ(map->getTile(2, 0), 0);

  // A bitmap itself works as well; a picture that cannot be found cannot be read.
  auto bitmap = rt::make<prism::BitmapData>(2, 1, false, static_cast<int32_t>(0xFF000000));
  map->loadMapFromGraphic(rt::Value(bitmap));
  EXPECT_EQ(data(*map), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(vxtest::thrownText([&] { map->loadMapFromGraphic(rt::Value("assets/shared/images/none.png")); }),
            "Null Object Reference");
}

TEST_F(TilemapLoading, ScriptsLoadAndReadMapsByName) {
  const rt::EnumInfo* modes = rt::EnumRegistry::find("vexel.tile.VxTilemapAutoTiling");
  ASSERT_TRUE(modes);
  EXPECT_EQ(modes->indexOf("FULL"), 3);
  auto map = rt::make<TestTilemap>();
  // Null values hold the places of the graphic and the two tile sizes, so that the mode can be
  // passed fifth.
  const rt::Value args[] = {rt::Value("1,0\n0,0"), rt::Value(), rt::Value(), rt::Value(), modes->create("AUTO")};
  EXPECT_TRUE(rt::Reflect::callNamed(rt::Value(map), "loadMapFromCSV", args) == rt::Value(map));
  // Under AUTO the stored tile is not the number given: the 1 is kept as 10, and the 5 written
  // below as 12, while empty cells stay 0.
  EXPECT_EQ(data(*map), (std::vector<int32_t>{10, 0, 0, 0}));
  EXPECT_TRUE(rt::Reflect::field(rt::Value(map), "auto") == modes->create("AUTO"));
  EXPECT_EQ(map->tileWidth, 16);  // no tile size given: the map keeps its own
  const rt::Value at[] = {rt::Value(1), rt::Value(0), rt::Value(5)};
  EXPECT_TRUE(rt::Reflect::callNamed(rt::Value(map), "setTile", at).toBool());
  EXPECT_EQ(map->getTile(1, 0), 12);
  // The very same array object comes back through reflection, not an equal copy.
  EXPECT_EQ(rt::Reflect::callNamed(rt::Value(map), "getData", {}).as<rt::Array<int32_t>>(), map->_data);
}

TEST_F(TilemapLoading, DestroyDropsTheData) {
  auto map = vxtest::testTilemap({{1}});
  map->destroy();
  EXPECT_FALSE(map->_data);
  // The map is an object with a velocity as well, and destroy has to release that part too.
  EXPECT_FALSE(map->velocity);
}

}  // namespace
