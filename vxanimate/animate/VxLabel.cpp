/*
 * Keeps a frame number, a name and a list of callbacks, and calls those without arguments when
 * fireCallbacks runs. Nothing here follows the playhead, so the caller decides when that is.
 */
#include "vxanimate/animate/VxLabel.h"

#include "vexel/util/VxPassBound.h"

namespace vxanimate::animate {

RT_REGISTER(VxLabel)
void VxLabel::bind(rt::ClassBuilder<VxLabel>& c) {
  c.field("frame", &VxLabel::frame);
  c.field("name", &VxLabel::name);
  c.field("callbacks", &VxLabel::callbacks);
  c.method("fireCallbacks", &VxLabel::fireCallbacks);
  c.method("removeCallbacks", &VxLabel::removeCallbacks);
  c.method("toString", &VxLabel::toString);
  c.constructor<rt::String, int32_t>({"name", "frame"});
}

void VxLabel::construct(rt::String name_, int32_t frame_) {
  name = std::move(name_);
  frame = frame_;
  callbacks = rt::make<rt::DynArray>();
}

void VxLabel::fireCallbacks() {
  // A callback may add callbacks that run in this pass (up to a bound).
  if (!callbacks) return;
  vexel::util::VxLiveLengthWalk<rt::Value> each(callbacks, "VxLabel.fireCallbacks");
  while (each.next()) rt::call(each.item(), {});
}

// callbacks is a public field that may have been set to null; a missing list is written as "null",
// and fireCallbacks then does nothing.
rt::String VxLabel::toString() const {
  return rt::String("(frame: " + std::to_string(frame) + " || callbacks: " +
                    (callbacks ? callbacks->toString().text() : std::string("null")) + ")");
}

}  // namespace vxanimate::animate
