#pragma once
// Listener lists by event type. Listeners are function values: removing finds a
// listener by function-value equality, so the same method bound to the same object
// again removes it. Higher priorities run first, equal ones in the order added; a
// listener added twice (same type and phase) stays where it was.
//
// A dispatch walks the list as it was when the object's turn came: a listener added
// meanwhile first runs on the next dispatch, and one removed meanwhile does not run.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/prism/Event.h"
#include "runtime/Object.h"
#include "runtime/Value.h"

namespace prism {

class EventDispatcher : public rt::Object {
 public:
  EventDispatcher() = default;
  ~EventDispatcher() override;

  void addEventListener(const rt::String& type, const rt::Value& listener, bool useCapture = false,
                        int32_t priority = 0);
  void removeEventListener(const rt::String& type, const rt::Value& listener, bool useCapture = false);
  // Any listener for the type on this object, capture or not.
  bool hasEventListener(const rt::String& type) const;
  // Runs the listeners for the event with this object as its target; false when a
  // listener prevented the default.
  virtual bool dispatchEvent(const rt::Ref<Event>& event);

 protected:
  // Told after a listener joined the list of the type.
  virtual void onListenerAdded(const rt::String& type) {}
  // Calls this object's listeners of one phase as the event's current target.
  void invokeListeners(const rt::Ref<Event>& event, EventPhase phase);
  bool hasListenersFor(const rt::String& type, bool capture) const;

 private:
  struct Listener {
    rt::Value fn;
    bool useCapture = false;
    int32_t priority = 0;
    bool removed = false;
  };
  using List = std::vector<std::shared_ptr<Listener>>;
  std::unordered_map<rt::String, List> listeners_;
};

}  // namespace prism
