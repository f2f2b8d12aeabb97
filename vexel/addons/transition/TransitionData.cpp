/*
 * Fills in a transition description from optional arguments and registers its class and camera
 * mode enum with the runtime. After construct, the type, direction, options, region and camera
 * mode are all set, so the effects read them without checks of their own. Effects go on reading
 * the description when they start, so destroy must wait until no effect will start from it again.
 */
#include "vexel/addons/transition/TransitionData.h"

#include <algorithm>

#include "runtime/Record.h"
#include "vexel/VxG.h"

namespace vexel::addons::transition {

const rt::EnumInfo& transitionCameraModeEnum() {
  // The names stand in the same order as the enumerators in the header; keep both lists in step.
  static const rt::EnumInfo& e = rt::EnumRegistry::add("vexel.addons.transition.TransitionCameraMode",
                                                       {{"TOP"}, {"NEW"}, {"DEFAULT"}}, "TransitionCameraMode.");
  return e;
}

namespace {
// Initialising this reference calls the function during static initialisation, so the enum is
// registered even if no other code asks for it.
[[maybe_unused]] const rt::EnumInfo& cameraModeRegistered = transitionCameraModeEnum();
}

RT_REGISTER(TransitionData)
void TransitionData::bind(rt::ClassBuilder<TransitionData>& c) {
  c.field("type", &TransitionData::type);
  c.field("tileData", &TransitionData::tileData);
  c.field("color", &TransitionData::color);
  c.field("duration", &TransitionData::duration);
  c.field("direction", &TransitionData::direction);
  c.field("tweenOptions", &TransitionData::tweenOptions);
  c.field("region", &TransitionData::region);
  c.field("cameraMode", &TransitionData::cameraMode);
  c.method("destroy", &TransitionData::destroy);
  c.constructor<rt::String, int32_t, double, math::VxPoint, rt::Value, math::VxRect::Ref,
                std::optional<TransitionCameraMode>>({"type",
                                                      {"color", static_cast<int32_t>(0xFFFFFFFFu)},
                                                      {"duration", 1.0},
                                                      "direction",
                                                      "tileData",
                                                      "region",
                                                      "camMode"});
}

void TransitionData::construct(rt::String type, int32_t color, double duration, math::VxPoint direction,
                               rt::Value tileData, math::VxRect::Ref region,
                               std::optional<TransitionCameraMode> cameraMode) {
  // Only a null type becomes "fade"; an empty or unknown text is kept, and createEffect then makes
  // no effect from it.
  this->type = type.isNull() ? rt::String(TransitionType::FADE) : type;
  this->color = color;
  this->duration = duration;
  this->tileData = tileData;
  if (!direction) {
    direction = math::VxPoint::get(0, 0);
  } else {
    // Each axis is clamped on its own, so (3, -0.5) becomes (1, -0.5) and fractions survive.
    direction.set_x(std::min(std::max(direction.get_x(), -1.0), 1.0));
    direction.set_y(std::min(std::max(direction.get_y(), -1.0), 1.0));
  }
  this->direction = direction;
  // Each description gets a fresh record, so a callback written into one never shows up in
  // another.
  tweenOptions = rt::Value(rt::record({{"onComplete", rt::Value()}}));
  this->region = region ? region : rt::make<math::VxRect>(0, 0, VxG::width, VxG::height);
  this->cameraMode = cameraMode.value_or(TransitionCameraMode::TOP);
}

void TransitionData::destroy() {
  tileData = rt::Value();
  direction = nullptr;
  tweenOptions = rt::Value();
  region = nullptr;
}

}  // namespace vexel::addons::transition
