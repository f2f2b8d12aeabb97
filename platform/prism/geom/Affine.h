#pragma once
// A 2D affine transform as a plain value, for the kit's own bookkeeping (the reflected
// Matrix is a shared object): (x, y) maps to (a*x + c*y + tx, b*x + d*y + ty).
#include "platform/prism/geom/Matrix.h"

namespace prism {

struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine of(const Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }
  rt::Ref<Matrix> toMatrix() const { return rt::make<Matrix>(a, b, c, d, tx, ty); }
  double x(double px, double py) const { return a * px + c * py + tx; }
  double y(double px, double py) const { return b * px + d * py + ty; }
  // This transform followed by the other one.
  Affine then(const Affine& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx,
            tx * o.b + ty * o.d + o.ty};
  }
  bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
  bool operator==(const Affine&) const = default;
};

}  // namespace prism
