/*
 * Supplies the neighbour and cost rules for a path search over a tilemap whose tiles are numbered
 * row by row. offerNeighbors holds the single neighbour rule, and both getNeighbors and
 * collectNeighbors feed from it, so the two cannot drift apart. It asks getInBoundDirections about
 * the map edges and canGo about collisions, while getDistance prices a step by the diagonal
 * policy.
 */
#include "vexel/path/VxDiagonalPathfinder.h"

#include <typeinfo>

#include "runtime/Function.h"
#include "vexel/tile/VxBaseTilemap.h"
#include "vexel/util/VxDirectionFlags.h"

namespace vexel::path {

namespace {
// One bit for each direction, so that two can be joined: UP | LEFT is 0x0101. The values must
// match the bits VxDirectionFlags::fromBools sets, as offerNeighbors tests its result against
// them.
constexpr int32_t LEFT = 0x0001;
constexpr int32_t RIGHT = 0x0010;
constexpr int32_t UP = 0x0100;
constexpr int32_t DOWN = 0x1000;
}  // namespace

RT_REGISTER(VxDiagonalPolicyNames)
void VxDiagonalPolicyNames::bind(rt::ClassBuilder<VxDiagonalPolicyNames>& c) {
  // Scripts get plain integers here, the same ones diagonalPolicy is compared with.
  c.staticProperty("NONE", [] { return VxDiagonalPolicy::NONE; });
  c.staticProperty("SAME_COST", [] { return VxDiagonalPolicy::SAME_COST; });
  c.staticProperty("DOUBLE_COST", [] { return VxDiagonalPolicy::DOUBLE_COST; });
}

RT_REGISTER(VxDiagonalPathfinder)
void VxDiagonalPathfinder::bind(rt::ClassBuilder<VxDiagonalPathfinder>& c) {
  c.field("diagonalPolicy", &VxDiagonalPathfinder::diagonalPolicy);
  c.method("getNeighbors", &VxDiagonalPathfinder::getNeighbors, {"data", "from"});
  c.method("getDistance", &VxDiagonalPathfinder::getDistance, {"data", "from", "to"});
  c.method("getInBoundDirections", &VxDiagonalPathfinder::getInBoundDirections, {"data", "from"});
  c.method("canGo", &VxDiagonalPathfinder::canGo, {"data", "to", {"direction", 0}});
  c.constructor<int32_t>({{"diagonalPolicy", VxDiagonalPolicy::NONE}});
}

void VxDiagonalPathfinder::construct(int32_t policy) {
  // The base class receives the factory for its search records, so this must run as part of
  // construction.
  VxTypedPathfinder::construct(rt::function(&VxDiagonalPathfinder::makePlainData));
  diagonalPolicy = policy;
}

VxDiagonalPathfinder::Data VxDiagonalPathfinder::makePlainData(rt::Ref<tile::VxBaseTilemap> map, int32_t startIndex,
                                                               int32_t endIndex) {
  return rt::make<VxTypedPathfinderData>(std::move(map), startIndex, endIndex);
}

int32_t VxDiagonalPathfinder::getInBoundDirections(const Data& data, int32_t from) {
  const int32_t x = data->getX(from), y = data->getY(from);
  const tile::VxBaseTilemap& map = *data->map;
  // On a map 10 wide and 5 high, tile 0 has x 0 and y 0, so only right and down are set.
  return util::VxDirectionFlags::fromBools(x > 0, x < map.widthInTiles - 1, y > 0, y < map.heightInTiles - 1);
}

bool VxDiagonalPathfinder::canGo(const Data& data, int32_t to, int32_t) {
  return data->getTileCollisionsByIndex(to) == 0;
}

template <class Take>
void VxDiagonalPathfinder::offerNeighbors(const Data& data, int32_t from, Take&& take) {
  const int32_t inBound = getInBoundDirections(data, from);
  const int32_t w = data->map->widthInTiles;
  // Each candidate is tried once; a diagonal only beside two accepted sides.
  auto offer = [&](bool allowed, int32_t to, int32_t direction) {
    // The order matters: allowed comes first, so an index off the map never reaches the exclusion
    // or collision lookup.
    if (!allowed || data->isExcluded(to) || !canGo(data, to, direction)) return false;
    take(to);
    return true;
  };
  // With a map width of 10, tile 25 offers 15, 35, 24 and 26. The results are kept because the
  // diagonals below depend on them.
  const bool up = offer(inBound & UP, from - w, UP);
  const bool down = offer(inBound & DOWN, from + w, DOWN);
  const bool left = offer(inBound & LEFT, from - 1, LEFT);
  const bool right = offer(inBound & RIGHT, from + 1, RIGHT);
  if (diagonalPolicy != VxDiagonalPolicy::NONE) {
    // Two accepted sides also prove that the corner is on the map, so no further edge test is
    // needed. A side that is merely excluded blocks the corner as well.
    offer(up && left, from - w - 1, UP | LEFT);
    offer(up && right, from - w + 1, UP | RIGHT);
    offer(down && left, from + w - 1, DOWN | LEFT);
    offer(down && right, from + w + 1, DOWN | RIGHT);
  }
}

VxDiagonalPathfinder::IntArray VxDiagonalPathfinder::getNeighbors(const Data& data, int32_t from) {
  auto result = rt::make<rt::Array<int32_t>>();
  offerNeighbors(data, from, [&](int32_t to) { result->push(to); });
  return result;
}

void VxDiagonalPathfinder::collectNeighbors(const Data& data, int32_t from, std::vector<int32_t>& out) {
  // A subclass may have a neighbour rule of its own: it is asked as the search would.
  if (typeid(*this) != typeid(VxDiagonalPathfinder)) {
    VxTypedPathfinder::collectNeighbors(data, from, out);
    return;
  }
  // The caller's vector may hold entries from an earlier tile, which would otherwise count as
  // neighbours of this one.
  out.clear();
  offerNeighbors(data, from, [&](int32_t to) { out.push_back(to); });
}

int32_t VxDiagonalPathfinder::getDistance(const Data& data, int32_t from, int32_t to) {
  // A step is diagonal when both column and row differ. With a map width of 10, going from 25 to
  // 14 changes both and costs 2 under DOUBLE_COST; going from 25 to 15 costs 1. The tiles are
  // taken to be neighbours, as the real distance is not measured.
  if (diagonalPolicy != VxDiagonalPolicy::NONE && data->getX(from) != data->getX(to) &&
      data->getY(from) != data->getY(to))
    return diagonalPolicy == VxDiagonalPolicy::DOUBLE_COST ? 2 : 1;
  return 1;
}

}  // namespace vexel::path
