/*
 * Answers collision questions by pixels and by geometry. A pixel check intersects two sprites'
 * screen bounds, turns the overlap into a read window inside each image, and compares alpha bytes
 * until one position passes in both. Its scratch rectangles change meaning on the way, holding
 * screen areas first and read windows later, so the order of the steps matters. Segment tests clip
 * against a rectangle, and a separate builder frames a camera with blocks.
 */
#include "vexel/util/VxCollision.h"

#include <cmath>

#include "platform/prism/utils/ByteArray.h"
#include "runtime/Error.h"
#include "runtime/Num.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxGroup.h"
#include "vexel/tile/VxTileblock.h"
#include "vexel/util/VxBitmapDataPool.h"

namespace vexel::util {

// Built on the first call. The initialisers follow the field order of Scratch and must stay in
// step with it.
VxCollision::Scratch& VxCollision::scratch() {
  static Scratch s{math::VxPoint::get(), math::VxPoint::get(), math::VxPoint::get(), math::VxPoint::get(),
                   rt::make<math::VxMatrix>(), rt::make<math::VxMatrix>(), rt::make<math::VxMatrix>(),
                   math::VxRect::get(), math::VxRect::get(), math::VxRect::get(), rt::make<prism::Rectangle>()};
  return s;
}

namespace {

// The sprite's frame turned and scaled about its origin into a pooled bitmap, the
// origin at the centre of its screen bounds.
rt::Ref<prism::BitmapData> turned(VxSprite& sprite, const math::VxRect& bounds, math::VxMatrix& m) {
  // The origin moves to (0, 0) first so that the turn and the scale act about it, and then to the
  // middle of the canvas. Starting from identity lets both sprites use the same matrix in turn.
  m.identity();
  m.translate(-sprite.origin->x, -sprite.origin->y);
  m.rotate(sprite.angle * M_PI / 180);
  m.scale(sprite.scale->x, sprite.scale->y);
  m.translate(bounds.width / 2, bounds.height / 2);
  const int32_t w = rt::toInt(std::floor(bounds.width)), h = rt::toInt(std::floor(bounds.height));
  rt::Ref<prism::BitmapData> canvas = VxBitmapDataPool::get(w, h, true, 0, false);
  canvas->draw(sprite.framePixels, rt::Ref<prism::Matrix>(&m), nullptr, std::nullopt, nullptr, false);
  return canvas;
}

}  // namespace

bool VxCollision::pixelPerfectCheck(const rt::Ref<VxSprite>& contact, const rt::Ref<VxSprite>& target,
                                    int32_t alphaTolerance, const rt::Ref<VxCamera>& camera) {
  VxSprite& a = *contact;
  VxSprite& b = *target;
  Scratch& s = scratch();
  const bool rotated = a.angle != 0 || b.angle != 0 || a.scale->x != 1 || a.scale->y != 1 || b.scale->x != 1 ||
                       b.scale->y != 1;
  a.getScreenBounds(s.boundsA, camera);
  b.getScreenBounds(s.boundsB, camera);
  s.intersect->set(0, 0, 0, 0);
  s.boundsA->intersection(s.boundsB, s.intersect);
  if (s.intersect->width < 1 || s.intersect->height < 1) return false;

  // The matrices carry just the offset of the overlap within each sprite's bounds. With boundsA.x
  // 10, boundsB.x 14 and the overlap at 14, matrixA.tx is -4 and matrixB.tx is 0, which become
  // window corners 4 and 0 below.
  s.matrixA->identity();
  s.matrixA->translate(-(s.intersect->x - s.boundsA->x), -(s.intersect->y - s.boundsA->y));
  s.matrixB->identity();
  s.matrixB->translate(-(s.intersect->x - s.boundsB->x), -(s.intersect->y - s.boundsB->y));
  a.drawFrame();
  b.drawFrame();
  rt::Ref<prism::BitmapData> sourceA = a.framePixels, sourceB = b.framePixels;
  const int32_t w = rt::toInt(s.intersect->width), h = rt::toInt(s.intersect->height);
  // One turned or scaled sprite is enough to redraw both. This must happen while boundsA and
  // boundsB still hold screen bounds, which give the canvas size and centre.
  if (rotated) {
    sourceA = turned(a, *s.boundsA, *s.testMatrix);
    sourceB = turned(b, *s.boundsB, *s.testMatrix);
  }
  s.boundsA->set(rt::toInt(-s.matrixA->tx), rt::toInt(-s.matrixA->ty), w, h);
  s.boundsB->set(rt::toInt(-s.matrixB->tx), rt::toInt(-s.matrixB->ty), w, h);

  auto read = [&](const rt::Ref<prism::BitmapData>& source, const math::VxRect& r) {
    s.flashRect->setTo(r.x, r.y, r.width, r.height);
    return source->getPixels(s.flashRect);
  };
  rt::Ref<prism::ByteArray> bytesA = read(sourceA, *s.boundsA), bytesB = read(sourceB, *s.boundsB);
  bool hit = false;
  const int32_t n = w * h;
  // Even pixels first, then odd ones; only the alpha byte of each counts.
  auto test = [&](int32_t position) {
    // Running out of bytes in either image counts as no hit, so a window that yields fewer pixels
    // than n is not read past its end.
    bytesA->set_position(position);
    bytesB->set_position(position);
    if (bytesA->get_bytesAvailable() == 0 || bytesB->get_bytesAvailable() == 0) return false;
    return bytesA->readUnsignedByte() >= alphaTolerance && bytesB->readUnsignedByte() >= alphaTolerance;
  };
  // A pixel takes four bytes with alpha first, so byte 8 * j is pixel 2 * j and byte 8 * i + 4 is
  // pixel 2 * i + 1. With n = 5 the first loop reads pixels 0, 2, 4 and the second 1, 3.
  for (int32_t j = 0; !hit && j < (n + 1) / 2; ++j) hit = test(8 * j);
  for (int32_t i = 0; !hit && i < n / 2; ++i) hit = test(8 * i + 4);
  // Without redrawing, the sources are the sprites' own frame images and must stay out of the
  // pool.
  if (rotated) {
    VxBitmapDataPool::put(sourceA);
    VxBitmapDataPool::put(sourceB);
  }
  return hit;
}

bool VxCollision::pixelPerfectPointCheck(int32_t pointX, int32_t pointY, const rt::Ref<VxSprite>& target,
                                         int32_t alphaTolerance) {
  VxSprite& sprite = *target;
  if (VxG::renderTile) sprite.drawFrame();
  return sprite.pixelsOverlapPoint(math::VxPoint::weak(pointX, pointY), alphaTolerance, nullptr);
}

math::VxPoint VxCollision::calcRectEntry(const math::VxRect::Ref& rect, const math::VxPoint& start,
                                         const math::VxPoint& end, const math::VxPoint& result) {
  math::VxRect& r = *rect;
  if (!start || !end) rt::throwNullObject();
  const double sx = start->x, sy = start->y, ex = end->x, ey = end->y;
  const double left = r.x, right = r.x + r.width, top = r.y, bottom = r.y + r.height;
  // A weak start goes back to its pool right after the inside test; its coordinates
  // were read first.
  bool startPut = false;
  const bool inside = left <= sx && sx <= right && top <= sy && sy <= bottom;
  if (start->_weak) {
    start.putWeak();
    startPut = true;
  }
  // Each return below goes through here, so end and rect are released whether or not a point was
  // found. Without a result point to fill, the answer is a pooled one.
  auto finish = [&](bool found, double x, double y) -> math::VxPoint {
    math::VxPoint answer;
    if (found) {
      if (result) {
        result.set(x, y);
        answer = result;
      } else {
        answer = math::VxPoint::get(x, y);
      }
    }
    if (!startPut) start.putWeak();
    end.putWeak();
    rect->putWeak();
    return answer;
  };
  if (inside) return finish(true, sx, sy);
  if ((top > sy && top > ey) || (bottom < sy && bottom < ey) || (right < sx && right < ex) || (left > sx && left > ex))
    return finish(false, 0, 0);
  // A vertical segment has no slope to compute. By now its start is known to be outside and its x
  // between left and right, so it enters through the edge on the start's side.
  if (sx == ex) return finish(true, sx, top > sy ? top : bottom);
  // With a rectangle from (0, 0) to (10, 10), start (2, -4) and end (6, 4), m is 2 and b is -8.
  // The line meets the left side at y = -8, above the top, so the entry is on the top edge at x =
  // (0 + 8) / 2 = 4.
  const double m = (sy - ey) / (sx - ex), b = sy - m * sx;
  const double leftY = m * left + b, rightY = m * right + b;
  if ((top > leftY && top > rightY) || (leftY > bottom && rightY > bottom)) return finish(false, 0, 0);
  const double sideY = ex > sx ? leftY : rightY;
  if (top > sideY) return finish(true, (top - b) / m, top);
  if (sideY > bottom) return finish(true, (bottom - b) / m, bottom);
  return finish(true, ex > sx ? left : right, sideY);
}

math::VxPoint VxCollision::calcRectExit(const math::VxRect::Ref& rect, const math::VxPoint& start,
                                        const math::VxPoint& end, const math::VxPoint& result) {
  // Walking the segment backwards, the first point inside is the last one of the forward walk. An
  // end inside the rectangle is therefore its own exit.
  return calcRectEntry(rect, end, start, result);
}

rt::Ref<group::VxTypedGroup> VxCollision::createCameraWall(const rt::Ref<VxCamera>& camera, bool placeOutside,
                                                    int32_t thickness, bool adjustWorldBounds) {
  const VxCamera& cam = *camera;
  const double x = cam.x, y = cam.y, t = thickness;
  const int32_t w = cam.width, h = cam.height;
  auto block = [](double bx, double by, double bw, double bh) {
    return rt::make<tile::VxTileblock>(rt::toInt(std::floor(bx)), rt::toInt(std::floor(by)), rt::toInt(bw),
                                       rt::toInt(bh));
  };
  rt::Ref<tile::VxTileblock> left, right, top, bottom;
  if (placeOutside) {
    // For a view at (0, 0) of 640 by 480 and thickness 10, the side walls are 480 tall, and the
    // top and bottom run 660 wide from x = -10 to close the corners.
    left = block(x - t, y, t, h);
    right = block(x + w, y, t, h);
    top = block(x - t, y - t, w + 2 * t, t);
    bottom = block(x - t, y + h, w + 2 * t, t);
    if (adjustWorldBounds) VxG::worldBounds->set(x - t, y - t, w + 2 * t, h + 2 * t);
  } else {
    // Here the side walls give up one thickness at either end, 460 tall in the same example, so
    // they meet the top and bottom without overlapping them.
    left = block(x, y + t, t, h - 2 * t);
    right = block(x + w - t, y + t, t, h - 2 * t);
    top = block(x, y, w, t);
    bottom = block(x, y + h - t, w, t);
    if (adjustWorldBounds) VxG::worldBounds->set(x, y, w, h);
  }
  auto walls = rt::make<group::VxTypedGroup>();
  for (const auto& wall : {left, right, top, bottom}) walls->add(wall);
  return walls;
}

RT_REGISTER(VxCollision)
void VxCollision::bind(rt::ClassBuilder<VxCollision>& c) {
  // The fields are bound to the live scratch members, so reading them by name shows what the last
  // check left there; after a full check boundsA holds a read window, not screen bounds.
  Scratch& s = scratch();
  c.staticField("pointA", &s.pointA);
  c.staticField("pointB", &s.pointB);
  c.staticField("centerA", &s.centerA);
  c.staticField("centerB", &s.centerB);
  c.staticField("matrixA", &s.matrixA);
  c.staticField("matrixB", &s.matrixB);
  c.staticField("testMatrix", &s.testMatrix);
  c.staticField("boundsA", &s.boundsA);
  c.staticField("boundsB", &s.boundsB);
  c.staticField("intersect", &s.intersect);
  c.staticField("flashRect", &s.flashRect);
  c.staticMethod("pixelPerfectCheck", &pixelPerfectCheck,
                 {"Contact", "Target", {"AlphaTolerance", 1}, {"Camera", rt::Value()}});
  c.staticMethod("pixelPerfectPointCheck", &pixelPerfectPointCheck, {"PointX", "PointY", "Target", {"AlphaTolerance", 1}});
  c.staticMethod("calcRectEntry", &calcRectEntry, {"Rect", "Start", "End", {"Result", rt::Value()}});
  c.staticMethod("calcRectExit", &calcRectExit, {"Rect", "Start", "End", {"Result", rt::Value()}});
  c.staticMethod("createCameraWall", &createCameraWall,
                 {"Camera", {"PlaceOutside", true}, "Thickness", {"AdjustWorldBounds", false}});
}

}  // namespace vexel::util
