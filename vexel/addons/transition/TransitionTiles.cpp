/*
 * Covers or uncovers a region with a grid of animated tiles. construct sizes the grid and gives
 * each tile its own delay; start and setStatus run the base effect's version and then pass the
 * status on to the tiles. The tiles keep their own time, so update only polls their status, and
 * once no tile is still waiting or animating it hands over to delayThenFinish. While _started is
 * false, update does nothing beyond the base update.
 */
#include "vexel/addons/transition/TransitionTiles.h"

#include <algorithm>
#include <cmath>

#include "runtime/Num.h"
#include "runtime/Record.h"
#include "vexel/util/VxDrawBound.h"

namespace vexel::addons::transition {

RT_REGISTER(TransitionTiles)
void TransitionTiles::bind(rt::ClassBuilder<TransitionTiles>& c) {
  c.field("_grpSprites", &TransitionTiles::_grpSprites);
  c.method("destroy", &TransitionTiles::destroy);
  c.method("update", &TransitionTiles::update, {"elapsed"});
  c.method("start", &TransitionTiles::start, {"NewStatus"});
  c.method("setStatus", &TransitionTiles::setStatus, {"NewStatus"});
  c.constructor<rt::Ref<TransitionData>>({"data"});
}

void TransitionTiles::construct(rt::Ref<TransitionData> data) {
  TransitionEffect::construct(data);
  _grpSprites = rt::make<group::VxTypedSpriteGroup>(0, 0, 0);
  // The default goes into the description itself, so an effect built later from the same
  // description finds it there. Its null asset makes each tile fall back to its built-in image.
  if (data->tileData.isNull())
    data->tileData = rt::Value(rt::record({{"asset", rt::Value()}, {"width", rt::Value(32)}, {"height", rt::Value(32)}}));
  const rt::Value tileData = data->tileData;
  const rt::Value widthValue = rt::Reflect::field(tileData, "width");
  const rt::Value heightValue = rt::Reflect::field(tileData, "height");
  const double tileW = widthValue.toFloat(), tileH = heightValue.toFloat();
  const auto& region = data->region;
  // A tile size that is missing or not positive gives no grid: the effect then finishes
  // at its first update instead of dividing by it.
  const bool sized = !widthValue.isNull() && !heightValue.isNull() && tileW > 0 && tileH > 0;
  // Rounding up lets a partial tile cover the remainder: a region 650 wide with tiles of 32 gives
  // 20.3, so 21 columns.
  int32_t cols = sized ? rt::ceilInt(region->width / tileW) : 0;
  int32_t rows = sized ? rt::ceilInt(region->height / tileH) : 0;
  util::VxDrawBound("TransitionTiles tiles").grid(cols, rows);
  // One step per tile along the longer side. With a duration of 1, 20 columns, 15 rows and
  // direction (1, 0), the step is 0.05 and the last column starts at 19 * 0.05 = 0.95. An empty
  // grid divides by zero in floating point, but the loops then never use the result.
  const double delayStep = data->duration / std::max(cols, rows);
  const double dx = delayStep * std::fabs(data->direction.get_x());
  const double dy = delayStep * std::fabs(data->direction.get_y());
  int32_t stepX = rt::toInt(tileW), stepY = rt::toInt(tileH);
  int32_t x0 = rt::toInt(region->x), y0 = rt::toInt(region->y);
  // A negative direction lays the grid from the far edge backwards, so column 0, which has the
  // shortest delay, sits on the right. For a region at 0, 640 wide, with tiles of 32, x0 is 608
  // and column 19 lands at 0.
  if (data->direction.get_x() < 0) {
    stepX = -rt::toInt(tileW);
    x0 = rt::iadd(x0, rt::toInt(region->width - tileW));
  }
  if (data->direction.get_y() < 0) {
    stepY = -rt::toInt(tileH);
    y0 = rt::iadd(y0, rt::toInt(region->height - tileH));
  }
  const rt::Value rateValue = rt::Reflect::field(tileData, "frameRate");
  const int32_t frameRate = rateValue.isNull() ? VxTransitionSprite::DEFAULT_FRAME_RATE : rateValue.toInt();
  const rt::Value asset = rt::Reflect::field(tileData, "asset");
  for (int32_t r = 0; r < rows; ++r) {
    // Each row restarts from its own base, so the tile at row r and column c waits r * dy + c *
    // dx.
    double delay = dy * r;
    for (int32_t c = 0; c < cols; ++c) {
      auto tile = rt::make<VxTransitionSprite>(rt::iadd(x0, rt::imul(c, stepX)), rt::iadd(y0, rt::imul(r, stepY)),
                                               delay, asset, rt::toInt(tileW), rt::toInt(tileH), frameRate);
      tile->set_color(data->color);
      tile->scrollFactor.set(0, 0);
      _grpSprites->add(tile);
      delay += dx;
    }
  }
  add(_grpSprites);
}

// Visits the tiles in order until f returns false. Members that are not transition sprites are
// skipped, and after destroy there is nothing to visit.
template <class F>
void TransitionTiles::forEachTile(F&& f) {
  if (!_grpSprites || !_grpSprites->group) return;
  auto members = _grpSprites->group->members;
  for (int32_t i = 0; i < members->length(); ++i)
    if (auto tile = rt::dynamicCast<VxTransitionSprite>(members->get(i)))
      if (!f(tile)) return;
}

void TransitionTiles::start(int32_t newStatus) {
  TransitionEffect::start(newStatus);
  forEachTile([&](const rt::Ref<VxTransitionSprite>& tile) {
    tile->start(newStatus);
    return true;
  });
}

void TransitionTiles::setStatus(int32_t newStatus) {
  TransitionEffect::setStatus(newStatus);
  forEachTile([&](const rt::Ref<VxTransitionSprite>& tile) {
    tile->setStatus(newStatus);
    return true;
  });
}

void TransitionTiles::update(double elapsed) {
  TransitionEffect::update(elapsed);
  if (!_started) return;
  bool done = true;
  forEachTile([&](const rt::Ref<VxTransitionSprite>& tile) {
    // A tile still waiting out its delay keeps its old status and so counts as unfinished. The
    // first unfinished tile ends the walk, which leaves done false.
    done = tile->status == TransitionStatus::UNSET || tile->status == _endStatus || !tile->hasAnimations();
    return done;
  });
  if (!done) return;
  // Cleared first, so that later updates do not call delayThenFinish again for the same run.
  _started = false;
  delayThenFinish();
}

void TransitionTiles::destroy() {
  TransitionEffect::destroy();
  _grpSprites = nullptr;
}

}  // namespace vexel::addons::transition
