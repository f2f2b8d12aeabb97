// What a tile map answers: overlaps with objects, groups and points, the collision
// properties of tile indices, where a tile index lies, and its bounds and ray entry.
#include "runtime/Num.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/group/VxGroup.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/tile/VxBaseTilemap.h"
#include "vexel/util/VxCollision.h"

namespace vexel::tile {

using math::VxPoint;
using math::VxRect;

namespace {
// Values of vexelType that mark an entity this map can test directly. The callers cast such an
// entity to VxObject without checking the result, so a kind added here must derive from VxObject.
constexpr int32_t OBJECT = 1;
constexpr int32_t TILEMAP = 3;
bool isObjectKind(const VxBasic& b) { return b.vexelType == OBJECT || b.vexelType == TILEMAP; }
}  // namespace

// An entity that is no group, object or tile map (a plain VxBasic) overlaps nothing.
bool VxBaseTilemap::overlaps(rt::Ref<VxBasic> objectOrGroup, bool inScreenSpace, rt::Ref<VxCamera> camera) {
  if (auto group = group::VxTypedGroup::resolveGroup(objectOrGroup)) {
    // The step stays alive until the return, so it also covers groups nested inside this one,
    // which come back here through tilemapOverlapsCallback. When it is not entered, the answer is
    // false and no member is looked at.
    const rt::WalkStep step(group::VxTypedGroup::searchPath(), group.get());
    return step.entered() && group->anyDo([&](const rt::Ref<VxBasic>& m) {
      return tilemapOverlapsCallback(m, 0, 0, inScreenSpace, camera);
    });
  }
  // The direct test uses the object's own position; inScreenSpace and camera play no part in it.
  if (isObjectKind(*objectOrGroup)) return overlapsWithCallback(rt::dynamicCast<VxObject>(objectOrGroup));
  return false;
}

bool VxBaseTilemap::overlapsAt(double px, double py, rt::Ref<VxBasic> objectOrGroup, bool inScreenSpace,
                               rt::Ref<VxCamera> camera) {
  if (auto group = group::VxTypedGroup::resolveGroup(objectOrGroup)) {
    const rt::WalkStep step(group::VxTypedGroup::searchPath(), group.get());
    return step.entered() && group->anyDo([&](const rt::Ref<VxBasic>& m) {
      return tilemapOverlapsAtCallback(m, px, py, inScreenSpace, camera);
    });
  }
  if (isObjectKind(*objectOrGroup)) {
    // _point is a shared scratch point, overwritten by each positioned test, so its value must not
    // be relied on across these calls.
    _point.set(px, py);
    return overlapsWithCallback(rt::dynamicCast<VxObject>(objectOrGroup), rt::Value(), false, _point);
  }
  return false;
}

// A member that is no object or tile map is searched as a group would be; one that is
// no group either answers false there, and is never handed back here.
bool VxBaseTilemap::tilemapOverlapsCallback(rt::Ref<VxBasic> objectOrGroup, double, double, bool inScreenSpace,
                                            rt::Ref<VxCamera> camera) {
  if (isObjectKind(*objectOrGroup)) return overlapsWithCallback(rt::dynamicCast<VxObject>(objectOrGroup));
  return overlaps(std::move(objectOrGroup), inScreenSpace, std::move(camera));
}

bool VxBaseTilemap::tilemapOverlapsAtCallback(rt::Ref<VxBasic> objectOrGroup, double px, double py, bool inScreenSpace,
                                              rt::Ref<VxCamera> camera) {
  // Objects are tested here directly and everything else goes back to overlapsAt, so a nested
  // group carries the same px and py down to its members.
  if (isObjectKind(*objectOrGroup)) {
    _point.set(px, py);
    return overlapsWithCallback(rt::dynamicCast<VxObject>(objectOrGroup), rt::Value(), false, _point);
  }
  return overlapsAt(px, py, std::move(objectOrGroup), inScreenSpace, std::move(camera));
}

bool VxBaseTilemap::overlapsPoint(VxPoint point, bool inScreenSpace, rt::Ref<VxCamera> camera) {
  if (!inScreenSpace) return tileAtPointAllowsCollisions(point);
  // In screen space the caller's point itself is moved by the camera's scroll.
  if (!camera) camera = VxG::camera;
  point.set_x(point->x - camera->scroll->x);
  point.set_y(point->y - camera->scroll->y);
  const bool hit = tileAtPointAllowsCollisions(point);
  // Released only after the lookup has read the moved coordinates.
  point.putWeak();
  return hit;
}

bool VxBaseTilemap::tileAtPointAllowsCollisions(VxPoint point) {
  const int32_t index = getTileIndexByCoords(point);
  // A point off the map gives an index outside the data and so hits nothing.
  if (index < 0 || index >= _data->length()) return false;
  const VxObject* object = tileObject(_data->get(index));
  // Any nonzero set of sides counts here; which side the point is near makes no difference.
  return object && object->allowCollisions > 0;
}

VxBaseTilemap::IntArray VxBaseTilemap::getTileInstances(int32_t tile) {
  std::vector<int32_t> found;
  // The scan length follows the current size, not totalTiles. In a map 3 wide with data 0 1 1 0 1
  // 0, tile 1 gives the indices 1, 2 and 4.
  const int32_t count = rt::imul(widthInTiles, heightInTiles);
  for (int32_t i = 0; i < count; ++i)
    if (_data->get(i) == tile) found.push_back(i);
  if (found.empty()) return nullptr;
  return rt::make<rt::Array<int32_t>>(std::move(found));
}

// A tile index without a tile object collides with nothing.
int32_t VxBaseTilemap::getTileCollisions(int32_t tile) {
  const VxObject* object = tileObject(tile);
  return object ? object->allowCollisions : 0;
}

// Changes the shared tile objects, so every cell holding one of these indices is affected at once.
// Tile 4 with range 3 covers 4, 5 and 6.
void VxBaseTilemap::setTileProperties(int32_t tile, int32_t allowCollisions, rt::Value callback,
                                      rt::Value callbackFilter, int32_t range) {
  if (range <= 0) range = 1;
  const rt::String rangeText =
      range == 1 ? rt::String("tile ") + rt::String(rt::intToText(tile))
                 : rt::String("tiles ") + rt::String(rt::intToText(tile)) + "-" +
                       rt::String(rt::intToText(tile + range - 1));
  const int32_t count = _tileObjects->length();
  if (count == 0) {
    VxG::log->error(rt::Value(rt::String("Cannot setTileProperties of ") + rangeText +
                              " when tilemap does not contain any tiles." + " This may be due to an invalid graphic."));
    return;
  }
  // tile + range is one past the last index wanted. With 8 tile objects, tile 6 with range 2
  // passes, while range 3 is refused before any tile is changed.
  if (tile + range > count) {
    VxG::log->error(rt::Value(rt::String("Cannot setTileProperties of ") + rangeText + " when there are only " +
                              rt::String(rt::intToText(count)) + " tiles."));
    return;
  }
  for (int32_t t = tile; t < tile + range; ++t) {
    const rt::Ref<VxObject> object = _tileObjects->get(t);
    if (!object) continue;
    object->set_allowCollisions(allowCollisions);
    // Both fields are written even when the arguments are left out, so a call meant only to change
    // collisions also replaces an earlier callback and filter with null.
    rt::Reflect::setField(rt::Value(object), "callbackFunction", callback);
    rt::Reflect::setField(rt::Value(object), "filter", callbackFilter);
  }
}

VxObject::RectRef VxBaseTilemap::getBounds(RectRef bounds) {
  // A rectangle passed in is overwritten and returned, so the caller gets the same one back.
  if (!bounds) bounds = VxRect::get(0, 0, 0, 0);
  bounds->set(x, y, get_width(), get_height());
  return bounds;
}

VxPoint VxBaseTilemap::calcRayEntry(VxPoint start, VxPoint end, VxPoint result) {
  RectRef bounds = getBounds(VxRect::weak(0, 0, 0, 0));
  // Keeps the far edges inside the last column and row: a map at x 0 that is 160 wide ends at 159,
  // since 160 would already be past its last tile. Only this local rectangle shrinks.
  bounds->width -= 1;
  bounds->height -= 1;
  return util::VxCollision::calcRectEntry(bounds, start, end, result);
}

// The exit point is where the reversed ray would enter, hence the swapped ends.
VxPoint VxBaseTilemap::calcRayExit(VxPoint start, VxPoint end, VxPoint result) {
  return calcRayEntry(std::move(end), std::move(start), std::move(result));
}

}  // namespace vexel::tile
