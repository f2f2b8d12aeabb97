/*
 * Turns a 2D affine matrix in place. The general path goes from an angle through its cosine and
 * sine to rotateWithTrig, while quarter and half turns write the finished fields at once and so
 * involve no rounding. Except for rotate, the rotations return a handle to the same matrix, so
 * calls can be chained.
 */
#include "vexel/math/VxMatrix.h"

#include <cmath>

namespace vexel::math {

void VxMatrix::rotate(double radians) { rotateWithTrig(std::cos(radians), std::sin(radians)); }

rt::Ref<VxMatrix> VxMatrix::rotateWithTrig(double cos, double sin) {
  // The second line of each pair still needs the old first value, so the new one waits in a
  // temporary: with cos 0 and sin 1, (a, b) = (1, 0) becomes (0, 1).
  double a1 = a * cos - b * sin;
  b = a * sin + b * cos;
  a = a1;
  double c1 = c * cos - d * sin;
  d = c * sin + d * cos;
  c = c1;
  double tx1 = tx * cos - ty * sin;
  ty = tx * sin + ty * cos;
  tx = tx1;
  return self();
}

rt::Ref<VxMatrix> VxMatrix::rotateBy180() {
  setTo(-a, -b, -c, -d, -tx, -ty);
  return self();
}

rt::Ref<VxMatrix> VxMatrix::rotateByPositive90() {
  setTo(-b, a, -d, c, -ty, tx);
  return self();
}

rt::Ref<VxMatrix> VxMatrix::rotateByNegative90() {
  setTo(b, -a, d, -c, ty, -tx);
  return self();
}

RT_REGISTER(VxMatrix)
void VxMatrix::bind(rt::ClassBuilder<VxMatrix>& c) {
  c.method("rotate", &VxMatrix::rotate, {"theta"});
  c.method("rotateWithTrig", &VxMatrix::rotateWithTrig, {"cos", "sin"});
  c.method("rotateBy180", &VxMatrix::rotateBy180);
  c.method("rotateByPositive90", &VxMatrix::rotateByPositive90);
  c.method("rotateByNegative90", &VxMatrix::rotateByNegative90);
  c.method("transformX", &VxMatrix::transformX, {"px", "py"});
  c.method("transformY", &VxMatrix::transformY, {"px", "py"});
  // Omitted arguments take the identity's values.
  c.constructor<double, double, double, double, double, double>(
      {{"a", 1}, {"b", 0}, {"c", 0}, {"d", 1}, {"tx", 0}, {"ty", 0}});
}

}  // namespace vexel::math
