#pragma once
// How a found path is thinned before it is handed back: not at all, by dropping points
// on straight lines, or by dropping points whose neighbours see each other through the
// map (one ray, rays at a resolution, or the four corner rays of a box).
#include <cstdint>

#include "runtime/Enum.h"
#include "runtime/Convert.h"
#include "runtime/Value.h"

namespace vexel::path {

struct VxPathSimplifier {
  enum class Kind : int32_t { NONE, LINE, RAY, RAY_STEP, RAY_BOX, CUSTOM };
  Kind kind = Kind::LINE;
  double a = 0;       // RAY_STEP: the resolution; RAY_BOX: the width
  double b = 0;       // RAY_BOX: the height
  rt::Value custom;   // CUSTOM: a function of the search record and the points

  static VxPathSimplifier NONE() { return {Kind::NONE, 0, 0, {}}; }
  static VxPathSimplifier LINE() { return {Kind::LINE, 0, 0, {}}; }
  static VxPathSimplifier RAY() { return {Kind::RAY, 0, 0, {}}; }
  static VxPathSimplifier RAY_STEP(double resolution) { return {Kind::RAY_STEP, resolution, 0, {}}; }
  static VxPathSimplifier RAY_BOX(double width, double height) { return {Kind::RAY_BOX, width, height, {}}; }
  static VxPathSimplifier CUSTOM(rt::Value function) { return {Kind::CUSTOM, 0, 0, std::move(function)}; }

  // The enum "vexel.path.VxPathSimplifier" that scripts see.
  static const rt::EnumInfo& enumInfo();
};

}  // namespace vexel::path

// A value that is no simplifier (null included) cannot be applied: reading one throws
// "Null Object Reference", as applying a null simplifier does.
template <>
struct rt::Convert<vexel::path::VxPathSimplifier> {
  static vexel::path::VxPathSimplifier from(const Value& v);
  static Value to(const vexel::path::VxPathSimplifier& simplifier);
  static vexel::path::VxPathSimplifier empty() { return {}; }
};
