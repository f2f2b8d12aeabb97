/*
 * Writes the multipliers or the offsets of a display-kit colour transform in place, and tests
 * whether either group differs from its neutral value, 1 for multipliers and 0 for offsets. The
 * setters hand back the reference they were given, so calls can be nested. The RGBA tests build on
 * the RGB ones, and by-name callers reach the same functions.
 */
#include "vexel/util/VxColorTransformUtil.h"

namespace vexel::util {

VxColorTransformUtil::Transform VxColorTransformUtil::setMultipliers(const Transform& transform, double red,
                                                                     double green, double blue, double alpha) {
  // The reference aliases the caller's object, so every holder of the transform sees the new
  // values; its offsets stay as they were.
  prism::ColorTransform& t = *transform;
  t.redMultiplier = red;
  t.greenMultiplier = green;
  t.blueMultiplier = blue;
  t.alphaMultiplier = alpha;
  return transform;
}

VxColorTransformUtil::Transform VxColorTransformUtil::setOffsets(const Transform& transform, double red, double green,
                                                                 double blue, double alpha) {
  prism::ColorTransform& t = *transform;
  t.redOffset = red;
  t.greenOffset = green;
  t.blueOffset = blue;
  t.alphaOffset = alpha;
  return transform;
}

bool VxColorTransformUtil::hasRGBMultipliers(const Transform& transform) {
  const prism::ColorTransform& t = *transform;
  return t.redMultiplier != 1 || t.greenMultiplier != 1 || t.blueMultiplier != 1;
}

bool VxColorTransformUtil::hasRGBAMultipliers(const Transform& transform) {
  return hasRGBMultipliers(transform) || transform->alphaMultiplier != 1;
}

bool VxColorTransformUtil::hasRGBOffsets(const Transform& transform) {
  const prism::ColorTransform& t = *transform;
  return t.redOffset != 0 || t.greenOffset != 0 || t.blueOffset != 0;
}

bool VxColorTransformUtil::hasRGBAOffsets(const Transform& transform) {
  // The alpha is read only when the RGB test fails: offsets 0, 0, 0 with alpha -40 give false
  // there and true here.
  return hasRGBOffsets(transform) || transform->alphaOffset != 0;
}

RT_REGISTER(VxColorTransformUtil)
void VxColorTransformUtil::bind(rt::ClassBuilder<VxColorTransformUtil>& c) {
  c.staticMethod("setMultipliers", &setMultipliers, {"transform", "red", "green", "blue", "alpha"});
  c.staticMethod("setOffsets", &setOffsets, {"transform", "red", "green", "blue", "alpha"});
  c.staticMethod("hasRGBMultipliers", &hasRGBMultipliers, {"transform"});
  c.staticMethod("hasRGBAMultipliers", &hasRGBAMultipliers, {"transform"});
  c.staticMethod("hasRGBOffsets", &hasRGBOffsets, {"transform"});
  c.staticMethod("hasRGBAOffsets", &hasRGBAOffsets, {"transform"});
}

}  // namespace vexel::util
