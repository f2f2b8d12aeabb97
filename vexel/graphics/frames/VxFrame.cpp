/*
 * Describes a drawable region of a graphic: where its pixels are stored, whether they are stored
 * turned by a quarter, and where they sit on the frame's full source-size canvas. From those
 * values set_frame derives the texture fractions and cacheFrameMatrix the matrices that painting
 * and tile drawing read, so the matrices must be worked out again after the region, angle or
 * offset changes. Copies, clips and sub-frames fill a target frame the caller hands in, or a new
 * one, and leave a target alone when it already holds the result. Much of the work passes through
 * the static scratch point, rectangle and matrix. The end of the code sorts frames by the number
 * in their names.
 */
#include "vexel/graphics/frames/VxFrame.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/prism/geom/ColorTransform.h"
#include "runtime/InPlaceArray.h"
#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel::graphics::frames {

using math::VxMatrix;
using math::VxPoint;
using math::VxRect;

// Scratch objects shared by all frames, so their contents last just until the next call that uses
// them. cacheFrameMatrix, storedRegionBox and the paint methods all overwrite _matrix, and
// checkInputBitmap may overwrite _rect. A value needed across such a call has to be copied out
// first.
rt::Ref<prism::Point> VxFrame::_point = rt::make<prism::Point>();
rt::Ref<prism::Rectangle> VxFrame::_rect = rt::make<prism::Rectangle>();
rt::Ref<VxMatrix> VxFrame::_matrix = rt::make<VxMatrix>();

RT_REGISTER(VxFrame)
void VxFrame::bind(rt::ClassBuilder<VxFrame>& c) {
  c.field("name", &VxFrame::name);
  // Read by every draw of the frame without a test (required): a null written by name is the
  // script's error.
  c.field("frame", &VxFrame::frame).property(nullptr, &VxFrame::set_frame).plainWriteUsesSetter().required();
  c.field("uv", &VxFrame::uv).required();
  c.field("parent", &VxFrame::parent).required();
  c.field("angle", &VxFrame::angle);
  c.field("flipX", &VxFrame::flipX);
  c.field("flipY", &VxFrame::flipY);
  c.field("sourceSize", &VxFrame::sourceSize).required();
  c.field("offset", &VxFrame::offset).required();
  c.field("duration", &VxFrame::duration);
  c.field("type", &VxFrame::type);
  c.field("tileMatrix", &VxFrame::tileMatrix).required();
  c.field("blitMatrix", &VxFrame::blitMatrix).required();
  c.staticField("_point", &VxFrame::_point);
  c.staticField("_rect", &VxFrame::_rect);
  c.staticField("_matrix", &VxFrame::_matrix);
  c.method("cacheFrameMatrix", &VxFrame::cacheFrameMatrix);
  c.method("prepareBlitMatrix", &VxFrame::prepareBlitMatrix, {"mat", {"blit", true}});
  c.method("rotateAndFlip", &VxFrame::rotateAndFlip, {"mat", {"rotation", 0}, {"flipX", false}, {"flipY", false}});
  c.method("prepareTransformedBlitMatrix", &VxFrame::prepareTransformedBlitMatrix,
           {"mat", {"rotation", 0}, {"flipX", false}, {"flipY", false}});
  c.method("prepareMatrix", &VxFrame::prepareMatrix, {"mat", {"rotation", 0}, {"flipX", false}, {"flipY", false}});
  c.method("fillBlitMatrix", &VxFrame::fillBlitMatrix, {"mat"});
  c.method("paint", &VxFrame::paint, {"bmd", "point", {"mergeAlpha", false}, {"disposeIfBigger", false}});
  c.method("paintRotatedAndFlipped", &VxFrame::paintRotatedAndFlipped,
           {"bmd", "point", {"rotation", 0}, {"flipX", false}, {"flipY", false}, {"mergeAlpha", false},
            {"disposeIfBigger", false}});
  c.method("checkInputBitmap", &VxFrame::checkInputBitmap,
           {"bmd", "point", {"rotation", 0}, {"mergeAlpha", false}, {"disposeIfBigger", false}});
  c.method("getDrawFrameRect", &VxFrame::getDrawFrameRect, {"mat", "rect"});
  c.method("subFrameTo", &VxFrame::subFrameTo, {"rect", "frame"});
  c.method("setBorderTo", &VxFrame::setBorderTo, {"border", "frame"});
  c.method("clipTo", static_cast<Ref (VxFrame::*)(RectRef, Ref)>(&VxFrame::clipTo), {"rect", "frame"});
  c.method("copyTo", static_cast<Ref (VxFrame::*)(Ref)>(&VxFrame::copyTo), {"clone"});
  c.method("destroy", &VxFrame::destroy);
  c.method("toString", &VxFrame::toString);
  c.method("set_frame", &VxFrame::set_frame, {"value"});
  // By name a script's own array of frames is sorted in place as well.
  c.staticMethod("sortFrames", +[](rt::Value frames, rt::String prefix, rt::String postfix, bool warn) {
    rt::InPlaceArray<Ref> list(frames);
    sortFrames(list.typed(), prefix, postfix, warn);
    list.writeBack();
  }, {"frames", "prefix", "postfix", {"warn", true}});
  c.staticMethod("sort", +[](rt::Value frames, int32_t prefixLength, int32_t postfixLength, bool warn) {
    rt::InPlaceArray<Ref> list(frames);
    sort(list.typed(), prefixLength, postfixLength, warn);
    list.writeBack();
  }, {"frames", "prefixLength", "postfixLength", {"warn", true}});
  c.staticMethod("sortHelper", +[](rt::Value frames, int32_t prefixLength, int32_t postfixLength, bool warn) {
    rt::InPlaceArray<Ref> list(frames);
    sortHelper(list.typed(), prefixLength, postfixLength, warn);
    list.writeBack();
  }, {"frames", "prefixLength", "postfixLength", {"warn", true}});
  c.staticMethod("sortByName", &VxFrame::sortByName, {"frame1", "frame2", "prefixLength", "postfixLength"});
  c.staticMethod("checkValidName", &VxFrame::checkValidName, {"name", "prefixLength", "postfixLength"});
  c.constructor<rt::Ref<VxGraphic>, int32_t, bool, bool, double>(
      {"parent", {"angle", 0}, {"flipX", false}, {"flipY", false}, {"duration", 0}});
}

namespace {
rt::Ref<rt::Array<double>> zeroMatrix() { return rt::make<rt::Array<double>>(std::vector<double>(6, 0.0)); }

// The order a, b, c, d, tx, ty is shared with readMatrix and matrixHolds; changing it in one place
// means changing it in all three. The whole list is replaced, so an array of another length ends
// up with six values again.
void writeMatrix(const VxMatrix& m, rt::Array<double>& out) {
  out.mutableItems() = {m.a, m.b, m.c, m.d, m.tx, m.ty};
}
void readMatrix(const rt::Array<double>& in, VxMatrix& m) {
  m.setTo(in[0], in[1], in[2], in[3], in[4], in[5]);
}

using Box = math::VxBox;

// The upright box spanned by a rectangle's first and opposite corner through the matrix.
Box transformedBox(const VxMatrix& m, double x, double y, double width, double height) {
  // Two opposite corners are enough because the matrices used here are built from quarter turns,
  // mirrors and shifts, which keep sides parallel to the axes. Under another angle the other two
  // corners could stick out of this box. A mirror or turn may swap the corners' order, hence the
  // min and abs.
  double x2 = x + width, y2 = y + height;
  double ax = m.transformX(x, y), ay = m.transformY(x, y);
  double bx = m.transformX(x2, y2), by = m.transformY(x2, y2);
  return {std::min(ax, bx), std::min(ay, by), std::abs(bx - ax), std::abs(by - ay)};
}

// A part of the stored pixels (upright, relative to the stored corner) in the graphic's
// space, before the frame's own position is added.
Box storedRegionBox(const VxFrame& f, const Box& part) {
  // Undoes the storage turn, so it is the inverse of the turn in blitAffine: angle 90 there means
  // a negative turn here. With a stored region 30 wide and 10 high at angle 90, the upright
  // picture is 10 by 30. Its top part (0, 0, 10, 5) has corners going to (0, 10) and (5, 0), which
  // gives the box (0, 0, 5, 10): the leftmost five stored columns.
  VxMatrix& m = *VxFrame::_matrix;
  m.identity();
  if (f.angle == -90) {
    m.rotateByPositive90();
    m.translate(f.frame->width, 0);
  } else if (f.angle == 90) {
    m.rotateByNegative90();
    m.translate(0, f.frame->height);
  }
  return transformedBox(m, part.x, part.y, part.width, part.height);
}

// A matrix's six values as plain numbers, so that working out a frame's matrices needs no
// handle. The steps are those of Matrix, in the same order, so every bit (the sign of a
// zero too) comes out as the matrix's own operations would give it.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  void translate(double dx, double dy) {
    tx += dx;
    ty += dy;
  }
  // Takes (x, y) to (-y, x), and the negative turn to (y, -x): (30, 10) becomes (-10, 30) or (10,
  // -30). Either way part of the picture lands below zero, which is why a translate by the old
  // height or width follows. The braces build a complete new value from the old fields before
  // anything is assigned.
  void rotateByPositive90() { *this = {-b, a, -d, c, -ty, tx}; }
  void rotateByNegative90() { *this = {b, -a, d, -c, ty, -tx}; }
  void writeTo(VxMatrix& m) const { m.setTo(a, b, c, d, tx, ty); }
};

// What prepareBlitMatrix builds: graphic space (frame-rectangle space unless blit) to
// source space. The storage turn: angle 90 turns +90, then moves by the stored height.
[[gnu::always_inline]] inline Affine blitAffine(const VxFrame& f, bool blit) {
  // Traced for a region at (40, 10), 30 by 10, angle 90, offset (2, 3), with blit set: the corner
  // (40, 10) goes to (0, 0), stays there in the turn, moves to (10, 0) and ends at (12, 3). The
  // opposite corner (70, 20) goes to (30, 10), (-10, 30), (0, 30) and ends at (2, 33). The pixels
  // thus cover x 2 to 12 and y 3 to 33. The offset comes last because it is measured on the
  // upright canvas.
  Affine m;
  if (blit) m.translate(-f.frame->x, -f.frame->y);
  if (f.angle == 90) {
    m.rotateByPositive90();
    m.translate(f.frame->height, 0);
  } else if (f.angle == -90) {
    m.rotateByNegative90();
    m.translate(0, f.frame->width);
  }
  m.translate(f.offset->x, f.offset->y);
  return m;
}
}  // namespace

VxFrame::VxFrame() = default;
VxFrame::~VxFrame() = default;

// Leaves the frame without a region and with all-zero matrices, not identity ones. Before it can
// be painted it needs its source size and offset, then set_frame, then cacheFrameMatrix.
void VxFrame::construct(rt::Ref<VxGraphic> parentGraphic, int32_t frameAngle, bool frameFlipX, bool frameFlipY,
                        double frameDuration) {
  parent = parentGraphic;
  angle = frameAngle;
  flipX = frameFlipX;
  flipY = frameFlipY;
  duration = frameDuration;
  type = VxFrameKind::REGULAR;
  sourceSize = VxPoint::get(0, 0);
  offset = VxPoint::get(0, 0);
  blitMatrix = zeroMatrix();
  if (VxG::renderTile) tileMatrix = zeroMatrix();
}

// The fractions are the left, top, right and bottom edges, so uv's width and height fields hold
// edges and not extents. On a 100 by 50 graphic the region (10, 20, 30, 10) gives 0.1, 0.4, 0.4,
// 0.6. The parent must be set and alive for a non-null value. Null clears the region without
// touching the parent or the old fractions. The rectangle itself is kept, not copied, so changing
// it in place later leaves uv behind.
VxFrame::RectRef VxFrame::set_frame(RectRef value) {
  if (value) {
    if (!uv) uv = VxRect::get();
    auto graphic = parent.lock();
    double w = static_cast<double>(graphic->width), h = static_cast<double>(graphic->height);
    uv->set(value->x / w, value->y / h, (value->x + value->width) / w, (value->y + value->height) / h);
  }
  frame = value;
  return value;
}

// Reads angle, region and offset, so it has to run after all three are final. The blit matrix
// starts from graphic coordinates and the tile matrix from the region's own corner; the second is
// kept just for tile rendering. An array that is still missing is made here. Afterwards _matrix
// holds whichever matrix came last.
void VxFrame::cacheFrameMatrix() {
  VxMatrix& m = *_matrix;
  prepareBlitMatrix(_matrix, true);
  if (!blitMatrix) blitMatrix = zeroMatrix();
  writeMatrix(m, *blitMatrix);
  if (VxG::renderTile) {
    prepareBlitMatrix(_matrix, false);
    if (!tileMatrix) tileMatrix = zeroMatrix();
    writeMatrix(m, *tileMatrix);
  }
}

rt::Ref<VxMatrix> VxFrame::prepareBlitMatrix(rt::Ref<VxMatrix> matrix, bool blit) {
  matrix->identity();  // what a frame without its rectangle or offset leaves as it throws
  blitAffine(*this, blit).writeTo(*matrix);
  return matrix;
}

rt::Ref<VxMatrix> VxFrame::fillBlitMatrix(rt::Ref<VxMatrix> matrix) {
  readMatrix(*blitMatrix, *matrix);
  return matrix;
}

// Gives the tile matrix, turned and mirrored as asked. The wanted flips are compared with the
// frame's own: a frame already marked flipX is mirrored when an unflipped picture is wanted and
// left alone when a flipped one is. Under blit rendering the result is the identity, whatever the
// arguments.
const rt::Ref<VxMatrix>& VxFrame::prepareMatrix(const rt::Ref<VxMatrix>& matrix, int32_t rotation, bool wantFlipX,
                                                bool wantFlipY) {
  if (VxG::renderBlit) {
    matrix->identity();
    return matrix;
  }
  if (!tileMatrix) rt::throwNullObject();
  readMatrix(*tileMatrix, *matrix);
  if (rotation == 0 && wantFlipX == flipX && wantFlipY == flipY) return matrix;
  rotateAndFlip(matrix, rotation, wantFlipX != flipX, wantFlipY != flipY);
  return matrix;
}

// Works on the full source canvas and not on the trimmed pixels, so empty margins turn and mirror
// along with the picture. Each turn or mirror is followed by a shift that brings the canvas back
// to start at zero.
rt::Ref<VxMatrix> VxFrame::rotateAndFlip(rt::Ref<VxMatrix> matrix, int32_t rotation, bool mirrorX, bool mirrorY) {
  int32_t w = rt::toInt(sourceSize->x), h = rt::toInt(sourceSize->y);
  if (rotation == 90) {
    matrix->rotateByPositive90();
    matrix->translate(sourceSize->y, 0);
  } else if (rotation == -90) {
    matrix->rotateByNegative90();
    matrix->translate(0, sourceSize->x);
  }
  // Mirroring comes after the turn and needs the turned size: a 32 by 48 source is 48 wide after a
  // quarter turn, so a mirrored x of 10 becomes -10 and then 38.
  if (rotation != 0) std::swap(w, h);
  if (mirrorX) {
    matrix->scale(-1, 1);
    matrix->translate(w, 0);
  }
  if (mirrorY) {
    matrix->scale(1, -1);
    matrix->translate(0, h);
  }
  return matrix;
}

rt::Ref<VxMatrix> VxFrame::prepareTransformedBlitMatrix(rt::Ref<VxMatrix> matrix, int32_t rotation, bool mirrorX,
                                                        bool mirrorY) {
  fillBlitMatrix(matrix);
  return rotateAndFlip(matrix, rotation, mirrorX, mirrorY);
}

// Gives the area the region's pixels cover after the matrix. The region is taken at its position
// in the graphic, so the matrix has to be one that starts from graphic space, as the blit matrix
// does; the tile matrix would count that position twice.
rt::Ref<prism::Rectangle> VxFrame::getDrawFrameRect(rt::Ref<VxMatrix> matrix, rt::Ref<prism::Rectangle> rect) {
  Box box = transformedBox(*matrix, frame->x, frame->y, frame->width, frame->height);
  if (!rect) rect = rt::make<prism::Rectangle>();
  rect->setTo(box.x, box.y, box.width, box.height);
  return rect;
}

// Readies a frame for refilling. The parent is stored first because the later set_frame with a
// real region divides by its size. Source size, offset, type, flips, name and matrices are not
// reset, so each caller has to write those it answers for. A reused target's old rectangle is
// handed back before the reference to it is dropped.
VxFrame::Ref VxFrame::prepareTarget(Ref target, const rt::WeakRef<VxGraphic>& parent, int32_t angle) {
  if (!target) return rt::make<VxFrame>(parent.lock(), angle);
  target->parent = parent;
  target->angle = angle;
  if (target->frame) target->frame->put();
  target->set_frame(nullptr);
  return target;
}

namespace {
// Compares bit patterns, so 0.0 and -0.0 count as different and a NaN can match itself. A target
// is thus left alone just when writing the values would change no bit.
bool sameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// A plain point (its setters do nothing else) holding x and y.
[[gnu::always_inline]] inline bool plainPointHolds(const VxPoint& point, double x, double y) {
  const math::VxBasePoint* p = point.ptr();
  return p && p->isPlain() && sameBits(p->x, x) && sameBits(p->y, y);
}

[[gnu::always_inline]] inline bool rectHolds(const VxFrame::RectRef& rect, double x, double y, double width,
                                             double height) {
  return rect && sameBits(rect->x, x) && sameBits(rect->y, y) && sameBits(rect->width, width) &&
         sameBits(rect->height, height);
}

[[gnu::always_inline]] inline bool matrixHolds(const rt::Ref<VxFrame::Matrix6>& values, const Affine& m) {
  if (!values) return false;
  const auto& v = values->items();
  if (v.size() != 6) return false;
  return sameBits(v[0], m.a) && sameBits(v[1], m.b) && sameBits(v[2], m.c) && sameBits(v[3], m.d) &&
         sameBits(v[4], m.tx) && sameBits(v[5], m.ty);
}

// What every kept copy or clip shares with its source: the same living graphic, storage
// turn, source size and name. Gives the graphic (its size makes the texture fractions),
// read in place: nothing here can let it go.
[[gnu::always_inline]] inline const VxGraphic* sameSource(const VxFrame& source, const VxFrame& target) {
  if (&target == &source || !source.sourceSize) return nullptr;
  const VxGraphic* graphic = source.parent.peek();
  // The liveness test comes before the address test, since a graphic made later could have the
  // address of one that is gone.
  if (!graphic || target.parent.expired() || target.parent.address() != graphic) return nullptr;
  if (target.angle != source.angle || !(target.name == source.name) ||
      !plainPointHolds(target.sourceSize, source.sourceSize->x, source.sourceSize->y))
    return nullptr;
  return graphic;
}

// The rectangle set_frame would store, with the texture fractions it works out of it.
[[gnu::always_inline]] inline bool regionHolds(const VxFrame& target, const VxGraphic& graphic, double x, double y,
                                               double width, double height) {
  // Has to use the same arithmetic as set_frame, division order included, or the bits would differ
  // and a target that is up to date would be refilled each time.
  const double w = static_cast<double>(graphic.width), h = static_cast<double>(graphic.height);
  return rectHolds(target.frame, x, y, width, height) &&
         rectHolds(target.uv, x / w, y / h, (x + width) / w, (y + height) / h);
}

// The matrices cacheFrameMatrix would work out of the target's own values. The shared
// scratch matrix is left holding the last one worked out, as working them out in it would.
[[gnu::always_inline]] inline bool matricesHold(const VxFrame& target) {
  const Affine blit = blitAffine(target, true);
  const bool blitHeld = matrixHolds(target.blitMatrix, blit);
  if (!blitHeld || !VxG::renderTile) {
    blit.writeTo(*VxFrame::_matrix);
    return blitHeld;
  }
  const Affine tile = blitAffine(target, false);
  tile.writeTo(*VxFrame::_matrix);
  return matrixHolds(target.tileMatrix, tile);
}

// The held checks read the target's own small objects, each in a block of its own and
// rarely in the cache (a sprite's working frame is touched only when it is shown again):
// asked for together up front, their misses overlap instead of following one another.
[[gnu::always_inline]] inline void prefetchHeldParts(const VxFrame& target) {
  if (!VxFrame::prefetchesHeldParts) return;
  // A prefetch of a null or stale address does not fault, so missing parts need no test here.
  __builtin_prefetch(target.sourceSize.ptr());
  __builtin_prefetch(target.offset.ptr());
  __builtin_prefetch(target.frame.get());
  __builtin_prefetch(target.uv.get());
  __builtin_prefetch(target.blitMatrix.get());
  __builtin_prefetch(target.tileMatrix.get());
}

// An animation shows the same frame again many times a second, and a trail piece wholly
// past its receptor is clipped to nothing every frame: when the target already holds
// every value the copy or clip would write, it is left as it is. Anything missing or not
// plain takes the full path, which also raises whatever error it raises.
bool copyHeldBy(const VxFrame& source, const VxFrame& target) {
  if (!source.frame || !source.offset) return false;
  const auto graphic = sameSource(source, target);
  if (!graphic || target.flipX != source.flipX || target.flipY != source.flipY || target.type != source.type ||
      !plainPointHolds(target.offset, source.offset->x, source.offset->y))
    return false;
  const VxRect& r = *source.frame;
  return regionHolds(target, *graphic, r.x, r.y, r.width, r.height) && matricesHold(target);
}

// part and (offsetX, offsetY) as clipTo works them out for the target.
bool clipHeldBy(const VxFrame& source, const VxFrame& target, const Box& part, double offsetX, double offsetY) {
  const auto graphic = sameSource(source, target);
  if (!graphic) return false;
  if (part.width == 0 || part.height == 0)
    return target.type == VxFrameKind::EMPTY && plainPointHolds(target.offset, 0, 0) &&
           regionHolds(target, *graphic, 0, 0, 0, 0);
  const Box box = storedRegionBox(source, part);
  return target.type == VxFrameKind::REGULAR && plainPointHolds(target.offset, offsetX, offsetY) &&
         regionHolds(target, *graphic, box.x + source.frame->x, box.y + source.frame->y, box.width, box.height) &&
         matricesHold(target);
}
}  // namespace

// Turning this off affects timing and not results.
bool VxFrame::prefetchesHeldParts = true;

VxFrame::Ref VxFrame::copyTo(Ref target) {
  bool held = false;
  return copyTo(std::move(target), held);
}

// held tells the caller whether the target was left untouched. With no target it is false and a
// new frame is returned.
VxFrame::Ref VxFrame::copyTo(Ref target, bool& held) {
  if (target) prefetchHeldParts(*target);
  held = target && copyHeldBy(*this, *target);
  if (held) return target;
  return copyFrom(copySource(), std::move(target));
}

// Takes plain values out of the frame before the target is touched. This is what lets a frame be
// copied onto itself: prepareTarget drops the target's rectangle, but its numbers are already
// here. The duration is not among them, so a reused target keeps its own.
VxFrame::CopySource VxFrame::copySource() const {
  return {parent,        angle,         flipX,    flipY,    type,         offset->x,     offset->y,
          sourceSize->x, sourceSize->y, frame->x, frame->y, frame->width, frame->height, name};
}

// The order matters: prepareTarget sets the parent and angle, set_frame needs the parent, and
// cacheFrameMatrix needs angle, offset and region, so it comes last.
VxFrame::Ref VxFrame::copyFrom(const CopySource& source, Ref target) {
  target = prepareTarget(std::move(target), source.parent, source.angle);
  target->offset.set(source.offsetX, source.offsetY);
  target->flipX = source.flipX;
  target->flipY = source.flipY;
  target->sourceSize.set(source.sourceWidth, source.sourceHeight);
  target->set_frame(VxRect::get(source.x, source.y, source.width, source.height));
  target->type = source.type;
  target->name = source.name;
  target->cacheFrameMatrix();
  return target;
}

// The parent may be dropped before set_frame because a null region does not read it. The null
// tests let this run a second time without harm.
void VxFrame::destroy() {
  name = nullptr;
  parent = nullptr;
  if (sourceSize) sourceSize.put();
  sourceSize = nullptr;
  if (offset) offset.put();
  offset = nullptr;
  if (frame) frame->put();
  set_frame(nullptr);
  if (uv) uv->put();
  uv = nullptr;
  blitMatrix = nullptr;
  tileMatrix = nullptr;
}

rt::String VxFrame::toString() const {
  return util::VxStringUtil::getDebugString({util::LabelValuePair::weak("name", rt::Value(name))});
}

// ---- pixels ----

VxFrame::BitmapRef VxFrame::checkInputBitmap(BitmapRef bitmap, rt::Ref<prism::Point> point, int32_t rotation,
                                             bool mergeAlpha, bool disposeIfBigger) {
  int32_t w = rt::toInt(sourceSize->x), h = rt::toInt(sourceSize->y);
  if (rotation != 0) std::swap(w, h);
  if (bitmap && disposeIfBigger && (bitmap->get_width() != w || bitmap->get_height() != h)) {
    bitmap->dispose();
    bitmap = nullptr;
  }
  if (bitmap && !mergeAlpha) {
    _rect->setTo(point ? point->x : 0, point ? point->y : 0, w, h);
    bitmap->fillRect(rt::toInt(_rect->x), rt::toInt(_rect->y), w, h, 0);
  }
  if (!bitmap) bitmap = rt::make<prism::BitmapData>(w, h, true, 0);
  return bitmap;
}

VxFrame::BitmapRef VxFrame::paint(BitmapRef bitmap, rt::Ref<prism::Point> point, bool mergeAlpha,
                                  bool disposeIfBigger) {
  bitmap = checkInputBitmap(bitmap, point, 0, mergeAlpha, disposeIfBigger);
  if (type == VxFrameKind::EMPTY) return bitmap;
  // Pixels stored upright can be copied straight across: with offset (2, 3) and point (100, 50)
  // they land at (102, 53). Turned ones need a draw through the matrix.
  if (angle == 0) {
    _point->setTo(offset->x + (point ? point->x : 0), offset->y + (point ? point->y : 0));
    _rect->setTo(frame->x, frame->y, frame->width, frame->height);
    bitmap->copyPixels(parent.lock()->bitmap, _rect, _point, nullptr, nullptr, mergeAlpha);
  } else {
    fillBlitMatrix(_matrix);
    if (point) _matrix->translate(point->x, point->y);
    // The draw is given the whole graphic, so this clip rectangle is what keeps the neighbouring
    // frames' pixels out. It has to be worked out after the point has been added to the matrix.
    getDrawFrameRect(_matrix, _rect);
    bitmap->draw(parent.lock()->bitmap, _matrix, nullptr, std::nullopt, _rect, false);
  }
  return bitmap;
}

VxFrame::BitmapRef VxFrame::paintRotatedAndFlipped(BitmapRef bitmap, rt::Ref<prism::Point> point, int32_t rotation,
                                                   bool wantFlipX, bool wantFlipY, bool mergeAlpha,
                                                   bool disposeIfBigger) {
  if (type == VxFrameKind::EMPTY && rotation == 0) return paint(bitmap, point, mergeAlpha, disposeIfBigger);
  bitmap = checkInputBitmap(bitmap, point, rotation, mergeAlpha, disposeIfBigger);
  if (type == VxFrameKind::EMPTY) return bitmap;
  prepareTransformedBlitMatrix(_matrix, rotation, wantFlipX != flipX, wantFlipY != flipY);
  // Added after the turn and mirror, so the point is a plain position in the target bitmap and is
  // not turned itself.
  if (point) _matrix->translate(point->x, point->y);
  getDrawFrameRect(_matrix, _rect);
  bitmap->draw(parent.lock()->bitmap, _matrix, nullptr, std::nullopt, _rect, false);
  return bitmap;
}

// ---- parts of a frame ----

void VxFrame::setStoredRegion(const Ref& target, const RectRef& result) {
  Box box = storedRegionBox(*this, {result->x, result->y, result->width, result->height});
  result->set(box.x + frame->x, box.y + frame->y, box.width, box.height);
  target->set_frame(result);
  target->cacheFrameMatrix();
}

namespace {
// The matrices are left as they were; painting an empty frame returns before it reads them.
void makeEmpty(VxFrame& target, const VxFrame::RectRef& result) {
  target.type = VxFrameKind::EMPTY;
  result->set(0, 0, 0, 0);
  target.set_frame(result);
  target.offset.set(0, 0);
}

// A part of an empty frame is empty too, and has no rectangle.
const VxFrame::Ref& keepEmpty(const VxFrame::Ref& target) {
  target->type = VxFrameKind::EMPTY;
  target->offset.set(0, 0);
  return target;
}
}  // namespace

// Finds which stored pixels a canvas rectangle covers. With a 20 by 20 region and a shift of (5,
// 5), the rectangle (10, 0, 20, 30) moves to (5, -5, 20, 30) and overlaps in (5, 0, 15, 20). No
// overlap gives a zero-sized box, which takePart turns into an empty frame.
VxFrame::Box VxFrame::storedBox(const RectRef& rect, double dx, double dy) const {
  // The stored pixels' extent, upright, relative to the offset.
  const bool turned = angle != 0;
  const Box area{0, 0, turned ? frame->height : frame->width, turned ? frame->width : frame->height};
  // rect is moved and moved back, as the caller's rectangle always was.
  rect->x += -dx;
  rect->y += -dy;
  // Without overlap, what intersection leaves in a new rectangle.
  const Box part =
      VxRect::overlap(area, {rect->x, rect->y, rect->width, rect->height}).value_or(Box{0, 0, 0, 0});
  rect->putWeak();
  rect->x += dx;
  rect->y += dy;
  return part;
}

VxFrame::RectRef VxFrame::storedPart(const RectRef& rect, double dx, double dy) const {
  const Box part = storedBox(rect, dx, dy);
  return VxRect::get(part.x, part.y, part.width, part.height);
}

// Takes over part as the target's rectangle in both cases. The offset is written before
// setStoredRegion because the matrices worked out there include it.
void VxFrame::takePart(const Ref& target, const RectRef& part, double offsetX, double offsetY) {
  if (part->width == 0 || part->height == 0) {
    makeEmpty(*target, part);
    return;
  }
  target->type = VxFrameKind::REGULAR;
  target->offset.set(offsetX, offsetY);
  setStoredRegion(target, part);
}

VxFrame::Ref VxFrame::clipTo(RectRef rect, Ref clippedFrame) {
  bool held = false;
  return clipTo(std::move(rect), std::move(clippedFrame), held);
}

// Cuts away pixels but keeps the canvas: source size and name stay the source's. With offset (5,
// 5) and an overlap starting at (5, 0), the new offset is (10, 5), so the remaining pixels stay
// where they were on the canvas. An empty source still passes on its size and name.
VxFrame::Ref VxFrame::clipTo(RectRef rect, Ref clippedFrame, bool& held) {
  held = false;
  std::optional<Box> part;  // worked out once: the clip rectangle is moved and moved back
  if (clippedFrame && clippedFrame.get() != this && type != VxFrameKind::EMPTY && frame && offset && rect) {
    prefetchHeldParts(*clippedFrame);
    part = storedBox(rect, offset->x, offset->y);
    held = clipHeldBy(*this, *clippedFrame, *part, part->x + offset->x, part->y + offset->y);
    if (held) return clippedFrame;
  }
  Ref target = prepareTarget(std::move(clippedFrame));
  target->sourceSize.set(sourceSize->x, sourceSize->y);
  target->name = name;
  if (type == VxFrameKind::EMPTY) return keepEmpty(target);
  if (!part) part = storedBox(rect, offset->x, offset->y);
  takePart(target, VxRect::get(part->x, part->y, part->width, part->height), part->x + offset->x,
           part->y + offset->y);
  return target;
}

// Unlike a clip, the rectangle becomes the new canvas and the offset is measured from its corner.
// With offset 5 and a rectangle starting at x 10, the overlap starts at 5 and the new offset is 5
// - 10 + 5 = 0. The name is not written, so a reused target keeps its old one.
VxFrame::Ref VxFrame::subFrameTo(RectRef rect, Ref subFrame) {
  Ref target = prepareTarget(std::move(subFrame));
  target->sourceSize.set(rect->width, rect->height);
  if (type == VxFrameKind::EMPTY) return keepEmpty(target);
  RectRef part = storedPart(rect, offset->x > 0 ? offset->x : 0, offset->y > 0 ? offset->y : 0);
  takePart(target, part, part->x - rect->x + offset->x, part->y - rect->y + offset->y);
  return target;
}

// Takes the border off both sides of each axis: a 34 by 34 source with border (1, 1) becomes the
// sub-frame (1, 1, 32, 32). The working rectangle can be put back at the end because subFrameTo
// copies its numbers and does not keep it.
VxFrame::Ref VxFrame::setBorderTo(VxPoint border, Ref bordered) {
  RectRef r = VxRect::get(border->x, border->y, sourceSize->x - 2 * border->x, sourceSize->y - 2 * border->y);
  Ref result = subFrameTo(r, std::move(bordered));
  result->name = name;
  r->put();
  return result;
}

// ---- sorting ----

namespace {
// Cuts p characters from the front and q from the back: "walk12.png" with 4 and 4 leaves "12".
rt::String numberText(const rt::String& name, int32_t p, int32_t q) { return name.substring(p, name.length() - q); }

std::optional<int32_t> frameNumber(const rt::String& name, int32_t p, int32_t q) {
  if (name.isNull()) return std::nullopt;
  return rt::parseInt(numberText(name, p, q).view());
}

int32_t lengthOf(const rt::String& s) { return s.isNull() ? 0 : s.length(); }
}  // namespace

void VxFrame::sortFrames(rt::Ref<rt::Array<Ref>> frames, rt::String prefix, rt::String postfix, bool warn) {
  sortHelper(std::move(frames), lengthOf(prefix), lengthOf(postfix), warn);
}

void VxFrame::sort(rt::Ref<rt::Array<Ref>> frames, int32_t prefixLength, int32_t postfixLength, bool warn) {
  sortHelper(std::move(frames), prefixLength, postfixLength, warn);
}

// Names are checked in a pass before the sort, so each frame is reported once and not at every
// comparison. A warning does not stop the sort.
void VxFrame::sortHelper(rt::Ref<rt::Array<Ref>> frames, int32_t prefixLength, int32_t postfixLength, bool warn) {
  if (warn)
    for (const Ref& f : *frames) checkValidName(f->name, prefixLength, postfixLength);
  frames->sort([&](const Ref& a, const Ref& b) { return sortByName(a, b, prefixLength, postfixLength); });
}

// Measures the ending on the first frame alone, from the first dot after the prefix: "walk12.png"
// with prefix "walk" has its dot at 6, so the ending is 10 - 6 = 4 long. The other names need an
// ending of the same length. The array must hold at least one frame.
void VxFrame::sortByPrefix(rt::Ref<rt::Array<Ref>> frames, const rt::String& prefix) {
  rt::String first = (*frames)[0]->name;
  int32_t dot = first.indexOf(".", prefix.length());
  sortHelper(std::move(frames), prefix.length(), dot < 0 ? 0 : first.length() - dot, true);
}

// Orders by absolute value, so "-3" sorts as 3, and a missing or unreadable number counts as 0.
// The 64-bit steps matter at the edge: INT32_MIN has the absolute value 2147483648, which does not
// fit in 32 bits, and its difference from 0 is clamped to 2147483647 instead of wrapping to a
// negative result.
int32_t VxFrame::sortByName(Ref frame1, Ref frame2, int32_t prefixLength, int32_t postfixLength) {
  int64_t a = std::llabs(static_cast<int64_t>(frameNumber(frame1->name, prefixLength, postfixLength).value_or(0)));
  int64_t b = std::llabs(static_cast<int64_t>(frameNumber(frame2->name, prefixLength, postfixLength).value_or(0)));
  return static_cast<int32_t>(std::clamp<int64_t>(a - b, INT32_MIN, INT32_MAX));
}

void VxFrame::checkValidName(rt::String name, int32_t prefixLength, int32_t postfixLength) {
  if (name.isNull()) return;
  rt::String text = numberText(name, prefixLength, postfixLength);
  std::optional<int32_t> n = rt::parseInt(text.view());
  if (!n) {
    VxG::log->warn(rt::String("Could not parse frame number of \"") + text + "\" in frame named \"" + name + "\"");
  } else if (*n < 0) {
    VxG::log->warn(rt::String("Found negative frame number \"") + text + "\" in frame named \"" + name + "\"");
  }
}

}  // namespace vexel::graphics::frames
