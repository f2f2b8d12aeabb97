#pragma once
// The roles the texture-atlas data gives its parts: how a symbol instance loops, what a
// layer does in masking, what kind of symbol an instance shows and which colour change
// applies. Each is a registered enum known by its dotted name; by name only the exact
// constructor names resolve (the document's own short forms are mapped by the readers).
#include <cstdint>

#include "platform/prism/geom/ColorTransform.h"
#include "runtime/EnumClass.h"

namespace vxanimate::data {

enum class Loop : int32_t { Loop, PlayOnce, SingleFrame };
enum class SymbolT : int32_t { Graphic, MovieClip, Button };

// The masking role of a layer; Clipped holds the name of the layer that clips it.
struct LayerType {
  static constexpr int32_t NORMAL = 0, CLIPPER = 1, CLIPPED = 2, FOLDER = 3;
  static const rt::EnumInfo& info();
  static rt::Ref<rt::EnumValue> Normal();
  static rt::Ref<rt::EnumValue> Clipper();
  static rt::Ref<rt::EnumValue> Clipped(rt::String clipper);
  static rt::Ref<rt::EnumValue> Folder();
};

// A colour change of a symbol instance or key frame.
struct ColorEffect {
  static constexpr int32_t NONE = 0, BRIGHTNESS = 1, TINT = 2, ALPHA = 3, ADVANCED = 4;
  static const rt::EnumInfo& info();
  static rt::Ref<rt::EnumValue> None();
  static rt::Ref<rt::EnumValue> Brightness(double brightness);
  static rt::Ref<rt::EnumValue> Tint(int32_t color, double multiplier);
  static rt::Ref<rt::EnumValue> Alpha(double alpha);
  static rt::Ref<rt::EnumValue> Advanced(rt::Ref<prism::ColorTransform> transform);
  // The value as a colour effect of this enum, else null.
  static rt::Ref<rt::EnumValue> of(const rt::Value& v);
};

}  // namespace vxanimate::data

template <>
struct rt::EnumClass<vxanimate::data::Loop> {
  static const EnumInfo& info();
  static constexpr auto fallback = vxanimate::data::Loop::Loop;
};
template <>
struct rt::EnumClass<vxanimate::data::SymbolT> {
  static const EnumInfo& info();
  static constexpr auto fallback = vxanimate::data::SymbolT::Graphic;
};
