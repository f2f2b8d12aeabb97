#pragma once
// The engine's 2D affine transform: the display kit's Matrix with in-place rotations
// by a cached cosine and sine and by exact quarter turns. Not pooled; each owner keeps
// its own.
#include "platform/prism/geom/Matrix.h"

namespace vexel::math {

class VxMatrix : public prism::Matrix {
  RT_CLASS(VxMatrix, prism::Matrix, "vexel.math.VxMatrix")
 public:
  VxMatrix() = default;
  VxMatrix(double a, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0)
      : prism::Matrix(a, b, c, d, tx, ty) {}

  void rotate(double radians);

  // Post-multiplies by the rotation with the given cosine and sine (clockwise on
  // screen for a positive angle).
  rt::Ref<VxMatrix> rotateWithTrig(double cos, double sin);
  // Exact quarter and half turns: fields are only swapped and negated.
  rt::Ref<VxMatrix> rotateBy180();
  rt::Ref<VxMatrix> rotateByPositive90();
  rt::Ref<VxMatrix> rotateByNegative90();

 private:
  rt::Ref<VxMatrix> self() { return rt::Ref<VxMatrix>(this); }
};

}  // namespace vexel::math
