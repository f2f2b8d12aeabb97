/*
 * Keeps the sixteen values of a 4 x 4 matrix in an array of its own, falling back to the identity.
 */
#include "platform/prism/geom/Matrix3D.h"

namespace prism {

RT_REGISTER(Matrix3D)
void Matrix3D::bind(rt::ClassBuilder<Matrix3D>& c) {
  c.field("rawData", &Matrix3D::rawData);
  c.method("identity", &Matrix3D::identity);
  c.method("clone", &Matrix3D::clone);
  c.constructor<rt::Ref<rt::Array<double>>>({{"v", rt::Value()}});
}

void Matrix3D::construct(rt::Ref<rt::Array<double>> values) {
  // The copy keeps later changes to the caller's array out of this matrix.
  if (values && values->length() == 16) rawData = values->copy();
  else identity();
}

void Matrix3D::identity() {
  rawData = rt::make<rt::Array<double>>(std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

rt::Ref<Matrix3D> Matrix3D::clone() const { return rt::make<Matrix3D>(rawData); }

}  // namespace prism
