#pragma once
// One thing a key frame draws: a placed symbol instance (with its parameters) or a
// spritemap sprite named by `bitmap`, always with a 2D transformation matrix.
#include "vxanimate/animate/SymbolParameters.h"

namespace vxanimate::animate {

class VxKeyFrame;

class VxElement : public rt::Object {
  RT_CLASS(VxElement, rt::Object, "vxanimate.animate.VxElement")
 public:
  using Ref = rt::Ref<VxElement>;

  rt::WeakRef<VxKeyFrame> _parent;
  SymbolParameters::Ref symbol;
  rt::String bitmap;                       // through set_bitmap
  rt::Ref<vexel::math::VxMatrix> matrix;   // through set_matrix; never null

  void construct(rt::String bitmap = nullptr, SymbolParameters::Ref symbol = nullptr,
                 rt::Ref<vexel::math::VxMatrix> matrix = nullptr);

  // An element object of the document (or the stage instance, which has its form).
  static Ref fromJSON(const rt::Value& element);

  rt::String set_bitmap(rt::String value);
  // Null resets the matrix in place to the identity.
  rt::Ref<vexel::math::VxMatrix> set_matrix(rt::Ref<vexel::math::VxMatrix> value);
  void destroy();
  rt::String toString() const override;
};

}  // namespace vxanimate::animate
