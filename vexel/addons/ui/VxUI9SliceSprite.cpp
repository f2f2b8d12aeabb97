/*
 * Paints a sprite's image from nine pieces of a source bitmap, so that corners keep their size
 * while edges and middle stretch or repeat to fit. On a graphic cache miss, resize sends a fresh
 * canvas through paintScale9, paintCompoundBitmap, paintBitmapSection and bitmapFillRect, which
 * narrow the work from whole image to single piece. Cut pieces are shared between sprites through
 * sectionCache, and cacheCounter tracks which paints are in use so that their pieces can be
 * dropped. The static scratch objects are overwritten during each paint, so two paints must not
 * overlap.
 */
#include "vexel/addons/ui/VxUI9SliceSprite.h"

#include <string>

#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UParse.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::addons::ui {

using rt::String;
using math::VxRect;

// Bookkeeping for one paint id in cacheCounter. useCount rises when a sprite adopts that paint and
// falls when it lets go; subKeys lists the sectionCache entries to remove once nobody holds it.
RT_REGISTER(SliceCacheCounter)
void SliceCacheCounter::bind(rt::ClassBuilder<SliceCacheCounter>& c) {
  c.field("useCount", &SliceCacheCounter::useCount);
  c.field("subKeys", &SliceCacheCounter::subKeys);
  c.constructor<>();
}

// Counts pieces cut from a source image, not canvases or the temporary bitmaps of bitmapFillRect.
int32_t VxUI9SliceSprite::bitmapsCreated = 0;
bool VxUI9SliceSprite::useSectionCache = true;
// Both maps stay null until a paint first needs them, so code that reads them has to check or
// create them first. This one is keyed by sectionKey, cacheCounter by makePaintScale9Id.
rt::Ref<rt::StringMap<VxUI9SliceSprite::BitmapRef>> VxUI9SliceSprite::sectionCache;
rt::Ref<rt::StringMap<rt::Ref<SliceCacheCounter>>> VxUI9SliceSprite::cacheCounter;
rt::Ref<prism::Point> VxUI9SliceSprite::_staticPoint = rt::make<prism::Point>(0, 0);
rt::Ref<prism::Point> VxUI9SliceSprite::_staticPointZero = rt::make<prism::Point>(0, 0);
rt::Ref<prism::Rectangle> VxUI9SliceSprite::_staticRect = rt::make<prism::Rectangle>(0, 0, 0, 0);
rt::Ref<prism::Rectangle> VxUI9SliceSprite::_staticRect2 = rt::make<prism::Rectangle>(0, 0, 0, 0);
rt::Ref<prism::Matrix> VxUI9SliceSprite::_staticMatrix = rt::make<prism::Matrix>();
VxRect::Ref VxUI9SliceSprite::_staticVxRect = VxRect::get(0, 0, 0, 0);
VxRect::Ref VxUI9SliceSprite::_staticVxRect2 = VxRect::get(0, 0, 0, 0);
VxUI9SliceSprite::RectMap VxUI9SliceSprite::_staticRects;

namespace {

// The pieces in the order their section keys are listed.
constexpr const char* kPieces[] = {"top.left", "top",    "top.right",   "left",        "middle",
                                   "right",    "bottom.left", "bottom", "bottom.right"};

String decimal(double v) { return String(rt::intToText(rt::toInt(v))); }

// A null slice yields the text "null", so a key can still be built from it; {4,4,7,7} yields
// "4,4,7,7".
String joined(const VxUI9SliceSprite::IntArray& slice) {
  if (!slice) return "null";
  std::string out;
  for (int32_t i = 0; i < slice->length(); ++i) {
    if (i > 0) out += ",";
    out += rt::intToText(slice->get(i));
  }
  return String(std::move(out));
}

// Works in place: the paint methods call this on the rects they are handed, so a caller's
// fractional values are gone afterwards.
void truncate(VxRect& r) {
  r.x = rt::toInt(r.x);
  r.y = rt::toInt(r.y);
  r.width = rt::toInt(r.width);
  r.height = rt::toInt(r.height);
}

// The image pieces are cut from: the raw bitmap, else whatever U finds for the id.
VxUI9SliceSprite::BitmapRef sourceImage(const String& assetId, const VxUI9SliceSprite::BitmapRef& raw) {
  if (raw) return raw;
  return U::getBmp(assetId.isNull() ? rt::Value() : rt::Value(assetId));
}

void warn(const String& text) { VxG::log->advanced(rt::Value(text), system::frontEnds::LogStyle::WARNING, true); }

}  // namespace

RT_REGISTER(VxUI9SliceSprite)
void VxUI9SliceSprite::bind(rt::ClassBuilder<VxUI9SliceSprite>& c) {
  using S = VxUI9SliceSprite;
  c.field("_bmpCanvas", &S::_bmpCanvas);
  c.field("paintScale9_id", &S::paintScale9_id);
  c.field("_slice9", &S::_slice9);
  c.field("_tile", &S::_tile);
  c.field("_smooth", &S::_smooth);
  c.field("_asset_id", &S::_asset_id);
  c.field("_raw_pixels", &S::_raw_pixels);
  c.method("destroy", &S::destroy);
  c.method("resize", &S::resize, {"w", "h"});
  c.method("noLongerUsingCachedID", &S::noLongerUsingCachedID, {"id"});
  c.method("purgeSections", &S::purgeSections, {"id"});
  c.staticField("bitmapsCreated", &S::bitmapsCreated);
  c.staticField("useSectionCache", &S::useSectionCache);
  c.staticField("sectionCache", &S::sectionCache);
  c.staticField("cacheCounter", &S::cacheCounter);
  c.staticField("_staticPoint", &S::_staticPoint);
  c.staticField("_staticPointZero", &S::_staticPointZero);
  c.staticField("_staticRect", &S::_staticRect);
  c.staticField("_staticRect2", &S::_staticRect2);
  c.staticField("_staticMatrix", &S::_staticMatrix);
  c.staticField("_staticVxRect", &S::_staticVxRect);
  c.staticField("_staticVxRect2", &S::_staticVxRect2);
  c.staticField("_staticRects", &S::_staticRects);
  c.staticMethod("getRectFromString", &S::getRectFromString, {"str"});
  c.staticMethod("getRectIntsFromString", &S::getRectIntsFromString, {"str"});
  c.staticMethod("paintScale9", &S::paintScale9,
                 {"canvas", "assetId", "slice9", "rect", {"tile", TILE_NONE}, {"smooth", false}, "raw"});
  c.staticMethod("makePaintScale9Id", &S::makePaintScale9Id, {"assetId", "slice9", "rect"});
  c.staticMethod("paintCompoundBitmap", &S::paintCompoundBitmap,
                 {"canvas", "assetId", "rects", "rect", {"tile", TILE_NONE}, {"smooth", false}, "raw"});
  c.staticMethod("paintBitmapSection", &S::paintBitmapSection,
                 {"canvas", "assetId", "src", "dst", "piece", {"tile", TILE_NONE}, {"smooth", false}, "raw"});
  c.staticMethod("bitmapFillRect", &S::bitmapFillRect, {"canvas", "rect", "piece", {"tile", TILE_NONE}, {"smooth", false}});
  // The types, the argument names and the parameters of construct run in the same order, so a
  // change to one has to be made in all three.
  c.constructor<double, double, rt::Value, rt::Ref<prism::Rectangle>, IntArray, int32_t, bool, String, double,
                math::VxPoint, int32_t, bool, int32_t>(
      {"x", "y", "graphic", "rect", "slice9", {"tile", TILE_NONE}, {"smooth", false}, {"id", ""}, {"ratio", -1},
       "resizePoint", {"ratioAxis", RESIZE_RATIO_Y}, {"deferred", false},
       {"color", static_cast<int32_t>(0xFFFFFFFF)}});
}

// rect must not be null, since both the deferred and the immediate path read its size. For a raw
// bitmap, id heads the cache keys, so different bitmaps need different ids or they would share
// cached images.
void VxUI9SliceSprite::construct(double x, double y, const rt::Value& graphic, rt::Ref<prism::Rectangle> rect,
                                 IntArray slice9, int32_t tile, bool smooth, String id, double ratio,
                                 math::VxPoint resizePoint, int32_t ratioAxis, bool deferred, int32_t tint) {
  // Set before the base construct runs, so that anything it reaches finds defined values; the real
  // slice, tile and smooth settings follow below.
  paintScale9_id = "";
  _asset_id = "";
  _slice9 = nullptr;
  _tile = 0;
  _smooth = false;
  VxUISprite::construct(x, y);
  set_color(tint);
  _slice9 = slice9;
  _tile = tile;
  _smooth = smooth;
  rt::Value source = graphic.isNull() ? rt::Value(DEFAULT_GRAPHIC) : graphic;
  if (source.isString()) {
    _asset_id = source.asString();
    _raw_pixels = nullptr;
  } else if (auto bitmap = source.as<prism::BitmapData>()) {
    _asset_id = id.isNull() ? String("") : id;
    _raw_pixels = bitmap;
  } else if (auto cached = source.as<graphics::VxGraphic>()) {
    _asset_id = cached->key;
    _raw_pixels = cached->bitmap;
  }
  // Any other kind of graphic leaves no source: the painted image is transparent.
  set_resize_ratio(ratio);
  resize_ratio_axis = ratioAxis;
  if (resizePoint) set_resize_point(resizePoint);
  // A deferred sprite takes its ratio-adjusted size but paints nothing until resize is called. The
  // immediate path relies on source, slice, ratio and axis being set by now, because resize reads
  // them.
  if (deferred) {
    math::VxPoint size = U::applyResize(resize_ratio, resize_ratio_axis, rect->width, rect->height);
    set_width(size->x);
    set_height(size->y);
    size.put();
  } else {
    resize(rect->width, rect->height);
  }
}

// Names a finished image by what shapes its pixels: asset "a", slice {4,4,7,7}, 100 by 50, tile 0
// and no smoothing give "a_4,4,7,7_100x50_0_false". The tint is left out because it goes to
// set_color and is not painted into the canvas.
String VxUI9SliceSprite::graphicKey(const String& assetId, const IntArray& slice9, int32_t width, int32_t height,
                                    int32_t tile, bool smooth) {
  return assetId + "_" + joined(slice9) + "_" + decimal(width) + "x" + decimal(height) + "_" + decimal(tile) + "_" +
         (smooth ? "true" : "false");
}

// decimal applies the same toInt as truncate, so paintScale9 can build this key from an
// untruncated rect and still match the one paintBitmapSection builds later. The target size plays
// no part, so one cut piece serves sprites of different sizes.
String VxUI9SliceSprite::sectionKey(const String& assetId, const VxRect& source) {
  return assetId + "_" + decimal(source.x) + "_" + decimal(source.y) + "_" + decimal(source.width) + "_" +
         decimal(source.height) + "_";
}

void VxUI9SliceSprite::resize(double w, double h) {
  if (rt::toInt(w) < 1) w = 1;
  if (rt::toInt(h) < 1) h = 1;
  // Taken before the new graphic is loaded, so that keepAnchor at the end receives the change in
  // size.
  const double oldW = get_width(), oldH = get_height();
  math::VxPoint size = U::applyResize(resize_ratio, resize_ratio_axis, w, h);
  w = size->x;
  h = size->y;
  size.put();
  const int32_t W = rt::toInt(w), H = rt::toInt(h);
  // A null slice falls back to the default silently, one of the wrong length with a warning. Past
  // this point slice9 has four entries, which paintScale9 reads without checking.
  if (!_slice9 || _slice9->length() != 4) {
    if (_slice9) warn("Invalid 9slice array, expected a length of 4");
    _slice9 = rt::newArray<int32_t>({4, 4, 7, 7});
  }
  const String key = graphicKey(_asset_id, _slice9, W, H, _tile, _smooth);
  // A hit skips painting altogether and leaves paintScale9_id and the use counts as they were.
  if (VxG::bitmap->get(key)) {
    loadGraphic(rt::Value(key), false, W, H);
  } else {
    auto canvas = rt::make<prism::BitmapData>(W, H, true, static_cast<int32_t>(0xFFFFFFFF));
    _staticVxRect->set(0, 0, w, h);
    // Computed before painting, because paintCompoundBitmap truncates _staticVxRect in place and a
    // fractional size would then give a different id from the one paintScale9 returns.
    const String id = makePaintScale9Id(_asset_id, _slice9, _staticVxRect);
    if (id != paintScale9_id) {
      const String old = paintScale9_id;
      paintScale9_id = paintScale9(canvas, _asset_id, _slice9, _staticVxRect, _tile, _smooth, _raw_pixels);
      // The new paint is counted before the old one is released. After a failed paint the id is
      // "", so the next cache miss takes this branch and tries the source again.
      if (cacheCounter) {
        if (auto counter = cacheCounter->get(paintScale9_id)) ++counter->useCount;
      }
      noLongerUsingCachedID(old);
    } else {
      // The image left the graphic cache while this sprite still holds its paint: paint
      // it again (the pieces are likely still cut) rather than show the bare canvas.
      paintScale9(canvas, _asset_id, _slice9, _staticVxRect, _tile, _smooth, _raw_pixels);
    }
    loadGraphic(rt::Value(canvas), false, W, H, false, key);
  }
  keepAnchor(get_width() - oldW, get_height() - oldH);
}

void VxUI9SliceSprite::destroy() {
  // Gives up this sprite's share of the cut pieces; without it the count would never reach zero
  // and they would stay in sectionCache.
  noLongerUsingCachedID(paintScale9_id);
  VxUISprite::destroy();
}

// Null or unknown ids are ignored, which covers a sprite that has not painted yet. The last user
// to leave triggers the purge.
void VxUI9SliceSprite::noLongerUsingCachedID(String id) {
  if (!cacheCounter || id.isNull()) return;
  auto counter = cacheCounter->get(id);
  if (!counter) return;
  if (--counter->useCount <= 0) purgeSections(id);
}

// Drops the pieces whatever the count says. Ids that differ only in target size list the same
// section keys, so another sprite's paint may lose its cached pieces too; paintBitmapSection cuts
// them again when next asked.
void VxUI9SliceSprite::purgeSections(String id) {
  if (!cacheCounter || id.isNull()) return;
  auto counter = cacheCounter->get(id);
  if (!counter) return;
  if (sectionCache && counter->subKeys)
    for (const String& key : *counter->subKeys) sectionCache->remove(key);
  counter->subKeys = nullptr;
  cacheCounter->remove(id);
}

// Returns the id under which the paint is counted, or "" if there is no slice or no source. It
// does not raise useCount itself; resize does that for its sprite.
String VxUI9SliceSprite::paintScale9(BitmapRef canvas, String assetId, IntArray slice9, VxRect::Ref rect, int32_t tile,
                                     bool smooth, BitmapRef raw) {
  if (!slice9) return "";
  const BitmapRef source = sourceImage(assetId, raw);
  if (!source) {
    warn("VxUI9SliceSprite: no source image \"" + assetId.text() + "\"");
    // resize hands over a canvas filled with opaque white, so it is cleared here to leave a
    // transparent image rather than a white box.
    canvas->fillRect(canvas->get_rect(), 0);
    return "";
  }
  const double w = source->get_width(), h = source->get_height();
  const double x1 = slice9->get(0), y1 = slice9->get(1), x2 = slice9->get(2), y2 = slice9->get(3);
  if (!_staticRects) {
    _staticRects = rt::make<rt::StringMap<VxRect::Ref>>();
    for (const char* piece : kPieces) _staticRects->set(piece, VxRect::get(0, 0, 0, 0));
  }
  // The slice holds two cut lines per axis, not a size. For an 11 by 11 image and {4,4,7,7} the
  // columns start at 0, 4 and 7 and are 4, 3 and 11 - 7 = 4 wide; rows work the same way.
  const double xs[] = {0, x1, x2}, ws[] = {x1, x2 - x1, w - x2};
  const double ys[] = {0, y1, y2}, hs[] = {y1, y2 - y1, h - y2};
  // Relies on kPieces running row by row: index 5, "right", takes column 5 % 3 = 2 and row 5 / 3 =
  // 1.
  for (int32_t i = 0; i < 9; ++i) _staticRects->get(kPieces[i])->set(xs[i % 3], ys[i / 3], ws[i % 3], hs[i / 3]);

  if (!cacheCounter) cacheCounter = rt::make<rt::StringMap<rt::Ref<SliceCacheCounter>>>();
  const String id = makePaintScale9Id(assetId, slice9, rect);
  if (!cacheCounter->exists(id)) {
    auto counter = rt::make<SliceCacheCounter>();
    counter->subKeys = rt::newArray<String>();
    for (const char* piece : kPieces) counter->subKeys->push(sectionKey(assetId, *_staticRects->get(piece)));
    cacheCounter->set(id, counter);
  }
  // The pieces are cut from the image loaded here, not from a fresh load of it each.
  paintCompoundBitmap(canvas, assetId, _staticRects, rect, tile, smooth, source);
  return id;
}

// Leaves out tile and smooth, unlike graphicKey, so paints differing only in those share one
// counter. They cut the same pieces, as tiling and smoothing come in only when a piece is laid
// down.
String VxUI9SliceSprite::makePaintScale9Id(String assetId, IntArray slice9, VxRect::Ref rect) {
  using util::LabelValuePair;
  return assetId + "_" + joined(slice9) + "_" +
         util::VxStringUtil::getDebugString({LabelValuePair::weak("x", rect->x), LabelValuePair::weak("y", rect->y),
                                             LabelValuePair::weak("w", rect->width),
                                             LabelValuePair::weak("h", rect->height)});
}

// Corners keep their source size, and the rest fills what remains: with 4-pixel corners and a 100
// by 50 target, the top edge is 92 by 4 at x 4 and the middle 92 by 42. In a target 6 wide, the
// top edge comes to -2 and is not painted, while the right corner lands at x 2 over the left one.
// A name absent from pieces measures 0 and is skipped.
void VxUI9SliceSprite::paintCompoundBitmap(BitmapRef canvas, String assetId, RectMap pieces, VxRect::Ref rect,
                                           int32_t tile, bool smooth, BitmapRef raw) {
  truncate(*rect);
  const double W = rect->width, H = rect->height;
  auto piece = [&](const char* name) { return pieces->get(name); };
  auto width = [&](const char* name) { auto r = piece(name); return r ? r->width : 0.0; };
  auto height = [&](const char* name) { auto r = piece(name); return r ? r->height : 0.0; };
  struct Place { const char* name; double x, y, w, h; int32_t tile; };
  const Place places[] = {
      {"top.left", 0, 0, width("top.left"), height("top.left"), TILE_NONE},
      {"top.right", W - width("top.right"), 0, width("top.right"), height("top.right"), TILE_NONE},
      {"top", width("top.left"), 0, W - width("top.left") - width("top.right"), height("top"), tile & TILE_H},
      {"bottom.left", 0, H - height("bottom.left"), width("bottom.left"), height("bottom.left"), TILE_NONE},
      {"bottom.right", W - width("bottom.right"), H - height("bottom.right"), width("bottom.right"),
       height("bottom.right"), TILE_NONE},
      {"bottom", width("bottom.left"), H - height("bottom"), W - width("bottom.left") - width("bottom.right"),
       height("bottom"), tile & TILE_H},
      {"left", 0, height("top.left"), width("left"), H - height("top.left") - height("bottom.left"), tile & TILE_V},
      {"right", W - width("right"), height("top.right"), width("right"), H - height("top.left") - height("bottom.left"),
       tile & TILE_V},
      {"middle", width("left"), height("top"), W - width("left") - width("right"), H - height("top") - height("bottom"),
       tile},
  };
  for (const Place& p : places) {
    auto source = piece(p.name);
    if (!source) continue;
    _staticVxRect2->set(p.x, p.y, p.w, p.h);
    paintBitmapSection(canvas, assetId, source, _staticVxRect2, nullptr, p.tile, smooth, raw);
  }
}

// On a section cache hit, neither piece nor raw is looked at: assetId and src alone decide the
// pixels. On a miss, piece is cut if given, else the image sourceImage finds.
void VxUI9SliceSprite::paintBitmapSection(BitmapRef canvas, String assetId, VxRect::Ref src, VxRect::Ref dst,
                                          BitmapRef piece, int32_t tile, bool smooth, BitmapRef raw) {
  truncate(*src);
  truncate(*dst);
  // An empty source (two equal slice edges) or a negative one (a slice outside the image)
  // has nothing to cut, and filling with it would never end: nothing is painted for it.
  if (src->width <= 0 || src->height <= 0) return;
  BitmapRef section;
  String key;
  if (useSectionCache && !assetId.isNull()) {
    if (!sectionCache) sectionCache = rt::make<rt::StringMap<BitmapRef>>();
    key = sectionKey(assetId, *src);
    section = sectionCache->get(key);
  }
  if (!section) {
    if (!piece) piece = sourceImage(assetId, raw);
    if (!piece) return;
    section = rt::make<prism::BitmapData>(rt::toInt(src->width), rt::toInt(src->height), true, 0);
    _staticRect->setTo(src->x, src->y, src->width, src->height);
    _staticPointZero->setTo(0, 0);
    section->copyPixels(piece, _staticRect, _staticPointZero, nullptr, nullptr, false);
    // The key is still null when caching is off or there is no asset id; the section then serves
    // this call alone.
    if (!key.isNull()) sectionCache->set(key, section);
    ++bitmapsCreated;
  }
  if (dst->width > 0 && dst->height > 0) {
    // Must not be _staticRect: bitmapFillRect overwrites that one while working and still needs
    // the target position at its end.
    _staticRect2->setTo(dst->x, dst->y, dst->width, dst->height);
    bitmapFillRect(canvas, _staticRect2, section, tile, smooth);
  }
}

// Builds the filled area in a temporary bitmap, then copies it to the canvas at the rect's
// position. An axis without its tile flag is scaled to fit; one with it keeps the piece's size and
// is repeated.
void VxUI9SliceSprite::bitmapFillRect(BitmapRef canvas, rt::Ref<prism::Rectangle> rect, BitmapRef piece, int32_t tile,
                                      bool smooth) {
  const double pw = piece->get_width(), ph = piece->get_height();
  if (pw <= 0 || ph <= 0) return;  // nothing to stretch or repeat
  const int32_t rw = rt::toInt(rect->width), rh = rt::toInt(rect->height);
  auto temp = rt::make<prism::BitmapData>(rw, rh, true, 0);
  _staticMatrix->identity();
  // Marks the part of temp that holds the first copy, which the loops below repeat. A 3 by 4 piece
  // tiled across 92 by 4 starts with a 3 by 4 area.
  auto& copy = *_staticRect;
  copy.setTo(0, 0, pw, ph);
  if (!(tile & TILE_H)) {
    _staticMatrix->scale(rw / pw, 1);
    copy.width = rw;
  }
  if (!(tile & TILE_V)) {
    _staticMatrix->scale(1, rh / ph);
    copy.height = rh;
  }
  _staticPointZero->setTo(0, 0);
  // Equal sizes need no scaling, so corners come through here pixel for pixel, whatever smooth
  // says.
  if (pw == rw && ph == rh) temp->copyPixels(piece, piece->get_rect(), _staticPointZero, nullptr, nullptr, false);
  else temp->draw(piece, _staticMatrix, nullptr, std::nullopt, nullptr, smooth);
  if (tile != 0) {
    // Repeats past the bitmap's edge (a size by name larger than a bitmap takes) copy nothing.
    auto& at = *_staticPoint;
    if (tile & TILE_H) {
      at.setTo(0, 0);
      // at.x moves on before each copy, since the first tile is already drawn. With a width of 3
      // and a target of 92, the copy at 90 is clipped to two columns and a last one at 93 falls
      // outside.
      while (rw > at.x && at.x < temp->get_width()) {
        at.x += copy.width;
        temp->copyPixels(temp, _staticRect, _staticPoint, nullptr, nullptr, false);
      }
    }
    if (tile & TILE_V) {
      at.setTo(0, 0);
      // Widened to the full row, so each pass repeats the finished row downwards. This has to
      // follow the horizontal loop, or only the first tile's column would be repeated from
      // unfinished pixels.
      copy.width = temp->get_width();
      while (rh > at.y && at.y < temp->get_height()) {
        at.y += copy.height;
        temp->copyPixels(temp, _staticRect, _staticPoint, nullptr, nullptr, false);
      }
    }
  }
  _staticPoint->setTo(rect->x, rect->y);
  canvas->copyPixels(temp, temp->get_rect(), _staticPoint, nullptr, nullptr, false);
  util::VxDestroyUtil::dispose(temp);
}

// Reads the four numbers as x, y, width and height, whereas a slice treats them as cut lines:
// "4,4,7,7" is 7 wide here but marks a middle 3 wide there.
rt::Ref<prism::Rectangle> VxUI9SliceSprite::getRectFromString(String text) {
  IntArray ints = getRectIntsFromString(text);
  if (!ints) return nullptr;
  return rt::make<prism::Rectangle>(ints->get(0), ints->get(1), ints->get(2), ints->get(3));
}

// Null text or anything but four comma-separated parts gives null. A part that does not parse
// counts as 0 instead of failing the whole text.
VxUI9SliceSprite::IntArray VxUI9SliceSprite::getRectIntsFromString(String text) {
  if (text.isNull()) return nullptr;
  std::vector<String> parts = text.split(",");
  if (parts.size() != 4) return nullptr;
  auto out = rt::newArray<int32_t>();
  for (const String& part : parts) out->push(parse::integer(part).value_or(0));
  return out;
}

}  // namespace vexel::addons::ui
