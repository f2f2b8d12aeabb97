/*
 * Asks tile maps about overlaps, points, collision data, tile properties and bounds. Overlap
 * questions about groups are broken down to single objects, each passed to overlapsWithCallback,
 * while point questions go through getTileIndexByCoords to the tile found there. Two small maps
 * replace one of these hooks each, so a test can choose the answer or the index and look only at
 * the code around it. The other tests use real tile data, with tiles 16 wide and 16 high.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/group/VxGroup.h"
#include "vexel/group/VxSpriteGroup.h"
#include "vexel/support/LogCapture.h"
#include "vexel/system/debug/log/LogStyle.h"
#include "vexel/tile/TilemapFixture.h"

using namespace vexel;
using math::VxPoint;
using math::VxRect;
using tile::VxBaseTilemap;
using vxtest::TestTilemap;

namespace {

// Records each overlap question it is asked, and answers true for the objects named.
class AnsweringTilemap : public TestTilemap {
 public:
  // The three lists work together: asked and positions grow by one entry per question, and
  // overlapping is filled by the test to decide the answers. Tests clear them between steps, since
  // nothing else does.
  std::vector<rt::Ref<VxObject>> asked;
  std::vector<std::string> positions;
  std::vector<rt::Ref<VxObject>> overlapping;
  bool overlapsWithCallback(rt::Ref<VxObject> object, rt::Value callback, bool flip, VxPoint position) override {
    asked.push_back(object);
    // The position is kept as text because the map passes its scratch point, which the next
    // overlapsAt call overwrites. A question without a position is logged as "none".
    positions.push_back(position ? position->toString().text() : "none");
    return std::find(overlapping.begin(), overlapping.end(), object) != overlapping.end();
  }
};

// A map whose every point lies on one map index.
class FixedIndexTilemap : public TestTilemap {
 public:
  // Tests change this between calls to reach indices that no real point would give, such as -1 or
  // one past the last tile.
  int32_t index = 0;
  int32_t getTileIndexByCoords(VxPoint) override { return index; }
};

using TilemapQueries = vxtest::TilemapTest;

TEST_F(TilemapQueries, OverlapsAskEachMemberOfAGroupUntilOneAnswers) {
  auto map = rt::make<AnsweringTilemap>();
  auto a = rt::make<VxObject>(), b = rt::make<VxObject>(), c = rt::make<VxObject>();
  auto group = rt::make<group::VxTypedGroup>();
  group->add(a);
  group->add(b);
  group->add(c);
  // This takes the place of a, so b is the first member asked. Its yes ends the search, and c is
  // not asked at all.
  group->members->set(0, nullptr);  // a null slot is passed over
  map->overlapping = {b};
  EXPECT_TRUE(map->overlaps(group));
  EXPECT_EQ(map->asked, (std::vector<rt::Ref<VxObject>>{b}));
  map->overlapping.clear();
  EXPECT_FALSE(map->overlaps(group));
  EXPECT_FALSE(map->overlaps(rt::make<group::VxTypedGroup>()));

  // A sprite group is searched through its inner group, nested groups in depth.
  map->asked.clear();
  map->positions.clear();
  auto sprites = rt::make<group::VxTypedSpriteGroup>();
  auto member = rt::make<VxSprite>();
  sprites->add(member);
  auto outer = rt::make<group::VxTypedGroup>();
  auto inner = rt::make<group::VxTypedGroup>();
  inner->add(c);
  outer->add(inner);
  outer->add(sprites);
  map->overlapping = {member};
  EXPECT_TRUE(map->overlaps(outer));
  // The nested group comes first in outer, so c is asked and denied before the sprite group's
  // member answers. The groups themselves do not show up as questions.
  EXPECT_EQ(map->asked, (std::vector<rt::Ref<VxObject>>{c, member}));
  EXPECT_EQ(map->positions, (std::vector<std::string>{"none", "none"}));

  // Another tile map is asked about as an object.
  auto other = rt::make<TestTilemap>();
  map->overlapping = {other};
  EXPECT_TRUE(map->overlaps(other));

  // What is neither group, object nor tile map overlaps nothing, alone or in a group.
  map->asked.clear();
  // A bare VxBasic has no position or size to test. The empty list at the end proves that it was
  // passed over without a question, and not asked and denied.
  auto plain = rt::make<VxBasic>();
  EXPECT_FALSE(map->overlaps(plain));
  auto withPlain = rt::make<group::VxTypedGroup>();
  withPlain->add(plain);
  EXPECT_FALSE(map->overlaps(withPlain));
  EXPECT_FALSE(map->overlapsAt(1, 2, withPlain));
  EXPECT_TRUE(map->asked.empty());
}

TEST_F(TilemapQueries, OverlapsAtPassTheMapsScratchPointAsThePosition) {
  auto map = rt::make<AnsweringTilemap>();
  auto o = rt::make<VxObject>(3, 4, 5, 5);
  map->overlapping = {o};
  EXPECT_TRUE(map->overlapsAt(100, 50, o));
  EXPECT_EQ(map->_point->x, 100);
  EXPECT_EQ(map->_point->y, 50);
  EXPECT_EQ(map->positions, (std::vector<std::string>{"(x: 100 | y: 50)"}));
  auto group = rt::make<group::VxTypedGroup>();
  group->add(rt::make<VxObject>());
  group->add(o);
  EXPECT_TRUE(map->overlapsAt(7, 8, group));
  EXPECT_EQ(map->positions.back(), "(x: 7 | y: 8)");
  // One question came from the object alone and two from the group, where the first member was
  // denied before o answered.
  EXPECT_EQ(map->asked.size(), 3u);

  // An object asked about a tile map hands itself over, the map moved by the opposite of
  // the object's own offset.
  map->x = 20;
  map->y = 30;
  map->asked.clear();
  EXPECT_TRUE(o->overlaps(map));
  // The object stands at (3, 4) and is asked about (13, 14), an offset of 10 each way. The map is
  // moved back by as much, from (20, 30) to (10, 20), which keeps the distance between the two the
  // same.
  EXPECT_TRUE(o->overlapsAt(13, 14, map));
  EXPECT_EQ(map->asked, (std::vector<rt::Ref<VxObject>>{o, o}));
  EXPECT_EQ(map->positions.back(), "(x: 10 | y: 20)");
}

TEST_F(TilemapQueries, OverlapsWithTheTestMapFindItsCollidingTiles) {
  auto map = vxtest::testTilemap({{0, 0, 0}, {0, 1, 0}, {0, 0, 0}});
  // The one colliding tile covers 16 to 32 both ways. This object covers 10 to 18 and reaches 2
  // into it, while the next one ends exactly at 16, which does not count as an overlap.
  EXPECT_TRUE(map->overlaps(rt::make<VxObject>(10, 10, 8, 8)));
  EXPECT_FALSE(map->overlaps(rt::make<VxObject>(0, 0, 16, 16)));  // touching edges only
  EXPECT_TRUE(map->overlapsAt(20, 20, rt::make<VxObject>(0, 0, 2, 2)));
  EXPECT_FALSE(map->overlapsAt(40, 40, rt::make<VxObject>(20, 20, 2, 2)));
}

TEST_F(TilemapQueries, SeparationAndTouchingHandTheTileMapTheirOwnTest) {
  // A floor row; an object that moved down into it is pushed back on top, whichever of
  // the two is named first.
  for (bool mapFirst : {true, false}) {
    auto map = vxtest::testTilemap({{0, 0, 0}, {1, 1, 1}});
    // The floor's top is at 16. The object is 8 high, so at y 12 its lower edge is at 20, 4 too
    // deep, and it is pushed back to y 8. Its last y of 6 put that edge at 14, above the floor,
    // which makes this a downward move into it.
    auto o = rt::make<VxObject>(10, 12, 8, 8);
    o->last.set(10, 6);
    o->velocity.set(0, 50);
    EXPECT_TRUE(mapFirst ? VxObject::separate(map, o) : VxObject::separate(o, map)) << mapFirst;
    EXPECT_DOUBLE_EQ(o->y, 8) << mapFirst;
    EXPECT_DOUBLE_EQ(o->velocity->y, 0) << mapFirst;
    EXPECT_TRUE(o->isTouching(0x1000)) << mapFirst;
    // The flag is cleared so that its return can only come from updateTouchingFlags. At y 9 the
    // object is 1 deep in the floor and stays there, because this call sets flags and moves
    // nothing.
    o->touching = 0;
    o->last.set(10, 6);
    o->y = 9;
    EXPECT_TRUE(mapFirst ? VxObject::updateTouchingFlags(map, o) : VxObject::updateTouchingFlags(o, map));
    EXPECT_DOUBLE_EQ(o->y, 9);
    EXPECT_TRUE(o->isTouching(0x1000));
  }
  // The base class has no tiles to test.
  auto base = rt::make<VxBaseTilemap>();
  auto o = rt::make<VxObject>(0, 0, 4, 4);
  // Separating, updating flags and overlapping all end in overlapsWithCallback, whichever side is
  // named first. A point test takes the other way, through getTileIndexByCoords.
  EXPECT_EQ(vxtest::thrownText([&] { VxObject::separate(base, o); }), "overlapsWithCallback must be implemented");
  EXPECT_EQ(vxtest::thrownText([&] { VxObject::updateTouchingFlags(o, base); }),
            "overlapsWithCallback must be implemented");
  EXPECT_EQ(vxtest::thrownText([&] { o->overlaps(base); }), "overlapsWithCallback must be implemented");
  EXPECT_EQ(vxtest::thrownText([&] { base->overlapsPoint(VxPoint::get()); }),
            "getTileIndexByCoords must be implemented");
}

TEST_F(TilemapQueries, APointIsTestedWhereItLiesOrMovedByTheCamerasScroll) {
  auto map = vxtest::testTilemap({{0, 1}, {0, 0}});
  EXPECT_TRUE(map->overlapsPoint(VxPoint::get(20, 4)));
  EXPECT_FALSE(map->overlapsPoint(VxPoint::get(4, 4)));
  auto camera = rt::make<VxCamera>(0, 0, 100, 100, 1);
  camera->scroll.set(30, 40);
  VxPoint p = VxPoint::get(50, 44);
  // The scroll is taken off the point itself: (50, 44) less (30, 40) is (20, 4), inside the
  // colliding tile. The caller's point is changed for good, so a screen point must not be reused
  // as one afterwards.
  EXPECT_TRUE(map->overlapsPoint(p, true, camera));
  EXPECT_EQ(p->x, 20);
  EXPECT_EQ(p->y, 4);
  VxPoint world = VxPoint::weak(20, 4);
  EXPECT_TRUE(map->overlapsPoint(world));
  // A weak point goes back to the pool only on the camera path, as the screen point below does. A
  // weak world point is left out of the pool.
  EXPECT_FALSE(world->_inPool);
  VxPoint screen = VxPoint::weak(50, 44);
  EXPECT_TRUE(map->overlapsPoint(screen, true, camera));
  EXPECT_TRUE(screen->_inPool);
  // Without a camera, the default one.
  VxG::camera->scroll.set(30, 40);
  VxPoint q = VxPoint::get(50, 44);
  EXPECT_TRUE(map->overlapsPoint(q, true));
  // The default camera is shared state, so its scroll is put back to 0 after use.
  VxG::camera->scroll.set(0, 0);
  EXPECT_EQ(q->x, 20);

  // Off the map, and a tile index without a tile object, allow no collision.
  auto fixed = rt::make<FixedIndexTilemap>();
  fixed->loadMapFromArray(ints({1, 1}), 2, 1, rt::Value());
  fixed->index = -1;
  EXPECT_FALSE(fixed->tileAtPointAllowsCollisions(VxPoint::get()));
  // The map has two tiles, so index 2 is one past the end.
  fixed->index = 2;
  EXPECT_FALSE(fixed->tileAtPointAllowsCollisions(VxPoint::get()));
  fixed->index = 1;
  EXPECT_TRUE(fixed->tileAtPointAllowsCollisions(VxPoint::get()));
  // Index 1 allowed collisions a moment ago. Putting tile 9 there, which has no tile object, is
  // enough to end that.
  fixed->setTileByIndex(1, 9, false);
  EXPECT_FALSE(fixed->tileAtPointAllowsCollisions(VxPoint::get()));
  EXPECT_EQ(fixed->getTileCollisions(9), 0);
  EXPECT_EQ(fixed->getTileCollisions(-1), 0);
  EXPECT_EQ(fixed->getTileCollisions(1), 0x1111);
}

TEST_F(TilemapQueries, TileInstancesAreTheMapIndicesHoldingATile) {
  auto map = vxtest::testTilemap({{1, 0}, {0, 1}});
  EXPECT_EQ(map->getTileInstances(1)->items(), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(map->getTileInstances(0)->items(), (std::vector<int32_t>{1, 2}));
  // A tile that occurs nowhere gives null and not an empty list, so callers must check before they
  // use the result.
  EXPECT_FALSE(map->getTileInstances(5));
}

TEST_F(TilemapQueries, TilePropertiesAreSetPerTileIndexWithRangeErrorsLogged) {
  auto map = rt::make<TestTilemap>();
  // The count has to be set before the load, which is when the tile objects are made. It gives
  // this map tiles 0 to 3, and the range checks below depend on that.
  map->tileObjectCount = 4;
  map->loadMapFromArray(ints({3, 3, 1}), 3, 1, rt::Value());
  auto callback = rt::closure([](rt::Args) { return rt::Value(true); });
  const rt::Value filter = rt::Value(rt::Type::resolveClass("vexel.VxObject")->asValue());
  map->setTileProperties(3, 0, callback, filter);
  auto tile3 = rt::dynamicCast<vxtest::TestTile>(map->_tileObjects->get(3));
  EXPECT_EQ(tile3->allowCollisions, 0);
  EXPECT_TRUE(tile3->callbackFunction == callback);
  EXPECT_TRUE(tile3->filter == filter);
  EXPECT_EQ(map->getTileCollisions(3), 0);
  // The properties belong to the tile index and not to a cell, so both cells that hold a 3 stop
  // colliding at once.
  EXPECT_EQ(map->getData(true)->items(), (std::vector<int32_t>{0, 0, 1}));
  // Null values clear earlier ones; a range of 0 or less acts on one index.
  map->setTileProperties(3, 0x0100, rt::Value(), rt::Value(), -5);
  EXPECT_EQ(tile3->allowCollisions, 0x0100);
  EXPECT_TRUE(tile3->callbackFunction.isNull());
  // A range of 2 from index 1 covers tiles 1 and 2. Tile 3 keeps the 0x0100 it was given above.
  map->setTileProperties(1, 0, rt::Value(), rt::Value(), 2);
  EXPECT_EQ(map->getTileCollisions(1), 0);
  EXPECT_EQ(map->getTileCollisions(2), 0);
  EXPECT_EQ(map->getTileCollisions(3), 0x0100);

  {
    vxtest::LogCapture log;
    // The range covers tiles 3 and 4, and 4 does not exist. The whole call is refused: tile 3 is
    // valid but still has 0x0100 afterwards.
    map->setTileProperties(3, 0x1111, rt::Value(), rt::Value(), 2);
    map->setTileProperties(5, 0x1111);
    // This must be an ASSERT, because the lines below index into the list.
    ASSERT_EQ(log.texts.size(), 2u);
    EXPECT_EQ(log.texts[0], "[ERROR] Cannot setTileProperties of tiles 3-4 when there are only 4 tiles.");
    EXPECT_EQ(log.texts[1], "[ERROR] Cannot setTileProperties of tile 5 when there are only 4 tiles.");
    EXPECT_EQ(map->getTileCollisions(3), 0x0100);

    auto empty = rt::make<VxBaseTilemap>();
    empty->setTileProperties(0, 0x1111, rt::Value(), rt::Value(), 3);
    EXPECT_EQ(log.texts.back(),
              "[ERROR] Cannot setTileProperties of tiles 0-2 when tilemap does not contain any tiles. This may be due "
              "to an invalid graphic.");
  }
  // A range error throws only when the error style asks for it.
  struct Throwing {
    Throwing() { system::debug::log::LogStyle::ERROR->throwException = true; }
    ~Throwing() { system::debug::log::LogStyle::ERROR->throwException = false; }
  } throwing;
  EXPECT_EQ(vxtest::thrownText([&] { map->setTileProperties(3, 0, rt::Value(), rt::Value(), 2); }),
            "[ERROR] Cannot setTileProperties of tiles 3-4 when there are only 4 tiles.");
}

TEST_F(TilemapQueries, BoundsAndTheRaysEntryAndExitOfThem) {
  // Four by two tiles measure 64 by 32, so at (10, 20) the map spans 10 to 74 across and 20 to 52
  // down.
  auto map = vxtest::testTilemap({{0, 0, 0, 0}, {0, 0, 0, 0}});
  map->setPosition(10, 20);
  VxRect::Ref bounds = map->getBounds();
  EXPECT_EQ(bounds->x, 10);
  EXPECT_EQ(bounds->y, 20);
  EXPECT_EQ(bounds->width, 64);
  EXPECT_EQ(bounds->height, 32);
  auto mine = VxRect::get();
  // A rectangle passed in is filled and handed back, so no new one is made.
  EXPECT_EQ(map->getBounds(mine), mine);
  EXPECT_EQ(mine->width, 64);

  VxPoint entry = map->calcRayEntry(VxPoint::get(0, 30), VxPoint::get(200, 30));
  ASSERT_TRUE(entry);
  EXPECT_DOUBLE_EQ(entry->x, 10);
  EXPECT_DOUBLE_EQ(entry->y, 30);
  VxPoint exit = map->calcRayExit(VxPoint::get(0, 30), VxPoint::get(200, 30));
  ASSERT_TRUE(exit);
  // The right edge is 10 plus 64, which is 74, and the exit stops at 73. Run the other way, the
  // ray enters at that same point.
  EXPECT_DOUBLE_EQ(exit->x, 73);  // one short of the right edge
  VxPoint reverse = map->calcRayEntry(VxPoint::get(200, 30), VxPoint::get(0, 30));
  EXPECT_DOUBLE_EQ(reverse->x, exit->x);
  // A ray that misses the map gives a null point, so callers must check it before reading x or y.
  EXPECT_FALSE(map->calcRayEntry(VxPoint::get(0, 0), VxPoint::get(5, 5)));
  VxPoint result = VxPoint::get();
  // The downward ray starts at y 0 and meets the top edge at 20. The point passed in last receives
  // the result and is also what the call returns.
  EXPECT_EQ(map->calcRayEntry(VxPoint::get(30, 0), VxPoint::get(30, 100), result), result);
  EXPECT_DOUBLE_EQ(result->y, 20);
}

}  // namespace
