#pragma once
// Multipliers and offsets applied to a display object's straight colour channels:
// out = clamp(in * multiplier + offset), offsets in 0..255 units.
#include <bit>
#include <cstdint>

#include "runtime/Reflect.h"

namespace prism {

class ColorTransform : public rt::Object {
  RT_CLASS(ColorTransform, rt::Object, "prism.geom.ColorTransform")
 public:
  double redMultiplier = 1;
  double greenMultiplier = 1;
  double blueMultiplier = 1;
  double alphaMultiplier = 1;
  double redOffset = 0;
  double greenOffset = 0;
  double blueOffset = 0;
  double alphaOffset = 0;

  ColorTransform() = default;
  ColorTransform(double rm, double gm = 1, double bm = 1, double am = 1, double ro = 0, double go = 0, double bo = 0,
                 double ao = 0)
      : redMultiplier(rm), greenMultiplier(gm), blueMultiplier(bm), alphaMultiplier(am), redOffset(ro),
        greenOffset(go), blueOffset(bo), alphaOffset(ao) {}

  // Reading gives the offsets as 0xRRGGBB; writing sets the offsets to the colour and the
  // colour multipliers to 0, so the object shows in that colour.
  int32_t get_color() const;
  int32_t set_color(int32_t value);
  // This transform followed by the second one.
  void concat(const ColorTransform& second);
  void concatRef(const rt::Ref<ColorTransform>& second) {
    if (second) concat(*second);
  }
  void copyFrom(const ColorTransform& other);
  rt::Ref<ColorTransform> clone() const;
  bool isIdentity() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
           redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
  }
  // Whether a multiplier is not 1 or an offset not 0, by their bits without a branch each
  // (every draw asks): 1 has one pattern, and a zero of either sign is the one value with
  // all but its sign bit clear, so the answers are those of comparing the values.
  bool hasRGBMultipliers() const {
    constexpr uint64_t one = 0x3FF0000000000000;
    return ((bits(redMultiplier) ^ one) | (bits(greenMultiplier) ^ one) | (bits(blueMultiplier) ^ one)) != 0;
  }
  bool hasRGBAOffsets() const {
    return ((bits(redOffset) | bits(greenOffset) | bits(blueOffset) | bits(alphaOffset)) << 1) != 0;
  }
  // One straight 0xAARRGGBB pixel through the transform.
  uint32_t apply(uint32_t argb) const;

 private:
  static uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }
};

}  // namespace prism
