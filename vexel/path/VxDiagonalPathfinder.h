#pragma once
// The engine's grid finder: four orthogonal neighbours, and the four diagonal ones when
// its policy allows them, a diagonal step never cutting past a closed or settled tile.
#include <cstdint>

#include "vexel/path/VxTypedPathfinder.h"

namespace vexel::path {

// Whether, and at what cost, diagonal steps are taken; any other value offers them at
// the cost of one, as SAME_COST does.
struct VxDiagonalPolicy {
  static constexpr int32_t NONE = 0;
  static constexpr int32_t SAME_COST = 1;
  static constexpr int32_t DOUBLE_COST = 2;
};

// The policy's names as scripts read them.
class VxDiagonalPolicyNames : public rt::Object {
  RT_CLASS(VxDiagonalPolicyNames, rt::Object, "vexel.path.VxDiagonalPolicy")
};

class VxDiagonalPathfinder : public VxTypedPathfinder {
  RT_CLASS(VxDiagonalPathfinder, VxTypedPathfinder, "vexel.path.VxDiagonalPathfinder")
 public:
  int32_t diagonalPolicy = VxDiagonalPolicy::NONE;

  void construct(int32_t diagonalPolicy = VxDiagonalPolicy::NONE);

  // Up, down, left, right, then up-left, up-right, down-left, down-right: the order that
  // settles ties in the search.
  IntArray getNeighbors(const Data& data, int32_t from) override;
  int32_t getDistance(const Data& data, int32_t from, int32_t to) override;
  // The directions (direction flags) in which an orthogonal neighbour lies on the map.
  int32_t getInBoundDirections(const Data& data, int32_t from);
  // Whether the tile can be walked: it has no collision flags. The direction takes no part.
  bool canGo(const Data& data, int32_t to, int32_t direction = 0);

  // The record factory: a plain record of exactly the three values.
  static Data makePlainData(rt::Ref<tile::VxBaseTilemap> map, int32_t startIndex, int32_t endIndex);

 protected:
  void collectNeighbors(const Data& data, int32_t from, std::vector<int32_t>& out) override;

 private:
  // Each accepted neighbour in offer order goes to take.
  template <class Take>
  void offerNeighbors(const Data& data, int32_t from, Take&& take);
};

}  // namespace vexel::path
