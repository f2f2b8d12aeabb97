#pragma once
// Loading progress: bytes (or items) loaded so far and in all.
#include "platform/prism/Event.h"

namespace prism {

class ProgressEvent : public Event {
 public:
  static constexpr const char* PROGRESS = "progress";
  ProgressEvent(rt::String type, bool bubbles = false, bool cancelable = false, double bytesLoaded = 0,
                double bytesTotal = 0)
      : Event(std::move(type), bubbles, cancelable), bytesLoaded(bytesLoaded), bytesTotal(bytesTotal) {}
  double bytesLoaded;
  double bytesTotal;
};

// A change of the window's full-screen state.
class FullScreenEvent : public Event {
 public:
  static constexpr const char* FULL_SCREEN = "fullScreen";
  FullScreenEvent(rt::String type, bool bubbles = false, bool cancelable = false, bool fullScreen = false,
                  bool interactive = false)
      : Event(std::move(type), bubbles, cancelable), fullScreen(fullScreen), interactive(interactive) {}
  bool fullScreen;
  bool interactive;
};

}  // namespace prism
