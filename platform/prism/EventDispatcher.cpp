/*
 * Keeps each type's listeners sorted as they are added, so a dispatch only walks the list. Entries
 * are shared between the stored list and the copy a dispatch walks, which is how a removal reaches
 * a dispatch already running.
 */
#include "platform/prism/EventDispatcher.h"

#include "platform/prism/Error.h"
#include "runtime/Error.h"
#include "runtime/Function.h"

namespace prism {

EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addEventListener(const rt::String& type, const rt::Value& listener, bool useCapture,
                                       int32_t priority) {
  if (!listener.isFunction()) raise<ArgumentError>("The listener is not a function");
  List& list = listeners_[type];
  for (auto& l : list) {
    // A repeated add keeps the old priority too, and onListenerAdded is not called.
    if (l->useCapture == useCapture && l->fn == listener) return;
  }
  auto entry = std::make_shared<Listener>();
  entry->fn = listener;
  entry->useCapture = useCapture;
  entry->priority = priority;
  // Skips entries of equal or higher priority: with 5, 0, 0 stored, a new 3 goes in at index 1 and
  // a new 0 at the end.
  auto at = list.begin();
  while (at != list.end() && (*at)->priority >= priority) ++at;
  list.insert(at, std::move(entry));
  onListenerAdded(type);
}

void EventDispatcher::removeEventListener(const rt::String& type, const rt::Value& listener, bool useCapture) {
  auto found = listeners_.find(type);
  if (found == listeners_.end()) return;
  List& list = found->second;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if ((*it)->useCapture == useCapture && (*it)->fn == listener) {
      (*it)->removed = true;
      list.erase(it);
      break;
    }
  }
  if (list.empty()) listeners_.erase(found);
}

bool EventDispatcher::hasEventListener(const rt::String& type) const {
  auto found = listeners_.find(type);
  return found != listeners_.end() && !found->second.empty();
}

bool EventDispatcher::hasListenersFor(const rt::String& type, bool capture) const {
  auto found = listeners_.find(type);
  if (found == listeners_.end()) return false;
  for (auto& l : found->second) {
    if (l->useCapture == capture) return true;
  }
  return false;
}

bool EventDispatcher::dispatchEvent(const rt::Ref<Event>& event) {
  if (!event) rt::throwNullObject();
  event->begin(this);
  invokeListeners(event, EventPhase::AtTarget);
  // target() still answers after the dispatch; only the current object and phase are cleared.
  event->setCurrent(nullptr, EventPhase::None);
  return !event->isDefaultPrevented();
}

void EventDispatcher::invokeListeners(const rt::Ref<Event>& event, EventPhase phase) {
  auto found = listeners_.find(event->type());
  if (found == listeners_.end()) return;
  const bool capture = phase == EventPhase::Capturing;
  // Listeners may drop the last other reference to this object.
  rt::Ref<EventDispatcher> keep;
  // At a count of zero no Ref owns the object, and releasing a temporary one could destroy it.
  if (refCount() > 0) keep = rt::Ref<EventDispatcher>(this);
  // Listeners may change or erase the stored list while this copy is walked.
  const List snapshot = found->second;
  event->setCurrent(this, phase);
  const rt::Value arg(event);
  for (auto& l : snapshot) {
    // Target and bubbling phases both run the non-capture listeners.
    if (l->removed || l->useCapture != capture) continue;
    rt::call(l->fn, rt::Args(&arg, 1));
    // stopPropagation alone does not end this loop.
    if (event->immediatePropagationStopped()) break;
  }
}

}  // namespace prism
