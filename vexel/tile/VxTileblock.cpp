/*
 * Fills a sprite's own bitmap with randomly picked tiles. loadTiles cuts a graphic into frames and
 * passes them to loadFrames, which sizes the bitmap to whole tiles and stamps its cells with a
 * brush sprite. setTile uses the same brush later, so its cell size follows the frames loaded
 * last. A flag raised during the fill makes calcFrame do nothing until the stamps are done.
 */
#include "vexel/tile/VxTileblock.h"

#include <algorithm>
#include <cmath>

#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxDrawBound.h"
#include "vexel/util/VxSpriteUtil.h"

namespace vexel::tile {

using graphics::frames::VxTileFrames;

RT_REGISTER(VxTileblock)
void VxTileblock::bind(rt::ClassBuilder<VxTileblock>& c) {
  c.field("tileSprite", &VxTileblock::tileSprite);
  c.method("loadTiles", &VxTileblock::loadTiles, {"tileGraphic", {"tileWidth", 0}, {"tileHeight", 0}, {"empties", 0}});
  c.method("loadFrames", &VxTileblock::loadFrames, {"tileFrames", {"empties", 0}});
  c.method("setTile", &VxTileblock::setTile, {"x", "y", "index"});
  c.method("destroy", &VxTileblock::destroy);
  c.constructor<int32_t, int32_t, int32_t, int32_t>({"X", "Y", "Width", "Height"});
}

void VxTileblock::construct(int32_t x, int32_t y, int32_t width, int32_t height) {
  VxSprite::construct(x, y);
  makeGraphic(width, height, 0, true);
  active = false;
  set_immovable(true);
  set_moves(false);
}

rt::Ref<VxTileblock> VxTileblock::loadTiles(rt::Value tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                            int32_t empties) {
  if (tileGraphic.isNull()) return self();
  rt::Ref<graphics::VxGraphic> graphic = VxG::bitmap->add(std::move(tileGraphic));
  if (!graphic) return self();
  // The width is settled first because the height's default reads it: a 64 by 16 sheet with both
  // sizes 0 gives width 16, then height min(16, 16) = 16.
  if (tileWidth == 0) tileWidth = std::min(graphic->height, graphic->width);
  if (tileHeight == 0) tileHeight = std::min(tileWidth, graphic->height);
  // A graphic without pixels gives tiles of no size, which no block can be made of.
  if (tileWidth <= 0 || tileHeight <= 0) return self();
  return loadFrames(VxTileFrames::fromGraphic(graphic, math::VxPoint::get(tileWidth, tileHeight)), empties);
}

rt::Ref<VxTileblock> VxTileblock::loadFrames(rt::Ref<VxTileFrames> tileFrames, int32_t empties) {
  if (!tileFrames) return self();
  if (!tileSprite) tileSprite = rt::make<VxSprite>(0, 0);
  tileSprite->set_frames(tileFrames);
  const int32_t tileWidth = rt::toInt(tileSprite->get_width());
  const int32_t tileHeight = rt::toInt(tileSprite->get_height());
  // Frames of no size would divide the block by zero: it keeps what it shows.
  if (tileWidth <= 0 || tileHeight <= 0) return self();
  const int32_t total = tileSprite->get_numFrames() + empties;

  // Whole tiles: a size between multiples grows to the next one.
  double blockWidth = get_width(), blockHeight = get_height();
  bool grown = false;
  if (std::fmod(blockWidth, tileWidth) != 0) {
    // A width of 100 with tiles of 32 gives 100 / 32 + 1 = 4.125, cut to 4 tiles, so 128 pixels.
    blockWidth = static_cast<double>(rt::toInt(blockWidth / tileWidth + 1)) * tileWidth;
    grown = true;
  }
  if (std::fmod(blockHeight, tileHeight) != 0) {
    blockHeight = static_cast<double>(rt::toInt(blockHeight / tileHeight + 1)) * tileHeight;
    grown = true;
  }
  // A block that keeps its size keeps its bitmap too, so it is wiped; tiles of an earlier load
  // would otherwise show through the cells left empty.
  if (grown) makeGraphic(rt::toInt(blockWidth), rt::toInt(blockHeight), 0, true);
  else util::VxSpriteUtil::fill(self(), 0);

  int32_t across = rt::toInt(blockWidth / tileWidth), down = rt::toInt(blockHeight / tileHeight);
  util::VxDrawBound("VxTileblock tiles").grid(across, down);
  // One draw per cell, then the frame's own for a filled one: a seeded generator
  // gives the same block.
  struct Laying {
    bool& flag;
    // Lowers the flag even when a stamp throws, which would otherwise leave calcFrame switched
    // off. The normal path lowers it by hand as well, because calcFrame is called before this
    // destructor runs.
    ~Laying() { flag = false; }
  } laying{_layingTiles = true};
  for (int32_t row = 0; row < down; ++row) {
    for (int32_t column = 0; column < across; ++column) {
      // With 3 frames and empties 1, total is 4: a draw of 0.3 gives 1.2 and fills the cell, a
      // draw of 0.2 gives 0.8 and leaves it empty.
      if (VxG::random->float_() * total > empties) {
        tileSprite->animation->randomFrame();
        tileSprite->drawFrame();
        stamp(tileSprite, column * tileWidth, row * tileHeight);
      }
    }
  }
  _layingTiles = false;
  dirty = true;
  if (VxG::renderBlit) calcFrame();
  return self();
}

void VxTileblock::calcFrame(bool runOnTileRenderer) {
  if (!_layingTiles) VxSprite::calcFrame(runOnTileRenderer);
}

void VxTileblock::setTile(int32_t x, int32_t y, int32_t index) {
  if (!tileSprite) return;
  tileSprite->animation->set_frameIndex(index);
  // With tiles of 16 pixels, cell (2, 1) is stamped at (32, 16).
  stamp(tileSprite, x * rt::toInt(tileSprite->get_width()), y * rt::toInt(tileSprite->get_height()));
  dirty = true;
}

void VxTileblock::destroy() {
  tileSprite = util::VxDestroyUtil::destroy(tileSprite);
  VxSprite::destroy();
}

}  // namespace vexel::tile
