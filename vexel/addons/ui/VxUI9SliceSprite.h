#pragma once
// A widget sprite painted from a small source image cut into nine pieces by a slice
// rectangle: corners keep their size, edges stretch (or repeat) along one axis and the
// middle along both, so panels and button faces of any size keep crisp corners.
// Painted images, cut pieces and the use of each painted combination are shared by every
// nine-slice sprite through three caches, tied together by text keys built from the
// source's asset id: two sources given as bitmaps under one id share everything.
#include "platform/prism/geom/Matrix.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Map.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/math/VxRect.h"

namespace vexel::addons::ui {

// How many sprites show one painted combination, and the section keys of its nine pieces.
class SliceCacheCounter : public rt::Object {
  RT_CLASS(SliceCacheCounter, rt::Object, "vexel.addons.ui._VxUI9SliceSprite.SliceCacheCounter")
 public:
  int32_t useCount = 0;
  rt::Ref<rt::Array<rt::String>> subKeys;
};

class VxUI9SliceSprite : public VxUISprite {
  RT_CLASS(VxUI9SliceSprite, VxUISprite, "vexel.addons.ui.VxUI9SliceSprite")
 public:
  using Ref = rt::Ref<VxUI9SliceSprite>;
  using BitmapRef = rt::Ref<prism::BitmapData>;
  using IntArray = rt::Ref<rt::Array<int32_t>>;
  using RectMap = rt::Ref<rt::StringMap<math::VxRect::Ref>>;

  static constexpr const char* DEFAULT_GRAPHIC = "vexel/vexel-ui/img/chrome.png";
  // Tile flags: TILE_H repeats the top and bottom edges and the middle across, TILE_V the
  // left and right edges and the middle down; corners never repeat.
  static constexpr int32_t TILE_NONE = 0x00;
  static constexpr int32_t TILE_V = 0x01;
  static constexpr int32_t TILE_H = 0x10;
  static constexpr int32_t TILE_BOTH = 0x11;

  // Pieces cut so far (cache misses); never reset.
  static int32_t bitmapsCreated;
  static bool useSectionCache;
  static rt::Ref<rt::StringMap<BitmapRef>> sectionCache;
  static rt::Ref<rt::StringMap<rt::Ref<SliceCacheCounter>>> cacheCounter;
  static rt::Ref<prism::Point> _staticPoint;
  static rt::Ref<prism::Point> _staticPointZero;
  static rt::Ref<prism::Rectangle> _staticRect;
  static rt::Ref<prism::Rectangle> _staticRect2;
  static rt::Ref<prism::Matrix> _staticMatrix;
  static math::VxRect::Ref _staticVxRect;
  static math::VxRect::Ref _staticVxRect2;
  static RectMap _staticRects;

  BitmapRef _bmpCanvas;
  rt::String paintScale9_id;
  IntArray _slice9;  // x1, y1, x2, y2 of the middle piece in source pixels
  int32_t _tile = 0;
  bool _smooth = false;
  rt::String _asset_id;
  BitmapRef _raw_pixels;

  // graphic: an asset key, a bitmap (known by id), a cached graphic, or null for the
  // toolkit's chrome; only the width and height of rect are read.
  void construct(double x, double y, const rt::Value& graphic, rt::Ref<prism::Rectangle> rect,
                 IntArray slice9 = nullptr, int32_t tile = TILE_NONE, bool smooth = false, rt::String id = "",
                 double ratio = -1, math::VxPoint resizePoint = nullptr, int32_t ratioAxis = RESIZE_RATIO_Y,
                 bool deferred = false, int32_t color = static_cast<int32_t>(0xFFFFFFFF));

  void resize(double width, double height) override;
  void destroy() override;
  void noLongerUsingCachedID(rt::String id);
  void purgeSections(rt::String id);

  // Paints the nine pieces into the canvas; returns the paint id (empty without a slice
  // or a source image).
  static rt::String paintScale9(BitmapRef canvas, rt::String assetId, IntArray slice9, math::VxRect::Ref rect,
                                int32_t tile = TILE_NONE, bool smooth = false, BitmapRef raw = nullptr);
  static rt::String makePaintScale9Id(rt::String assetId, IntArray slice9, math::VxRect::Ref rect);
  static void paintCompoundBitmap(BitmapRef canvas, rt::String assetId, RectMap pieces, math::VxRect::Ref rect,
                                  int32_t tile = TILE_NONE, bool smooth = false, BitmapRef raw = nullptr);
  static void paintBitmapSection(BitmapRef canvas, rt::String assetId, math::VxRect::Ref source,
                                 math::VxRect::Ref destination, BitmapRef piece = nullptr, int32_t tile = TILE_NONE,
                                 bool smooth = false, BitmapRef raw = nullptr);
  static void bitmapFillRect(BitmapRef canvas, rt::Ref<prism::Rectangle> rect, BitmapRef piece,
                             int32_t tile = TILE_NONE, bool smooth = false);
  static rt::Ref<prism::Rectangle> getRectFromString(rt::String text);
  static IntArray getRectIntsFromString(rt::String text);

  // The key of a painted image in the graphic cache.
  static rt::String graphicKey(const rt::String& assetId, const IntArray& slice9, int32_t width, int32_t height,
                               int32_t tile, bool smooth);
  static rt::String sectionKey(const rt::String& assetId, const math::VxRect& source);
};

}  // namespace vexel::addons::ui
