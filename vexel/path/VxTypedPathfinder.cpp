#include "vexel/path/VxTypedPathfinder.h"

#include <algorithm>
#include <unordered_set>

#include "runtime/Function.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/tile/VxBaseTilemap.h"

namespace vexel::path {

using math::VxBasePoint;
using math::VxPoint;

// ---------------------------------------------------------------- the search record

RT_REGISTER(VxTypedPathfinderData)
void VxTypedPathfinderData::bind(rt::ClassBuilder<VxTypedPathfinderData>& c) {
  c.field("startIndex", &VxTypedPathfinderData::startIndex);
  c.field("endIndex", &VxTypedPathfinderData::endIndex);
  c.field("map", &VxTypedPathfinderData::map);
  c.field("distances", &VxTypedPathfinderData::distances);
  c.field("moves", &VxTypedPathfinderData::moves);
  c.field("excluded", &VxTypedPathfinderData::excluded_)
      .property(&VxTypedPathfinderData::get_excluded, &VxTypedPathfinderData::set_excluded)
      .plainReadUsesGetter()
      .plainWriteUsesSetter();
  c.field("foundEnd", &VxTypedPathfinderData::foundEnd);
  c.method("getPathIndices", &VxTypedPathfinderData::getPathIndices);
  c.method("getPathIndicesTo", &VxTypedPathfinderData::getPathIndicesTo, {"index"});
  c.method("getTileCollisionsByIndex", &VxTypedPathfinderData::getTileCollisionsByIndex, {"index"});
  c.method("getX", &VxTypedPathfinderData::getX, {"index"});
  c.method("getY", &VxTypedPathfinderData::getY, {"index"});
  c.method("hasValidStartEnd", &VxTypedPathfinderData::hasValidStartEnd);
  c.method("isExcluded", &VxTypedPathfinderData::isExcluded, {"index"});
  c.method("destroy", &VxTypedPathfinderData::destroy);
  c.method("get_excluded", &VxTypedPathfinderData::get_excluded);
  c.method("set_excluded", &VxTypedPathfinderData::set_excluded, {"value"});
  c.constructor<rt::Ref<tile::VxBaseTilemap>, int32_t, int32_t>({"map", "startIndex", "endIndex"});
}

void VxTypedPathfinderData::construct(rt::Ref<tile::VxBaseTilemap> searched, int32_t start, int32_t end) {
  map = std::move(searched);
  const int32_t total = map->totalTiles;
  const size_t count = total > 0 ? static_cast<size_t>(total) : 0;
  // Built by the list rules: a start outside the map is ignored or grows the list.
  distances = rt::make<rt::Array<int32_t>>(std::vector<int32_t>(count, -1));
  distances->set(start, 0);
  moves = rt::make<rt::Array<int32_t>>(std::vector<int32_t>(count, -1));
  excluded_ = rt::make<rt::Array<int32_t>>();
  excludedMarks_.assign(count, 0);
  exclude(start);
  startIndex = start;
  endIndex = end;
  foundEnd = false;
}

void VxTypedPathfinderData::mark(int32_t index) {
  if (index >= 0 && static_cast<size_t>(index) < excludedMarks_.size()) excludedMarks_[static_cast<size_t>(index)] = 1;
  else excludedOffMap_.push_back(index);
}

void VxTypedPathfinderData::exclude(int32_t index) {
  if (!excluded_) rt::throwNullObject();
  excluded_->push(index);
  if (!excludedGivenOut_) mark(index);
}

bool VxTypedPathfinderData::isExcluded(int32_t index) {
  if (!excluded_) rt::throwNullObject();
  if (excludedGivenOut_) return excluded_->contains(index);
  if (index >= 0 && static_cast<size_t>(index) < excludedMarks_.size()) return excludedMarks_[static_cast<size_t>(index)] != 0;
  return std::find(excludedOffMap_.begin(), excludedOffMap_.end(), index) != excludedOffMap_.end();
}

VxTypedPathfinderData::IntArray VxTypedPathfinderData::get_excluded() {
  excludedGivenOut_ = true;
  return excluded_;
}

VxTypedPathfinderData::IntArray VxTypedPathfinderData::set_excluded(IntArray list) {
  excludedGivenOut_ = true;
  return excluded_ = std::move(list);
}

VxTypedPathfinderData::IntArray VxTypedPathfinderData::getPathIndices() { return getPathIndicesTo(endIndex); }

VxTypedPathfinderData::IntArray VxTypedPathfinderData::getPathIndicesTo(int32_t index) {
  if (index == startIndex) return rt::Array<int32_t>::of({startIndex, index});
  if (moves->get(index) == -1) return nullptr;
  // Walked back from the index, then turned round. A hand-made chain that runs in a
  // circle would never reach -1: the walk stops once it has taken more steps than the
  // list has tiles.
  std::vector<int32_t> back;
  const int32_t limit = moves->length() + 1;
  for (int32_t i = index; i != -1 && static_cast<int32_t>(back.size()) <= limit; i = moves->get(i)) back.push_back(i);
  std::reverse(back.begin(), back.end());
  auto path = rt::make<rt::Array<int32_t>>(std::move(back));
  if (path->get(0) != startIndex)
    VxG::log->error(rt::Value(rt::String("getPathIndices ended up somewhere other than the start")));
  return path;
}

int32_t VxTypedPathfinderData::getTileCollisionsByIndex(int32_t index) {
  return map->getTileCollisions(map->getTileByIndex(index));
}

int32_t VxTypedPathfinderData::getX(int32_t index) { return rt::imod(index, map->widthInTiles); }

int32_t VxTypedPathfinderData::getY(int32_t index) {
  return rt::toInt(static_cast<double>(index) / static_cast<double>(map->widthInTiles));
}

bool VxTypedPathfinderData::hasValidStartEnd() {
  const int32_t total = map->totalTiles;
  return startIndex >= 0 && startIndex < total && endIndex >= 0 && endIndex < total;
}

void VxTypedPathfinderData::destroy() {
  map = nullptr;
  distances = nullptr;
  moves = nullptr;
  excluded_ = nullptr;
  excludedMarks_.clear();
  excludedOffMap_.clear();
}

// ---------------------------------------------------------------- the finder

RT_REGISTER(VxTypedPathfinder)
void VxTypedPathfinder::bind(rt::ClassBuilder<VxTypedPathfinder>& c) {
  const rt::Value line = rt::Convert<VxPathSimplifier>::to(VxPathSimplifier::LINE());
  c.field("createData", &VxTypedPathfinder::createData);
  c.method("findPath", &VxTypedPathfinder::findPath, {"map", "start", "end", {"simplify", line}});
  c.method("findPathIndices", &VxTypedPathfinder::findPathIndices, {"map", "startIndex", "endIndex"});
  c.method("computePathData", &VxTypedPathfinder::computePathData,
           {"map", "startIndex", "endIndex", {"stopOnEnd", true}});
  c.method("compute", &VxTypedPathfinder::compute, {"data", {"stopOnEnd", true}});
  c.method("findPathIndicesHelper", &VxTypedPathfinder::findPathIndicesHelper, {"data"});
  c.method("hasValidInitialData", &VxTypedPathfinder::hasValidInitialData, {"data"});
  c.method("isComplete", &VxTypedPathfinder::isComplete, {"data"});
  c.method("isTileSolved", &VxTypedPathfinder::isTileSolved, {"data", "index"});
  c.method("getNeighbors", &VxTypedPathfinder::getNeighbors, {"data", "from"});
  c.method("getDistance", &VxTypedPathfinder::getDistance, {"data", "from", "to"});
  c.method("getPathPointsFromIndices", &VxTypedPathfinder::getPathPointsFromIndices, {"data", "indices"});
  c.method("simplifyPath", &VxTypedPathfinder::simplifyPath, {"data", "points", "simplify"});
  c.method("simplifyLine", &VxTypedPathfinder::simplifyLine, {"data", "points"});
  c.method("simplifyRay", &VxTypedPathfinder::simplifyRay, {"data", "points"});
  c.method("simplifyRayStep", &VxTypedPathfinder::simplifyRayStep, {"data", "points", "resolution"});
  c.method("simplifyRayBox", &VxTypedPathfinder::simplifyRayBox, {"data", "points", "width", "height"});
  c.constructor<rt::Value>({"createData"});
}

void VxTypedPathfinder::construct(rt::Value factory) { createData = std::move(factory); }

VxTypedPathfinder::Data VxTypedPathfinder::makeData(const MapRef& map, int32_t startIndex, int32_t endIndex) {
  return rt::callWith(createData, map, startIndex, endIndex).as<VxTypedPathfinderData>();
}

VxTypedPathfinder::Points VxTypedPathfinder::findPath(const MapRef& map, VxPoint start, VxPoint end,
                                                      const VxPathSimplifier& simplify) {
  const int32_t startIndex = map->getTileIndexByCoords(start);
  const int32_t endIndex = map->getTileIndexByCoords(end);
  Data data = makeData(map, startIndex, endIndex);
  IntArray indices = findPathIndicesHelper(data);
  if (!indices) return nullptr;
  Points path = getPathPointsFromIndices(data, indices);
  // The ends are the very points asked for; the tiles between give their middles.
  path->get(0).copyFrom(start);
  path->get(path->length() - 1).copyFrom(end);
  path = simplifyPath(data, path, simplify);
  data->destroy();  // destroy reviewed: the search's own data
  return path;
}

VxTypedPathfinder::IntArray VxTypedPathfinder::findPathIndices(const MapRef& map, int32_t startIndex,
                                                               int32_t endIndex) {
  Data data = makeData(map, startIndex, endIndex);
  IntArray indices = findPathIndicesHelper(data);
  data->destroy();  // destroy reviewed: the search's own data
  return indices;
}

VxTypedPathfinder::Data VxTypedPathfinder::computePathData(const MapRef& map, int32_t startIndex, int32_t endIndex,
                                                           bool stopOnEnd) {
  return compute(makeData(map, startIndex, endIndex), stopOnEnd);
}

VxTypedPathfinder::IntArray VxTypedPathfinder::findPathIndicesHelper(const Data& data) {
  compute(data, true);
  if (!data->foundEnd) return nullptr;
  return data->getPathIndicesTo(data->endIndex);
}

bool VxTypedPathfinder::hasValidInitialData(const Data& data) {
  return data->hasValidStartEnd() && data->getTileCollisionsByIndex(data->startIndex) == 0 &&
         data->getTileCollisionsByIndex(data->endIndex) == 0;
}

bool VxTypedPathfinder::isComplete(const Data& data) { return data->moves->get(data->endIndex) != -1; }

bool VxTypedPathfinder::isTileSolved(const Data&, int32_t) { return true; }

VxTypedPathfinder::IntArray VxTypedPathfinder::getNeighbors(const Data&, int32_t) {
  rt::throwError("VxTilemapPathPolicy.getNeighbors should not be called, It must be overriden in derived classes");
}

int32_t VxTypedPathfinder::getDistance(const Data&, int32_t, int32_t) {
  rt::throwError("VxTilemapPathPolicy.getDistance should not be called, It must be overriden in derived classes");
}

void VxTypedPathfinder::collectNeighbors(const Data& data, int32_t from, std::vector<int32_t>& out) {
  const IntArray offers = getNeighbors(data, from);
  out.assign(offers->items().begin(), offers->items().end());
}

VxTypedPathfinder::Data VxTypedPathfinder::compute(const Data& data, bool stopOnEnd) {
  if (!hasValidInitialData(data)) return nullptr;
  auto current = rt::Array<int32_t>::of({data->startIndex});
  std::vector<int32_t> offers;
  while (!current->empty()) {
    auto next = rt::make<rt::Array<int32_t>>();
    rt::Array<int32_t>& distances = *data->distances;
    rt::Array<int32_t>& moves = *data->moves;
    for (int32_t from : *current) {
      collectNeighbors(data, from, offers);
      const int32_t fromDistance = distances.get(from);
      for (int32_t to : offers) {
        const int32_t known = distances.get(to);
        // A tile already known no farther than this one is not improved from here, and
        // only a strictly shorter distance replaces a known one: the first offer keeps
        // a tile among offers of equal cost.
        if (known != -1 && fromDistance >= known) continue;
        const int32_t distance = fromDistance + getDistance(data, from, to);
        if (known != -1 && distance >= known) continue;
        distances.set(to, distance);
        moves.set(to, from);
        next->push(to);
      }
    }
    for (int32_t solved : *next)
      if (isTileSolved(data, solved)) data->exclude(solved);
    data->foundEnd = isComplete(data);
    if (stopOnEnd && data->foundEnd) break;
    current = std::move(next);
  }
  return data;
}

VxTypedPathfinder::Points VxTypedPathfinder::getPathPointsFromIndices(const Data& data, const IntArray& indices) {
  auto points = rt::make<rt::Array<VxPoint>>();
  points->mutableItems().reserve(static_cast<size_t>(indices->length()));
  tile::VxBaseTilemap& map = *data->map;
  for (int32_t index : *indices) points->push(map.getTileCoordsByIndex(index, true));
  return points;
}

// ---------------------------------------------------------------- thinning

namespace {

// Takes out the first entry that is the very point object standing at a position: in a
// list that holds a point object twice, that may be an earlier entry.
class FirstEntryRemover {
 public:
  explicit FirstEntryRemover(std::vector<VxPoint>& points) : points_(points) {}
  void removeEntryAt(size_t at) {
    size_t first = 0;
    while (!(points_[first] == points_[at])) ++first;  // the entry itself at the latest
    points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(first));
  }

 private:
  std::vector<VxPoint>& points_;
};

}  // namespace

VxTypedPathfinder::Points VxTypedPathfinder::simplifyPath(const Data& data, Points points,
                                                          const VxPathSimplifier& simplify) {
  switch (simplify.kind) {
    case VxPathSimplifier::Kind::NONE: break;
    case VxPathSimplifier::Kind::LINE: simplifyLine(data, points); break;
    case VxPathSimplifier::Kind::RAY: simplifyRay(data, points); break;
    case VxPathSimplifier::Kind::RAY_STEP: simplifyRayStep(data, points, simplify.a); break;
    case VxPathSimplifier::Kind::RAY_BOX: simplifyRayBox(data, points, simplify.a, simplify.b); break;
    case VxPathSimplifier::Kind::CUSTOM:
      // A script's function answers with an array of its own kind: its points are taken.
      points = rt::Convert<Points>::from(rt::callWith(simplify.custom, data, points));
      break;
  }
  return points;
}

namespace {

// Whether no point object stands twice in the list.
bool allDistinct(const std::vector<VxPoint>& points) {
  std::unordered_set<const void*> seen;
  seen.reserve(points.size());
  for (const VxPoint& p : points)
    if (!seen.insert(p.ptr()).second) return false;
  return true;
}

// A point on the straight line through its two neighbours, or with neighbours that
// share a row or a column. Division by zero gives an infinity, or NaN for 0 / 0, which
// equals nothing.
bool onLine(const VxBasePoint& prev, const VxBasePoint& node, const VxBasePoint& next) {
  const double s1 = (node.x - prev.x) / (node.y - prev.y);
  const double s2 = (node.x - next.x) / (node.y - next.y);
  return prev.x == next.x || prev.y == next.y || s1 == s2;
}

}  // namespace

void VxTypedPathfinder::simplifyLine(const Data&, const Points& list) {
  std::vector<VxPoint>& points = list->mutableItems();
  if (points.size() < 3) return;
  // Backwards, so that a removal never shifts the part still to be visited: a point's
  // next neighbour is the nearest one after it still in the list.
  if (!allDistinct(points)) {
    FirstEntryRemover remover(points);
    for (size_t i = points.size() - 2; i >= 1; --i)
      if (onLine(*points[i - 1], *points[i], *points[i + 1])) remover.removeEntryAt(i);
    return;
  }
  // Distinct points: the kept ones are gathered from the back and the list is rebuilt
  // once, instead of closing a gap at every removal.
  std::vector<VxPoint> kept;
  kept.push_back(points.back());
  for (size_t i = points.size() - 2; i >= 1; --i)
    if (!onLine(*points[i - 1], *points[i], *kept.back())) kept.push_back(points[i]);
  kept.push_back(points.front());
  points.assign(std::make_move_iterator(kept.rbegin()), std::make_move_iterator(kept.rend()));
}

namespace {
// The walk of the ray simplifiers: each kept point stays the anchor for as long as it
// sees the point after the next one.
template <class Clear>
void dropSeenPoints(const VxTypedPathfinder::Points& list, Clear&& clear) {
  std::vector<VxPoint>& points = list->mutableItems();
  if (points.size() < 3) return;
  if (!allDistinct(points)) {
    FirstEntryRemover remover(points);
    size_t i = 1;
    while (i + 1 < points.size()) {
      if (clear(points[i - 1], points[i + 1])) remover.removeEntryAt(i);
      else ++i;
    }
    return;
  }
  std::vector<VxPoint> kept;
  kept.push_back(points.front());
  for (size_t i = 1; i + 1 < points.size(); ++i)
    if (!clear(kept.back(), points[i + 1])) kept.push_back(points[i]);
  kept.push_back(points.back());
  points = std::move(kept);
}
}  // namespace

void VxTypedPathfinder::simplifyRay(const Data& data, const Points& points) {
  VxPoint t = VxPoint::get(0, 0);
  tile::VxBaseTilemap& map = *data->map;
  dropSeenPoints(points, [&](const VxPoint& from, const VxPoint& to) { return map.ray(from, to, t); });
  t.put();
}

void VxTypedPathfinder::simplifyRayStep(const Data& data, const Points& points, double resolution) {
  VxPoint t = VxPoint::get(0, 0);
  tile::VxBaseTilemap& map = *data->map;
  dropSeenPoints(points, [&](const VxPoint& from, const VxPoint& to) { return map.rayStep(from, to, t, resolution); });
  t.put();
}

void VxTypedPathfinder::simplifyRayBox(const Data& data, const Points& points, double width, double height) {
  const double a = width - 1, b = height - 1;
  VxPoint p1 = VxPoint::get(0, 0), p2 = VxPoint::get(0, 0);
  tile::VxBaseTilemap& map = *data->map;
  auto shift = [&](double dx, double dy) {
    p1.set_x(p1->x + dx);
    p1.set_y(p1->y + dy);
    p2.set_x(p2->x + dx);
    p2.set_y(p2->y + dy);
  };
  // The rays join corresponding corners of two boxes centred on the two points; the
  // first blocked ray ends the test.
  dropSeenPoints(points, [&](const VxPoint& from, const VxPoint& to) {
    p1.copyFrom(from);
    p2.copyFrom(to);
    shift(-a * 0.5, -b * 0.5);
    if (!map.ray(p1, p2, nullptr)) return false;
    shift(a, 0);
    if (!map.ray(p1, p2, nullptr)) return false;
    shift(0, b);
    if (!map.ray(p1, p2, nullptr)) return false;
    shift(-a, 0);
    return map.ray(p1, p2, nullptr);
  });
  p1.put();
  p2.put();
}

}  // namespace vexel::path
