#pragma once
// A 4 x 4 transform: sixteen Floats in `rawData`, column by column (entry k is row k mod 4
// of column k div 4), the translation in entries 12, 13 and 14.
#include "runtime/Array.h"
#include "runtime/Reflect.h"

namespace prism {

class Matrix3D : public rt::Object {
  RT_CLASS(Matrix3D, rt::Object, "prism.geom.Matrix3D")
 public:
  rt::Ref<rt::Array<double>> rawData;

  // Sixteen values, or the identity when none (or another count) are given.
  void construct(rt::Ref<rt::Array<double>> values = nullptr);
  void identity();
  rt::Ref<Matrix3D> clone() const;
};

}  // namespace prism
