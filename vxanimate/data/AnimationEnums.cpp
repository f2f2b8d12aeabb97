/*
 * Registers four enums with the runtime under dotted names and builds the values of the two that
 * can carry parameters. Each info() registers its enum on the first call, through a function-local
 * static, and returns the same record from then on; the initializer at the bottom calls all four
 * while the library loads. Constructors without parameters share one cached value, the others go
 * through valueOf on every call. Constructors are picked by index, so the order of a registration
 * list has to match the constants in the header.
 */
#include "vxanimate/data/AnimationEnums.h"

#include "runtime/Convert.h"

using vxanimate::data::Loop;
using vxanimate::data::SymbolT;

const rt::EnumInfo& rt::EnumClass<Loop>::info() {
  // Listed in the order of the C++ enumerators: SingleFrame is 2 there, so it has to stay third
  // here.
  static const EnumInfo& e = EnumRegistry::add("vxanimate.data.Loop", {{"Loop"}, {"PlayOnce"}, {"SingleFrame"}});
  return e;
}

const rt::EnumInfo& rt::EnumClass<SymbolT>::info() {
  static const EnumInfo& e = EnumRegistry::add("vxanimate.data.SymbolT", {{"Graphic"}, {"MovieClip"}, {"Button"}});
  return e;
}

namespace vxanimate::data {

namespace {
// By-name construction converts the parameters to the types the constructors hold.
rt::ValueList textArg(rt::Args a) { return {rt::Value(rt::Convert<rt::String>::from(a[0]))}; }
rt::ValueList numberArg(rt::Args a) { return {rt::Value::exactFloat(a[0].toFloat())}; }
// Colour first, multiplier second, as in Tint(), so a value built by name has the same layout as
// one built in code.
rt::ValueList tintArgs(rt::Args a) { return {rt::Value(a[0].toInt()), rt::Value::exactFloat(a[1].toFloat())}; }
rt::ValueList transformArg(rt::Args a) { return {rt::Value(a[0].as<prism::ColorTransform>())}; }

rt::Ref<rt::EnumValue> valueOf(const rt::EnumInfo& e, int32_t index, rt::ValueList args = {}) {
  return e.createByIndex(index, args).as<rt::EnumValue>();
}
}  // namespace

const rt::EnumInfo& LayerType::info() {
  // Clipped is the third entry because CLIPPED is 2; an entry inserted before it would make
  // Clipped() build a different constructor.
  static const rt::EnumInfo& e = rt::EnumRegistry::add(
      "vxanimate.data.LayerType", {{"Normal"}, {"Clipper"}, {"Clipped", 1, textArg}, {"Folder"}});
  return e;
}
rt::Ref<rt::EnumValue> LayerType::Normal() {
  static const rt::Ref<rt::EnumValue> value = valueOf(info(), NORMAL);
  return value;
}
rt::Ref<rt::EnumValue> LayerType::Clipper() {
  static const rt::Ref<rt::EnumValue> value = valueOf(info(), CLIPPER);
  return value;
}
rt::Ref<rt::EnumValue> LayerType::Clipped(rt::String clipper) { return valueOf(info(), CLIPPED, {rt::Value(clipper)}); }
rt::Ref<rt::EnumValue> LayerType::Folder() {
  static const rt::Ref<rt::EnumValue> value = valueOf(info(), FOLDER);
  return value;
}

const rt::EnumInfo& ColorEffect::info() {
  static const rt::EnumInfo& e = rt::EnumRegistry::add(
      "vxanimate.data.ColorEffect", {{"None"},
                                     {"Brightness", 1, numberArg},
                                     {"Tint", 2, tintArgs},
                                     {"Alpha", 1, numberArg},
                                     {"Advanced", 1, transformArg}});
  return e;
}
rt::Ref<rt::EnumValue> ColorEffect::None() {
  static const rt::Ref<rt::EnumValue> value = valueOf(info(), NONE);
  return value;
}
rt::Ref<rt::EnumValue> ColorEffect::Brightness(double b) { return valueOf(info(), BRIGHTNESS, {rt::Value::exactFloat(b)}); }
rt::Ref<rt::EnumValue> ColorEffect::Tint(int32_t color, double multiplier) {
  return valueOf(info(), TINT, {rt::Value(color), rt::Value::exactFloat(multiplier)});
}
rt::Ref<rt::EnumValue> ColorEffect::Alpha(double a) { return valueOf(info(), ALPHA, {rt::Value::exactFloat(a)}); }
rt::Ref<rt::EnumValue> ColorEffect::Advanced(rt::Ref<prism::ColorTransform> t) {
  return valueOf(info(), ADVANCED, {rt::Value(t)});
}
rt::Ref<rt::EnumValue> ColorEffect::of(const rt::Value& v) {
  // The kind is tested first because the static_cast below is valid only for an EnumValue.
  if (v.objectKind() != rt::ObjectKind::EnumValue) return nullptr;
  auto* e = static_cast<rt::EnumValue*>(v.asObject().get());
  // Values of different enums share one class and may share an index: Clipper and Brightness are
  // both 1. The address of the enum's single record tells them apart.
  return e->enumInfo() == &info() ? rt::Ref<rt::EnumValue>(e) : nullptr;
}

namespace {
// Known by name from the start.
[[maybe_unused]] const bool registered = [] {
  rt::EnumClass<Loop>::info();
  rt::EnumClass<SymbolT>::info();
  LayerType::info();
  ColorEffect::info();
  return true;
}();
}  // namespace

}  // namespace vxanimate::data
