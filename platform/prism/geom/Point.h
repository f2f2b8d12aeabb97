/*
 * Holds a mutable pair of coordinates that starts at the origin; clone gives an independent copy,
 * while copyFrom and setTo overwrite the point in place.
 */
#pragma once
// A position or offset in pixels.
#include "runtime/Reflect.h"

namespace prism {

class Point : public rt::Object {
  RT_CLASS(Point, rt::Object, "prism.geom.Point")
 public:
  double x = 0;
  double y = 0;

  Point() = default;
  Point(double x, double y) : x(x), y(y) {}

  void setTo(double nx, double ny) {
    x = nx;
    y = ny;
  }
  void copyFrom(const Point& other) { setTo(other.x, other.y); }
  rt::Ref<Point> clone() const { return rt::make<Point>(x, y); }
  double get_length() const;
};

}  // namespace prism
