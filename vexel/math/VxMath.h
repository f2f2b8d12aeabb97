#pragma once
// Numeric helpers: clamping and range tests, interpolation, wrapping, remapping,
// rounding to decimals, integer helpers, a fast polynomial sine, distances between
// sprites, points, the mouse and touches, and point-in-rectangle tests.
//
// The sprite, touch and display-kit rectangle forms are templates over any handle whose
// `->` reaches the fields they read (sprites: x, y, origin; pointers: screenX, screenY;
// rectangles: x, y, width, height).
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

#include "runtime/Num.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"

namespace vexel::math {

// What the helpers read of a pointer: its world and screen position in whole pixels.
struct VxPointerPosition {
  int32_t x = 0;
  int32_t y = 0;
  int32_t screenX = 0;
  int32_t screenY = 0;
};

class VxMath : public rt::Object {
  RT_CLASS(VxMath, rt::Object, "vexel.math.VxMath")
 public:
  static constexpr double MIN_VALUE_FLOAT = 5e-324;
  static constexpr double MAX_VALUE_FLOAT = 1.79e+308;
  static constexpr int32_t MIN_VALUE_INT = -2147483647;
  static constexpr int32_t MAX_VALUE_INT = 2147483647;
  static constexpr double SQUARE_ROOT_OF_TWO = 1.41421356237;
  static constexpr double EPSILON = 1e-7;

  // Reads VxG.mouse. The engine facade installs it once it has made the mouse; until
  // then reading the mouse raises "Null Object Reference", as a null VxG.mouse does.
  // A function-local static, so that no static initialisation order can reset it.
  static std::function<VxPointerPosition()>& mouseSource();
  static VxPointerPosition mouse();

  static double roundDecimal(double value, int32_t precision);
  static double bound(double value, std::optional<double> min = std::nullopt, std::optional<double> max = std::nullopt);
  static double lerp(double a, double b, double ratio) { return a + (b - a) * ratio; }
  static bool inBounds(double value, std::optional<double> min, std::optional<double> max);
  static bool isOdd(double n) { return (rt::toInt(n) & 1) != 0; }
  static bool isEven(double n) { return (rt::toInt(n) & 1) == 0; }
  static int32_t numericComparison(double a, double b);
  static bool pointInCoordinates(double pointX, double pointY, double rectX, double rectY, double rectWidth,
                                 double rectHeight);
  static bool pointInVxRect(double pointX, double pointY, const rt::Ref<VxRect>& rect);
  static bool mouseInVxRect(bool useWorldCoords, const rt::Ref<VxRect>& rect);
  template <class R>
  static bool pointInRectangle(double pointX, double pointY, const R& rect) {
    double x = rect->x, y = rect->y;
    return pointX >= x && pointX <= x + rect->width && pointY >= y && pointY <= y + rect->height;
  }
  static int32_t maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min = 0);
  static int32_t wrap(int32_t value, int32_t min, int32_t max);
  static double remapToRange(double value, double start1, double stop1, double start2, double stop2);
  static double dotProduct(double ax, double ay, double bx, double by) { return ax * bx + ay * by; }
  static double vectorLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

  // Distances between origin points (position plus origin).
  template <class S>
  static int32_t distanceBetween(const S& spriteA, const S& spriteB) {
    double dx = originX(spriteA) - originX(spriteB);
    double dy = originY(spriteA) - originY(spriteB);
    return rt::toInt(std::sqrt(dx * dx + dy * dy));
  }
  template <class S>
  static bool isDistanceWithin(const S& spriteA, const S& spriteB, double distance, bool includeEqual = false) {
    double dx = originX(spriteA) - originX(spriteB);
    double dy = originY(spriteA) - originY(spriteB);
    return within(dx, dy, distance, includeEqual);
  }
  // Releases target.
  template <class S>
  static int32_t distanceToPoint(const S& sprite, const VxPoint& target) {
    double dx = originX(sprite) - target->x;
    double dy = originY(sprite) - target->y;
    target->putWeak();
    return rt::toInt(std::sqrt(dx * dx + dy * dy));
  }
  template <class S>
  static bool isDistanceToPointWithin(const S& sprite, const VxPoint& target, double distance,
                                      bool includeEqual = false) {
    double dx = originX(sprite) - target->x;
    double dy = originY(sprite) - target->y;
    target->putWeak();
    return within(dx, dy, distance, includeEqual);
  }
  // The mouse and touch forms compare the origin point with the pointer's screen position.
  template <class S>
  static int32_t distanceToMouse(const S& sprite) {
    VxPointerPosition m = mouse();
    return toPointer(sprite, m.screenX, m.screenY);
  }
  template <class S>
  static bool isDistanceToMouseWithin(const S& sprite, double distance, bool includeEqual = false) {
    VxPointerPosition m = mouse();
    return pointerWithin(sprite, m.screenX, m.screenY, distance, includeEqual);
  }
  template <class S, class T>
  static int32_t distanceToTouch(const S& sprite, const T& touch) {
    double dx = originX(sprite) - touch->screenX;
    double dy = originY(sprite) - touch->screenY;
    return rt::toInt(std::sqrt(dx * dx + dy * dy));
  }
  template <class S, class T>
  static bool isDistanceToTouchWithin(const S& sprite, const T& touch, double distance, bool includeEqual = false) {
    double dx = originX(sprite) - touch->screenX;
    double dy = originY(sprite) - touch->screenY;
    return within(dx, dy, distance, includeEqual);
  }

  static int32_t getDecimals(double n);
  static bool equal(double aValueA, double aValueB, double aDiff = EPSILON) {
    return std::fabs(aValueA - aValueB) <= aDiff;
  }
  static int32_t signOf(double n) { return n < 0 ? -1 : 1; }
  static bool sameSign(double a, double b) { return signOf(a) == signOf(b); }
  static double fastSin(double n);
  static double fastCos(double n);
  static double sinh(double n) { return (std::exp(n) - std::exp(-n)) * 0.5; }
  static int32_t maxInt(int32_t a, int32_t b) { return a > b ? a : b; }
  static int32_t minInt(int32_t a, int32_t b) { return a <= b ? a : b; }
  static int32_t absInt(int32_t n) { return n > 0 ? n : rt::isub(0, n); }

  template <class S>
  static double originX(const S& sprite) { return sprite->x + sprite->origin->x; }
  template <class S>
  static double originY(const S& sprite) { return sprite->y + sprite->origin->y; }

 private:
  static bool within(double dx, double dy, double distance, bool includeEqual) {
    double squared = dx * dx + dy * dy;
    return includeEqual ? squared <= distance * distance : squared < distance * distance;
  }
  template <class S>
  static int32_t toPointer(const S& sprite, double px, double py) {
    double dx = originX(sprite) - px;
    double dy = originY(sprite) - py;
    return rt::toInt(std::sqrt(dx * dx + dy * dy));
  }
  template <class S>
  static bool pointerWithin(const S& sprite, double px, double py, double distance, bool includeEqual) {
    return within(originX(sprite) - px, originY(sprite) - py, distance, includeEqual);
  }
};

}  // namespace vexel::math
