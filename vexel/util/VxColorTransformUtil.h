#pragma once
// Setting and testing the display kit's colour transforms. Comparisons are exact: a
// multiplier of 0.9999999 counts, and so does NaN. A null transform raises the
// null-object error.
#include "platform/prism/geom/ColorTransform.h"
#include "runtime/Reflect.h"

namespace vexel::util {

class VxColorTransformUtil : public rt::Object {
  RT_CLASS(VxColorTransformUtil, rt::Object, "vexel.util.VxColorTransformUtil")
 public:
  using Transform = rt::Ref<prism::ColorTransform>;

  static Transform setMultipliers(const Transform& transform, double red, double green, double blue, double alpha);
  static Transform setOffsets(const Transform& transform, double red, double green, double blue, double alpha);
  // The alpha does not count for the RGB tests.
  static bool hasRGBMultipliers(const Transform& transform);
  static bool hasRGBAMultipliers(const Transform& transform);
  static bool hasRGBOffsets(const Transform& transform);
  static bool hasRGBAOffsets(const Transform& transform);
};

}  // namespace vexel::util
