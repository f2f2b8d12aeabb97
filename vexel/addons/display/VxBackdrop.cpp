/*
 * Repeats a sprite's picture along the chosen axes until each camera's view is covered. A draw
 * first refreshes the pre-rendered image when drawBlit is set, sized for the largest camera, then
 * sends each camera through the pixel-copy path or the matrix path. Both paths place the first
 * copy with modMin and the last with modMax, and turn the distance between them into a copy count.
 * The image is repainted only when the recorded draw settings or the sprite's colour differ from
 * those of the last painting.
 */
#include "vexel/addons/display/VxBackdrop.h"

#include <algorithm>
#include <cmath>

#include "platform/prism/BitmapData.h"
#include "platform/prism/geom/ColorTransform.h"
#include "runtime/Num.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/tile/VxDrawQuadsItem.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxColorTransformUtil.h"
#include "vexel/util/VxDestroyUtil.h"

namespace vexel::addons::display {

using util::VxAxes;

// The order of this list gives the indexes that the two conversions below switch on: 0 for AUTO, 1
// for MAX_TILES_XY, 2 for MAX_TILES, 3 for SPLIT. The number beside each name is its argument
// count. Reordering the list means changing both conversions.
const rt::EnumInfo& BackdropBlitMode::enumInfo() {
  static const rt::EnumInfo& e = rt::EnumRegistry::add(
      "vexel.addons.display.BackdropBlitMode", {{"AUTO", 0}, {"MAX_TILES_XY", 2}, {"MAX_TILES", 1}, {"SPLIT", 1}});
  return e;
}

namespace {
// Calling enumInfo during static initialisation registers the enum even when no mode is ever
// converted; the function's own static keeps it to one registration.
[[maybe_unused]] const rt::EnumInfo& blitModeRegistered = BackdropBlitMode::enumInfo();
}

}  // namespace vexel::addons::display

// Null, a value that is no enum, and a value of some other enum all become the default mode, AUTO,
// instead of raising an error.
vexel::addons::display::BackdropBlitMode rt::Convert<vexel::addons::display::BackdropBlitMode>::from(const Value& v) {
  using vexel::addons::display::BackdropBlitMode;
  auto e = v.as<EnumValue>();
  if (!e || e->enumInfo() != &BackdropBlitMode::enumInfo()) return {};
  const auto& args = e->args();
  switch (e->index()) {
    case 1: return BackdropBlitMode::MAX_TILES_XY(args[0].toInt(), args[1].toInt());
    case 2: return BackdropBlitMode::MAX_TILES(args[0].toInt());
    case 3: return BackdropBlitMode::SPLIT(args[0].toInt());
    default: return {};
  }
}

// The reverse of from: only the numbers a mode uses are passed on, so MAX_TILES with a = 3 becomes
// index 2 with the single argument 3, and b is dropped.
rt::Value rt::Convert<vexel::addons::display::BackdropBlitMode>::to(
    const vexel::addons::display::BackdropBlitMode& mode) {
  using Kind = vexel::addons::display::BackdropBlitMode::Kind;
  const auto& e = vexel::addons::display::BackdropBlitMode::enumInfo();
  switch (mode.kind) {
    case Kind::MAX_TILES_XY: {
      Value args[] = {Value(mode.a), Value(mode.b)};
      return e.createByIndex(1, args);
    }
    case Kind::MAX_TILES: {
      Value args[] = {Value(mode.a)};
      return e.createByIndex(2, args);
    }
    case Kind::SPLIT: {
      Value args[] = {Value(mode.a)};
      return e.createByIndex(3, args);
    }
    default: return e.createByIndex(0);
  }
}

namespace vexel::addons::display {

RT_REGISTER(VxBackdrop)
void VxBackdrop::bind(rt::ClassBuilder<VxBackdrop>& c) {
  c.field("repeatAxes", &VxBackdrop::repeatAxes);
  c.field("spacing", &VxBackdrop::spacing);
  c.field("drawBlit", &VxBackdrop::drawBlit);
  c.field("blitMode", &VxBackdrop::blitMode);
  c.field("_blitOffset", &VxBackdrop::_blitOffset);
  c.field("_blitGraphic", &VxBackdrop::_blitGraphic);
  c.field("_prevDrawParams", &VxBackdrop::_prevDrawParams);
  c.method("destroy", &VxBackdrop::destroy);
  c.method("draw", &VxBackdrop::draw);
  c.method("isOnScreen", &VxBackdrop::isOnScreen, {"camera"});
  c.method("drawSimple", &VxBackdrop::drawSimple, {"camera"});
  c.method("drawComplex", &VxBackdrop::drawComplex, {"camera"});
  c.method("isSimpleRenderBlit", &VxBackdrop::isSimpleRenderBlit, {"camera"});
  c.method("drawToLargestCamera", &VxBackdrop::drawToLargestCamera);
  c.method("regenGraphic", &VxBackdrop::regenGraphic, {"camera"});
  c.method("setDrawParams", &VxBackdrop::setDrawParams, {"tilesX", "tilesY"});
  c.method("matchPrevDrawParams", &VxBackdrop::matchPrevDrawParams, {"tilesX", "tilesY"});
  c.method("getFrameScreenBounds", &VxBackdrop::getFrameScreenBounds, {"camera"});
  c.staticMethod("modMin", &VxBackdrop::modMin, {"value", "step", "min"});
  c.staticMethod("modMax", &VxBackdrop::modMax, {"value", "step", "max"});
  c.constructor<rt::Value, VxAxes, double, double>(
      {"graphic", {"repeatAxes", static_cast<int32_t>(VxAxes::XY)}, {"spacingX", 0}, {"spacingY", 0}});
}

// The fields get usable values before the sprite's own construct runs, so an override reached from
// there would find spacing, _blitOffset and the record in place. The caller's axes and spacing are
// applied only afterwards.
void VxBackdrop::construct(rt::Value graphic, VxAxes axes, double spacingX, double spacingY) {
  repeatAxes = VxAxes::XY;
  spacing = math::VxPoint::get(0, 0);
  drawBlit = VxG::renderBlit;
  blitMode = BackdropBlitMode::AUTO();
  _blitOffset = math::VxPoint::get(0, 0);
  _blitGraphic = nullptr;
  // A count of -1 cannot match, because regenGraphic compares only counts of at least 1. The first
  // image is therefore always painted, whatever the other entries hold.
  _prevDrawParams = rt::record({{"graphicKey", rt::Value()},
                                {"tilesX", rt::Value(-1)},
                                {"tilesY", rt::Value(-1)},
                                {"scaleX", rt::Value(0)},
                                {"scaleY", rt::Value(0)},
                                {"spacingX", rt::Value(0)},
                                {"spacingY", rt::Value(0)},
                                {"repeatAxes", rt::Value(static_cast<int32_t>(VxAxes::XY))},
                                {"angle", rt::Value(0)}});
  _copyMatrix = rt::make<math::VxMatrix>();
  VxSprite::construct(0, 0, graphic);
  repeatAxes = axes;
  spacing.set(spacingX, spacingY);
}

void VxBackdrop::destroy() {
  if (spacing) spacing->destroy();
  spacing = nullptr;
  if (_blitOffset) _blitOffset->destroy();
  _blitOffset = nullptr;
  _blitGraphic = util::VxDestroyUtil::destroy(_blitGraphic);
  VxSprite::destroy();
}

// Works from either side of the limit, since the step count is floored and may be negative. With
// step 50 and limit 0, 130 gives 130 - 50 * 2 = 30, and -70 gives -70 - 50 * -2 = 30. For a
// positive step the result lies from limit up to, but not including, limit + step. The step must
// not be zero.
double VxBackdrop::modMin(double value, double step, double limit) {
  return value - step * rt::floorInt((value - limit) / step);
}

// The mirror of modMin, with the step count rounded up. For value 130, step 50 and limit 100, 30 /
// 50 rounds up to 1 and the result is 80. For a positive step it lies above limit - step and at
// most at limit.
double VxBackdrop::modMax(double value, double step, double limit) {
  return value - step * rt::ceilInt((value - limit) / step);
}

void VxBackdrop::draw() {
  if (repeatAxes == VxAxes::NONE) {
    VxSprite::draw();
    return;
  }
  checkEmptyFrame();
  // The negated comparisons turn away NaN as well as zero and negative scales. The layout below
  // divides by the scaled tile size, so it needs a scale above zero.
  if (alpha == 0 || !workingFrame() || workingFrame()->type == graphics::frames::VxFrameKind::EMPTY || !(scale->x > 0) ||
      !(scale->y > 0))
    return;
  if (dirty) calcFrame(useFramePixels);
  // Done once per draw and before the camera loop, because all cameras share the one image and
  // both draw paths read _blitGraphic.
  if (drawBlit) drawToLargestCamera();
  CameraList cameras = getCamerasLegacy();
  for (int32_t i = 0; cameras && i < cameras->length(); ++i) {
    rt::Ref<VxCamera> camera = cameras->get(i);
    if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
    if (isSimpleRender(camera)) drawSimple(camera);
    else drawComplex(camera);
  }
}

// A backdrop repeated on both axes is on screen everywhere. With one repeated axis, only the other
// axis is really tested: a backdrop repeated along x is visible at any x, but not once it has
// moved above or below the view.
bool VxBackdrop::isOnScreen(const rt::Ref<VxCamera>& cameraOrDefault) {
  if (repeatAxes == VxAxes::XY) return true;
  if (repeatAxes == VxAxes::NONE) return VxSprite::isOnScreen(cameraOrDefault);
  const rt::Ref<VxCamera>& camera = cameraOrDefault ? cameraOrDefault : VxG::camera;
  getScreenBounds(_rect, camera);
  const double mx = camera->viewMarginX, my = camera->viewMarginY;
  // Moving the rectangle to the view's edge makes the test on a repeated axis pass for any
  // position, as long as the rectangle and the view have some size there.
  if (repeatAxes.get_x()) _rect->x = mx;
  if (repeatAxes.get_y()) _rect->y = my;
  return _rect->x + _rect->width > mx && camera->width - mx > _rect->x && _rect->y + _rect->height > my &&
         camera->height - my > _rect->y;
}

// The pre-rendered image already holds scale and rotation, so with drawBlit a plain pixel copy is
// enough even for a transformed sprite. Plain copies land on whole pixels, which is why
// pixel-perfect rendering is required in either case.
bool VxBackdrop::isSimpleRenderBlit(const rt::Ref<VxCamera>& camera) {
  if (repeatAxes == VxAxes::NONE) return VxSprite::isSimpleRenderBlit(camera);
  const bool pixelPerfect = camera ? isPixelPerfectRender(camera) : pixelPerfectRender.toBool();
  return (VxSprite::isSimpleRenderBlit(camera) || drawBlit) && pixelPerfect;
}

void VxBackdrop::drawSimple(const rt::Ref<VxCamera>& camera) {
  if (repeatAxes == VxAxes::NONE) {
    VxSprite::drawSimple(camera);
    return;
  }
  // Null when regenGraphic made no image for the present settings; the method then leaves before
  // anything touches _blitGraphic.
  FrameRef frameToDraw = drawBlit ? (_blitGraphic ? _blitGraphic->get_imageFrame()->get_frame() : nullptr)
                                  : workingFrame();
  if (!frameToDraw) return;
  double sizeX = frameToDraw->frame->width, sizeY = frameToDraw->frame->height;
  // The gap is added only for direct drawing. In the pre-rendered image it is already painted
  // between the tiles, and adding it again would open a second gap between the images.
  if (!drawBlit) {
    sizeX += spacing->x;
    sizeY += spacing->y;
  }
  // Copies of no size would repeat forever: nothing is drawn.
  if ((repeatAxes.get_x() && !(sizeX > 0)) || (repeatAxes.get_y() && !(sizeY > 0))) return;
  math::VxPoint at = getScreenPosition(_point, camera).subtractPoint(offset);
  auto view = camera->getViewMarginRect();
  int32_t tilesX = 1, tilesY = 1;
  if (repeatAxes.get_x()) {
    // For a frame 40 wide without spacing, a position of 130 and a view from 0 to 100, left is
    // modMin(170, 40, 0) - 40 = -30 and right is modMax(130, 40, 100) + 40 = 130. That makes 160 /
    // 40 = 4 copies, at -30, 10, 50 and 90.
    const double left = modMin(at->x + frameWidth, sizeX, view->x) - frameWidth;
    const double right = modMax(at->x, sizeX, view->x + view->width) + sizeX;
    // The distance is a whole number of steps apart from floating-point error. Adding a half
    // before flooring keeps a result such as 3.9999 from losing a copy.
    tilesX = rt::floorInt((right - left) / sizeX + 0.5);
    // The start moves by single tiles, even when whole images are laid: the pattern repeats at
    // every tile, so an image may begin at any tile's edge.
    at->set_x(modMin(at->x + frameWidth, frameWidth + spacing->x, view->x) - frameWidth);
  }
  if (repeatAxes.get_y()) {
    const double top = modMin(at->y + frameHeight, sizeY, view->y) - frameHeight;
    const double bottom = modMax(at->y, sizeY, view->y + view->height) + sizeY;
    tilesY = rt::floorInt((bottom - top) / sizeY + 0.5);
    at->set_y(modMin(at->y + frameHeight, frameHeight + spacing->y, view->y) - frameHeight);
  }
  // The counts have to be held to the draw bound before the loops use them, as a tiny tile in a
  // large view would otherwise ask for a huge number of copies.
  _tilesBound.grid(tilesX, tilesY);
  view->put();
  if (drawBlit) {
    at->set_x(at->x + _blitOffset->x);
    at->set_y(at->y + _blitOffset->y);
  }
  // framePixels is read just below, so the frame is calculated first; regenGraphic keeps the same
  // order.
  if (VxG::renderBlit) calcFrame(true);
  const BitmapRef& pixels = drawBlit ? _blitGraphic->bitmap : framePixels;
  const rt::Ref<prism::Rectangle> area = pixels ? pixels->get_rect() : nullptr;
  const bool pixelPerfect = isPixelPerfectRender(camera);
  // Nothing between this lock and the unlock after the loops leaves the method. Keep it that way,
  // or the buffer stays locked.
  if (camera->buffer) camera->buffer->lock();
  for (int32_t i = 0; i < tilesX; ++i) {
    for (int32_t j = 0; j < tilesY; ++j) {
      double px = at->x + sizeX * i, py = at->y + sizeY * j;
      // Each position is floored after it has been worked out from the start, so rounding does not
      // add up along the row. A size of 10.4 starting at 0 puts copies at 0, 10, 20 and 31.
      if (pixelPerfect) {
        px = rt::floorInt(px);
        py = rt::floorInt(py);
      }
      _flashPoint->setTo(px, py);
      camera->copyPixels(frameToDraw, pixels, area, _flashPoint, colorTransform, blend, antialiasing, nullptr);
    }
  }
  if (camera->buffer) camera->buffer->unlock();
}

// Builds one matrix for scale and rotation, then gives each copy its own translated duplicate.
// Unlike drawSimple, this path also serves tile rendering, where the copies become quads.
void VxBackdrop::drawComplex(const rt::Ref<VxCamera>& camera) {
  if (repeatAxes == VxAxes::NONE) {
    VxSprite::drawComplex(camera);
    return;
  }
  FrameRef frameToDraw = workingFrame();
  GraphicRef source = graphic;
  if (drawBlit) {
    if (!_blitGraphic) return;  // no image could be made for these settings
    frameToDraw = _blitGraphic->get_imageFrame()->get_frame();
    source = _blitGraphic;
  }
  if (!frameToDraw) return;
  // The pre-rendered image is painted from the frame pixels, which carry the flips
  // already: flipped again as a whole, a mirrored row would show its copies unmirrored.
  if (drawBlit) frameToDraw->prepareMatrix(_matrix, 0, false, false);
  else frameToDraw->prepareMatrix(_matrix, 0, checkFlipX(), checkFlipY());
  // Scale and rotation have to turn around the origin, so it is moved to zero first. It is added
  // back through the copy position further down, not through this matrix.
  _matrix->translate(-origin->x, -origin->y);
  double sizeX = frameToDraw->frame->width, sizeY = frameToDraw->frame->height;
  // The pre-rendered image was painted with scale, rotation and spacing, so these steps are for
  // direct drawing only; applied to the image they would count twice.
  if (!drawBlit) {
    sizeX = (frameToDraw->frame->width + spacing->x) * scale->x;
    sizeY = (frameToDraw->frame->height + spacing->y) * scale->y;
    _matrix->scale(scale->x, scale->y);
    if (bakedRotationAngle <= 0 && angle != 0) {
      updateTrig();
      _matrix->rotateWithTrig(_cosAngle, _sinAngle);
    }
  }
  // The step is one tile on screen, while sizeX and sizeY are the distance between the pieces
  // laid. They differ with drawBlit: an image of three tiles with a step of 50 is 150 wide.
  const double stepX = (frameWidth + spacing->x) * scale->x, stepY = (frameHeight + spacing->y) * scale->y;
  // A copy of no size (or a step of none) would repeat forever: nothing is drawn.
  if ((repeatAxes.get_x() && !(stepX > 0 && sizeX > 0)) || (repeatAxes.get_y() && !(stepY > 0 && sizeY > 0))) return;

  // Stays null in blit rendering, and the copy loop picks its drawing call by that.
  rt::Ref<graphics::tile::VxDrawQuadsItem> batch;
  if (VxG::renderBlit) {
    if (camera->buffer) camera->buffer->lock();
  } else {
    const bool colored = alpha != 1 || (color & 0xFFFFFF) != 0xFFFFFF;
    const bool hasColorOffsets = colorTransform && util::VxColorTransformUtil::hasRGBAOffsets(colorTransform);
    batch = camera->startQuadBatch(source, colored, hasColorOffsets, blend, antialiasing, shader);
  }

  math::VxPoint at = getScreenPosition(_point, camera).subtractPoint(offset);
  int32_t tilesX = 1, tilesY = 1;
  if (repeatAxes.get_x() || repeatAxes.get_y()) {
    auto view = camera->getViewMarginRect();
    auto bounds = getScreenBounds(nullptr, camera);
    if (repeatAxes.get_x()) {
      // The bounds are used in place of the frame because a rotated copy covers more than its
      // frame. With step 50, bounds from 20 to 70 and a view from 0 to 100, left is -30 and right
      // 120: three direct copies of 50, or one image of 150.
      const double left = modMin(bounds->x + bounds->width, stepX, view->x) - bounds->width;
      const double right = modMax(bounds->x, stepX, view->x + view->width) + stepX;
      tilesX = rt::floorInt((right - left) / sizeX + 0.5);
      // Shifts the position by as much as the bounds moved, which keeps the distance between a
      // rotated copy's bounds and its position.
      at->set_x(at->x + left - bounds->x);
    }
    if (repeatAxes.get_y()) {
      const double top = modMin(bounds->y + bounds->height, stepY, view->y) - bounds->height;
      const double bottom = modMax(bounds->y, stepY, view->y + view->height) + stepY;
      tilesY = rt::floorInt((bottom - top) / sizeY + 0.5);
      at->set_y(at->y + top - bounds->y);
    }
    view->put();
    bounds->put();
  }
  _tilesBound.grid(tilesX, tilesY);
  at->set_x(at->x + origin->x);
  at->set_y(at->y + origin->y);
  // On an axis that is not repeated, the image starts at the rotated bounds and not at the
  // sprite's position. regenGraphic stored that difference and took it out while painting, so it
  // is put back here.
  if (drawBlit) {
    at->set_x(at->x + _blitOffset->x);
    at->set_y(at->y + _blitOffset->y);
  }
  const bool pixelPerfect = isPixelPerfectRender(camera);
  for (int32_t i = 0; i < tilesX; ++i) {
    for (int32_t j = 0; j < tilesY; ++j) {
      _copyMatrix->copyFrom(*_matrix);
      _copyMatrix->translate(at->x + sizeX * i, at->y + sizeY * j);
      if (pixelPerfect) {
        _copyMatrix->tx = rt::floorInt(_copyMatrix->tx);
        _copyMatrix->ty = rt::floorInt(_copyMatrix->ty);
      }
      if (batch) batch->addQuad(frameToDraw, _copyMatrix, colorTransform);
      else camera->drawPixels(frameToDraw, drawBlit ? source->bitmap : framePixels, _copyMatrix, colorTransform, blend,
                              antialiasing, shader);
    }
  }
  if (VxG::renderBlit && camera->buffer) camera->buffer->unlock();
}

// Compares the cameras' visible areas without their margins. On a tie the first camera wins, and a
// camera with no area is never chosen. When none qualifies, the present image is left as it is.
void VxBackdrop::drawToLargestCamera() {
  rt::Ref<VxCamera> largest;
  double largestArea = 0;
  CameraList cameras = getCamerasLegacy();
  for (int32_t i = 0; cameras && i < cameras->length(); ++i) {
    rt::Ref<VxCamera> camera = cameras->get(i);
    if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
    const double area = (camera->width - 2 * camera->viewMarginX) * (camera->height - 2 * camera->viewMarginY);
    if (area > largestArea) {
      largest = camera;
      largestArea = area;
    }
  }
  if (largest) regenGraphic(largest);
}

int32_t VxBackdrop::blitTiles(double view, double tile, bool isX) const {
  if (!(tile > 0)) return 0;
  // One tile more than fills the view, since the first is usually cut by the edge. A view of 640
  // and a tile of 100 give 7 + 1 = 8; MAX_TILES with 3 then gives 3, and SPLIT with 2 gives 3.2 +
  // 1 rounded up, which is 5.
  const int32_t enough = rt::iadd(rt::ceilInt(view / tile), 1);
  switch (blitMode.kind) {
    case BackdropBlitMode::Kind::AUTO:
      return enough;
    case BackdropBlitMode::Kind::MAX_TILES_XY: {
      const int32_t limit = isX ? blitMode.a : blitMode.b;
      return limit < 1 ? 0 : std::min(limit, enough);
    }
    case BackdropBlitMode::Kind::MAX_TILES:
      return blitMode.a < 1 ? 0 : std::min(blitMode.a, enough);
    case BackdropBlitMode::Kind::SPLIT:
      return blitMode.a < 1 ? 0 : rt::ceilInt(view / tile / blitMode.a + 1);
  }
  return 0;
}

// Paints the block of copies, or returns early when the present one still fits. An axis that does
// not repeat counts as one tile.
void VxBackdrop::regenGraphic(rt::Ref<VxCamera> camera) {
  const double tileX = (frameWidth + spacing->x) * scale->x, tileY = (frameHeight + spacing->y) * scale->y;
  auto view = camera->getViewMarginRect();
  int32_t tilesX = 1, tilesY = 1;
  if (repeatAxes.get_x()) tilesX = blitTiles(view->width, tileX, true);
  if (repeatAxes.get_y()) tilesY = blitTiles(view->height, tileY, false);
  view->put();
  _tilesBound.grid(tilesX, tilesY);
  // Settings that give no copy count make no image, rather than an endless one.
  if (tilesX < 1 || tilesY < 1) {
    _blitGraphic = nullptr;
    // Makes the next comparison fail. Without it, going back to the last good settings would match
    // the record and return with no image.
    _prevDrawParams->set("tilesX", rt::Value(-1));
    return;
  }
  // The colour is compared apart from the record, which holds only the graphic's key and the
  // layout. Either difference leads to a repaint.
  const PaintedColor color = colorNow();
  if (matchPrevDrawParams(tilesX, tilesY) && color == paintedColor_) return;
  setDrawParams(tilesX, tilesY);
  paintedColor_ = color;
  // Cleared first because the block below sets only the axes that do not repeat; an offset left
  // from earlier axes would shift the pattern.
  _blitOffset.set(0, 0);
  int32_t width = rt::ceilInt(tileX * tilesX), height = rt::ceilInt(tileY * tilesY);
  // An axis without repeats takes the rotated bounds' extent. A 100 by 20 frame turned by 90
  // degrees about its centre reaches from 40 above its position to 60 below, so when repeated
  // along x only, the image is 100 high with a y offset of -40.
  if (repeatAxes != VxAxes::XY) {
    auto bounds = getScreenBounds(nullptr, VxG::camera);
    math::VxPoint position = getScreenPosition(nullptr, VxG::camera);
    if (!repeatAxes.get_x()) {
      width = rt::ceilInt(bounds->width);
      _blitOffset->set_x(bounds->x - position->x);
    }
    if (!repeatAxes.get_y()) {
      height = rt::ceilInt(bounds->height);
      _blitOffset->set_y(bounds->y - position->y);
    }
    bounds->put();
    position.put();
  }
  // An image of the right size is reused, which is why it is cleared below before the new copies
  // are painted.
  if (!_blitGraphic || _blitGraphic->width != width || _blitGraphic->height != height)
    _blitGraphic = VxG::bitmap->create(width, height, 0, true);
  auto image = _blitGraphic->bitmap;
  image->lock();
  image->fill(0);
  // The image is painted from frame 0, and each repaint sets the sprite's animation back to it.
  animation->set_frameIndex(0);
  calcFrame(true);

  _matrix->identity();
  _matrix->translate(-origin->x, -origin->y);
  _matrix->scale(scale->x, scale->y);
  if (bakedRotationAngle <= 0 && angle != 0) {
    updateTrig();
    _matrix->rotateWithTrig(_cosAngle, _sinAngle);
  }
  _matrix->translate(origin->x, origin->y);
  // Moves the bounds' start to the image's edge. With an offset of -40 the picture goes down by
  // 40, so the part above the sprite's position is not cut off.
  _matrix->translate(-_blitOffset->x, -_blitOffset->y);
  const double px = _matrix->tx, py = _matrix->ty;
  // A rotated copy reaches into its neighbours' cells: one more on each side.
  const int32_t extraX = repeatAxes.get_x() && angle != 0 ? 1 : 0;
  const int32_t extraY = repeatAxes.get_y() && angle != 0 ? 1 : 0;
  // With three tiles and an angle, i runs from -1 to 3. Each place is worked out from px and py,
  // not from the copy before, so fractions do not pile up.
  for (int32_t i = -extraX; i < tilesX + extraX; ++i) {
    for (int32_t j = -extraY; j < tilesY + extraY; ++j) {
      _matrix->tx = px + i * tileX;
      _matrix->ty = py + j * tileY;
      image->draw(framePixels, _matrix.get(), nullptr, std::nullopt, nullptr, true);
    }
  }
  image->unlock();
}

// A missing or unused transform gives the same eight numbers as one that changes nothing, so
// switching between the two causes no repaint. They are also the starting value of paintedColor_.
VxBackdrop::PaintedColor VxBackdrop::colorNow() const {
  if (!useColorTransform || !colorTransform) return {1, 1, 1, 1, 0, 0, 0, 0};
  const prism::ColorTransform& c = *colorTransform;
  return {c.redMultiplier, c.greenMultiplier, c.blueMultiplier, c.alphaMultiplier,
          c.redOffset,     c.greenOffset,     c.blueOffset,     c.alphaOffset};
}

// Writes the same entries that matchPrevDrawParams compares. A new setting that changes the
// painted image has to be added to both, or the old image would go on being shown.
void VxBackdrop::setDrawParams(int32_t tilesX, int32_t tilesY) {
  auto& p = *_prevDrawParams;
  p.set("graphicKey", graphic ? rt::Value(graphic->key) : rt::Value());
  p.set("tilesX", rt::Value(tilesX));
  p.set("tilesY", rt::Value(tilesY));
  p.set("scaleX", rt::Value(scale->x));
  p.set("scaleY", rt::Value(scale->y));
  p.set("spacingX", rt::Value(spacing->x));
  p.set("spacingY", rt::Value(spacing->y));
  p.set("repeatAxes", rt::Value(static_cast<int32_t>(repeatAxes)));
  p.set("angle", rt::Value(angle));
}

// The numbers are compared exactly, so the smallest change of scale or angle repaints the image.
// Two missing graphics count as the same key.
bool VxBackdrop::matchPrevDrawParams(int32_t tilesX, int32_t tilesY) {
  const auto& p = *_prevDrawParams;
  const rt::Value key = p.get("graphicKey");
  const bool sameKey = graphic ? (!key.isNull() && key.toText() == graphic->key) : key.isNull();
  auto same = [&](const char* name, double v) { return p.get(name).toFloat() == v; };
  return sameKey && same("tilesX", tilesX) && same("tilesY", tilesY) && same("scaleX", scale->x) &&
         same("scaleY", scale->y) && same("spacingX", spacing->x) && same("spacingY", spacing->y) &&
         same("repeatAxes", static_cast<int32_t>(repeatAxes)) && same("angle", angle);
}

// The caller receives a rectangle from VxRect::get. With a pre-rendered image it is the image's
// size at the sprite's own x and y, without scroll or origin.
VxSprite::RectRef VxBackdrop::getFrameScreenBounds(rt::Ref<VxCamera> camera) {
  if (drawBlit && _blitGraphic) {
    auto f = _blitGraphic->get_imageFrame()->get_frame();
    return math::VxRect::get(x, y, f->frame->width, f->frame->height);
  }
  auto r = math::VxRect::get(x, y);
  if (pixelPerfectPosition) {
    r->x = std::floor(r->x);
    r->y = std::floor(r->y);
  }
  math::VxPoint scaledOrigin = math::VxPoint::get(origin->x * scale->x, origin->y * scale->y);
  // Scaling happens around the origin, so the left edge moves by origin minus scaled origin. At x
  // 100 with origin 20 and scale 2, a 40 wide frame starts at 80 and is 80 wide, and its centre
  // stays at 120.
  r->x += -rt::toInt(camera->scroll->x * scrollFactor->x) - offset->x + origin->x - scaledOrigin->x;
  r->y += -rt::toInt(camera->scroll->y * scrollFactor->y) - offset->y + origin->y - scaledOrigin->y;
  if (isPixelPerfectRender(camera)) {
    r->x = std::floor(r->x);
    r->y = std::floor(r->y);
  }
  r->width = frameWidth * std::fabs(scale->x);
  r->height = frameHeight * std::fabs(scale->y);
  // Rotates about the scaled origin and writes the result back into r, so the size has to be set
  // before this and the origin point given back only after it.
  r->getRotatedBounds(angle, scaledOrigin, r);
  scaledOrigin.put();
  return r;
}

}  // namespace vexel::addons::display
