/*
 * Carries 2D transforms into and out of the flat list of sixteen numbers behind a 3D matrix.
 * fromMatrix, toMatrix and concat2D rely on the same six positions, so a change to the layout must
 * reach all three.
 */
#include "vxanimate/geom/VxMatrix3D.h"

namespace vxanimate::geom {

RT_REGISTER(VxMatrix3D)
void VxMatrix3D::bind(rt::ClassBuilder<VxMatrix3D>& c) {
  c.method("clone", &VxMatrix3D::clone);
  c.staticMethod("fromMatrix", &VxMatrix3D::fromMatrix, {"m"});
  c.method("toMatrix", &VxMatrix3D::toMatrix);
  c.method("concat2D", &VxMatrix3D::concat2D, {"m"});
  c.method("toString", &VxMatrix3D::toString);
  c.constructor<rt::Ref<rt::Array<double>>>({{"v", rt::Value()}});
}

VxMatrix3D::Ref VxMatrix3D::clone() const { return rt::make<VxMatrix3D>(rawData); }

VxMatrix3D::Ref VxMatrix3D::fromMatrix(rt::Ref<prism::Matrix> m) {
  return rt::make<VxMatrix3D>(rt::make<rt::Array<double>>(
      std::vector<double>{m->a, m->b, 0, 0, m->c, m->d, 0, 0, 0, 0, 1, 0, m->tx, m->ty, 0, 1}));
}

rt::Ref<vexel::math::VxMatrix> VxMatrix3D::toMatrix() const {
  const auto& r = *rawData;
  return rt::make<vexel::math::VxMatrix>(r[0], r[1], r[4], r[5], r[12], r[13]);
}

void VxMatrix3D::concat2D(rt::Ref<prism::Matrix> m) {
  auto& r = *rawData;
  // Works on a 2D copy, so the entries are written only once the product is complete. A shift of
  // 10 followed by a scale of 2 ends as a shift of 20.
  prism::Matrix mine(r[0], r[1], r[4], r[5], r[12], r[13]);
  mine.concat(*m);
  r.set(0, mine.a);
  r.set(1, mine.b);
  r.set(4, mine.c);
  r.set(5, mine.d);
  r.set(12, mine.tx);
  r.set(13, mine.ty);
}

rt::String VxMatrix3D::toString() const {
  if (!rawData) return nullptr;
  return rawData->toString();
}

}  // namespace vxanimate::geom
