#pragma once
// The 3D matrix of atlas elements, with conversions to and from the engine's 2D matrix:
// a 2D (a, b, c, d, tx, ty) is the 3D a, b, 0, 0, c, d, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1.
#include "platform/prism/geom/Matrix3D.h"
#include "vexel/math/VxMatrix.h"

namespace vxanimate::geom {

class VxMatrix3D : public prism::Matrix3D {
  RT_CLASS(VxMatrix3D, prism::Matrix3D, "vxanimate.geom.VxMatrix3D")
 public:
  using Ref = rt::Ref<VxMatrix3D>;

  void construct(rt::Ref<rt::Array<double>> values = nullptr) { prism::Matrix3D::construct(std::move(values)); }
  Ref clone() const;
  static Ref fromMatrix(rt::Ref<prism::Matrix> m);
  // Entries 0, 1, 4, 5, 12 and 13; the rest is ignored.
  rt::Ref<vexel::math::VxMatrix> toMatrix() const;
  // The 2D part becomes itself followed by m; the other entries stay.
  void concat2D(rt::Ref<prism::Matrix> m);
  rt::String toString() const override;
};

}  // namespace vxanimate::geom
