#pragma once
// Small enumerations of the widget toolkit: how the layout loader rounds a computed size
// or position, the axis of an analog stick input, and an ordering key.
#include "runtime/EnumClass.h"

namespace vexel::addons::ui {

enum class Rounding : int32_t { Floor, Ceil, Round, None };
enum class XY : int32_t { X, Y };
enum class SortMethod : int32_t { XY, ID };

const rt::EnumInfo& roundingEnum();
const rt::EnumInfo& xyEnum();
const rt::EnumInfo& sortMethodEnum();

}  // namespace vexel::addons::ui

template <>
struct rt::EnumClass<vexel::addons::ui::Rounding> {
  static const EnumInfo& info() { return vexel::addons::ui::roundingEnum(); }
  static constexpr auto fallback = vexel::addons::ui::Rounding::None;
};
template <>
struct rt::EnumClass<vexel::addons::ui::XY> {
  static const EnumInfo& info() { return vexel::addons::ui::xyEnum(); }
  static constexpr auto fallback = vexel::addons::ui::XY::X;
};
template <>
struct rt::EnumClass<vexel::addons::ui::SortMethod> {
  static const EnumInfo& info() { return vexel::addons::ui::sortMethodEnum(); }
  static constexpr auto fallback = vexel::addons::ui::SortMethod::XY;
};
