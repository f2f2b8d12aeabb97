#pragma once
// Mouse buttons, movement, the wheel, the pointer entering and leaving objects and
// leaving the window; and the operating system's cursor.
#include <cstdint>

#include "platform/prism/DisplayObject.h"
#include "platform/prism/Event.h"

namespace prism {

class MouseEvent : public Event {
 public:
  static constexpr const char* MOUSE_DOWN = "mouseDown";
  static constexpr const char* MOUSE_UP = "mouseUp";
  static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
  static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";
  static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
  static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
  static constexpr const char* MOUSE_MOVE = "mouseMove";
  static constexpr const char* MOUSE_WHEEL = "mouseWheel";
  static constexpr const char* MOUSE_LEAVE = "mouseLeave";
  static constexpr const char* MOUSE_OVER = "mouseOver";
  static constexpr const char* MOUSE_OUT = "mouseOut";

  MouseEvent(rt::String type, bool bubbles = true, bool cancelable = false, double localX = 0, double localY = 0,
             bool ctrlKey = false, bool altKey = false, bool shiftKey = false, bool buttonDown = false,
             int32_t delta = 0)
      : Event(std::move(type), bubbles, cancelable), localX(localX), localY(localY), stageX(localX),
        stageY(localY), ctrlKey(ctrlKey), altKey(altKey), shiftKey(shiftKey), buttonDown(buttonDown),
        delta(delta) {}

  // Position in the target's pixels and in the stage's (the same for the stage; the
  // stage fills in the target's when it dispatches).
  double localX, localY;
  double stageX, stageY;
  bool ctrlKey, altKey, shiftKey;
  bool buttonDown;  // the left button is held
  int32_t delta;    // wheel lines, positive away from the user
};

// The operating system's cursor over the window.
class Mouse {
 public:
  static void show();
  static void hide();
  static bool visible();
};

// A stage point in the object's own pixels, through the placements (position, scale,
// rotation) of the object and its parents.
void globalToLocal(const DisplayObject& object, double stageX, double stageY, double& localX, double& localY);
// The stage's mouse position in the object's own pixels.
double mouseX(const DisplayObject& object);
double mouseY(const DisplayObject& object);

}  // namespace prism
