#include "vexel/VxSprite.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/Num.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxObjectPlacement.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/frames/VxTileFrames.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/math/VxAngle.h"
#include "vexel/math/VxRotatedBounds.h"
#include "vexel/system/ScriptRanges.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/util/VxBitmapDataUtil.h"
#include "vexel/util/VxColor.h"
#include "vexel/util/VxColorTransformUtil.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxDirectionFlags.h"

namespace vexel {

using graphics::VxGraphic;
using graphics::frames::VxFrame;
using graphics::frames::VxFrameKind;
using graphics::frames::VxTileFrames;
using math::VxAngle;
using math::VxBasePoint;
using math::VxPoint;
using math::VxRect;
using util::VxDestroyUtil;

bool VxSprite::defaultAntialiasing = false;

namespace {
constexpr int32_t NO_TINT = 0x00FFFFFF;

rt::String decimal(int32_t n) { return rt::String(std::to_string(n)); }

std::nullptr_t releasePoint(const VxPoint& point) {
  if (point) point.put();
  return nullptr;
}
}  // namespace

// ---------------------------------------------------------------- construction

void VxSprite::construct(double x, double y, const rt::Value& simpleGraphic) {
  _passBytes = sizeof(VxSprite);
  for (const void*& part : _passParts) part = this;
  _facingFlip.makeOnRead();
  _angleChanged = true;
  _cosAngle = 1;
  _sinAngle = 0;
  _facingVerticalMult = 1;
  _facingHorizontalMult = 1;
  useColorTransform = false;
  color = NO_TINT;
  flipX = false;
  flipY = false;
  facing = util::VxDirectionFlags::RIGHT;
  alpha = 1;
  bakedRotationAngle = 0;
  frameWidth = 0;
  frameHeight = 0;
  dirty = true;
  antialiasing = defaultAntialiasing;
  useFramePixels = true;
  _drawsAsPlainSprite = typeid(*this) == typeid(VxSprite);
  VxObject::construct(x, y);
  set_useFramePixels(VxG::renderBlit);
  if (!simpleGraphic.isNull()) loadGraphic(simpleGraphic);
}

void VxSprite::initVars() {
  VxObject::initVars();
  animation = makeAnimationController();
  _flashPoint.makeOnRead();
  _flashRect = rt::make<prism::Rectangle>();
  _flashRect2 = rt::make<prism::Rectangle>();
  _flashPointZero.makeOnRead();
  offset = VxPoint::get();
  origin = VxPoint::get();
  scale = VxPoint::get(1, 1);
  _halfSize = VxPoint::get();
  _matrix.makeOnRead();
  colorTransform = rt::make<prism::ColorTransform>();
  _scaledOrigin = VxPoint::get();
}

rt::Ref<animation::VxAnimationController> VxSprite::makeAnimationController() {
  return rt::make<animation::VxAnimationController>(rt::Ref<rt::Object>(self()));
}

void VxSprite::destroy() {
  VxObject::destroy();
  animation = VxDestroyUtil::destroy(animation);
  offset = releasePoint(offset);
  origin = releasePoint(origin);
  scale = releasePoint(scale);
  _halfSize = releasePoint(_halfSize);
  _scaledOrigin = releasePoint(_scaledOrigin);
  // A shared painting stays for the sprites that show it.
  if (framePixels.get() == _sharedFramePixels) framePixels = nullptr;
  else framePixels = VxDestroyUtil::dispose(framePixels);
  _sharedFramePixels = nullptr;
  _flashPoint = nullptr;
  _flashRect = nullptr;
  _flashRect2 = nullptr;
  _flashPointZero = nullptr;
  _matrix = nullptr;
  colorTransform = nullptr;
  set_blend(std::nullopt);
  set_frames(nullptr);
  set_graphic(nullptr);
  _frameDue.reset();
  _shownFrom = {};
  _ownFrame = VxDestroyUtil::destroy(_ownFrame);
  _frameGraphic = VxDestroyUtil::destroy(_frameGraphic);
  shader = nullptr;
}

// ---------------------------------------------------------------- loading

VxSprite::Ref VxSprite::clone() { return rt::make<VxSprite>()->loadGraphicFromSprite(self()); }

VxSprite::Ref VxSprite::loadGraphicFromSprite(Ref sprite) {
  set_frames(sprite->frames);
  bakedRotationAngle = sprite->bakedRotationAngle;
  if (bakedRotationAngle > 0) {
    set_width(sprite->get_width());
    set_height(sprite->get_height());
    centerOffsets();
  }
  set_antialiasing(sprite->antialiasing);
  animation->copyFrom(sprite->animation);
  graphicLoaded();
  set_clipRect(sprite->clipRect);
  return self();
}

VxSprite::Ref VxSprite::loadGraphic(const rt::Value& source, bool animated, int32_t frameWidth, int32_t frameHeight,
                                    bool unique, const rt::String& key) {
  GraphicRef graph = VxG::bitmap->add(source, unique, key);
  if (!graph) return self();
  if (frameWidth == 0) {
    frameWidth = animated ? graph->height : graph->width;
    if (frameWidth > graph->width) frameWidth = graph->width;
  } else if (frameWidth > graph->width) {
    VxG::log->warn(rt::Value(rt::String("frameWidth:") + decimal(frameWidth) +
                             " is larger than the graphic's width:" + decimal(graph->width)));
  }
  if (frameHeight == 0) {
    frameHeight = animated ? frameWidth : graph->height;
    if (frameHeight > graph->height) frameHeight = graph->height;
  } else if (frameHeight > graph->height) {
    VxG::log->warn(rt::Value(rt::String("frameHeight:") + decimal(frameHeight) +
                             " is larger than the graphic's height:" + decimal(graph->height)));
  }
  FramesRef loaded;
  if (animated) {
    loaded = VxTileFrames::fromGraphic(graph, VxPoint::get(frameWidth, frameHeight));
  } else {
    loaded = graph->get_imageFrame();
  }
  set_frames(loaded);
  return self();
}

VxSprite::Ref VxSprite::makeGraphic(int32_t width, int32_t height, int32_t fill, bool unique, const rt::String& key) {
  GraphicRef graph = VxG::bitmap->create(width, height, fill, unique, key);
  set_frames(graph->get_imageFrame());
  return self();
}

VxSprite::Ref VxSprite::makeGraphicByName(int32_t width, int32_t height, int32_t fill, bool unique,
                                          const rt::String& key) {
  system::ranges::pictureSize("make a graphic of", width, height);
  return makeGraphic(width, height, fill, unique, key);
}

VxSprite::Ref VxSprite::setFrames(FramesRef newFrames, bool saveAnimations) {
  if (!saveAnimations) {
    set_frames(newFrames);
    return self();
  }
  auto animations = animation->_animations;
  int32_t frameIndex = animation->frameIndex;
  bool hadAnimation = false, reversed = false;
  int32_t curFrame = 0;
  rt::String name;
  if (auto cur = animation->get_curAnim()) {
    hadAnimation = true;
    reversed = cur->reversed;
    curFrame = cur->curFrame;
    name = cur->name;
  }
  animation->_animations = nullptr;
  set_frames(newFrames);
  set_frame(newFrames ? newFrames->getByIndex(frameIndex) : nullptr);
  animation->_animations = animations;
  if (hadAnimation) animation->play(name, false, reversed, curFrame);
  return self();
}

VxSprite::GraphicRef VxSprite::set_graphic(GraphicRef value) {
  if (value.get() != graphic.get()) {
    if (value) value->incrementUseCount();
    if (graphic) graphic->decrementUseCount();
    graphic = value;
  }
  return value;
}

VxSprite::FramesRef VxSprite::set_frames(FramesRef value) {
  if (animation) animation->destroyAnimations();
  if (value) {
    set_graphic(value->parent.lock());
    frames = value;
    auto list = value->frames;
    set_frame(list && list->length() > 0 ? list->get(0) : nullptr);
    resetHelpers();
    bakedRotationAngle = 0;
    animation->set_frameIndex(0);
    graphicLoaded();
  } else {
    frames = nullptr;
    set_frame(nullptr);
    set_graphic(nullptr);
  }
  return value;
}

VxSprite::FrameRef VxSprite::set_frame(FrameRef value) {
  // The working frame is read only after the sizes are set: asked for now, it arrives
  // meanwhile (copyTo and clipTo then ask for its parts).
  if (VxFrame::prefetchesHeldParts && _ownFrame) __builtin_prefetch(_ownFrame.get());
  const bool given = value != nullptr;
  frame = std::move(value);
  if (given) {
    resetFrameSize();
    dirty = true;
  } else if (frames && frames->frames && get_numFrames() >= 1) {
    frame = frames->frames->get(0);
    dirty = true;
  } else {
    return nullptr;
  }
  // destroy reviewed: the sprite's own picture of its frame, made again as it is drawn
  if (VxG::renderTile) _frameGraphic = VxDestroyUtil::destroy(_frameGraphic);
  if (clipRect) {
    // Clipping writes into the working frame as it stands, so it is made first.
    const FrameRef& target = shownFrame();
    if (showsAgain(*frame, clipRect.get())) {
      // What the clip does to a target it finds held: the rectangle is moved and moved
      // back, and the scratch matrix is left holding the last matrix it worked out.
      VxRect& rect = *clipRect;
      const double dx = frame->offset->x, dy = frame->offset->y;
      rect.x += -dx;
      rect.y += -dy;
      rect.putWeak();
      rect.x += dx;
      rect.y += dy;
      leaveScratchMatrixAsHeldCheck(*_ownFrame);
      return frame;
    }
    const VxRect& rect = *clipRect;
    ShownFrom found;
    found.clipX = rect.x, found.clipY = rect.y, found.clipWidth = rect.width, found.clipHeight = rect.height;
    _shownFrom.source = nullptr;  // the clip may throw halfway
    bool held = false;
    _ownFrame = frame->clipTo(clipRect, target, held);
    if (held) keepShown(*frame, clipRect.get(), found);
  } else if (_ownFrame) {
    if (showsAgain(*frame, nullptr)) {
      leaveScratchMatrixAsHeldCheck(*_ownFrame);
      return frame;
    }
    _shownFrom.source = nullptr;
    bool held = false;
    _ownFrame = frame->copyTo(_ownFrame, held);
    if (held) keepShown(*frame, nullptr, {});
  } else if (_frameDue) {
    *_frameDue = frame->copySource();
  } else {
    _frameDue = std::make_unique<VxFrame::CopySource>(frame->copySource());
  }
  return frame;
}

void VxSprite::makeWorkingFrame() const {
  _ownFrame = VxFrame::copyFrom(*_frameDue);
  _frameDue.reset();
  // A new frame nobody else has seen.
  _shownFrom.source = nullptr;
  _frameHandedOut = false;
}

VxSprite::FrameRef VxSprite::set__frame(FrameRef value) {
  _frameDue.reset();
  _ownFrame = value;
  // The frame given is the giver's too.
  handOutWorkingFrame();
  return value;
}

namespace {
bool sameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }
}  // namespace

bool VxSprite::showsAgain(const VxFrame& source, const VxRect* clip) const {
  const ShownFrom& s = _shownFrom;
  if (&source != s.source || (clip != nullptr) != s.clipped || _frameDue || VxG::renderTile != s.renderTile)
    return false;
  const VxRect* r = source.frame.get();
  const math::VxBasePoint* offset = source.offset.ptr();
  const math::VxBasePoint* size = source.sourceSize.ptr();
  // A clip rectangle that is the frame's own rectangle moves the frame as it is clipped.
  if (!r || !offset || !size || r == clip) return false;
  const VxGraphic* graphic = source.parent.peek();
  const VxFrame& target = *_ownFrame;
  if (!graphic || target.parent.expired() || graphic != target.parent.address()) return false;
  if (!(sameBits(r->x, s.x) && sameBits(r->y, s.y) && sameBits(r->width, s.width) && sameBits(r->height, s.height) &&
        sameBits(offset->x, s.offsetX) && sameBits(offset->y, s.offsetY) && sameBits(size->x, s.sourceWidth) &&
        sameBits(size->y, s.sourceHeight)))
    return false;
  if (graphic->width != s.graphicWidth || graphic->height != s.graphicHeight || source.angle != target.angle ||
      source.type != s.type || source.flipX != s.flipX || source.flipY != s.flipY)
    return false;
  if (clip && !(sameBits(clip->x, s.clipX) && sameBits(clip->y, s.clipY) && sameBits(clip->width, s.clipWidth) &&
                sameBits(clip->height, s.clipHeight)))
    return false;
  return source.name == target.name;
}

void VxSprite::keepShown(const VxFrame& source, const VxRect* clip, const ShownFrom& clipFound) {
  const VxGraphic* graphic = source.parent.peek();
  if (_frameHandedOut || !graphic || !source.frame || !source.offset || !source.sourceSize ||
      (clip && clip == source.frame.get()))
    return;
  ShownFrom s = clipFound;
  s.clipped = clip != nullptr;
  const VxRect& r = *source.frame;
  s.x = r.x, s.y = r.y, s.width = r.width, s.height = r.height;
  s.offsetX = source.offset->x, s.offsetY = source.offset->y;
  s.sourceWidth = source.sourceSize->x, s.sourceHeight = source.sourceSize->y;
  s.graphicWidth = graphic->width, s.graphicHeight = graphic->height;
  s.type = source.type;
  s.flipX = source.flipX, s.flipY = source.flipY;
  s.renderTile = VxG::renderTile;
  s.source = &source;
  _shownFrom = s;
}

void VxSprite::leaveScratchMatrixAsHeldCheck(const VxFrame& working) {
  // The held check's last matrix is the tile matrix under tile rendering, else the blit
  // matrix; a held target holds both as worked out.
  const auto& v = (VxG::renderTile ? working.tileMatrix : working.blitMatrix)->items();
  VxFrame::_matrix->setTo(v[0], v[1], v[2], v[3], v[4], v[5]);
}

int32_t VxSprite::get_numFrames() { return frames && frames->frames ? frames->frames->length() : 0; }

// ---------------------------------------------------------------- sizes, hit box, origin

void VxSprite::resetFrameSize() {
  if (!frame) return;
  frameWidth = rt::toInt(frame->sourceSize->x);
  frameHeight = rt::toInt(frame->sourceSize->y);
  // As set would, without the handle it gives back.
  _halfSize.set_x(0.5 * frameWidth);
  _halfSize.set_y(0.5 * frameHeight);
  _flashRect->setTo(0, 0, frameWidth, frameHeight);
}

void VxSprite::resetSize() { _flashRect->setTo(0, 0, frameWidth, frameHeight); }

void VxSprite::resetSizeFromFrame() {
  set_width(frameWidth);
  set_height(frameHeight);
}

void VxSprite::resetFrame() { set_frame(frame); }

void VxSprite::resetHelpers() {
  resetFrameSize();
  resetSizeFromFrame();
  _flashRect2->x = 0;
  _flashRect2->y = 0;
  if (graphic) {
    _flashRect2->width = graphic->width;
    _flashRect2->height = graphic->height;
  }
  centerOrigin();
  if (VxG::renderBlit) {
    dirty = true;
    updateFramePixels();
  }
}

void VxSprite::updateHitbox() {
  set_width(std::abs(scale->x) * frameWidth);
  set_height(std::abs(scale->y) * frameHeight);
  offset.set(-0.5 * (get_width() - frameWidth), -0.5 * (get_height() - frameHeight));
  centerOrigin();
}

void VxSprite::setGraphicSize(double width, double height) {
  if (width <= 0 && height <= 0) return;
  double sx = width / frameWidth;
  double sy = height / frameHeight;
  scale.set(sx, sy);
  if (width <= 0) {
    scale->set_x(sy);
  } else if (height <= 0) {
    scale->set_y(sx);
  }
}

void VxSprite::centerOffsets(bool adjustPosition) {
  offset->set_x((frameWidth - get_width()) * 0.5);
  offset->set_y((frameHeight - get_height()) * 0.5);
  if (adjustPosition) {
    set_x(x + offset->x);
    set_y(y + offset->y);
  }
}

void VxSprite::centerOrigin() { origin.set(frameWidth * 0.5, frameHeight * 0.5); }

VxPoint VxSprite::getGraphicMidpoint(VxPoint point) {
  if (!point) point = VxPoint::get();
  point->set_x(x + frameWidth * 0.5 * scale->x);
  point->set_y(y + frameHeight * 0.5 * scale->y);
  return point;
}

// ---------------------------------------------------------------- per step

void VxSprite::update(double elapsed) {
  VxObject::update(elapsed);
  if (isDestroyed()) return;  // by its path's completion callback
  updateAnimation(elapsed);
}

void VxSprite::updateAnimation(double elapsed) { animation->update(elapsed); }

namespace {
// What checkEmptyFrame replaces: no frame, or a graphic destroyed under the sprite. Tested
// in place by the draw, which meets it on every sprite of every frame.
[[gnu::always_inline]] inline bool lacksDrawableFrame(const VxSprite& sprite, const VxSprite::FrameRef& working) {
  return !working || (sprite.graphic && sprite.graphic->get_isDestroyed());
}
}  // namespace

void VxSprite::calcFrame(bool runOnTileRenderer) {
  if (lacksDrawableFrame(*this, shownFrame())) checkEmptyFrame();
  if (VxG::renderTile && !runOnTileRenderer) return;
  updateFramePixels();
}

void VxSprite::checkEmptyFrame() {
  if (!shownFrame()) {
    loadGraphic(rt::Value(rt::String(DEFAULT_GRAPHIC)));
  } else if (graphic && graphic->get_isDestroyed()) {
    double w = get_width(), h = get_height();
    VxG::log->error(rt::Value(rt::String("Cannot render a destroyed graphic, the placeholder image will be used instead")));
    loadGraphic(rt::Value(rt::String(DEFAULT_GRAPHIC)));
    set_width(w);
    set_height(h);
  }
}

// ---------------------------------------------------------------- drawing

namespace {
// The frame's matrix is prepared in one shared matrix rather than in each sprite's own:
// the walk over many sprites then touches no scratch object of theirs.
const rt::Ref<math::VxMatrix>& frameScratch() {
  static const rt::Ref<math::VxMatrix> scratch = rt::make<math::VxMatrix>();
  return scratch;
}

// The flips a draw applies: the sprite's own against its frame's, then its animation's.
struct DrawnFlips {
  bool x, y;
};
[[gnu::always_inline]] inline DrawnFlips flipsOf(const VxSprite& sprite, const VxFrame& working,
                                                 const animation::VxAnimation* cur) {
  DrawnFlips result{working.flipX != sprite.flipX, working.flipY != sprite.flipY};
  if (cur) {
    result.x = result.x != cur->flipX;
    result.y = result.y != cur->flipY;
  }
  return result;
}

[[gnu::always_inline]] inline const animation::VxAnimation* currentAnimation(const VxSprite& sprite) {
  return sprite.animation ? sprite.animation->get_curAnim().get() : nullptr;
}

// The points placing a sprite on one camera reads, each taken (a null check) once: the
// plain draw works out both its bounds and its quad through them. Nothing a draw writes
// moves them, so a read after the bounds are stored finds the same numbers.
struct Placement {
  const VxBasePoint &origin, &scale, &offset, &factor, &scroll;
  bool pixelPerfect;
};

[[gnu::always_inline]] inline Placement placementOn(const VxSprite& sprite, const VxCamera& camera,
                                                    bool pixelPerfect) {
  return {*sprite.origin, *sprite.scale, *sprite.offset, *sprite.scrollFactor, *camera.scroll, pixelPerfect};
}

// The sine and cosine the bounds read, worked out before any number is: a call in between
// would leave none of them in a register.
[[gnu::always_inline]] inline void updateTrigForBounds(VxSprite& sprite) {
  if (sprite.angle > 0 && sprite.angle < 360) sprite.updateTrig();
}

// getScreenBounds' box, once updateTrigForBounds has run.
[[gnu::always_inline]] inline math::VxBox boundsFrom(const VxSprite& sprite, const Placement& at) {
  const VxBasePoint &o = at.origin, &s = at.scale, &off = at.offset, &factor = at.factor, &scroll = at.scroll;
  double bx = sprite.x, by = sprite.y;
  if (sprite.pixelPerfectPosition) {
    bx = rt::floorInt(bx);
    by = rt::floorInt(by);
  }
  const double originX = o.x * s.x, originY = o.y * s.y;
  bx += -static_cast<double>(rt::toInt(scroll.x * factor.x)) - off.x + o.x - originX;
  by += -static_cast<double>(rt::toInt(scroll.y * factor.y)) - off.y + o.y - originY;
  if (at.pixelPerfect) {
    bx = rt::floorInt(bx);
    by = rt::floorInt(by);
  }
  const math::VxBox upright{bx, by, std::abs(s.x) * sprite.frameWidth, std::abs(s.y) * sprite.frameHeight};
  const double angle = sprite.angle;
  // What rotatedBounds gives for no turn, without its call and remainder.
  if (angle == 0) return upright;
  // Within a turn the draw's sine and cosine are this angle's own, so one pair serves both.
  if (angle > 0 && angle < 360 && sprite._trigAngle == angle) {
    return math::rotatedBoundsOf(upright, angle, sprite._cosAngle, sprite._sinAngle, originX, originY);
  }
  return VxRect::rotatedBounds(upright, angle, originX, originY);
}

// drawComplex's quad. `parts` is the sprite's record of what the draw read (see _passParts).
[[gnu::always_inline]] inline void queueQuadFrom(VxSprite& sprite, const VxSprite::FrameRef& working,
                                                 VxCamera& camera, const Placement& at,
                                                 const void* (&parts)[4]) {
  const VxFrame& f = *working;
  const auto* cur = currentAnimation(sprite);
  const auto [doFlipX, doFlipY] = flipsOf(sprite, f, cur);
  // Under tile rendering a frame draws through its own matrix, mirrored for flips other than
  // those it was cut with: what prepareMatrix would leave in the scratch matrix, in place.
  const VxFrame::Matrix6* tile = f.tileMatrix.get();
  // Its storage taken once: each look at an array's items tests for a gap at its front.
  const std::vector<double>* tileItems = tile ? &tile->items() : nullptr;
  prism::Affine m;
  if (!VxG::renderBlit && tileItems && tileItems->size() >= 6) {
    const double* t = tileItems->data();
    m = {t[0], t[1], t[2], t[3], t[4], t[5]};
    // Other flips: prepareMatrix's mirroring of the tile matrix, step for step, in plain numbers.
    if (doFlipX != f.flipX || doFlipY != f.flipY) {
      const int32_t w = rt::toInt(f.sourceSize->x), h = rt::toInt(f.sourceSize->y);
      if (doFlipX != f.flipX) {
        m.a *= -1, m.c *= -1, m.tx *= -1, m.b *= 1, m.d *= 1, m.ty *= 1;
        m.tx += w, m.ty += 0;
      }
      if (doFlipY != f.flipY) {
        m.a *= 1, m.c *= 1, m.tx *= 1, m.b *= -1, m.d *= -1, m.ty *= -1;
        m.tx += 0, m.ty += h;
      }
    }
  } else {
    m = prism::Affine::of(*working->prepareMatrix(frameScratch(), 0, doFlipX, doFlipY));
  }
  const void* self = &sprite;
  parts[0] = f.frame ? static_cast<const void*>(&f.frame->height) : self;
  parts[1] = tileItems ? static_cast<const void*>(tileItems) : self;
  parts[2] = tileItems && tileItems->data() ? static_cast<const void*>(tileItems->data()) : self;
  parts[3] = cur ? static_cast<const void*>(&cur->flipY) : self;
  const VxBasePoint &o = at.origin, &s = at.scale, &off = at.offset;
#if defined(__SSE2__)
  // The matrix as its three columns, x and y side by side: each step below is the scalar
  // form's (kept after it) on both rows at once, with the same operations in the same order.
  __m128d ab = _mm_set_pd(m.b, m.a), cd = _mm_set_pd(m.d, m.c), t = _mm_set_pd(m.ty, m.tx);
  t = _mm_add_pd(t, _mm_set_pd(-o.y, -o.x));
  const __m128d scaleBy = _mm_set_pd(s.y, s.x);
  ab = _mm_mul_pd(ab, scaleBy);
  cd = _mm_mul_pd(cd, scaleBy);
  t = _mm_mul_pd(t, scaleBy);
  if (sprite.bakedRotationAngle <= 0) {
    sprite.updateTrig();
    if (sprite.angle != 0) {
      // x cos - y sin is x cos + y (-sin), bit for bit.
      const __m128d byX = _mm_set_pd(sprite._sinAngle, sprite._cosAngle);
      const __m128d byY = _mm_set_pd(sprite._cosAngle, -sprite._sinAngle);
      auto turn = [&](__m128d v) {
        return _mm_add_pd(_mm_mul_pd(_mm_unpacklo_pd(v, v), byX), _mm_mul_pd(_mm_unpackhi_pd(v, v), byY));
      };
      ab = turn(ab);
      cd = turn(cd);
      t = turn(t);
    }
  }
  const VxObject::ScreenPosition pos = screenPositionOf(sprite.x, sprite.y, sprite.pixelPerfectPosition, at.scroll.x,
                                                       at.scroll.y, at.factor.x, at.factor.y);
  t = _mm_add_pd(t, _mm_add_pd(_mm_sub_pd(_mm_set_pd(pos.y, pos.x), _mm_set_pd(off.y, off.x)),
                               _mm_set_pd(o.y, o.x)));
  prism::Affine quad;
  _mm_storeu_pd(&quad.a, ab);
  _mm_storeu_pd(&quad.c, cd);
  _mm_storeu_pd(&quad.tx, t);
  if (at.pixelPerfect) {
    quad.tx = rt::floorInt(quad.tx);
    quad.ty = rt::floorInt(quad.ty);
  }
#else
  // The steps of translate(-origin), scale, rotate and translate, in their order.
  m.tx += -o.x;
  m.ty += -o.y;
  m.a *= s.x;
  m.c *= s.x;
  m.tx *= s.x;
  m.b *= s.y;
  m.d *= s.y;
  m.ty *= s.y;
  if (sprite.bakedRotationAngle <= 0) {
    sprite.updateTrig();
    if (sprite.angle != 0) {
      const double cos = sprite._cosAngle, sin = sprite._sinAngle;
      const double a = m.a * cos - m.b * sin, b = m.a * sin + m.b * cos;
      const double c = m.c * cos - m.d * sin, d = m.c * sin + m.d * cos;
      const double tx = m.tx * cos - m.ty * sin, ty = m.tx * sin + m.ty * cos;
      m = {a, b, c, d, tx, ty};
    }
  }
  const VxObject::ScreenPosition pos = screenPositionOf(sprite.x, sprite.y, sprite.pixelPerfectPosition, at.scroll.x,
                                                       at.scroll.y, at.factor.x, at.factor.y);
  m.tx += (pos.x - off.x) + o.x;
  m.ty += (pos.y - off.y) + o.y;
  if (at.pixelPerfect) {
    m.tx = rt::floorInt(m.tx);
    m.ty = rt::floorInt(m.ty);
  }
  // Handed over as a copy: the matrix worked on then has no address, and stays in registers.
  const prism::Affine quad = m;
#endif
  // Blit rendering draws the frame pixels, which carry the flips and colours already.
  camera.drawQuad(working, VxG::renderBlit ? sprite.framePixels.get() : nullptr, quad, sprite.colorTransform.get(),
                  sprite.blend, sprite.antialiasing, sprite.shader);
}
}  // namespace

void VxSprite::draw() {
  // Once shownFrame() has made a frame that was due, only a step that may set another (the
  // empty frame's replacement, calcFrame) leaves one due again: it is asked after those.
  if (lacksDrawableFrame(*this, shownFrame())) {
    checkEmptyFrame();
    shownFrame();
  }
  if (alpha == 0) return;
  if (_ownFrame->type == VxFrameKind::EMPTY) return;
  // A plain sprite drawn by tile rendering without frame pixels has nothing to work out:
  // its calcFrame would test the frame just tested and return.
  const bool framePixelsDue = !_drawsAsPlainSprite || !VxG::renderTile || useFramePixels;
  if (dirty && framePixelsDue) {
    calcFrame(useFramePixels);
    shownFrame();
  }
  const FrameRef& working = _ownFrame;
  // Each copy of a counted reference is a locked instruction, which waits for every
  // memory access in flight: over thousands of sprites the walk would run at memory's
  // latency. The list and its cameras are read in place (a sprite's cameras follow the
  // base rule; no sprite class has its own): the loop runs engine drawing alone, which
  // never assigns a sprite's or the default camera list.
  const CameraList& cameras = _cameras ? _cameras : VxCamera::_defaultCameras;
  const auto& list = cameras->items();
  for (size_t i = 0; i < list.size(); ++i) {
    const rt::Ref<VxCamera>& camera = list[i];
    if (!camera) continue;  // an empty slot a script left in the list
    VxCamera& cam = *camera;
    if (!cam.visible || !cam.exists) continue;
    if (_drawsAsPlainSprite && VxG::renderTile && _rect) {
      // What isOnScreen, isSimpleRender and drawComplex of this class do, without their
      // calls and with the pixel-perfect setting looked up once for both.
      updateTrigForBounds(*this);
      const Placement at = placementOn(*this, cam, pixelPerfectRenderOf(pixelPerfectRender, &cam));
      if (keepBoundsAndTest(cam, boundsFrom(*this, at))) queueQuadFrom(*this, working, cam, at, _passParts);
      continue;
    }
    if (!isOnScreen(camera)) continue;
    if (isSimpleRender(camera)) {
      drawSimple(camera);
    } else {
      drawComplex(camera);
    }
  }
}

namespace {
// A prefetch never faults, so a field of an object that may be missing is asked for at its
// address as a number, with no test: a missing object's lands in the first page, which the
// processor drops. The offsets of these plain fields are the compiler's own layout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
template <size_t Offset>
[[gnu::always_inline]] inline void askAt(const void* object) {
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(object) + Offset));
}
constexpr size_t kPointY = offsetof(VxBasePoint, y);
constexpr size_t kRedMultiplier = offsetof(prism::ColorTransform, redMultiplier);
constexpr size_t kAlphaOffset = offsetof(prism::ColorTransform, alphaOffset);
constexpr size_t kRectX = offsetof(VxRect, x);
constexpr size_t kRectHeight = offsetof(VxRect, height);
constexpr size_t kFrameFlipY = offsetof(VxFrame, flipY);
constexpr size_t kFrameTileMatrix = offsetof(VxFrame, tileMatrix);
constexpr size_t kFrameType = offsetof(VxFrame, type);
#pragma GCC diagnostic pop
}  // namespace

void VxSprite::prefetchForPass() const {
  // The lines of the fields read, not the objects' starts: a small object that starts near
  // the end of a line keeps its fields on the next one.
  // Never null: a part a draw did not read is the sprite itself. Unrolled: as a loop the
  // four cost three times the instructions.
  __builtin_prefetch(_passParts[0]);
  __builtin_prefetch(_passParts[1]);
  __builtin_prefetch(_passParts[2]);
  __builtin_prefetch(_passParts[3]);
  askAt<kPointY>(last.ptr());
  askAt<kPointY>(origin.ptr());
  askAt<kPointY>(offset.ptr());
  askAt<kPointY>(scale.ptr());
  askAt<kPointY>(scrollFactor.ptr());
  const prism::ColorTransform* t = colorTransform.get();
  askAt<kRedMultiplier>(t);
  askAt<kAlphaOffset>(t);
  const VxRect* r = _rect.get();
  askAt<kRectX>(r);
  askAt<kRectHeight>(r);
  if (const auto* a = animation.get()) {
    __builtin_prefetch(a);
    __builtin_prefetch(&a->get_curAnim());
  }
  // A hint: a frame still to be made is not made for it. The draw reads its flips, kind,
  // graphic and matrix; its kind lies between the flips and the matrix, less than a line
  // apart, so on the line of one of them.
  const VxFrame* f = _ownFrame.get();
  askAt<0>(f);
  askAt<kFrameFlipY>(f);
  askAt<kFrameTileMatrix>(f);
  static_assert(kFrameFlipY <= kFrameType && kFrameType <= kFrameTileMatrix && kFrameTileMatrix - kFrameFlipY < 64);
}

bool VxSprite::isSimpleRender(const rt::Ref<VxCamera>& camera) {
  if (VxG::renderTile) return false;
  return isSimpleRenderBlit(camera);
}

bool VxSprite::isSimpleRenderBlit(const rt::Ref<VxCamera>& camera) {
  bool result = (angle == 0 || bakedRotationAngle > 0) && scale->x == 1 && scale->y == 1 && !blend;
  return result && (camera ? isPixelPerfectRender(camera) : (!pixelPerfectRender.isNull() && pixelPerfectRender.toBool()));
}

void VxSprite::drawSimple(const rt::Ref<VxCamera>& camera) {
  getScreenPosition(_point, camera).subtractPoint(offset);
  if (isPixelPerfectRender(camera)) {
    _point->set_x(rt::floorInt(_point->x));
    _point->set_y(rt::floorInt(_point->y));
  }
  _flashPoint->setTo(_point->x, _point->y);
  camera->copyPixels(shownFrame(), framePixels, _flashRect, _flashPoint, colorTransform, blend, antialiasing, nullptr);
}


void VxSprite::drawComplex(const rt::Ref<VxCamera>& camera) { queueQuad(camera, isPixelPerfectRender(camera)); }

void VxSprite::queueQuad(const rt::Ref<VxCamera>& camera, bool pixelPerfect) {
  VxCamera& cam = *camera;
  queueQuadFrom(*this, shownFrame(), cam, placementOn(*this, cam, pixelPerfect), _passParts);
}

void VxSprite::updateTrig() {
  if (!_angleChanged) return;
  double radians = VxAngle::asRadians(angle);
  _sinAngle = std::sin(radians);
  _cosAngle = std::cos(radians);
  _trigAngle = angle;
  _angleChanged = false;
}

double VxSprite::set_angle(double value) {
  // NaN on either side counts as a change.
  if (!(angle == value)) {
    double result = VxObject::set_angle(value);
    _angleChanged = true;
    animation->update(0);
    return result;
  }
  return VxObject::set_angle(value);
}

bool VxSprite::isOnScreen(const rt::Ref<VxCamera>& cameraOrDefault) {
  const rt::Ref<VxCamera>& camera = cameraOrDefault ? cameraOrDefault : VxG::camera;
  if (!_rect) return camera->containsRect(getScreenBounds(nullptr, camera));
  return keepBoundsAndTest(*camera, screenBounds(camera));
}

[[gnu::always_inline]] inline bool VxSprite::keepBoundsAndTest(const VxCamera& camera, const math::VxBox& box) {
  // What getScreenBounds(_rect) leaves there, without passing the rectangle around.
  VxRect& r = *_rect;
  r.x = box.x, r.y = box.y, r.width = box.width, r.height = box.height;
  // containsRect(_rect), from the numbers just written.
  const bool on = camera.overlapsView(box.x, box.y, box.width, box.height);
  // The sprite's own rectangle is never weak: the test spares the draw a call.
  if (r._weak) r.putWeak();
  return on;
}

VxSprite::RectRef VxSprite::getScreenBounds(RectRef r, const rt::Ref<VxCamera>& cameraOrDefault) {
  if (!r) r = VxRect::get();
  const rt::Ref<VxCamera>& camera = cameraOrDefault ? cameraOrDefault : VxG::camera;
  const math::VxBox box = screenBounds(camera);
  r->x = box.x, r->y = box.y, r->width = box.width, r->height = box.height;
  return r;
}

math::VxBox VxSprite::screenBounds(const rt::Ref<VxCamera>& camera) {
  return boundsOn(*camera, isPixelPerfectRender(camera));
}

math::VxBox VxSprite::boundsOn(const VxCamera& camera, bool pixelPerfect) {
  updateTrigForBounds(*this);
  return boundsFrom(*this, placementOn(*this, camera, pixelPerfect));
}

VxSprite::RectRef VxSprite::getRotatedBounds(RectRef r) {
  if (!r) r = VxRect::get();
  r->set(x, y, get_width(), get_height());
  return r->getRotatedBounds(angle, origin, r);
}

void VxSprite::drawFrame(bool force) {
  if (VxG::renderBlit) {
    if (force || dirty) {
      dirty = true;
      calcFrame();
    }
  } else {
    dirty = true;
    calcFrame(true);
  }
}

// ---------------------------------------------------------------- colour

int32_t VxSprite::set_color(int32_t value) {
  if (color == value) return value;
  color = value;
  updateColorTransform();
  return color;
}

double VxSprite::set_alpha(double value) {
  if (alpha == value) return value;
  // NaN passes both comparisons and stays NaN.
  if (value < 0) value = 0;
  if (value > 1) value = 1;
  alpha = value;
  updateColorTransform();
  return alpha;
}

void VxSprite::updateColorTransform() {
  if (!colorTransform) return;
  useColorTransform = alpha != 1 || color != NO_TINT;
  if (useColorTransform) {
    util::VxColorTransformUtil::setMultipliers(colorTransform, ((color >> 16) & 0xFF) / 255.0,
                                               ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0, alpha);
  } else {
    util::VxColorTransformUtil::setMultipliers(colorTransform, 1, 1, 1, 1);
  }
  dirty = true;
}

int32_t VxSprite::colorOfMultipliers(double red, double green, double blue) {
  return static_cast<int32_t>(util::VxColor::fromRGBFloat(red, green, blue, 1)) & 0xFFFFFF;
}

void VxSprite::setColorTransform(double rm, double gm, double bm, double am, double ro, double go, double bo,
                                 double ao) {
  set_color(colorOfMultipliers(rm, gm, bm));
  set_alpha(am);
  util::VxColorTransformUtil::setMultipliers(colorTransform, rm, gm, bm, am);
  util::VxColorTransformUtil::setOffsets(colorTransform, ro, go, bo, ao);
  useColorTransform = alpha != 1 || color != NO_TINT || util::VxColorTransformUtil::hasRGBOffsets(colorTransform);
  dirty = true;
}

std::optional<prism::BlendMode> VxSprite::set_blend(std::optional<prism::BlendMode> value) {
  blend = value;
  return value;
}

bool VxSprite::set_antialiasing(bool value) {
  antialiasing = value;
  return value;
}

// ---------------------------------------------------------------- flips and facing

bool VxSprite::applyFlip(bool& flip, int32_t& facingMult, bool value) {
  if (VxG::renderTile) facingMult = value ? -1 : 1;
  if (flip != value) dirty = true;
  flip = value;
  return value;
}

bool VxSprite::set_flipX(bool value) { return applyFlip(flipX, _facingHorizontalMult, value); }
bool VxSprite::set_flipY(bool value) { return applyFlip(flipY, _facingVerticalMult, value); }

VxSprite::Flips VxSprite::flipsToDraw() {
  const auto [x, y] = flipsOf(*this, *shownFrame(), currentAnimation(*this));
  return {x, y};
}

bool VxSprite::checkFlipX() { return flipsToDraw().x; }
bool VxSprite::checkFlipY() { return flipsToDraw().y; }

void VxSprite::setFacingFlip(int32_t direction, bool fx, bool fy) {
  _facingFlip->set(direction, rt::record({{"x", rt::Value(fx)}, {"y", rt::Value(fy)}}));
}

int32_t VxSprite::set_facing(int32_t direction) {
  if (auto flips = _facingFlip->find(direction); flips && *flips) {
    set_flipX((*flips)->get("x").toBool());
    set_flipY((*flips)->get("y").toBool());
  }
  facing = direction;
  return direction;
}

// ---------------------------------------------------------------- clipping and frame pixels

VxSprite::RectRef VxSprite::set_clipRect(RectRef rect) {
  if (rect) rect->round();
  clipRect = rect;
  if (frames) {
    set_frame(frames->getByIndex(animation->frameIndex));
  }
  return rect;
}

namespace {
// Frame pixels painted alike are shared by the sprites that show them (blit rendering: a
// chart's thousands of notes show a few frames). A painting is told by all it is made
// from: the graphic's bitmap at its version, the working frame's values, the flips drawn
// and the colour transform painted in. Entries hold the paintings weakly, so a painting
// goes with its last sprite; one painted into again is a new version and no longer found.
// Per thread, as sprites are: a painting is never handed across.
class SharedPaintings {
 public:
  static constexpr size_t kWords = 23;
  using Key = std::array<uint64_t, kWords>;

  static SharedPaintings& here() {
    thread_local SharedPaintings paintings;
    return paintings;
  }
  rt::Ref<prism::BitmapData> find(const Key& key) {
    auto it = entries_.find(key);
    if (it == entries_.end() || !current(key, it->second)) return nullptr;
    return it->second.painted.lock();
  }
  void keep(const Key& key, const prism::BitmapData& source, const rt::Ref<prism::BitmapData>& painted) {
    if (entries_.size() >= pruneAt_) {
      std::erase_if(entries_, [this](const auto& entry) { return !current(entry.first, entry.second); });
      pruneAt_ = std::max<size_t>(64, entries_.size() * 2);
    }
    entries_[key] = {rt::WeakRef<prism::BitmapData>(&source), painted, painted->version()};
  }

 private:
  struct Entry {
    rt::WeakRef<prism::BitmapData> source, painted;
    uint64_t paintedVersion = 0;
  };
  struct Hash {
    size_t operator()(const Key& key) const noexcept {
      uint64_t h = 0x9E3779B97F4A7C15ull;
      for (uint64_t word : key) h = (h ^ word) * 0xBF58476D1CE4E5B9ull + (h >> 29);
      return static_cast<size_t>(h);
    }
  };
  // The source still the bitmap the key names (not a later one at its address), the
  // painting alive and as it was painted.
  static bool current(const Key& key, const Entry& e) {
    const prism::BitmapData* painted = e.painted.peek();
    return !e.source.expired() && reinterpret_cast<uint64_t>(e.source.address()) == key[0] && painted &&
           painted->version() == e.paintedVersion;
  }
  std::unordered_map<Key, Entry, Hash> entries_;
  size_t pruneAt_ = 64;
};

uint64_t bitsOf(double v) { return std::bit_cast<uint64_t>(v); }
}  // namespace

bool VxSprite::paintsShared() {
  if (!VxG::renderBlit || _framePixelsShown) return false;
  // The painting's corner, moved by name, would move it: it is unmade or at 0, 0 as a rule.
  const prism::Point* zero = _flashPointZero.peek().get();
  return _flashPointZero.pending() || !zero || (zero->x == 0 && zero->y == 0);
}

VxSprite::BitmapRef VxSprite::updateFramePixels() {
  if (!dirty || (!_frameDue && !_ownFrame)) return framePixels;
  if (VxG::renderTile && _frameGraphic) {
    dirty = false;
    return framePixels;
  }
  // What the painting is made from, read without making the working frame: a painting
  // found is taken as it is.
  const VxFrame::CopySource from = _frameDue ? *_frameDue : _ownFrame->copySource();
  const animation::VxAnimation* cur = currentAnimation(*this);
  const bool doFlipX = (from.flipX != flipX) != (cur && cur->flipX);
  const bool doFlipY = (from.flipY != flipY) != (cur && cur->flipY);
  const VxGraphic* parent = from.parent.peek();
  const prism::BitmapData* source = parent ? parent->bitmap.get() : nullptr;
  SharedPaintings::Key key{};
  const bool shared = source && paintsShared();
  if (shared) {
    key = {reinterpret_cast<uint64_t>(source), source->version(), bitsOf(from.x), bitsOf(from.y),
           bitsOf(from.width), bitsOf(from.height), bitsOf(from.offsetX), bitsOf(from.offsetY),
           bitsOf(from.sourceWidth), bitsOf(from.sourceHeight),
           (uint64_t(uint32_t(from.angle)) << 32) | (uint64_t(uint32_t(from.type)) << 8) | uint64_t(from.flipX) |
               uint64_t(from.flipY) << 1 | uint64_t(doFlipX) << 2 | uint64_t(doFlipY) << 3 |
               uint64_t(useColorTransform) << 4};
    if (useColorTransform) {
      const prism::ColorTransform& ct = *colorTransform;
      const double painted[12] = {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, ct.alphaMultiplier,
                                  ct.redOffset,     ct.greenOffset,     ct.blueOffset,     ct.alphaOffset,
                                  _flashRect->x,    _flashRect->y,      _flashRect->width, _flashRect->height};
      for (size_t i = 0; i < 12; ++i) key[11 + i] = bitsOf(painted[i]);
    }
    if (BitmapRef found = SharedPaintings::here().find(key)) {
      framePixels = std::move(found);
      _sharedFramePixels = framePixels.get();
      dirty = false;
      return framePixels;
    }
  }
  const FrameRef& working = shownFrame();
  // A painting other sprites show is left to them: this one paints a bitmap of its own.
  if (framePixels && framePixels.get() == _sharedFramePixels && framePixels->refCount() > 1) framePixels = nullptr;
  // A plain copy only where the painter would mirror nothing: a frame with flips of its
  // own is mirrored by the painter when no flip is asked.
  if (doFlipX == working->flipX && doFlipY == working->flipY && working->type == VxFrameKind::REGULAR) {
    framePixels = working->paint(framePixels, _flashPointZero, false, true);
  } else {
    framePixels = working->paintRotatedAndFlipped(framePixels, _flashPointZero, 0, doFlipX, doFlipY, false, true);
  }
  if (useColorTransform) framePixels->colorTransform(_flashRect, colorTransform);
  _sharedFramePixels = nullptr;
  if (shared) {
    SharedPaintings::here().keep(key, *source, framePixels);
    _sharedFramePixels = framePixels.get();
  }
  if (VxG::renderTile && useFramePixels) {
    _frameGraphic = VxDestroyUtil::destroy(_frameGraphic);  // destroy reviewed: its own, made again
    _frameGraphic = VxGraphic::fromBitmapData(framePixels, false, rt::String(), false);
    _shownFrom.source = nullptr;
    _ownFrame = _frameGraphic->get_imageFrame()->get_frame()->copyTo(_ownFrame);
  }
  dirty = false;
  return framePixels;
}

VxSprite::BitmapRef VxSprite::get_framePixels() {
  // The reader may change what it is given: a painting other sprites may show is copied
  // for this one first, and this sprite paints into its own from then on.
  if (framePixels && framePixels.get() == _sharedFramePixels) framePixels = framePixels->clone();
  _sharedFramePixels = nullptr;
  _framePixelsShown = true;
  return framePixels;
}

VxSprite::BitmapRef VxSprite::set_framePixels(BitmapRef value) {
  _sharedFramePixels = nullptr;
  _framePixelsShown = true;
  framePixels = std::move(value);
  return framePixels;
}

VxSprite::BitmapRef VxSprite::updateFramePixelsByName() {
  updateFramePixels();
  return get_framePixels();
}

bool VxSprite::set_useFramePixels(bool value) {
  if (VxG::renderBlit) {
    useFramePixels = true;
    return true;
  }
  if (value != useFramePixels) {
    useFramePixels = value;
    set_frame(frame);
    if (value) updateFramePixels();
  }
  return value;
}

VxSprite::BitmapRef VxSprite::get_pixels() { return graphic ? graphic->bitmap : nullptr; }

VxSprite::BitmapRef VxSprite::set_pixels(BitmapRef pixels) {
  rt::String key = VxG::bitmap->findKeyForBitmap(pixels);
  if (!key.isNull()) {
    set_graphic(VxG::bitmap->get(key));
  } else {
    key = VxG::bitmap->getUniqueKey();
    set_graphic(VxG::bitmap->add(rt::Value(pixels), false, key));
  }
  set_frames(graphic->get_imageFrame());
  return pixels;
}

// ---------------------------------------------------------------- pre-rotated graphics

VxSprite::Ref VxSprite::loadRotatedGraphic(const rt::Value& source, int32_t rotations, int32_t frameIndex,
                                           bool smooth, bool autoBuffer, const rt::String& givenKey) {
  // The sheet holds one rotation at the least (the rotations' builder makes one): the step
  // and the key say the same, and the animation never takes a remainder by 0.
  rotations = std::max(1, rotations);
  GraphicRef graph = VxG::bitmap->add(source, false, givenKey);
  if (!graph) return self();
  BitmapRef brush = graph->bitmap;
  rt::String key = graph->key;
  if (frameIndex >= 0) {
    int32_t brushSize = brush->get_height();
    int32_t frameCount = brushSize == 0 ? 0 : brush->get_width() / brushSize;
    if (frameCount != 0 && frameIndex >= frameCount) frameIndex = frameIndex % frameCount;
    key = key + ":" + decimal(frameIndex);
    auto full = brush;
    brush = rt::make<prism::BitmapData>(brushSize, brushSize, true, 0);
    _flashRect->setTo(brushSize * frameIndex, 0, brushSize, brushSize);
    brush->copyPixels(full, _flashRect, _flashPointZero);
  }
  key = key + ":" + decimal(rotations) + ":" + (autoBuffer ? "true" : "false");
  GraphicRef sheet = VxG::bitmap->get(key);
  if (!sheet) {
    sheet = VxGraphic::fromBitmapData(util::VxBitmapDataUtil::generateRotations(brush, rotations, smooth, autoBuffer),
                                      false, key);
  }
  int32_t size = std::max(brush->get_width(), brush->get_height());
  if (autoBuffer) size = rt::toInt(size * 1.5);
  set_frames(VxTileFrames::fromGraphic(sheet, VxPoint::get(size, size)));
  if (autoBuffer) {
    set_width(brush->get_width());
    set_height(brush->get_height());
    centerOffsets();
  }
  bakedRotationAngle = 360.0 / rotations;
  animation->createPrerotated();
  return self();
}

VxSprite::Ref VxSprite::loadRotatedFrame(FrameRef source, int32_t rotations, bool smooth, bool autoBuffer) {
  rt::String key = source->parent.lock()->key + ":" +
                   (source->name.isNull() ? source->frame->toString() : source->name);
  GraphicRef graph = VxG::bitmap->get(key);
  if (!graph) graph = VxGraphic::fromBitmapData(source->paint(), false, key);
  return loadRotatedGraphic(rt::Value(graph), rotations, -1, smooth, autoBuffer);
}

// ---------------------------------------------------------------- pixel queries

VxPoint VxSprite::untransformToPixels(VxPoint result) {
  result->set_x(result->x + offset->x);
  result->set_y(result->y + offset->y);
  result->set_x(result->x - origin->x);
  result->set_y(result->y - origin->y);
  result->set_x(result->x * (1 / scale->x));
  result->set_y(result->y * (1 / scale->y));
  double degrees = VxAngle::asDegrees(std::atan2(result->y, result->x));
  double radians = VxAngle::asRadians(degrees - angle);
  double length = std::sqrt(result->x * result->x + result->y * result->y);
  result->set_x(length * std::cos(radians));
  result->set_y(length * std::sin(radians));
  result->set_x(result->x + origin->x);
  result->set_y(result->y + origin->y);
  offset->putWeak();
  origin->putWeak();
  return result;
}

VxPoint VxSprite::transformScreenToPixels(VxPoint screenPoint, rt::Ref<VxCamera> camera, VxPoint result) {
  result = getScreenPosition(result, camera);
  // point - result, as result - point negated; the point is released at the end.
  result->set_x(result->x - screenPoint->x);
  result->set_y(result->y - screenPoint->y);
  result.negate();
  untransformToPixels(result);
  screenPoint->putWeak();
  return result;
}

VxPoint VxSprite::transformWorldToPixels(VxPoint worldPoint, rt::Ref<VxCamera> camera, VxPoint result) {
  if (!camera) camera = VxG::camera;
  VxPoint screenPoint = VxPoint::weak(worldPoint->x - camera->scroll->x, worldPoint->y - camera->scroll->y);
  worldPoint->putWeak();
  return transformScreenToPixels(screenPoint, camera, result);
}

VxPoint VxSprite::transformWorldToPixelsSimple(VxPoint worldPoint, VxPoint result) {
  result = getPosition(result);
  // point - result, as result - point negated; the point is released at the end.
  result->set_x(result->x - worldPoint->x);
  result->set_y(result->y - worldPoint->y);
  result.negate();
  untransformToPixels(result);
  worldPoint->putWeak();
  return result;
}

namespace {
rt::Value pixelAt(VxSprite& sprite, const VxPoint& at) {
  if (at->x >= 0 && at->x <= sprite.frameWidth && at->y >= 0 && at->y <= sprite.frameHeight) {
    auto bmp = sprite.updateFramePixels();
    return rt::Value(bmp->getPixel32(rt::toInt(at->x), rt::toInt(at->y)));
  }
  return rt::Value();
}
}  // namespace

rt::Value VxSprite::getPixelAt(VxPoint worldPoint, rt::Ref<VxCamera> camera) {
  _point = transformWorldToPixels(worldPoint, camera, _point);
  return pixelAt(*this, _point);
}

rt::Value VxSprite::getPixelAtScreen(VxPoint screenPoint, rt::Ref<VxCamera> camera) {
  _point = transformScreenToPixels(screenPoint, camera, _point);
  return pixelAt(*this, _point);
}

bool VxSprite::pixelsOverlapPoint(VxPoint worldPoint, int32_t mask, rt::Ref<VxCamera> camera) {
  rt::Value c = getPixelAt(worldPoint, camera);
  if (c.isNull()) return false;
  uint32_t argb = static_cast<uint32_t>(c.toInt());
  // The frame pixels carry the sprite's alpha already when its colour transform is
  // painted into them; scaling by it again would count it twice.
  double opacity = useColorTransform ? 1.0 : alpha;
  return (argb >> 24) * opacity >= mask;
}

rt::Ref<rt::Array<VxPoint>> VxSprite::replaceColor(int32_t oldColor, int32_t newColor, bool fetchPositions) {
  auto positions = util::VxBitmapDataUtil::replaceColor(graphic->bitmap, oldColor, newColor, fetchPositions);
  if (positions) dirty = true;
  return positions;
}

void VxSprite::stamp(Ref brush, int32_t bx, int32_t by) {
  brush->drawFrame();
  if (!graphic || !brush->graphic) throw rt::Thrown(rt::Value(rt::String("Cannot stamp to or from a VxSprite with no graphics.")));
  BitmapRef source = brush->framePixels;
  if (isSimpleRenderBlit()) {
    _flashPoint->setTo(frame->frame->x + bx, frame->frame->y + by);
    _flashRect2->width = source->get_width();
    _flashRect2->height = source->get_height();
    graphic->bitmap->copyPixels(source, _flashRect2, _flashPoint, nullptr, nullptr, true);
    _flashRect2->width = graphic->bitmap->get_width();
    _flashRect2->height = graphic->bitmap->get_height();
  } else {
    _matrix->identity();
    _matrix->translate(-brush->origin->x, -brush->origin->y);
    _matrix->scale(brush->scale->x, brush->scale->y);
    if (brush->angle != 0) _matrix->prism::Matrix::rotate(VxAngle::asRadians(brush->angle));
    _matrix->translate(frame->frame->x + bx + brush->origin->x, frame->frame->y + by + brush->origin->y);
    graphic->bitmap->draw(source, _matrix.get(), nullptr, brush->blend, nullptr, brush->antialiasing);
  }
  if (VxG::renderBlit) {
    dirty = true;
    calcFrame();
  }
}

// ---------------------------------------------------------------- by name

RT_REGISTER(VxSprite)
void VxSprite::bind(rt::ClassBuilder<VxSprite>& c) {
  // Fields bound required() are read every frame without a test: a null written by name
  // is the script's error, at its line, not a crash in the engine's pass.
  c.field("animation", &VxSprite::animation).required();
  c.field("framePixels", &VxSprite::framePixels)
      .property(&VxSprite::get_framePixels, &VxSprite::set_framePixels)
      .plainReadUsesGetter()
      .plainWriteUsesSetter();
  c.field("useFramePixels", &VxSprite::useFramePixels).property(nullptr, &VxSprite::set_useFramePixels);
  c.field("antialiasing", &VxSprite::antialiasing).property(nullptr, &VxSprite::set_antialiasing);
  c.field("dirty", &VxSprite::dirty);
  c.property("pixels", &VxSprite::get_pixels, &VxSprite::set_pixels);
  c.field("frame", &VxSprite::frame).property(nullptr, &VxSprite::set_frame);
  c.field("frameWidth", &VxSprite::frameWidth);
  c.field("frameHeight", &VxSprite::frameHeight);
  c.readOnly("numFrames", &VxSprite::get_numFrames);
  c.field("frames", &VxSprite::frames).property(nullptr, &VxSprite::set_frames).required();
  c.field("graphic", &VxSprite::graphic).property(nullptr, &VxSprite::set_graphic);
  c.field("bakedRotationAngle", &VxSprite::bakedRotationAngle);
  c.field("alpha", &VxSprite::alpha).property(nullptr, &VxSprite::set_alpha);
  c.field("facing", &VxSprite::facing).property(nullptr, &VxSprite::set_facing);
  c.field("flipX", &VxSprite::flipX).property(nullptr, &VxSprite::set_flipX);
  c.field("flipY", &VxSprite::flipY).property(nullptr, &VxSprite::set_flipY);
  c.field("origin", &VxSprite::origin).required();
  c.field("offset", &VxSprite::offset).required();
  c.field("scale", &VxSprite::scale).required();
  c.field("blend", &VxSprite::blend).property(nullptr, &VxSprite::set_blend);
  c.field("color", &VxSprite::color).property(nullptr, &VxSprite::set_color);
  c.field("colorTransform", &VxSprite::colorTransform);
  c.field("useColorTransform", &VxSprite::useColorTransform);
  c.field("clipRect", &VxSprite::clipRect).property(nullptr, &VxSprite::set_clipRect);
  c.field("shader", &VxSprite::shader);
  c.field("_frame", &VxSprite::_ownFrame)
      .property(&VxSprite::workingFrameByName, &VxSprite::set__frame)
      .plainReadUsesGetter()
      .plainWriteUsesSetter();
  c.field("_frameGraphic", &VxSprite::_frameGraphic);
  c.field("_facingHorizontalMult", &VxSprite::_facingHorizontalMult);
  c.field("_facingVerticalMult", &VxSprite::_facingVerticalMult);
  c.field("_flashPoint", &VxSprite::_flashPoint).required();
  c.field("_flashRect", &VxSprite::_flashRect).required();
  c.field("_flashRect2", &VxSprite::_flashRect2).required();
  c.field("_flashPointZero", &VxSprite::_flashPointZero).required();
  c.field("_matrix", &VxSprite::_matrix).required();
  c.field("_halfSize", &VxSprite::_halfSize).required();
  c.field("_scaledOrigin", &VxSprite::_scaledOrigin).required();
  c.field("_sinAngle", &VxSprite::_sinAngle);
  c.field("_cosAngle", &VxSprite::_cosAngle);
  c.field("_angleChanged", &VxSprite::_angleChanged);
  c.field("_facingFlip", &VxSprite::_facingFlip);
  c.staticField("defaultAntialiasing", &VxSprite::defaultAntialiasing);

  c.method("clone", &VxSprite::clone);
  c.method("loadGraphicFromSprite", &VxSprite::loadGraphicFromSprite, {"Sprite"});
  c.method("loadGraphic", &VxSprite::loadGraphic,
           {"graphic", {"animated", false}, {"frameWidth", 0}, {"frameHeight", 0}, {"unique", false}, {"key", rt::Value()}});
  c.method("loadRotatedGraphic", &VxSprite::loadRotatedGraphic,
           {"graphic", {"rotations", 16}, {"frame", -1}, {"antialiasing", false}, {"autoBuffer", false}, {"key", rt::Value()}});
  c.method("loadRotatedFrame", &VxSprite::loadRotatedFrame,
           {"Frame", {"rotations", 16}, {"antialiasing", false}, {"autoBuffer", false}});
  c.method("makeGraphic", &VxSprite::makeGraphicByName,
           {"width", "height", {"color", -1}, {"unique", false}, {"key", rt::Value()}});
  c.method("graphicLoaded", &VxSprite::graphicLoaded);
  c.method("setFrames", &VxSprite::setFrames, {"Frames", {"saveAnimations", true}});
  c.method("updateHitbox", &VxSprite::updateHitbox);
  c.method("resetHelpers", &VxSprite::resetHelpers);
  c.method("resetFrameSize", &VxSprite::resetFrameSize);
  c.method("resetSize", &VxSprite::resetSize);
  c.method("resetSizeFromFrame", &VxSprite::resetSizeFromFrame);
  c.method("resetFrame", &VxSprite::resetFrame);
  c.method("setGraphicSize", &VxSprite::setGraphicSize, {{"width", 0}, {"height", 0}});
  c.method("centerOffsets", &VxSprite::centerOffsets, {{"AdjustPosition", false}});
  c.method("centerOrigin", &VxSprite::centerOrigin);
  c.method("getGraphicMidpoint", &VxSprite::getGraphicMidpoint, {{"point", rt::Value()}});
  c.method("get_numFrames", &VxSprite::get_numFrames);
  c.method("updateAnimation", &VxSprite::updateAnimation, {"elapsed"});
  c.method("drawSimple", &VxSprite::drawSimple, {"camera"});
  c.method("drawComplex", &VxSprite::drawComplex, {"camera"});
  c.method("stamp", &VxSprite::stamp, {"Brush", {"X", 0}, {"Y", 0}});
  c.method("drawFrame", &VxSprite::drawFrame, {{"Force", false}});
  c.method("calcFrame", &VxSprite::calcFrame, {{"RunOnCpp", false}});
  c.method("checkEmptyFrame", &VxSprite::checkEmptyFrame);
  c.method("isSimpleRender", &VxSprite::isSimpleRender, {{"camera", rt::Value()}});
  c.method("isSimpleRenderBlit", &VxSprite::isSimpleRenderBlit, {{"camera", rt::Value()}});
  c.method("getScreenBounds", &VxSprite::getScreenBounds, {{"newRect", rt::Value()}, {"camera", rt::Value()}});
  c.method("updateTrig", &VxSprite::updateTrig);
  c.method("updateColorTransform", &VxSprite::updateColorTransform);
  c.method("setColorTransform", &VxSprite::setColorTransform,
           {{"redMultiplier", 1}, {"greenMultiplier", 1}, {"blueMultiplier", 1}, {"alphaMultiplier", 1},
            {"redOffset", 0}, {"greenOffset", 0}, {"blueOffset", 0}, {"alphaOffset", 0}});
  c.method("checkFlipX", &VxSprite::checkFlipX);
  c.method("checkFlipY", &VxSprite::checkFlipY);
  c.method("setFacingFlip", &VxSprite::setFacingFlip, {"Direction", "FlipX", "FlipY"});
  c.method("updateFramePixels", &VxSprite::updateFramePixelsByName);
  c.method("getPixelAt", &VxSprite::getPixelAt, {"worldPoint", {"camera", rt::Value()}});
  c.method("getPixelAtScreen", &VxSprite::getPixelAtScreen, {"screenPoint", {"camera", rt::Value()}});
  c.method("pixelsOverlapPoint", &VxSprite::pixelsOverlapPoint, {"worldPoint", {"Mask", 0xFF}, {"camera", rt::Value()}});
  c.method("transformScreenToPixels", &VxSprite::transformScreenToPixels,
           {"screenPoint", {"camera", rt::Value()}, {"result", rt::Value()}});
  c.method("transformWorldToPixels", &VxSprite::transformWorldToPixels,
           {"worldPoint", {"camera", rt::Value()}, {"result", rt::Value()}});
  c.method("transformWorldToPixelsSimple", &VxSprite::transformWorldToPixelsSimple,
           {"worldPoint", {"result", rt::Value()}});
  c.method("replaceColor", &VxSprite::replaceColor, {"Color", "NewColor", {"FetchPositions", false}});
  c.method("get_pixels", &VxSprite::get_pixels);
  c.method("set_pixels", &VxSprite::set_pixels, {"Pixels"});
  c.method("set_frame", &VxSprite::set_frame, {"Value"});
  c.method("set_facing", &VxSprite::set_facing, {"Direction"});
  c.method("set_alpha", &VxSprite::set_alpha, {"Alpha"});
  c.method("set_color", &VxSprite::set_color, {"Color"});
  c.method("set_blend", &VxSprite::set_blend, {"Value"});
  c.method("set_graphic", &VxSprite::set_graphic, {"Value"});
  c.method("set_clipRect", &VxSprite::set_clipRect, {"rect"});
  c.method("set_frames", &VxSprite::set_frames, {"Frames"});
  c.method("set_flipX", &VxSprite::set_flipX, {"Value"});
  c.method("set_flipY", &VxSprite::set_flipY, {"Value"});
  c.method("set_antialiasing", &VxSprite::set_antialiasing, {"value"});
  c.method("set_useFramePixels", &VxSprite::set_useFramePixels, {"value"});
  c.constructor<double, double, rt::Value>({{"X", 0}, {"Y", 0}, {"SimpleGraphic", rt::Value()}});
}

}  // namespace vexel
