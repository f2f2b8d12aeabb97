#pragma once
// An axis-aligned rectangle in pixels; a width or height of 0 or below is empty.
#include "runtime/Reflect.h"

namespace prism {

class Rectangle : public rt::Object {
  RT_CLASS(Rectangle, rt::Object, "prism.geom.Rectangle")
 public:
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  Rectangle() = default;
  Rectangle(double x, double y, double width = 0, double height = 0) : x(x), y(y), width(width), height(height) {}

  void setTo(double nx, double ny, double nw, double nh) {
    x = nx;
    y = ny;
    width = nw;
    height = nh;
  }
  void copyFrom(const Rectangle& other) { setTo(other.x, other.y, other.width, other.height); }
  rt::Ref<Rectangle> clone() const { return rt::make<Rectangle>(x, y, width, height); }

  double get_left() const { return x; }
  double get_top() const { return y; }
  double get_right() const { return x + width; }
  double get_bottom() const { return y + height; }
  bool isEmpty() const { return width <= 0 || height <= 0; }
  void setEmpty() { setTo(0, 0, 0, 0); }

  bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  bool containsRect(const Rectangle& r) const;
  bool intersects(const Rectangle& r) const;
  // The overlap, or an empty rectangle at 0, 0.
  rt::Ref<Rectangle> intersection(const Rectangle& r) const;
  // The box around both; an empty one adds nothing.
  rt::Ref<Rectangle> unionWith(const Rectangle& r) const;
  void offset(double dx, double dy) {
    x += dx;
    y += dy;
  }
  void inflate(double dx, double dy) {
    x -= dx;
    y -= dy;
    width += 2 * dx;
    height += 2 * dy;
  }
  bool equals(const Rectangle& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
};

}  // namespace prism
