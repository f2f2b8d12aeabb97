#pragma once
// A sprite whose image repeats without end across the view along x, y or both, with an
// optional gap between copies. The copies are laid out afresh for every camera in every
// draw, so moving the sprite scrolls the pattern. Directly, each visible copy is one quad
// of a single batch; through the pre-rendered image (drawBlit), a block of copies painted
// once is repeated instead. Either way a draw lays at most the draw bound's copies
// (`util::VxDrawBound`), however small the scale or the picture.
#include <array>
#include <cstdint>

#include "runtime/Record.h"
#include "vexel/VxSprite.h"
#include "vexel/util/VxAxes.h"
#include "vexel/util/VxDrawBound.h"

namespace vexel::addons::display {

// How many copies the pre-rendered image holds per repeated axis.
struct BackdropBlitMode {
  enum class Kind : int32_t { AUTO, MAX_TILES_XY, MAX_TILES, SPLIT };
  Kind kind = Kind::AUTO;
  int32_t a = 0;  // MAX_TILES_XY: maxX; MAX_TILES: max; SPLIT: parts
  int32_t b = 0;  // MAX_TILES_XY: maxY

  static BackdropBlitMode AUTO() { return {}; }
  static BackdropBlitMode MAX_TILES_XY(int32_t maxX, int32_t maxY) { return {Kind::MAX_TILES_XY, maxX, maxY}; }
  static BackdropBlitMode MAX_TILES(int32_t max) { return {Kind::MAX_TILES, max, 0}; }
  static BackdropBlitMode SPLIT(int32_t parts) { return {Kind::SPLIT, parts, 0}; }

  static const rt::EnumInfo& enumInfo();
};

class VxBackdrop : public VxSprite {
  RT_CLASS(VxBackdrop, VxSprite, "vexel.addons.display.VxBackdrop")
 public:
  util::VxAxes repeatAxes = util::VxAxes::XY;
  math::VxPoint spacing;
  bool drawBlit = false;
  BackdropBlitMode blitMode;
  math::VxPoint _blitOffset;
  GraphicRef _blitGraphic;
  rt::Ref<rt::Record> _prevDrawParams;

  void construct(rt::Value graphic = rt::Value(), util::VxAxes repeatAxes = util::VxAxes::XY, double spacingX = 0,
                 double spacingY = 0);

  // ---- overrides of the sprite ----
  void destroy() override;
  void draw() override;
  bool isOnScreen(const rt::Ref<VxCamera>& camera = nullptr) override;
  // The untransformed path of the blit render mode: pixel copies of each visible copy.
  void drawSimple(const rt::Ref<VxCamera>& camera) override;
  void drawComplex(const rt::Ref<VxCamera>& camera) override;
  bool isSimpleRenderBlit(const rt::Ref<VxCamera>& camera = nullptr) override;

  void drawToLargestCamera();
  void regenGraphic(rt::Ref<VxCamera> camera);
  void setDrawParams(int32_t tilesX, int32_t tilesY);
  bool matchPrevDrawParams(int32_t tilesX, int32_t tilesY);
  RectRef getFrameScreenBounds(rt::Ref<VxCamera> camera);

  // The value moved by whole steps to the smallest value not below (largest not above)
  // the limit.
  static double modMin(double value, double step, double limit);
  static double modMax(double value, double step, double limit);

 private:
  // Copies of the pre-rendered image along an axis whose view is `view` long and whose
  // copy is `tile` long; 0 when the mode's numbers or the tile size make no sense.
  int32_t blitTiles(double view, double tile, bool isX) const;
  rt::Ref<math::VxMatrix> _copyMatrix;  // reused for every copy
  // The pre-rendered image is painted from the frame pixels, which carry the sprite's
  // colour and alpha; blit rendering copies it as it is, so a fade or a tint since it was
  // painted paints it again.
  using PaintedColor = std::array<double, 8>;
  PaintedColor colorNow() const;
  PaintedColor paintedColor_{1, 1, 1, 1, 0, 0, 0, 0};
  util::VxDrawBound _tilesBound{"VxBackdrop tiles"};
};

}  // namespace vexel::addons::display

template <>
struct rt::Convert<vexel::addons::display::BackdropBlitMode> {
  static vexel::addons::display::BackdropBlitMode from(const Value& v);
  static Value to(const vexel::addons::display::BackdropBlitMode& mode);
  static vexel::addons::display::BackdropBlitMode empty() { return {}; }
};
