/*
 * Implements the numeric helpers that are not inline in the header, and registers the whole set
 * for calls by name. Mouse helpers get their position through mouse(), which depends on a function
 * installed in mouseSource(). In bind(), null limits become absent optionals and sprites and
 * touches become byname views, so the same templates serve typed and by-name callers.
 */
#include "vexel/math/VxMath.h"

#include "runtime/Error.h"
#include "runtime/Reflect.h"
#include "vexel/math/VxByName.h"

namespace vexel::math {

std::function<VxPointerPosition()>& VxMath::mouseSource() {
  static std::function<VxPointerPosition()> source;
  return source;
}

VxPointerPosition VxMath::mouse() {
  auto& source = mouseSource();
  if (!source) rt::throwNullObject();
  return source();
}

// Halves round up, towards positive infinity: -2.5 at precision 0 gives -2. With precision 2,
// 3.14159 becomes 314.159, then 314, then 3.14. A precision of 0 or less rounds to a whole number.
double VxMath::roundDecimal(double value, int32_t precision) {
  double mult = 1;
  for (int32_t i = 0; i < precision; ++i) mult *= 10;
  return std::floor(value * mult + 0.5) / mult;
}

// An absent limit leaves that side open. The maximum is applied last and wins if the limits cross:
// bound(5, 10, 3) gives 3. NaN fails both tests and is returned unchanged.
double VxMath::bound(double value, std::optional<double> min, std::optional<double> max) {
  double lower = (min && value < *min) ? *min : value;
  return (max && lower > *max) ? *max : lower;
}

bool VxMath::inBounds(double value, std::optional<double> min, std::optional<double> max) {
  return (!min || value >= *min) && (!max || value <= *max);
}

// Gives -1 when a is the smaller, which suits an ascending sort. NaN compares as equal to
// everything, giving 0.
int32_t VxMath::numericComparison(double a, double b) {
  if (b > a) return -1;
  if (a > b) return 1;
  return 0;
}

// All four edges count as inside, so a point on the border shared by two adjacent rectangles is in
// both.
bool VxMath::pointInCoordinates(double pointX, double pointY, double rectX, double rectY, double rectWidth,
                                double rectHeight) {
  return pointX >= rectX && pointX <= rectX + rectWidth && pointY >= rectY && pointY <= rectY + rectHeight;
}

bool VxMath::pointInVxRect(double pointX, double pointY, const rt::Ref<VxRect>& rect) {
  return pointInCoordinates(pointX, pointY, rect->x, rect->y, rect->width, rect->height);
}

bool VxMath::mouseInVxRect(bool useWorldCoords, const rt::Ref<VxRect>& rect) {
  // No rectangle means no restriction, and the mouse is not read, so this works before a mouse
  // source is installed.
  if (!rect) return true;
  VxPointerPosition m = mouse();
  return useWorldCoords ? pointInVxRect(m.x, m.y, rect) : pointInVxRect(m.screenX, m.screenY, rect);
}

int32_t VxMath::maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min) {
  int32_t sum = rt::iadd(value, amount);
  // The upper limit is tested first, so max wins if min is larger than max.
  if (sum > max) return max;
  if (sum <= min) return min;
  return sum;
}

// Both ends belong to the range, hence the 1 added to its size; max must not be below min.
int32_t VxMath::wrap(int32_t value, int32_t min, int32_t max) {
  int32_t range = rt::iadd(rt::isub(max, min), 1);
  if (value < min) {
    // Lifts value to min or above by whole ranges, so that the remainder below is not taken of a
    // negative number. For wrap(-7, 0, 3) the range is 4 and k is 2, so value becomes 1 and the
    // result is 1.
    int32_t k = rt::toInt(rt::isub(min, value) / static_cast<double>(range) + 1);
    value = rt::iadd(value, rt::imul(range, k));
  }
  return rt::iadd(min, rt::imod(rt::isub(value, min), range));
}

// Does not clamp: 15 mapped from 0..10 to 0..100 gives 150. start1 and stop1 must differ, as their
// difference is the divisor.
double VxMath::remapToRange(double value, double start1, double stop1, double start2, double stop2) {
  return start2 + ((stop2 - start2) / (stop1 - start1)) * (value - start1);
}

int32_t VxMath::getDecimals(double n) {
  // Counts digits in the number's text form: "1.25" splits into "1" and "25" and gives 2. Text
  // without a dot gives 0.
  std::vector<rt::String> parts = rt::String(rt::floatToText(n)).split(".");
  return parts.size() >= 2 ? parts[1].length() : 0;
}

namespace {

// The folded polynomial; n is already scaled by about 1 / pi.
double foldedSin(double n) {
  // One full turn is 2 in this scale, so an even number is taken off to bring n into -1 to 1
  // without changing the sine. For 2.5, the ceiling 3 with its lowest bit cleared is 2, leaving
  // 0.5.
  if (n > 1) n -= rt::ceilInt(n) & ~1;
  else if (n < -1) n += rt::ceilInt(-n) & ~1;
  double t = 3.6 * n;
  // The two branches mirror each other, which keeps the curve odd like a sine. At n = 0.5, t runs
  // -5.4, -2.2, 2 and the result is 1; at -0.5 it is -1.
  if (n > 0) {
    t = t - 7.2;
    t = t * n + 0.5;
    t = t * n + 3.1;
  } else {
    t = t + 7.2;
    t = t * n + 0.5;
    t = 3.1 - t * n;
  }
  return t * n;
}

}  // namespace

double VxMath::fastSin(double n) { return foldedSin(n * 0.3183098862); }
// Cosine is sine a quarter turn ahead: for n = 0 the shifted and scaled value is 0.5, where the
// polynomial gives 1.
double VxMath::fastCos(double n) { return foldedSin((n + 1.570796327) * 0.3183098862); }

// ---- by name ----

namespace {

using V = rt::Value;

std::optional<double> optionalFloat(const V& v) {
  // Keeps null apart from 0, so a null limit means no limit.
  if (v.isNull()) return std::nullopt;
  return v.toFloat();
}

byname::View<byname::SpriteFields> spriteArg(const V& v) { return byname::sprite(v); }

}  // namespace

RT_REGISTER(VxMath)
void VxMath::bind(rt::ClassBuilder<VxMath>& c) {
  c.staticMethod("roundDecimal", &roundDecimal, {"value", "precision"});
  c.staticMethod("bound", +[](double v, V min, V max) { return bound(v, optionalFloat(min), optionalFloat(max)); },
                 {"value", "min", "max"});
  c.staticMethod("lerp", &lerp, {"a", "b", "ratio"});
  c.staticMethod("inBounds", +[](double v, V min, V max) { return inBounds(v, optionalFloat(min), optionalFloat(max)); },
                 {"value", "min", "max"});
  c.staticMethod("isOdd", &isOdd, {"n"});
  c.staticMethod("isEven", &isEven, {"n"});
  c.staticMethod("numericComparison", &numericComparison, {"num1", "num2"});
  c.staticMethod("pointInCoordinates", &pointInCoordinates,
                 {"pointX", "pointY", "rectX", "rectY", "rectWidth", "rectHeight"});
  c.staticMethod("pointInVxRect", &pointInVxRect, {"pointX", "pointY", "rect"});
  c.staticMethod("mouseInVxRect", &mouseInVxRect, {"useWorldCoords", "rect"});
  // Reads the rectangle by property name with no class check, so other objects with x, y, width
  // and height work too.
  c.staticMethod("pointInRectangle", +[](double px, double py, V rect) {
    if (rect.isNull()) rt::throwNullObject();
    auto field = [&](const char* n) { return rt::Reflect::getProperty(rect, n).toFloat(); };
    double x = field("x"), y = field("y");
    return px >= x && px <= x + field("width") && py >= y && py <= y + field("height");
  }, {"pointX", "pointY", "rect"});
  c.staticMethod("maxAdd", &maxAdd, {"value", "amount", "max", {"min", 0}});
  c.staticMethod("wrap", &wrap, {"value", "min", "max"});
  c.staticMethod("remapToRange", &remapToRange, {"value", "start1", "stop1", "start2", "stop2"});
  c.staticMethod("dotProduct", &dotProduct, {"aX", "aY", "bX", "bY"});
  c.staticMethod("vectorLength", &vectorLength, {"dx", "dy"});
  c.staticMethod("distanceBetween", +[](V a, V b) { return distanceBetween(spriteArg(a), spriteArg(b)); },
                 {"spriteA", "spriteB"});
  // Compares squares, so fractions count, unlike distanceBetween(), which returns a whole number.
  // With offsets 3 and 1 that one gives 3, yet this is false for distance 3 even with
  // includeEqual, since 10 is more than 9.
  c.staticMethod("isDistanceWithin", +[](V a, V b, double d, bool eq) {
    return isDistanceWithin(spriteArg(a), spriteArg(b), d, eq);
  }, {"spriteA", "spriteB", "distance", {"includeEqual", false}});
  c.staticMethod("distanceToPoint", +[](V s, VxPoint p) { return distanceToPoint(spriteArg(s), p); },
                 {"sprite", "target"});
  c.staticMethod("isDistanceToPointWithin", +[](V s, VxPoint p, double d, bool eq) {
    return isDistanceToPointWithin(spriteArg(s), p, d, eq);
  }, {"sprite", "target", "distance", {"includeEqual", false}});
  c.staticMethod("distanceToMouse", +[](V s) { return distanceToMouse(spriteArg(s)); }, {"sprite"});
  c.staticMethod("isDistanceToMouseWithin", +[](V s, double d, bool eq) {
    return isDistanceToMouseWithin(spriteArg(s), d, eq);
  }, {"sprite", "distance", {"includeEqual", false}});
  c.staticMethod("distanceToTouch", +[](V s, V t) { return distanceToTouch(spriteArg(s), byname::touch(t)); },
                 {"sprite", "touch"});
  c.staticMethod("isDistanceToTouchWithin", +[](V s, V t, double d, bool eq) {
    return isDistanceToTouchWithin(spriteArg(s), byname::touch(t), d, eq);
  }, {"sprite", "touch", "distance", {"includeEqual", false}});
  c.staticMethod("getDecimals", &getDecimals, {"n"});
  c.staticMethod("equal", &equal, {"aValueA", "aValueB", {"aDiff", EPSILON}});
  c.staticMethod("signOf", &signOf, {"n"});
  c.staticMethod("sameSign", &sameSign, {"a", "b"});
  c.staticMethod("fastSin", &fastSin, {"n"});
  c.staticMethod("fastCos", &fastCos, {"n"});
  c.staticMethod("sinh", &sinh, {"n"});
  c.staticMethod("maxInt", &maxInt, {"a", "b"});
  c.staticMethod("minInt", &minInt, {"a", "b"});
  c.staticMethod("absInt", &absInt, {"n"});
}

}  // namespace vexel::math
