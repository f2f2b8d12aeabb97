#pragma once
// Grid path finding over a tile map's walkable tiles (those without collision flags).
// Costs spread from the start tile in waves; each reached tile records the tile it was
// reached from, and the route is read back from the end tile. Which tiles neighbour a
// tile and what a step costs are the two hooks a concrete finder supplies; everything one
// search needs lives in its record, made by the finder's factory.
#include <cstdint>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Reflect.h"
#include "vexel/math/VxPoint.h"
#include "vexel/path/VxPathSimplifier.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::tile {
class VxBaseTilemap;
}

namespace vexel::path {

class VxTypedPathfinderData : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(VxTypedPathfinderData, rt::Object, "vexel.path.VxTypedPathfinderData")
 public:
  using Ref = rt::Ref<VxTypedPathfinderData>;
  using IntArray = rt::Ref<rt::Array<int32_t>>;

  int32_t startIndex = 0;
  int32_t endIndex = 0;
  rt::Ref<tile::VxBaseTilemap> map;
  IntArray distances;  // -1 unreached, else the summed step costs from the start
  IntArray moves;      // -1 no move, else the tile this one was reached from
  bool foundEnd = false;

  void construct(rt::Ref<tile::VxBaseTilemap> map, int32_t startIndex, int32_t endIndex);

  IntArray getPathIndices();
  // From startIndex to index; null when the index was never reached.
  IntArray getPathIndicesTo(int32_t index);
  int32_t getTileCollisionsByIndex(int32_t index);
  int32_t getX(int32_t index);
  int32_t getY(int32_t index);
  bool hasValidStartEnd();
  // Whether the index is in the excluded list.
  bool isExcluded(int32_t index);
  void destroy() override;

  // The excluded list by name. Whoever reads or replaces it may change it behind the
  // record's back, so from then on isExcluded looks through the list itself.
  IntArray get_excluded();
  IntArray set_excluded(IntArray list);
  // The list without giving it out, and an append that keeps the record's marks.
  const IntArray& excludedList() const { return excluded_; }
  void exclude(int32_t index);

 private:
  void mark(int32_t index);

  // Tiles a neighbour rule must not offer again: in insertion order, duplicates kept.
  IntArray excluded_;
  // One mark per map index for what the record appended itself, and the few appended
  // indices that lie off the map; trusted until the list has been given out.
  std::vector<uint8_t> excludedMarks_;
  std::vector<int32_t> excludedOffMap_;
  bool excludedGivenOut_ = false;
};

class VxTypedPathfinder : public rt::Object {
  RT_CLASS(VxTypedPathfinder, rt::Object, "vexel.path.VxTypedPathfinder")
 public:
  using Data = VxTypedPathfinderData::Ref;
  using IntArray = VxTypedPathfinderData::IntArray;
  using MapRef = rt::Ref<tile::VxBaseTilemap>;
  using Points = rt::Ref<rt::Array<math::VxPoint>>;

  // A function of (map, start index, end index) giving the record of one search.
  rt::Value createData;

  void construct(rt::Value createData);

  // World points from start to end, or null when there is no path.
  Points findPath(const MapRef& map, math::VxPoint start, math::VxPoint end,
                  const VxPathSimplifier& simplify = VxPathSimplifier::LINE());
  IntArray findPathIndices(const MapRef& map, int32_t startIndex, int32_t endIndex);
  Data computePathData(const MapRef& map, int32_t startIndex, int32_t endIndex, bool stopOnEnd = true);
  // The record after the search, or null when its start or end cannot be searched from.
  Data compute(const Data& data, bool stopOnEnd = true);
  IntArray findPathIndicesHelper(const Data& data);
  bool hasValidInitialData(const Data& data);
  bool isComplete(const Data& data);
  bool isTileSolved(const Data& data, int32_t index);
  virtual IntArray getNeighbors(const Data& data, int32_t from);
  virtual int32_t getDistance(const Data& data, int32_t from, int32_t to);
  Points getPathPointsFromIndices(const Data& data, const IntArray& indices);

  // ---- thinning ----
  Points simplifyPath(const Data& data, Points points, const VxPathSimplifier& simplify);
  void simplifyLine(const Data& data, const Points& points);
  void simplifyRay(const Data& data, const Points& points);
  void simplifyRayStep(const Data& data, const Points& points, double resolution);
  void simplifyRayBox(const Data& data, const Points& points, double width, double height);

 protected:
  Data makeData(const MapRef& map, int32_t startIndex, int32_t endIndex);
  // The neighbours of one tile, in getNeighbors's order, for the search's own use; the
  // base asks getNeighbors. A finder that can write them straight into the list spares
  // the search a list per tile.
  virtual void collectNeighbors(const Data& data, int32_t from, std::vector<int32_t>& out);
};

}  // namespace vexel::path
