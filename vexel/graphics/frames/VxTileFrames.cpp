/*
 * Cuts a graphic, a region of it or a single frame into equal tiles, and builds new tile sheets
 * out of existing tiles. fromGraphic and fromFrame do the cutting: each asks findFrame for an
 * equal collection first, then fills a new one row by row. The bordered variants go through a
 * respaced bitmap, fromGraphic and addBorder, while the combining ones paint tiles into a fresh
 * bitmap. A collection holds pooled points and rectangles until destroy puts them back, so what it
 * stores must not be shared with another owner.
 */
#include "vexel/graphics/frames/VxTileFrames.h"

#include <algorithm>
#include <cmath>

#include "platform/prism/geom/Point.h"
#include "runtime/Num.h"
#include "runtime/StringTools.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxBitmapDataUtil.h"
#include "vexel/util/VxDrawBound.h"

namespace vexel::graphics::frames {

using math::VxPoint;
using math::VxRect;

RT_REGISTER(VxTileFrames)
void VxTileFrames::bind(rt::ClassBuilder<VxTileFrames>& c) {
  c.field("atlasFrame", &VxTileFrames::atlasFrame);
  c.field("region", &VxTileFrames::region);
  c.field("tileSize", &VxTileFrames::tileSize);
  c.field("tileSpacing", &VxTileFrames::tileSpacing);
  c.field("numRows", &VxTileFrames::numRows);
  c.field("numCols", &VxTileFrames::numCols);
  c.method("equals", &VxTileFrames::equals, {"tileSize", "region", "atlasFrame", "tileSpacing", "border"});
  c.method("getByTilePosition", &VxTileFrames::getByTilePosition, {"column", "row"});
  c.method("addBorder", &VxTileFrames::addBorder, {"border"});
  c.method("destroy", &VxTileFrames::destroy);
  c.staticMethod("fromFrame", &VxTileFrames::fromFrame, {"frame", "tileSize", "tileSpacing"});
  c.staticMethod("findFrame", &VxTileFrames::findFrame,
                 {"graphic", "tileSize", "region", "atlasFrame", "tileSpacing", "border"});
  c.staticMethod("fromFrames", &VxTileFrames::fromFrames, {"frames"});
  c.staticMethod("fromGraphic", &VxTileFrames::fromGraphic, {"graphic", "tileSize", "region", "tileSpacing"});
  c.staticMethod("fromRectangle", &VxTileFrames::fromRectangle, {"source", "tileSize", "region", "tileSpacing"});
  c.staticMethod("combineTileSets", &VxTileFrames::combineTileSets, {"bitmaps", "tileSize", "spacing", "border"});
  c.staticMethod("fromAtlasByPrefix", &VxTileFrames::fromAtlasByPrefix, {"atlas", "prefix"});
  c.staticMethod("combineTileFrames", &VxTileFrames::combineTileFrames, {"tileSets", "spacing", "border"});
  c.staticMethod("fromFrameAddSpacesAndBorders", &VxTileFrames::fromFrameAddSpacesAndBorders,
                 {"frame", "tileSize", "tileSpacing", "tileBorder"});
  c.staticMethod("fromBitmapAddSpacesAndBorders", &VxTileFrames::fromBitmapAddSpacesAndBorders,
                 {"source", "tileSize", "tileSpacing", "tileBorder", "region"});
  c.constructor<rt::Ref<VxGraphic>, VxPoint>({"parent", "border"});
}

// Gives the collection the TILES type, which is the one findFrame asks the graphic for. The counts
// stay 0 until a factory fills them in.
void VxTileFrames::construct(rt::Ref<VxGraphic> graphic, VxPoint frameBorder) {
  VxFramesCollection::construct(std::move(graphic), VxFrameCollectionType::TILES(), frameBorder);
  numRows = numCols = 0;
}

namespace {
using math::VxMath;
bool sameRect(const VxRect& r, double x, double y, double w, double h) {
  return VxMath::equal(r.x, x) && VxMath::equal(r.y, y) && VxMath::equal(r.width, w) &&
         VxMath::equal(r.height, h);
}
// A null q counts as (0, 0), so a request without spacing matches a collection stored with zero
// spacing. A null p matches nothing.
bool samePoint(const VxPoint& p, const VxPoint& q) {
  double qx = q ? q->x : 0, qy = q ? q->y : 0;
  return p && VxMath::equal(p->x, qx) && VxMath::equal(p->y, qy);
}
void floorPoint(const VxPoint& p) { p.set(std::floor(p->x), std::floor(p->y)); }
// Rows or columns of tiles of size `tile` with `gap` between them in `extent`; a tile
// of no size makes one.
int32_t countTiles(double extent, double tile, double gap) {
  // The last tile needs no gap after it, so one gap is added to the extent before dividing. With
  // extent 100, tile 32 and gap 2 that is 102 / 34 = 3 tiles, where 100 / 34 would lose the third.
  return tile == 0 ? 1 : rt::toInt((extent + gap) / (tile + gap));
}
}  // namespace

bool VxTileFrames::equals(VxPoint size, RectRef r, VxFrame::Ref frame, VxPoint spacing, VxPoint frameBorder) {
  // A row from fromFrames has neither a region nor an atlas frame, so it matches no request.
  if (!region && !atlasFrame) return false;
  // From here r may be the frame's own rectangle, which is why it is released below only when no
  // frame was given.
  if (frame) r = frame->frame;
  double rx = r ? r->x : 0, ry = r ? r->y : 0;
  auto graphic = parent.lock();
  double rw = r ? r->width : graphic->width, rh = r ? r->height : graphic->height;
  // The atlas frame is compared by identity: the same rectangle reached through a frame and
  // through a plain region counts as two different cuts.
  bool result = frame.get() == atlasFrame.get() && region && sameRect(*region, rx, ry, rw, rh) &&
                samePoint(tileSize, size) && samePoint(tileSpacing, spacing) && hasBorder(frameBorder);
  // One-use arguments go back once compared.
  if (r && !frame) r->putWeak();
  if (spacing) spacing.putWeak();
  if (frameBorder) frameBorder.putWeak();
  return result;
}

VxTileFrames::Ref VxTileFrames::findFrame(rt::Ref<VxGraphic> graphic, VxPoint size, RectRef r, VxFrame::Ref frame,
                                          VxPoint spacing, VxPoint frameBorder) {
  auto list = graphic->getFramesCollections(VxFrameCollectionType::TILES());
  if (!list) return nullptr;
  for (const auto& c : *list) {
    auto tiles = rt::dynamicCast<VxTileFrames>(c);
    // A collection whose graphic is gone is passed over before equals, which reads the graphic's
    // size when no region is given.
    if (tiles && !tiles->parent.expired() && tiles->equals(size, r, frame, spacing, frameBorder)) return tiles;
  }
  return nullptr;
}

// Cuts r, or the whole graphic, into tiles. size, spacing and r are not copied: a new collection
// takes them over and puts them back in destroy, so the caller must not go on using them as its
// own.
VxTileFrames::Ref VxTileFrames::fromGraphic(rt::Ref<VxGraphic> graphic, VxPoint size, RectRef r, VxPoint spacing) {
  if (Ref found = findFrame(graphic, size, r, nullptr, spacing)) return found;
  if (!r) {
    r = VxRect::get(0, 0, graphic->width, graphic->height);
  } else {
    // A zero extent means the rest of the graphic: with a graphic 256 wide and r->x at 64, r
    // becomes 192 wide.
    if (r->width == 0) r->width = graphic->width - r->x;
    if (r->height == 0) r->height = graphic->height - r->y;
  }
  if (!spacing) spacing = VxPoint::get(0, 0);
  auto tiles = rt::make<VxTileFrames>(graphic);
  tiles->region = r;
  tiles->tileSize = size;
  tiles->tileSpacing = spacing;
  // Rounding comes before the steps and counts, so the grid is laid out in whole pixels. The
  // collection holds these same objects and therefore keeps the rounded values.
  r->floor();
  floorPoint(spacing);
  floorPoint(size);
  double stepX = size->x + spacing->x, stepY = size->y + spacing->y;
  tiles->numRows = countTiles(r->height, size->y, spacing->y);
  tiles->numCols = countTiles(r->width, size->x, spacing->x);
  util::VxDrawBound("VxTileFrames frames").grid(tiles->numCols, tiles->numRows);
  // Row by row, so a tile gets index row * numCols + col, as getByTilePosition expects. With tiles
  // of 16 and a gap of 2, column 3 starts at r->x + 54.
  for (int32_t row = 0; row < tiles->numRows; ++row)
    for (int32_t col = 0; col < tiles->numCols; ++col)
      tiles->addSpriteSheetFrame(VxRect::weak(r->x + col * stepX, r->y + row * stepY, size->x, size->y));
  return tiles;
}

VxTileFrames::Ref VxTileFrames::fromRectangle(rt::Value source, VxPoint size, RectRef r, VxPoint spacing) {
  rt::Ref<VxGraphic> graphic = VxG::bitmap->add(std::move(source), false);
  return graphic ? fromGraphic(graphic, size, r, spacing) : nullptr;
}

// Cuts one frame, counting tiles by its sourceSize rather than its rectangle. A source size of 64
// by 32 with tiles of 16 by 16 and no gap gives 4 columns and 2 rows.
VxTileFrames::Ref VxTileFrames::fromFrame(VxFrame::Ref frame, VxPoint size, VxPoint spacing) {
  rt::Ref<VxGraphic> graphic = frame->parent.lock();
  if (Ref found = findFrame(graphic, size, nullptr, frame, spacing)) return found;
  if (!spacing) spacing = VxPoint::get(0, 0);
  auto tiles = rt::make<VxTileFrames>(graphic);
  tiles->atlasFrame = frame;
  // A copy: the collection releases its region, and the frame keeps using its own.
  tiles->region = VxRect::get(frame->frame->x, frame->frame->y, frame->frame->width, frame->frame->height);
  tiles->tileSize = size;
  tiles->tileSpacing = spacing;
  floorPoint(spacing);
  floorPoint(size);
  double stepX = size->x + spacing->x, stepY = size->y + spacing->y;
  tiles->numRows = countTiles(frame->sourceSize->y, size->y, spacing->y);
  tiles->numCols = countTiles(frame->sourceSize->x, size->x, spacing->x);
  util::VxDrawBound("VxTileFrames frames").grid(tiles->numCols, tiles->numRows);
  // One rectangle serves for all tiles and goes back to the pool after the loops. Its position is
  // relative to the frame, so it starts at 0.
  RectRef work = VxRect::get(0, 0, size->x, size->y);
  for (int32_t row = 0; row < tiles->numRows; ++row) {
    for (int32_t col = 0; col < tiles->numCols; ++col) {
      work->x = stepX * col;
      work->y = stepY * row;
      tiles->pushFrame(frame->subFrameTo(work));
    }
  }
  work->put();
  return tiles;
}

VxTileFrames::Ref VxTileFrames::fromBitmapAddSpacesAndBorders(rt::Value source, VxPoint size, VxPoint spacing,
                                                              VxPoint tileBorder, RectRef r) {
  // Callees such as addBorder hand one-use points back, and these points are needed across several
  // calls, so the work is done on copies.
  VxPoint heldSize = plainCopy(size), heldSpacing = plainCopy(spacing), heldBorder = plainCopy(tileBorder);
  rt::Ref<VxGraphic> spaced = graphicWithSpacesAndBorders(std::move(source), heldSize, heldSpacing, heldBorder, r);
  Ref result;
  if (spaced) {
    int32_t bx = heldBorder ? rt::toInt(heldBorder->x) : 0, by = heldBorder ? rt::toInt(heldBorder->y) : 0;
    // A tile of 16 with a border of 1 gives a cell of 18; addBorder then brings the tile size back
    // to 18 - 2 = 16.
    VxPoint cell = VxPoint::get(heldSize->x + 2 * bx, heldSize->y + 2 * by);
    // The spacing becomes the cut collection's own.
    Ref tiles = fromGraphic(spaced, cell, nullptr, heldSpacing);
    result = heldBorder ? rt::dynamicCast<VxTileFrames>(tiles->addBorder(heldBorder)) : tiles;
  }
  heldSize.put();
  if (heldBorder) heldBorder.put();
  return result;
}

VxTileFrames::Ref VxTileFrames::fromFrameAddSpacesAndBorders(VxFrame::Ref frame, VxPoint size, VxPoint spacing,
                                                             VxPoint tileBorder) {
  return fromBitmapAddSpacesAndBorders(rt::Value(frame->paint()), size, spacing, tileBorder);
}

// Gives the same grid with the tiles shrunk by extra on all four sides and the border grown by as
// much. A border of 1, a tile of 18 and an extra of 1 give a border of 2 and a tile of 16.
VxFramesCollection::Ref VxTileFrames::addBorder(VxPoint extra) {
  VxPoint newBorder = VxPoint::get(border->x + extra->x, border->y + extra->y);
  VxPoint newSize = VxPoint::get(tileSize->x - 2 * extra->x, tileSize->y - 2 * extra->y);
  if (region) {
    // On a hit both new points go back to the pool; otherwise they are handed to the new
    // collection.
    if (Ref found = findFrame(parent.lock(), newSize, region, nullptr, tileSpacing, newBorder)) {
      newSize.put();
      newBorder.put();
      extra.putWeak();
      return found;
    }
  }
  auto tiles = rt::make<VxTileFrames>(parent.lock(), newBorder);
  // A row made from given frames has no region; the bordered row has none either.
  if (region) tiles->region = VxRect::get(region->x, region->y, region->width, region->height);
  tiles->atlasFrame = atlasFrame;
  tiles->tileSize = newSize;
  tiles->tileSpacing = VxPoint::get(tileSpacing->x, tileSpacing->y);
  tiles->numCols = numCols;
  tiles->numRows = numRows;
  for (const VxFrame::Ref& f : *frames) tiles->pushFrame(f->setBorderTo(extra));
  extra.putWeak();
  return tiles;
}

// Makes one row, with a column per frame, out of frames that already exist. The list must not be
// empty. The frames must share one graphic and one source size, since a single parent and tileSize
// describe the whole row; otherwise the result is null.
VxTileFrames::Ref VxTileFrames::fromFrames(rt::Ref<rt::Array<VxFrame::Ref>> list) {
  const VxFrame::Ref& first = (*list)[0];
  rt::Ref<VxGraphic> graphic = first->parent.lock();
  for (const VxFrame::Ref& f : *list) {
    if (f->parent.lock() != graphic || !VxMath::equal(f->sourceSize->x, first->sourceSize->x) ||
        !VxMath::equal(f->sourceSize->y, first->sourceSize->y))
      return nullptr;
  }
  auto tiles = rt::make<VxTileFrames>(graphic);
  tiles->tileSize = VxPoint::get(first->sourceSize->x, first->sourceSize->y);
  tiles->tileSpacing = VxPoint::get(0, 0);
  tiles->numCols = list->length();
  tiles->numRows = 1;
  for (const VxFrame::Ref& f : *list) {
    tiles->appendFrame(f);
    if (!f->name.isNull()) tiles->framesByName->set(f->name, f);
  }
  return tiles;
}

VxTileFrames::Ref VxTileFrames::fromAtlasByPrefix(rt::Ref<VxAtlasFrames> atlas, rt::String prefix) {
  auto found = rt::make<rt::Array<VxFrame::Ref>>();
  for (const VxFrame::Ref& f : *atlas->frames)
    if (!f->name.isNull() && rt::startsWith(f->name, prefix)) found->push(f);
  // fromFrames reads the first entry, so an empty match has to end here.
  if (found->length() == 0) return nullptr;
  // List order becomes column order, so sorting comes before the row is built.
  VxFrame::sortByPrefix(found, prefix);
  return fromFrames(found);
}

VxTileFrames::Ref VxTileFrames::combineTileSets(rt::Ref<rt::Array<rt::Ref<prism::BitmapData>>> bitmaps,
                                                VxPoint size, VxPoint spacing, VxPoint frameBorder) {
  auto sets = rt::make<rt::Array<Ref>>();
  for (int32_t i = 0; i < bitmaps->length(); ++i) {
    // Each collection keeps and finally releases its tile size: the first takes the
    // caller's (rounding it), the others copies of it.
    VxPoint own = i == 0 ? size : VxPoint::get(size->x, size->y);
    if (Ref tiles = fromRectangle(rt::Value((*bitmaps)[static_cast<size_t>(i)]), own)) sets->push(tiles);
  }
  return combineTileFrames(sets, spacing, frameBorder);
}

// Paints the tiles of all sets, in order, into one new bitmap that is roughly square. There must
// be a first set with a first frame, whose source size is used for all tiles.
VxTileFrames::Ref VxTileFrames::combineTileFrames(rt::Ref<rt::Array<Ref>> tileSets, VxPoint spacing,
                                                  VxPoint frameBorder) {
  const VxFrame::Ref& firstFrame = (*(*tileSets)[0]->frames)[0];
  int32_t tw = rt::toInt(firstFrame->sourceSize->x), th = rt::toInt(firstFrame->sourceSize->y);
  int32_t sx = spacing ? rt::toInt(spacing->x) : 0, sy = spacing ? rt::toInt(spacing->y) : 0;
  int32_t bx = frameBorder ? rt::toInt(frameBorder->x) : 0, by = frameBorder ? rt::toInt(frameBorder->y) : 0;
  int32_t cellW = tw + 2 * bx, cellH = th + 2 * by;
  // Ten tiles of 16 by 16 with a border of 1 have cells of 18 by 18 and an area of 3240. The root
  // is about 56.9, which gives 3 columns, and 3240 / 972 rounded up gives 4 rows. With a spacing
  // of 2 the bitmap is 2 * 2 + 3 * 18 = 58 wide and 3 * 2 + 4 * 18 = 78 high.
  int32_t area = 0;
  for (const Ref& set : *tileSets) area = rt::iadd(area, rt::imul(rt::imul(set->numCols, set->numRows), cellH * cellW));
  // Few wide tiles would give no column at all: keep one.
  int32_t cols = std::max(1, rt::toInt(std::sqrt(static_cast<double>(area)) / cellW));
  int32_t rows = rt::ceilInt(static_cast<double>(area) / (static_cast<double>(cellH) * cellW * cols));
  int32_t width = (cols - 1) * sx + cols * cellW, height = (rows - 1) * sy + rows * cellH;
  auto bitmap = rt::make<prism::BitmapData>(width, height, true, 0);
  rt::Ref<VxGraphic> graphic = VxG::bitmap->add(rt::Value(bitmap), false);
  auto tiles = rt::make<VxTileFrames>(graphic);
  tiles->region = VxRect::get(0, 0, width, height);
  tiles->tileSize = VxPoint::get(tw, th);
  tiles->tileSpacing = VxPoint::get(sx, sy);
  tiles->numCols = cols;
  // Rounding up means the last row can hold fewer frames than numCols: ten tiles fill ten of
  // twelve cells.
  tiles->numRows = rows;
  auto cursor = rt::make<prism::Point>(bx, by);
  for (const Ref& set : *tileSets) {
    for (const VxFrame::Ref& f : *set->frames) {
      f->paint(bitmap, cursor, true);
      tiles->addAtlasFrame(VxRect::get(cursor->x, cursor->y, tw, th), VxPoint::get(tw, th), VxPoint::get(0, 0));
      // With the numbers above, x runs 1, 21, 41 and then 61, which is past the width of 58, so
      // the next tile starts a new row.
      cursor->x += sx + 2 * bx + tw;
      if (cursor->x >= width) {
        cursor->x = bx;
        cursor->y += sy + 2 * by + th;
      }
    }
  }
  // The borders are filled from the painted tiles, so this has to follow the loops.
  util::VxBitmapDataUtil::copyBorderPixels(bitmap, tw, th, sx, sy, bx, by, cols, rows);
  return tiles;
}

// Rows lie end to end: with 3 columns, column 1 of row 2 is index 7. column is not checked against
// numCols, so column 3 of row 0 is the first tile of row 1.
VxFrame::Ref VxTileFrames::getByTilePosition(int32_t column, int32_t row) const {
  return getByIndex(rt::iadd(rt::imul(row, numCols), column));  // the Int type's arithmetic
}

// Puts the collection's own rectangle and points back and clears the fields, so a reused object
// cannot be reached from here. atlasFrame is shared with others and is just let go.
void VxTileFrames::destroy() {
  VxFramesCollection::destroy();
  atlasFrame = nullptr;
  if (region) region->put();
  region = nullptr;
  if (tileSize) tileSize.put();
  tileSize = nullptr;
  if (tileSpacing) tileSpacing.put();
  tileSpacing = nullptr;
}

}  // namespace vexel::graphics::frames
