#pragma once
// Events of the display list: a type name, the object it was dispatched on, and the
// flow flags of capture, target and bubbling phases.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/CallStack.h"
#include "runtime/Object.h"
#include "runtime/String.h"
#include "runtime/Value.h"

namespace prism {

class EventDispatcher;

enum class EventPhase : uint8_t { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

class Event : public rt::Object {
 public:
  static constexpr const char* ACTIVATE = "activate";
  static constexpr const char* ADDED = "added";
  static constexpr const char* ADDED_TO_STAGE = "addedToStage";
  static constexpr const char* CHANGE = "change";
  static constexpr const char* DEACTIVATE = "deactivate";
  static constexpr const char* ENTER_FRAME = "enterFrame";
  static constexpr const char* REMOVED = "removed";
  static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
  static constexpr const char* RESIZE = "resize";

  explicit Event(rt::String type, bool bubbles = false, bool cancelable = false)
      : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

  const rt::String& type() const { return type_; }
  bool bubbles() const { return bubbles_; }
  bool cancelable() const { return cancelable_; }
  EventPhase eventPhase() const { return phase_; }
  // The object the event was dispatched on, and the one whose listeners run now;
  // null once that object is gone.
  rt::Ref<EventDispatcher> target() const;
  rt::Ref<EventDispatcher> currentTarget() const;

  // Only a cancelable event can have its default prevented.
  void preventDefault() { if (cancelable_) defaultPrevented_ = true; }
  bool isDefaultPrevented() const { return defaultPrevented_; }
  // Stops after the listeners of the current object / at once.
  void stopPropagation() { stopped_ = true; }
  void stopImmediatePropagation() { stopped_ = stoppedNow_ = true; }
  bool propagationStopped() const { return stopped_; }
  bool immediatePropagationStopped() const { return stoppedNow_; }

  rt::String toString() const override;

 private:
  friend class EventDispatcher;
  friend class DisplayObject;
  void begin(EventDispatcher* target);
  void setCurrent(EventDispatcher* current, EventPhase phase);

  rt::String type_;
  bool bubbles_;
  bool cancelable_;
  bool defaultPrevented_ = false;
  bool stopped_ = false;
  bool stoppedNow_ = false;
  EventPhase phase_ = EventPhase::None;
  rt::WeakRef<EventDispatcher> target_;
  rt::WeakRef<EventDispatcher> currentTarget_;
};

// An error that escaped a frame, input or resize listener, raised on the stage's
// uncaught-error dispatcher.
class UncaughtErrorEvent : public Event {
 public:
  static constexpr const char* UNCAUGHT_ERROR = "uncaughtError";

  UncaughtErrorEvent(rt::Value error, std::vector<rt::StackEntry> stack)
      : Event(UNCAUGHT_ERROR, true, true), error_(std::move(error)), stack_(std::move(stack)) {}

  // The thrown value, and the call stack recorded where it was thrown (innermost first).
  const rt::Value& error() const { return error_; }
  const std::vector<rt::StackEntry>& stack() const { return stack_; }

 private:
  rt::Value error_;
  std::vector<rt::StackEntry> stack_;
};

}  // namespace prism
