/*
 * Registers TweenTarget's fields and its no-argument constructor under string names, so that
 * tweens and Reflect calls can reach them; alpha and angle also get setters, which clamp alpha and
 * count angle writes.
 */
#include "vexel/tweens/TweenTarget.h"

namespace vxtest {

RT_REGISTER(TweenTarget)
void TweenTarget::bind(rt::ClassBuilder<TweenTarget>& c) {
  c.field("x", &TweenTarget::x);
  c.field("count", &TweenTarget::count);
  c.field("alpha", &TweenTarget::alpha).property(nullptr, &TweenTarget::set_alpha);
  c.field("angle", &TweenTarget::angle).property(nullptr, &TweenTarget::set_angle);
  c.field("color", &TweenTarget::color);
  c.field("width", &TweenTarget::width);
  c.field("height", &TweenTarget::height);
  c.field("label", &TweenTarget::label);
  c.field("offset", &TweenTarget::offset);
  c.field("scale", &TweenTarget::scale);
  c.constructor<>();
}

}  // namespace vxtest
