#pragma once
// The engine's 2D affine transform: a point (x, y) maps to
// (a*x + c*y + tx, b*x + d*y + ty). Not pooled; each owner keeps its own.
//
// It is the display kit's Matrix with in-place rotations added. Until the display kit
// provides Matrix, this class carries the six fields and the Matrix operations the
// engine uses (setTo, translate, scale, identity, rotate), with the same names, so that
// rebasing it on the kit's class changes no caller.
#include "runtime/Reflect.h"

namespace vexel::math {

class VxMatrix : public rt::Object {
  RT_CLASS(VxMatrix, rt::Object, "vexel.math.VxMatrix")
 public:
  double a = 1;
  double b = 0;
  double c = 0;
  double d = 1;
  double tx = 0;
  double ty = 0;

  VxMatrix() = default;
  VxMatrix(double a, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0)
      : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

  // Matrix operations.
  void setTo(double a, double b, double c, double d, double tx, double ty);
  void translate(double dx, double dy) { tx += dx; ty += dy; }
  void scale(double sx, double sy);
  void identity() { setTo(1, 0, 0, 1, 0, 0); }
  void rotate(double radians);

  // Post-multiplies by the rotation with the given cosine and sine (clockwise on
  // screen for a positive angle).
  rt::Ref<VxMatrix> rotateWithTrig(double cos, double sin);
  // Exact quarter and half turns: fields are only swapped and negated.
  rt::Ref<VxMatrix> rotateBy180();
  rt::Ref<VxMatrix> rotateByPositive90();
  rt::Ref<VxMatrix> rotateByNegative90();
  double transformX(double px, double py) const { return px * a + py * c + tx; }
  double transformY(double px, double py) const { return px * b + py * d + ty; }

 private:
  rt::Ref<VxMatrix> self() { return rt::Ref<VxMatrix>(this); }
};

}  // namespace vexel::math
