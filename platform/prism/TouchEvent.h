#pragma once
// Fingers on a touch screen, dispatched on the stage: "touchBegin", "touchMove" and
// "touchEnd" with the finger's id, its stage position and pressure.
#include <cstdint>

#include "platform/prism/Event.h"

namespace prism {

class TouchEvent : public Event {
 public:
  static constexpr const char* TOUCH_BEGIN = "touchBegin";
  static constexpr const char* TOUCH_MOVE = "touchMove";
  static constexpr const char* TOUCH_END = "touchEnd";

  TouchEvent(rt::String type, bool bubbles = true, bool cancelable = false, int32_t touchPointID = 0,
             double stageX = 0, double stageY = 0, double pressure = 0)
      : Event(std::move(type), bubbles, cancelable), touchPointID(touchPointID), stageX(stageX), stageY(stageY),
        pressure(pressure) {}

  int32_t touchPointID;
  double stageX, stageY;
  double pressure;
};

// The multitouch settings: how many fingers the screen follows, and whether touches
// arrive as touch points ("touchPoint") or are left to the system ("none").
struct Multitouch {
  static constexpr int32_t maxTouchPoints = 10;
  static inline rt::String inputMode = "none";
};

}  // namespace prism
