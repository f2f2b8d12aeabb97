#pragma once
// The description of one screen transition: which effect plays, its colour, duration and
// direction, the tile graphic of the tile effect, the screen area, the tween options and
// the camera the effect draws on. Shared by reference between the states that use it.
#include <cstdint>
#include <optional>

#include "runtime/EnumClass.h"
#include "runtime/Reflect.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel::addons::transition {

// The effect a description names; any other text is stored as given.
struct TransitionType {
  static constexpr const char* FADE = "fade";
  static constexpr const char* TILES = "tiles";
  static constexpr const char* NONE = "none";
};

// Which camera an effect draws on: the topmost one, one of its own, or the default
// draw targets.
enum class TransitionCameraMode : int32_t { TOP, NEW, DEFAULT };

const rt::EnumInfo& transitionCameraModeEnum();

class TransitionData : public rt::Object, public util::IVxDestroyable {
  RT_CLASS(TransitionData, rt::Object, "vexel.addons.transition.TransitionData")
 public:
  rt::String type;
  rt::Value tileData;  // a record of "asset", "width", "height", "frameRate", or null
  int32_t color = 0;
  double duration = 0;
  math::VxPoint direction;  // each axis in [-1, 1]
  rt::Value tweenOptions;   // handed to the tween engine; the fade writes its onComplete
  math::VxRect::Ref region;
  std::optional<TransitionCameraMode> cameraMode;

  // A given direction is clamped in the caller's own point; no region means the game's
  // whole area at this moment.
  void construct(rt::String type = rt::String(), int32_t color = static_cast<int32_t>(0xFFFFFFFFu),
                 double duration = 1.0, math::VxPoint direction = nullptr, rt::Value tileData = rt::Value(),
                 math::VxRect::Ref region = nullptr,
                 std::optional<TransitionCameraMode> cameraMode = std::nullopt);
  void destroy() override;
};

}  // namespace vexel::addons::transition

template <>
struct rt::EnumClass<vexel::addons::transition::TransitionCameraMode> {
  static const EnumInfo& info() { return vexel::addons::transition::transitionCameraModeEnum(); }
  static constexpr auto fallback = vexel::addons::transition::TransitionCameraMode::TOP;
};
