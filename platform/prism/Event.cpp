/*
 * Resets an event's flow state when a dispatch starts, then records which object and phase it has
 * reached. Both objects are held by weak references, so a listener that keeps the event does not
 * keep them alive.
 */
#include "platform/prism/Event.h"

#include "platform/prism/EventDispatcher.h"

namespace prism {

rt::Ref<EventDispatcher> Event::target() const { return target_.lock(); }

rt::Ref<EventDispatcher> Event::currentTarget() const { return currentTarget_.lock(); }

void Event::begin(EventDispatcher* target) {
  // A re-dispatched event starts its flow afresh; a prevented default stays prevented.
  target_ = rt::WeakRef<EventDispatcher>(target);
  // Null until setCurrent names the first object whose listeners run.
  currentTarget_ = rt::WeakRef<EventDispatcher>();
  stopped_ = stoppedNow_ = false;
  phase_ = EventPhase::None;
}

void Event::setCurrent(EventDispatcher* current, EventPhase phase) {
  currentTarget_ = rt::WeakRef<EventDispatcher>(current);
  phase_ = phase;
}

rt::String Event::toString() const {
  return rt::String("[Event type=\"" + type_.text() + "\" bubbles=" + (bubbles_ ? "true" : "false") +
                    " cancelable=" + (cancelable_ ? "true" : "false") + "]");
}

}  // namespace prism
