/*
 * Carries out the larger operations of the 2D matrix, point, rectangle and colour transform
 * classes and registers each class's fields and methods for reflection. Matrix edits change the
 * object in place, mostly by working out all six values from the old ones and handing them to
 * setTo together. Point transforms, rectangle intersection and union return new objects and leave
 * their inputs alone. The bind functions give reflected constructors the defaults that make an
 * identity transform, a point at the origin or an empty rectangle.
 */
#include <algorithm>
#include <cmath>

#include "platform/prism/geom/ColorTransform.h"
#include "platform/prism/geom/Matrix.h"
#include "platform/prism/geom/Point.h"
#include "platform/prism/geom/Rectangle.h"
#include "runtime/Num.h"

namespace prism {

// --- Matrix

rt::String Matrix::toString() const {
  auto n = [](double v) { return rt::floatToText(v); };
  return rt::String("(a=" + n(a) + ", b=" + n(b) + ", c=" + n(c) + ", d=" + n(d) + ", tx=" + n(tx) + ", ty=" + n(ty) +
                    ")");
}

// Acts after the existing transform, so the translation is scaled too: with tx = 10, scale(2, 1)
// moves it to 20.
void Matrix::scale(double sx, double sy) {
  a *= sx;
  c *= sx;
  tx *= sx;
  b *= sy;
  d *= sy;
  ty *= sy;
}

// The new values go through setTo in one call because each needs the old a to ty; assigning them
// one by one would mix old and new. A quarter turn takes (1, 0) to (0, 1), which is downwards on
// screen.
void Matrix::rotate(double radians) {
  double cos = std::cos(radians), sin = std::sin(radians);
  setTo(a * cos - b * sin, a * sin + b * cos, c * cos - d * sin, c * sin + d * cos, tx * cos - ty * sin,
        tx * sin + ty * cos);
}

// Order matters: doubling and then moving by 10 gives tx = 10, while moving by 10 and then
// doubling gives tx = 20. Since setTo takes its arguments by value, m may be this same matrix.
void Matrix::concat(const Matrix& m) {
  setTo(a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d, tx * m.a + ty * m.c + m.tx,
        tx * m.b + ty * m.d + m.ty);
}

void Matrix::invert() {
  double det = a * d - b * c;
  if (det == 0) {
    setTo(1, 0, 0, 1, -tx, -ty);
    return;
  }
  // The inverse translation is the old one sent through the inverted 2 x 2 part and negated. For a
  // = d = 2 and tx = 10, ia is 0.5 and the new tx is -5, so x = 1 maps to 12 and back to 1.
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  setTo(ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty));
}

// Replaces whatever the matrix held. The rotation acts on the point first and the scales then
// stretch the result along the x and y axes, which is why scaleX is in both a and c, and scaleY in
// both b and d.
void Matrix::createBox(double scaleX, double scaleY, double rotation, double ntx, double nty) {
  double cos = std::cos(rotation), sin = std::sin(rotation);
  setTo(scaleX * cos, scaleY * sin, -scaleX * sin, scaleY * cos, ntx, nty);
}

// Dividing by 1638.4, the length of the gradient's axis, makes it span the box: with width 200,
// ntx 10 and no rotation, x = -819.2 lands at -100 + 110 = 10 and x = 819.2 at 210.
void Matrix::createGradientBox(double width, double height, double rotation, double ntx, double nty) {
  double cos = std::cos(rotation), sin = std::sin(rotation);
  setTo(cos * width / 1638.4, sin * height / 1638.4, -sin * width / 1638.4, cos * height / 1638.4, width / 2 + ntx,
        height / 2 + nty);
}

rt::Ref<Point> Matrix::transformPoint(const rt::Ref<Point>& p) const {
  return rt::make<Point>(transformX(p->x, p->y), transformY(p->x, p->y));
}

// Suits distances and directions, which must not shift when the matrix moves its origin.
rt::Ref<Point> Matrix::deltaTransformPoint(const rt::Ref<Point>& p) const {
  return rt::make<Point>(p->x * a + p->y * c, p->x * b + p->y * d);
}

RT_REGISTER(Matrix)
void Matrix::bind(rt::ClassBuilder<Matrix>& k) {
  k.field("a", &Matrix::a);
  k.field("b", &Matrix::b);
  k.field("c", &Matrix::c);
  k.field("d", &Matrix::d);
  k.field("tx", &Matrix::tx);
  k.field("ty", &Matrix::ty);
  k.method("setTo", &Matrix::setTo, {"a", "b", "c", "d", "tx", "ty"});
  k.method("identity", &Matrix::identity);
  k.method("translate", &Matrix::translate, {"dx", "dy"});
  k.method("scale", &Matrix::scale, {"sx", "sy"});
  k.method("rotate", &Matrix::rotate, {"theta"});
  k.method("invert", &Matrix::invert);
  k.method("clone", &Matrix::clone);
  k.method("createBox", &Matrix::createBox, {"scaleX", "scaleY", {"rotation", 0}, {"tx", 0}, {"ty", 0}});
  k.method("createGradientBox", &Matrix::createGradientBox, {"width", "height", {"rotation", 0}, {"tx", 0}, {"ty", 0}});
  k.method("transformPoint", &Matrix::transformPoint, {"point"});
  k.method("deltaTransformPoint", &Matrix::deltaTransformPoint, {"point"});
  k.constructor<double, double, double, double, double, double>(
      {{"a", 1}, {"b", 0}, {"c", 0}, {"d", 1}, {"tx", 0}, {"ty", 0}});
}

// --- Point

double Point::get_length() const { return std::sqrt(x * x + y * y); }

RT_REGISTER(Point)
void Point::bind(rt::ClassBuilder<Point>& k) {
  k.field("x", &Point::x);
  k.field("y", &Point::y);
  k.readOnly("length", &Point::get_length);
  k.method("setTo", &Point::setTo, {"x", "y"});
  k.method("clone", &Point::clone);
  k.constructor<double, double>({{"x", 0}, {"y", 0}});
}

// --- Rectangle

bool Rectangle::containsRect(const Rectangle& r) const {
  // An empty rectangle is never contained, even when its corner lies inside. Shared edges do count
  // below, so a rectangle that is not empty contains itself.
  if (r.isEmpty()) return false;
  return r.x >= x && r.y >= y && r.x + r.width <= x + width && r.y + r.height <= y + height;
}

// The comparisons are strict, so rectangles that only touch do not intersect: spans 0 to 10 and 10
// to 15 give 10 < 10, which is false. A zero width or height fails the same way.
bool Rectangle::intersects(const Rectangle& r) const {
  return std::max(x, r.x) < std::min(x + width, r.x + r.width) &&
         std::max(y, r.y) < std::min(y + height, r.y + r.height);
}

rt::Ref<Rectangle> Rectangle::intersection(const Rectangle& r) const {
  double x0 = std::max(x, r.x), y0 = std::max(y, r.y);
  double x1 = std::min(x + width, r.x + r.width), y1 = std::min(y + height, r.y + r.height);
  // Touching counts as no overlap, as in intersects, and this check keeps a negative width or
  // height out of the result.
  if (x1 <= x0 || y1 <= y0) return rt::make<Rectangle>();
  return rt::make<Rectangle>(x0, y0, x1 - x0, y1 - y0);
}

// Empty rectangles are dealt with first, or their position would stretch the box. Each path
// returns a new object, so the caller can change the result freely. Spans 0 to 10 and 20 to 25
// join into 0 to 25, gap included.
rt::Ref<Rectangle> Rectangle::unionWith(const Rectangle& r) const {
  if (isEmpty()) return r.clone();
  if (r.isEmpty()) return clone();
  double x0 = std::min(x, r.x), y0 = std::min(y, r.y);
  double x1 = std::max(x + width, r.x + r.width), y1 = std::max(y + height, r.y + r.height);
  return rt::make<Rectangle>(x0, y0, x1 - x0, y1 - y0);
}

RT_REGISTER(Rectangle)
void Rectangle::bind(rt::ClassBuilder<Rectangle>& k) {
  k.field("x", &Rectangle::x);
  k.field("y", &Rectangle::y);
  k.field("width", &Rectangle::width);
  k.field("height", &Rectangle::height);
  k.readOnly("left", &Rectangle::get_left);
  k.readOnly("top", &Rectangle::get_top);
  k.readOnly("right", &Rectangle::get_right);
  k.readOnly("bottom", &Rectangle::get_bottom);
  k.method("setTo", &Rectangle::setTo, {"x", "y", "width", "height"});
  k.method("clone", &Rectangle::clone);
  k.method("contains", &Rectangle::contains, {"x", "y"});
  k.method("isEmpty", &Rectangle::isEmpty);
  k.constructor<double, double, double, double>({{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}});
}

// --- ColorTransform

int32_t ColorTransform::get_color() const {
  // The mask keeps the low eight bits of an offset, so its neighbours in the packed colour stay
  // intact. Multipliers play no part in the reading.
  auto channel = [](double v) { return rt::clampToInt(v) & 0xFF; };
  return (channel(redOffset) << 16) | (channel(greenOffset) << 8) | channel(blueOffset);
}

// Alpha's multiplier and offset stay as they are. The masks drop anything above the low 24 bits,
// so 0xFF8000 gives offsets 255, 128 and 0, but the value is returned just as it came in.
int32_t ColorTransform::set_color(int32_t value) {
  redMultiplier = greenMultiplier = blueMultiplier = 0;
  redOffset = (value >> 16) & 0xFF;
  greenOffset = (value >> 8) & 0xFF;
  blueOffset = value & 0xFF;
  return value;
}

// The offsets come first because they need the multipliers from before the call. With multiplier
// 0.5 and offset 10, joined by multiplier 2 and offset 20, the offset becomes 10 + 20 * 0.5 = 20
// and the multiplier 1; the other order would give 30.
void ColorTransform::concat(const ColorTransform& s) {
  redOffset += s.redOffset * redMultiplier;
  greenOffset += s.greenOffset * greenMultiplier;
  blueOffset += s.blueOffset * blueMultiplier;
  alphaOffset += s.alphaOffset * alphaMultiplier;
  redMultiplier *= s.redMultiplier;
  greenMultiplier *= s.greenMultiplier;
  blueMultiplier *= s.blueMultiplier;
  alphaMultiplier *= s.alphaMultiplier;
}

void ColorTransform::copyFrom(const ColorTransform& o) {
  redMultiplier = o.redMultiplier;
  greenMultiplier = o.greenMultiplier;
  blueMultiplier = o.blueMultiplier;
  alphaMultiplier = o.alphaMultiplier;
  redOffset = o.redOffset;
  greenOffset = o.greenOffset;
  blueOffset = o.blueOffset;
  alphaOffset = o.alphaOffset;
}

rt::Ref<ColorTransform> ColorTransform::clone() const {
  auto copy = rt::make<ColorTransform>();
  copy->copyFrom(*this);
  return copy;
}

uint32_t ColorTransform::apply(uint32_t argb) const {
  auto channel = [](uint32_t v, double m, double o) {
    // Rounding comes before the clamp, and the clamp before the conversion to an unsigned value,
    // so a negative result becomes 0 and cannot wrap. For example, 200 * 1.5 + 10 = 310 ends as
    // 255, and 5 * 0.5 = 2.5 as 3.
    double r = std::round(v * m + o);
    return rt::clampToInt<uint32_t>(std::clamp(r, 0.0, 255.0));
  };
  return (channel(argb >> 24, alphaMultiplier, alphaOffset) << 24) |
         (channel((argb >> 16) & 0xFF, redMultiplier, redOffset) << 16) |
         (channel((argb >> 8) & 0xFF, greenMultiplier, greenOffset) << 8) |
         channel(argb & 0xFF, blueMultiplier, blueOffset);
}

RT_REGISTER(ColorTransform)
void ColorTransform::bind(rt::ClassBuilder<ColorTransform>& k) {
  k.field("redMultiplier", &ColorTransform::redMultiplier);
  k.field("greenMultiplier", &ColorTransform::greenMultiplier);
  k.field("blueMultiplier", &ColorTransform::blueMultiplier);
  k.field("alphaMultiplier", &ColorTransform::alphaMultiplier);
  k.field("redOffset", &ColorTransform::redOffset);
  k.field("greenOffset", &ColorTransform::greenOffset);
  k.field("blueOffset", &ColorTransform::blueOffset);
  k.field("alphaOffset", &ColorTransform::alphaOffset);
  k.property("color", &ColorTransform::get_color, &ColorTransform::set_color);
  // The reflected method is concatRef, which takes a reference and does nothing when it is null.
  k.method("concat", &ColorTransform::concatRef, {"second"});
  k.constructor<double, double, double, double, double, double, double, double>(
      {{"redMultiplier", 1}, {"greenMultiplier", 1}, {"blueMultiplier", 1}, {"alphaMultiplier", 1},
       {"redOffset", 0}, {"greenOffset", 0}, {"blueOffset", 0}, {"alphaOffset", 0}});
}

}  // namespace prism
