#pragma once
// A 2D affine transform: a point (x, y) maps to (a*x + c*y + tx, b*x + d*y + ty).
#include "runtime/Reflect.h"

namespace prism {

class Point;

class Matrix : public rt::Object {
  RT_CLASS(Matrix, rt::Object, "prism.geom.Matrix")
 public:
  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  double tx = 0;
  double ty = 0;

  Matrix() = default;
  Matrix(double a, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0)
      : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

  void setTo(double na, double nb, double nc, double nd, double ntx, double nty) {
    a = na;
    b = nb;
    c = nc;
    d = nd;
    tx = ntx;
    ty = nty;
  }
  void identity() { setTo(1, 0, 0, 1, 0, 0); }
  void translate(double dx, double dy) {
    tx += dx;
    ty += dy;
  }
  void scale(double sx, double sy);
  // Post-multiplies by a rotation (clockwise on screen for a positive angle).
  void rotate(double radians);
  // This transform followed by the other one.
  void concat(const Matrix& other);
  // Becomes the inverse; a singular matrix becomes the identity with its translation
  // negated, so callers never divide by zero.
  void invert();
  void copyFrom(const Matrix& other) { setTo(other.a, other.b, other.c, other.d, other.tx, other.ty); }
  rt::Ref<Matrix> clone() const { return rt::make<Matrix>(a, b, c, d, tx, ty); }
  // Scale, rotation about the origin, then translation.
  void createBox(double scaleX, double scaleY, double rotation = 0, double tx = 0, double ty = 0);
  // Places a gradient's axis (x from -819.2 to 819.2) across a width x height box at
  // (tx, ty), turned by rotation about the box's centre.
  void createGradientBox(double width, double height, double rotation = 0, double tx = 0, double ty = 0);

  double transformX(double px, double py) const { return px * a + py * c + tx; }
  double transformY(double px, double py) const { return px * b + py * d + ty; }
  rt::Ref<Point> transformPoint(const rt::Ref<Point>& point) const;
  // The point transformed without the translation.
  rt::Ref<Point> deltaTransformPoint(const rt::Ref<Point>& point) const;

  bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
  // "(a=1, b=0, c=0, d=1, tx=0, ty=0)"
  rt::String toString() const override;
};

}  // namespace prism
