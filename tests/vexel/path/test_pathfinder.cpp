#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "support/ThrownText.h"
#include "vexel/path/VxDiagonalPathfinder.h"
#include "vexel/support/LogCapture.h"
#include "vexel/tile/TilemapFixture.h"

using namespace vexel;
using math::VxPoint;
using path::VxDiagonalPathfinder;
using path::VxDiagonalPolicy;
using path::VxPathSimplifier;
using path::VxTypedPathfinder;
using path::VxTypedPathfinderData;
using tile::VxBaseTilemap;
using vxtest::TestTilemap;

namespace {

using Rows = std::vector<std::vector<int32_t>>;
using Points = rt::Ref<rt::Array<VxPoint>>;
constexpr int32_t NONE = VxDiagonalPolicy::NONE, SAME = VxDiagonalPolicy::SAME_COST,
                  DOUBLE = VxDiagonalPolicy::DOUBLE_COST;

const Rows open3 = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};

std::vector<std::pair<double, double>> coords(const Points& points) {
  std::vector<std::pair<double, double>> out;
  for (const VxPoint& p : points->items()) out.emplace_back(p->x, p->y);
  return out;
}

Points points(std::vector<std::pair<double, double>> at) {
  auto out = rt::make<rt::Array<VxPoint>>();
  for (auto [x, y] : at) out->push(VxPoint::get(x, y));
  return out;
}

class PathFinding : public vxtest::TilemapTest {
 protected:
  // A finder of the engine's kind that is not the tile maps' shared one.
  static rt::Ref<VxDiagonalPathfinder> finder(int32_t policy = NONE) { return rt::make<VxDiagonalPathfinder>(policy); }
  static VxTypedPathfinderData::Ref record(const rt::Ref<TestTilemap>& map, int32_t start, int32_t end) {
    return rt::make<VxTypedPathfinderData>(map, start, end);
  }
};

TEST_F(PathFinding, DistancesSpreadInWavesOfStepCosts) {
  auto map = vxtest::testTilemap(open3);
  struct Case {
    int32_t policy;
    std::vector<int32_t> distances;
  };
  const Case cases[] = {
      {NONE, {0, 1, 2, 1, 2, 3, 2, 3, 4}},
      {DOUBLE, {0, 1, 2, 1, 2, 3, 2, 3, 4}},
      {SAME, {0, 1, 2, 1, 1, 2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    auto distances = map->computePathDistance(0, 8, c.policy, false);
    ASSERT_TRUE(distances) << c.policy;
    EXPECT_EQ(distances->items(), c.distances) << c.policy;
  }
  // Unreachable tiles stay -1; a wall tile is never reached.
  auto walled = vxtest::testTilemap({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
  EXPECT_EQ(walled->computePathDistance(0, 6, NONE, false)->items(),
            (std::vector<int32_t>{0, -1, -1, 1, -1, -1, 2, -1, -1}));
  auto data = walled->computePathData(0, 2, NONE, false);
  EXPECT_FALSE(data->foundEnd);
  // Stopping on the end finishes the wave the end was reached in.
  auto early = map->computePathData(0, 1, NONE);
  EXPECT_TRUE(early->foundEnd);
  EXPECT_EQ(early->distances->items(), (std::vector<int32_t>{0, 1, -1, 1, -1, -1, -1, -1, -1}));
}

TEST_F(PathFinding, AFoundPathRunsFromTheAskedStartToTheAskedEnd) {
  auto map = vxtest::testTilemap(open3);
  Points line = map->findPath(VxPoint::get(8, 8), VxPoint::get(40, 40), VxPathSimplifier::LINE(), NONE);
  ASSERT_TRUE(line);
  EXPECT_EQ(coords(line), (std::vector<std::pair<double, double>>{{8, 8}, {8, 40}, {40, 40}}));
  // Unthinned: one tile middle per step, the ends where they were asked for.
  Points full = map->findPath(VxPoint::get(3, 5), VxPoint::get(44, 41), VxPathSimplifier::NONE(), NONE);
  EXPECT_EQ(coords(full), (std::vector<std::pair<double, double>>{{3, 5}, {8, 24}, {8, 40}, {24, 40}, {44, 41}}));
  // Neighbouring tiles: just the two points.
  Points two = map->findPath(VxPoint::get(1, 1), VxPoint::get(17, 2), VxPathSimplifier::NONE(), NONE);
  EXPECT_EQ(coords(two), (std::vector<std::pair<double, double>>{{1, 1}, {17, 2}}));
  // Diagonally under the default policy; thinned by LINE when no simplifier is given.
  // (The middle tile's point lies on the one slope and goes.)
  Points diagonal = map->findPath(VxPoint::get(8, 8), VxPoint::get(40, 40));
  EXPECT_EQ(coords(diagonal), (std::vector<std::pair<double, double>>{{8, 8}, {40, 40}}));
  Points kept = map->findPath(VxPoint::get(8, 8), VxPoint::get(40, 40), VxPathSimplifier::NONE());
  EXPECT_EQ(coords(kept), (std::vector<std::pair<double, double>>{{8, 8}, {24, 24}, {40, 40}}));
  EXPECT_EQ(VxBaseTilemap::diagonalPathfinder->diagonalPolicy, DOUBLE);
}

TEST_F(PathFinding, WhatCannotBeSearchedFindsNothing) {
  auto map = vxtest::testTilemap({{0, 0, 1}, {0, 0, 0}});
  // Start and end in one tile: the end never gets a move.
  EXPECT_FALSE(map->findPath(VxPoint::get(2, 2), VxPoint::get(9, 9)));
  EXPECT_FALSE(finder()->findPathIndices(map, 3, 3));
  // Off the map, or on a colliding tile: no wave is run.
  EXPECT_FALSE(map->findPath(VxPoint::get(-5, 2), VxPoint::get(9, 9)));
  EXPECT_FALSE(map->findPath(VxPoint::get(2, 2), VxPoint::get(40, 8)));
  EXPECT_FALSE(map->computePathDistance(0, 6));
  EXPECT_FALSE(map->computePathData(2, 0));
  auto blocked = record(map, 2, 0);
  EXPECT_FALSE(finder()->compute(blocked));
  EXPECT_EQ(blocked->distances->items(), (std::vector<int32_t>{-1, -1, 0, -1, -1, -1}));
  // A start of -1 builds a record all the same.
  auto offMap = record(map, -1, 4);
  EXPECT_EQ(offMap->distances->length(), 6);
  EXPECT_EQ(offMap->distances->get(0), -1);
  EXPECT_TRUE(offMap->isExcluded(-1));
  EXPECT_FALSE(offMap->hasValidStartEnd());
  EXPECT_FALSE(finder()->compute(offMap));
  // No route at all.
  auto walled = vxtest::testTilemap({{0, 1, 0}});
  EXPECT_FALSE(walled->findPath(VxPoint::get(2, 2), VxPoint::get(40, 8)));
}

TEST_F(PathFinding, TheRecordReadsRoutesBackFromItsMoves) {
  auto map = vxtest::testTilemap({{0, 0}, {0, 0}});
  // Equal costs: the first offer keeps a tile (down before right).
  auto data = map->computePathData(0, 3, NONE);
  EXPECT_EQ(data->getPathIndices()->items(), (std::vector<int32_t>{0, 2, 3}));
  EXPECT_EQ(data->getPathIndicesTo(1)->items(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(data->moves->items(), (std::vector<int32_t>{-1, 0, 0, 2}));
  auto same = map->computePathData(1, 1, NONE);
  EXPECT_EQ(same->getPathIndices()->items(), (std::vector<int32_t>{1, 1}));
  EXPECT_FALSE(same->foundEnd);
  EXPECT_EQ(same->distances->items(), (std::vector<int32_t>{1, 0, 2, 1}));

  auto fresh = record(map, 0, 3);
  EXPECT_FALSE(fresh->getPathIndicesTo(3));
  // A chain that ends elsewhere is logged and handed back as far as it goes.
  fresh->moves->set(3, 1);
  vxtest::LogCapture log;
  EXPECT_EQ(fresh->getPathIndicesTo(3)->items(), (std::vector<int32_t>{1, 3}));
  EXPECT_TRUE(log.saw("[ERROR] getPathIndices ended up somewhere other than the start"));
  // A hand-made chain in a circle ends the walk instead of running for ever.
  fresh->moves->set(1, 3);
  EXPECT_TRUE(fresh->getPathIndicesTo(3));

  EXPECT_EQ(fresh->getTileCollisionsByIndex(0), 0);
  map->setTileByIndex(2, 1, false);
  EXPECT_EQ(fresh->getTileCollisionsByIndex(2), 0x1111);
  map->setTileByIndex(2, 30, false);  // no tile object: no collision
  EXPECT_EQ(fresh->getTileCollisionsByIndex(2), 0);
  EXPECT_EQ(fresh->getX(3), 1);
  EXPECT_EQ(fresh->getY(3), 1);
  EXPECT_EQ(fresh->getX(-3), -1);
  EXPECT_EQ(fresh->getY(-3), -1);
  fresh->destroy();
  EXPECT_FALSE(fresh->map);
  EXPECT_FALSE(fresh->distances);
  EXPECT_EQ(fresh->endIndex, 3);
  EXPECT_EQ(vxtest::thrownText([&] { fresh->isExcluded(0); }), "Null Object Reference");

  auto narrow = rt::make<TestTilemap>();
  narrow->loadMapFromArray(ints({0, 0}), 0, 2, rt::Value());
  EXPECT_EQ(vxtest::thrownText([&] { record(narrow, 0, 1)->getX(1); }), "Mod by 0 Error.");
  EXPECT_EQ(vxtest::thrownText([&] { narrow->computePathData(0, 1); }), "Mod by 0 Error.");
}

// The excluded list answers by marks the record keeps for its own appends; once the list
// has been handed out by name, by looking through it.
TEST_F(PathFinding, ExclusionAnswersAsTheListDoesHoweverItWasChanged) {
  auto map = vxtest::testTilemap(open3);
  auto data = map->computePathData(4, 0, SAME, false);
  const std::vector<int32_t> list = data->excludedList()->items();
  EXPECT_EQ(list.front(), 4);
  for (int32_t i = -2; i < 12; ++i) {
    const bool listed = std::find(list.begin(), list.end(), i) != list.end();
    EXPECT_EQ(data->isExcluded(i), listed) << i;
  }
  // Changed through the list a script reads...
  auto byName = rt::Reflect::field(rt::Value(data), "excluded").as<rt::Array<int32_t>>();
  ASSERT_EQ(byName, data->excludedList());
  byName->clear();
  byName->push(-7);
  EXPECT_FALSE(data->isExcluded(4));
  EXPECT_TRUE(data->isExcluded(-7));
  // ...or replaced by name.
  auto other = record(map, 0, 8);
  rt::Reflect::setField(rt::Value(other), "excluded", rt::Value(ints({5, 5, 20})));
  EXPECT_FALSE(other->isExcluded(0));
  EXPECT_TRUE(other->isExcluded(20));
  EXPECT_TRUE(other->isExcluded(5));
  // The record's own appends keep their order and duplicates.
  auto own = record(map, 0, 8);
  own->exclude(3);
  own->exclude(3);
  own->exclude(99);
  EXPECT_EQ(own->excludedList()->items(), (std::vector<int32_t>{0, 3, 3, 99}));
  EXPECT_TRUE(own->isExcluded(99));
  EXPECT_FALSE(own->isExcluded(98));
}

TEST_F(PathFinding, TheDiagonalFinderOffersNeighboursInItsOrderNeverPastACorner) {
  auto map = vxtest::testTilemap({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  struct Case {
    int32_t policy, from;
    std::vector<int32_t> neighbours;
  };
  const Case cases[] = {
      {NONE, 5, {1, 9, 4, 6}},
      {NONE, 0, {4, 1}},
      {NONE, 15, {11, 14}},
      {SAME, 5, {1, 9, 4, 6, 0, 2, 8, 10}},
      {DOUBLE, 3, {7, 2, 6}},
      {SAME, 12, {8, 13, 9}},
  };
  for (const Case& c : cases) {
    auto data = record(map, c.from, 0);
    EXPECT_EQ(finder(c.policy)->getNeighbors(data, c.from)->items(), c.neighbours) << c.policy << " " << c.from;
  }
  // A wall above closes both upper diagonals; an excluded side closes its diagonals too.
  map->setTile(1, 0, 1, false);
  auto data = record(map, 15, 0);
  EXPECT_EQ(finder(SAME)->getNeighbors(data, 5)->items(), (std::vector<int32_t>{9, 4, 6, 8, 10}));
  data->exclude(4);
  EXPECT_EQ(finder(SAME)->getNeighbors(data, 5)->items(), (std::vector<int32_t>{9, 6, 10}));
  EXPECT_EQ(finder()->getInBoundDirections(data, 0), 0x1010);
  EXPECT_EQ(finder()->getInBoundDirections(data, 5), 0x1111);
  EXPECT_EQ(finder()->getInBoundDirections(data, 15), 0x0101);
  EXPECT_FALSE(finder()->canGo(data, 1));
  EXPECT_TRUE(finder()->canGo(data, 2, 0x0110));

  // A diagonal step costs one or two by policy; straight ones one.
  EXPECT_EQ(finder(DOUBLE)->getDistance(data, 0, 5), 2);
  EXPECT_EQ(finder(SAME)->getDistance(data, 0, 5), 1);
  EXPECT_EQ(finder(7)->getDistance(data, 0, 5), 1);
  EXPECT_EQ(finder(NONE)->getDistance(data, 0, 5), 1);
  EXPECT_EQ(finder(DOUBLE)->getDistance(data, 0, 1), 1);
  EXPECT_EQ(finder(7)->getNeighbors(record(map, 0, 0), 10)->length(), 8);
}

TEST_F(PathFinding, TheBaseFinderLeavesItsTwoRulesToASubclass) {
  auto map = vxtest::testTilemap(open3);
  auto base = rt::make<VxTypedPathfinder>(rt::function(&VxDiagonalPathfinder::makePlainData));
  EXPECT_EQ(vxtest::thrownText([&] { base->computePathData(map, 0, 8); }),
            "VxTilemapPathPolicy.getNeighbors should not be called, It must be overriden in derived classes");
  EXPECT_EQ(vxtest::thrownText([&] { base->getDistance(record(map, 0, 1), 0, 1); }),
            "VxTilemapPathPolicy.getDistance should not be called, It must be overriden in derived classes");
  EXPECT_TRUE(base->isTileSolved(record(map, 0, 1), 5));
  // A neighbour rule of a subclass is the one the search follows.
  struct OnlyRight : VxDiagonalPathfinder {
    IntArray getNeighbors(const Data& data, int32_t from) override {
      auto out = rt::make<rt::Array<int32_t>>();
      if (data->getX(from) < 2) out->push(from + 1);
      return out;
    }
  };
  auto onlyRight = rt::make<OnlyRight>();
  auto rightward = onlyRight->computePathData(map, 3, 8, false);
  EXPECT_EQ(rightward->distances->items(), (std::vector<int32_t>{-1, -1, -1, 0, 1, 2, -1, -1, -1}));
  // The factory alone decides the record; one that counts the searches it makes.
  int made = 0;
  auto counting = rt::make<VxDiagonalPathfinder>();
  counting->createData = rt::closure([&](rt::Args a) {
    ++made;
    return rt::Value(rt::make<VxTypedPathfinderData>(a[0].as<VxBaseTilemap>(), a[1].toInt(), a[2].toInt()));
  });
  EXPECT_TRUE(map->findPathCustom(counting, VxPoint::get(1, 1), VxPoint::get(40, 40)));
  EXPECT_EQ(made, 1);
}

TEST_F(PathFinding, WeakEndsGoBackToThePoolOnlyWhenAPathIsFound) {
  auto map = vxtest::testTilemap(open3);
  VxPoint start = VxPoint::weak(8, 8), end = VxPoint::weak(40, 8);
  EXPECT_TRUE(map->findPath(start, end));
  EXPECT_TRUE(start->_inPool);
  EXPECT_TRUE(end->_inPool);
  VxPoint lost = VxPoint::weak(8, 8), same = VxPoint::weak(9, 9);
  EXPECT_FALSE(map->findPath(lost, same));
  EXPECT_FALSE(lost->_inPool);
  EXPECT_FALSE(same->_inPool);
}

TEST_F(PathFinding, TheTileMapsPathOperationsShareOneFinderAndLeaveItsPolicy) {
  auto map = vxtest::testTilemap(open3);
  map->findPath(VxPoint::get(8, 8), VxPoint::get(40, 40), VxPathSimplifier::LINE(), NONE);
  EXPECT_EQ(VxBaseTilemap::diagonalPathfinder->diagonalPolicy, NONE);
  map->computePathData(0, 8);
  EXPECT_EQ(VxBaseTilemap::diagonalPathfinder->diagonalPolicy, DOUBLE);
  EXPECT_EQ(map->getDiagonalPathfinder(SAME), VxBaseTilemap::diagonalPathfinder);
  EXPECT_EQ(VxBaseTilemap::diagonalPathfinder->diagonalPolicy, SAME);
  map->findPathCustom(finder(DOUBLE), VxPoint::get(8, 8), VxPoint::get(40, 40));
  EXPECT_EQ(VxBaseTilemap::diagonalPathfinder->diagonalPolicy, SAME);

  // The shared finder is a static that can be replaced by name.
  const rt::ClassInfo* cls = rt::Type::resolveClass("vexel.tile.VxBaseTilemap");
  ASSERT_TRUE(cls);
  auto saved = VxBaseTilemap::diagonalPathfinder;
  auto mine = finder();
  rt::Reflect::setStatic(*cls, "diagonalPathfinder", rt::Value(mine));
  map->computePathData(0, 8, SAME);
  VxBaseTilemap::diagonalPathfinder = saved;
  EXPECT_EQ(mine->diagonalPolicy, SAME);

  // The base map needs its concrete half before any search.
  auto base = rt::make<VxBaseTilemap>();
  EXPECT_EQ(vxtest::thrownText([&] { base->findPath(VxPoint::get(), VxPoint::get(1, 1)); }),
            "getTileIndexByCoords must be implemented");
}

TEST_F(PathFinding, LineThinningDropsPointsWhoseNeighboursShareARowColumnOrSlope) {
  auto map = vxtest::testTilemap(open3);
  auto data = record(map, 0, 8);
  using P = std::vector<std::pair<double, double>>;
  struct Case {
    P in, out;
  };
  const Case cases[] = {
      {{{0, 0}, {5, 5}}, {{0, 0}, {5, 5}}},
      {{{8, 8}, {8, 24}, {8, 40}, {24, 40}, {40, 40}}, {{8, 8}, {8, 40}, {40, 40}}},
      {{{0, 0}, {1, 1}, {0, 2}}, {{0, 0}, {0, 2}}},          // neighbours in one column
      {{{0, 0}, {1, 2}, {2, 4}}, {{0, 0}, {2, 4}}},          // one slope
      {{{0, 0}, {1, 2}, {2, 5}}, {{0, 0}, {1, 2}, {2, 5}}},  // a bend
      {{{0, 0}, {3, 3}, {6, 6}, {9, 9}}, {{0, 0}, {9, 9}}},
  };
  for (const Case& c : cases) {
    Points list = points(c.in);
    finder()->simplifyLine(data, list);
    EXPECT_EQ(coords(list), c.out);
  }
  // Removal takes the first entry that is the point object: with a point listed twice,
  // the earlier entry goes (taking the later one would leave (1, 2), (2, 4)).
  Points twice = points({{0, 0}, {1, 2}, {2, 4}});
  VxPoint repeated = twice->get(1);
  twice->insert(0, repeated);
  finder()->simplifyLine(data, twice);
  EXPECT_EQ(coords(twice), (P{{0, 0}, {2, 4}}));
}

TEST_F(PathFinding, RayThinningKeepsThePointsWhereTheWayIsBlocked) {
  // A wall with a gap at its bottom: the route from the top left bends round it.
  auto map = vxtest::testTilemap({{0, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  auto data = record(map, 0, 2);
  using P = std::vector<std::pair<double, double>>;
  const P route = {{8, 8}, {8, 24}, {8, 40}, {24, 40}, {40, 40}, {40, 24}, {40, 8}};

  Points ray = points(route);
  finder()->simplifyRay(data, ray);
  EXPECT_EQ(coords(ray), (P{{8, 8}, {8, 40}, {40, 40}, {40, 8}}));
  Points corridor = points({{8, 40}, {24, 40}, {40, 40}});
  finder()->simplifyRay(data, corridor);
  EXPECT_EQ(coords(corridor), (P{{8, 40}, {40, 40}}));

  // A box of 1 by 1 is the single centre ray; a wider box needs all four corner rays clear.
  Points box1 = points(route);
  finder()->simplifyRayBox(data, box1, 1, 1);
  EXPECT_EQ(coords(box1), coords(ray));
  Points wide = points(route);
  finder()->simplifyRayBox(data, wide, 12, 24);
  EXPECT_EQ(coords(wide), (P{{8, 8}, {8, 40}, {24, 40}, {40, 40}, {40, 8}}));

  // The resolution reaches every step query unchanged.
  Points stepped = points(route);
  finder()->simplifyRayStep(data, stepped, 2.5);
  EXPECT_EQ(coords(stepped), coords(ray));
  ASSERT_FALSE(map->rayStepResolutions.empty());
  for (double r : map->rayStepResolutions) EXPECT_EQ(r, 2.5);

  // Two points stay two under every simplifier.
  for (const VxPathSimplifier& s : {VxPathSimplifier::NONE(), VxPathSimplifier::LINE(), VxPathSimplifier::RAY(),
                                    VxPathSimplifier::RAY_STEP(1), VxPathSimplifier::RAY_BOX(3, 3)}) {
    Points pair = points({{8, 8}, {40, 40}});
    EXPECT_EQ(finder()->simplifyPath(data, pair, s)->length(), 2);
  }
  // The base map has no rays to cast.
  auto base = rt::make<VxBaseTilemap>();
  base->_data = ints({0});
  auto baseData = rt::make<VxTypedPathfinderData>(base, 0, 0);
  EXPECT_EQ(vxtest::thrownText([&] { finder()->simplifyRay(baseData, points(route)); }), "ray must be implemented");
  EXPECT_EQ(vxtest::thrownText([&] { finder()->simplifyRayStep(baseData, points(route), 1); }),
            "rayStep must be implemented?");
}

TEST_F(PathFinding, ACustomSimplifiersResultIsThePath) {
  auto map = vxtest::testTilemap(open3);
  VxTypedPathfinderData* seen = nullptr;
  auto keepEnds = rt::closure([&](rt::Args a) {
    seen = a[0].as<VxTypedPathfinderData>().get();
    auto list = a[1].as<rt::Array<VxPoint>>();
    auto out = rt::make<rt::Array<VxPoint>>();
    out->push(list->get(0));
    out->push(list->get(list->length() - 1));
    return rt::Value(out);
  });
  Points path = map->findPath(VxPoint::get(8, 8), VxPoint::get(40, 8), VxPathSimplifier::CUSTOM(keepEnds), NONE);
  EXPECT_EQ(coords(path), (std::vector<std::pair<double, double>>{{8, 8}, {40, 8}}));
  EXPECT_TRUE(seen);
  // A script's function answers with a list of its own kind: its points are the path.
  auto scripted = rt::closure([](rt::Args a) {
    auto list = a[1].as<rt::Array<VxPoint>>();
    auto out = rt::make<rt::DynArray>();
    out->push(rt::Value(list->get(0).ref()));
    out->push(rt::Value(list->get(list->length() - 1).ref()));
    return rt::Value(out);
  });
  Points fromScript = map->findPath(VxPoint::get(8, 8), VxPoint::get(40, 8), VxPathSimplifier::CUSTOM(scripted), NONE);
  ASSERT_TRUE(fromScript);
  EXPECT_EQ(coords(fromScript), (std::vector<std::pair<double, double>>{{8, 8}, {40, 8}}));
  // A null result is no path, though one was found.
  auto nothing = rt::closure([](rt::Args) { return rt::Value(); });
  EXPECT_FALSE(map->findPath(VxPoint::get(8, 8), VxPoint::get(40, 8), VxPathSimplifier::CUSTOM(nothing)));
  // By name a null simplifier is LINE for findPath, and no simplifier at all for
  // simplifyPath itself.
  const rt::Value args[] = {rt::Value(VxPoint::get(8, 8).ref()), rt::Value(VxPoint::get(8, 40).ref()), rt::Value(),
                            rt::Value(NONE)};
  Points byName = rt::Reflect::callNamed(rt::Value(map), "findPath", args).as<rt::Array<VxPoint>>();
  EXPECT_EQ(byName->length(), 2);
  const rt::Value simplifyArgs[] = {rt::Value(record(map, 0, 1)), rt::Value(points({{0, 0}})), rt::Value()};
  EXPECT_EQ(vxtest::thrownText([&] {
              rt::Reflect::callNamed(rt::Value(finder()), "simplifyPath", simplifyArgs);
            }),
            "Null Object Reference");
}

TEST_F(PathFinding, TheFinderTypesAnswerByName) {
  const rt::EnumInfo& simplifiers = VxPathSimplifier::enumInfo();
  EXPECT_EQ(simplifiers.name(), "vexel.path.VxPathSimplifier");
  const rt::Value boxArgs[] = {rt::Value(4), rt::Value(6)};
  const VxPathSimplifier box = rt::Convert<VxPathSimplifier>::from(simplifiers.create("RAY_BOX", boxArgs));
  EXPECT_EQ(box.kind, VxPathSimplifier::Kind::RAY_BOX);
  EXPECT_EQ(box.a, 4);
  EXPECT_EQ(box.b, 6);
  EXPECT_EQ(rt::Convert<VxPathSimplifier>::to(VxPathSimplifier::RAY_STEP(2)).toText(), "RAY_STEP(2)");
  EXPECT_TRUE(simplifiers.create("LINE") == rt::Convert<VxPathSimplifier>::to(VxPathSimplifier::LINE()));

  const rt::ClassInfo* policy = rt::Type::resolveClass("vexel.path.VxDiagonalPolicy");
  ASSERT_TRUE(policy);
  EXPECT_EQ(rt::Reflect::getStatic(*policy, "DOUBLE_COST", rt::Access::Property)->toInt(), 2);
  EXPECT_EQ(rt::Reflect::getStatic(*policy, "SAME_COST", rt::Access::Property)->toInt(), 1);
  EXPECT_EQ(rt::Reflect::getStatic(*policy, "NONE", rt::Access::Property)->toInt(), 0);

  auto map = vxtest::testTilemap(open3);
  const rt::ClassInfo* diagonal = rt::Type::resolveClass("vexel.path.VxDiagonalPathfinder");
  ASSERT_TRUE(diagonal);
  const rt::Value sameArg[] = {rt::Value(SAME)};
  rt::Value finderByName = rt::Type::createInstance(diagonal, sameArg);
  EXPECT_EQ(rt::Reflect::field(finderByName, "diagonalPolicy").toInt(), SAME);
  const rt::Value computeArgs[] = {rt::Value(map), rt::Value(0), rt::Value(8), rt::Value(false)};
  rt::Value data = rt::Reflect::callNamed(finderByName, "computePathData", computeArgs);
  EXPECT_EQ(rt::Reflect::field(data, "distances").as<rt::Array<int32_t>>()->get(8), 2);

  const rt::ClassInfo* typed = rt::Type::resolveClass("vexel.path.VxTypedPathfinder");
  ASSERT_TRUE(typed);
  const rt::Value factory[] = {rt::Reflect::field(finderByName, "createData")};
  rt::Value plain = rt::Type::createInstance(typed, factory);
  EXPECT_TRUE(rt::Reflect::field(plain, "createData") == factory[0]);
  const rt::ClassInfo* records = rt::Type::resolveClass("vexel.path.VxTypedPathfinderData");
  ASSERT_TRUE(records);
  const rt::Value recordArgs[] = {rt::Value(map), rt::Value(2), rt::Value(6)};
  rt::Value made = rt::Type::createInstance(records, recordArgs);
  EXPECT_EQ(rt::Reflect::field(made, "endIndex").toInt(), 6);
  EXPECT_EQ(rt::Reflect::field(made, "excluded").as<rt::Array<int32_t>>()->items(), (std::vector<int32_t>{2}));
}

}  // namespace
