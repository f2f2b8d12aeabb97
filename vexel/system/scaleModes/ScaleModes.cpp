/*
 * Turns a window size into the game's displayed size, scale and position. onMeasure drives the
 * steps in order: game size, device size, scale and offsets, then the move of VxG::game.
 * RatioScaleMode replaces only the first step, and the rest works from the gameSize it leaves.
 * Changing an alignment later redoes just that axis's offset and the move.
 */
#include <cmath>

#include "runtime/Enum.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/system/ScriptRanges.h"
#include "vexel/system/scaleModes/RatioScaleMode.h"

namespace vexel::system::scaleModes {

namespace ranges = system::ranges;

namespace {
// Index of an alignment value: 0 left or top, 1 centre, 2 right or bottom.
int32_t alignIndex(const rt::Value& align) {
  auto e = align.as<rt::EnumValue>();
  // Null or any value that is not an enum counts as centre.
  return e ? e->index() : 1;
}
const rt::EnumInfo& enumNamed(const char* name) {
  const rt::EnumInfo* e = rt::EnumRegistry::find(name);
  if (!e) rt::throwError(rt::String("Missing enum ") + name);
  return *e;
}
}  // namespace

RT_REGISTER(BaseScaleMode)
void BaseScaleMode::bind(rt::ClassBuilder<BaseScaleMode>& c) {
  c.field("deviceSize", &BaseScaleMode::deviceSize);
  c.field("gameSize", &BaseScaleMode::gameSize);
  c.field("scale", &BaseScaleMode::scale);
  c.field("offset", &BaseScaleMode::offset);
  c.field("horizontalAlign", &BaseScaleMode::horizontalAlign).property(nullptr, &BaseScaleMode::set_horizontalAlign);
  c.field("verticalAlign", &BaseScaleMode::verticalAlign).property(nullptr, &BaseScaleMode::set_verticalAlign);
  c.method("onMeasure", &BaseScaleMode::onMeasureByName, {"Width", "Height"});
  c.method("updateGameSize", &BaseScaleMode::updateGameSizeByName, {"Width", "Height"});
  c.method("updateDeviceSize", &BaseScaleMode::updateDeviceSizeByName, {"Width", "Height"});
  c.method("updateScaleOffset", &BaseScaleMode::updateScaleOffset);
  c.method("updateOffsetX", &BaseScaleMode::updateOffsetX);
  c.method("updateOffsetY", &BaseScaleMode::updateOffsetY);
  c.method("updateGamePosition", &BaseScaleMode::updateGamePosition);
  c.method("set_horizontalAlign", &BaseScaleMode::set_horizontalAlign, {"value"});
  c.method("set_verticalAlign", &BaseScaleMode::set_verticalAlign, {"value"});
  c.constructor<>();
}

// The points are created before any measuring. The alignments are assigned directly, without the
// setters, so the game is not moved during construction.
void BaseScaleMode::construct() {
  deviceSize = math::VxPoint::get(0, 0);
  gameSize = math::VxPoint::get(0, 0);
  scale = math::VxPoint::get(0, 0);
  offset = math::VxPoint::get(0, 0);
  horizontalAlign = enumNamed("vexel.util.VxHorizontalAlign").create("CENTER");
  verticalAlign = enumNamed("vexel.util.VxVerticalAlign").create("CENTER");
}

void BaseScaleMode::onMeasure(int32_t width, int32_t height) {
  // Restores the logical size first, since the aspect ratio and the scale below are both computed
  // from VxG::width and VxG::height.
  VxG::width = VxG::initialWidth;
  VxG::height = VxG::initialHeight;
  updateGameSize(width, height);
  updateDeviceSize(width, height);
  updateScaleOffset();
  updateGamePosition();
}

void BaseScaleMode::updateGameSize(int32_t width, int32_t height) { gameSize.set(width, height); }
void BaseScaleMode::updateDeviceSize(int32_t width, int32_t height) { deviceSize.set(width, height); }

void BaseScaleMode::onMeasureByName(int32_t width, int32_t height) {
  ranges::size("measure the game for a window of", width, height);
  onMeasure(width, height);
}

void BaseScaleMode::updateGameSizeByName(int32_t width, int32_t height) {
  ranges::size("fit the game to a window of", width, height);
  updateGameSize(width, height);
}

void BaseScaleMode::updateDeviceSizeByName(int32_t width, int32_t height) {
  ranges::size("take a window of", width, height);
  updateDeviceSize(width, height);
}

// Needs gameSize and deviceSize to be current. A 1280 wide game shown 1920 wide gets a horizontal
// scale of 1.5.
void BaseScaleMode::updateScaleOffset() {
  scale->set_x(gameSize->x / VxG::width);
  scale->set_y(gameSize->y / VxG::height);
  updateOffsetX();
  updateOffsetY();
}

namespace {
double offsetFor(int32_t align, double device, double game) {
  switch (align) {
    case 0: return 0;
    case 2: return device - game;
    // Halves are rounded up to whole pixels: a gap of 5 gives 3. When the game is larger than the
    // window the offset is negative, so -5 gives -2 and both sides are cropped.
    default: return rt::ceilInt((device - game) * 0.5);
  }
}
}  // namespace

void BaseScaleMode::updateOffsetX() { offset->set_x(offsetFor(alignIndex(horizontalAlign), deviceSize->x, gameSize->x)); }
void BaseScaleMode::updateOffsetY() { offset->set_y(offsetFor(alignIndex(verticalAlign), deviceSize->y, gameSize->y)); }

void BaseScaleMode::updateGamePosition() {
  if (!VxG::game) return;
  VxG::game->setX(offset->x);
  VxG::game->setY(offset->y);
}

rt::Value BaseScaleMode::set_horizontalAlign(rt::Value value) {
  horizontalAlign = value;
  // Without an offset point, before construct has run, the value is only stored.
  if (offset) {
    updateOffsetX();
    updateGamePosition();
  }
  return value;
}

rt::Value BaseScaleMode::set_verticalAlign(rt::Value value) {
  verticalAlign = value;
  if (offset) {
    updateOffsetY();
    updateGamePosition();
  }
  return value;
}

RT_REGISTER(RatioScaleMode)
void RatioScaleMode::bind(rt::ClassBuilder<RatioScaleMode>& c) {
  c.field("fillScreen", &RatioScaleMode::fillScreen);
  // The inherited checked entry calls the virtual updateGameSize, so scripts reach the override
  // below.
  c.method("updateGameSize", &RatioScaleMode::updateGameSizeByName, {"Width", "Height"});
  c.constructor<bool>({{"fillScreen", false}});
}

// For a 1280x720 game in a 1000x800 window the ratios are 1.78 and 1.25, so the width is fitted:
// 1000 by 562, from 562.5. With fillScreen the choice flips to 1422 by 800, wider than the window.
// Rounding down can make the two scales differ slightly.
void RatioScaleMode::updateGameSize(int32_t width, int32_t height) {
  double gameRatio = static_cast<double>(VxG::width) / VxG::height;
  // A window height of 0 gives an infinite or NaN ratio; the comparison is then false and, without
  // fillScreen, the game size becomes 0 by 0.
  double windowRatio = static_cast<double>(width) / height;
  bool fitWidth = gameRatio > windowRatio;
  if (fillScreen) fitWidth = !fitWidth;
  if (fitWidth) {
    gameSize->set_x(width);
    gameSize->set_y(rt::floorInt(gameSize->x / gameRatio));
  } else {
    gameSize->set_y(height);
    gameSize->set_x(rt::floorInt(gameSize->y * gameRatio));
  }
}

}  // namespace vexel::system::scaleModes
