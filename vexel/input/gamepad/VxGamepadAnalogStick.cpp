/*
 * Describes a stick by two axis numbers plus optional overrides, and exposes that description by
 * name. Callers by name pass a record, which the second construct translates into a Settings value
 * and hands to the first, so both routes share the same defaults. After that the object is plain
 * data whose fields can be read and changed by name.
 */
#include "vexel/input/gamepad/VxGamepadAnalogStick.h"

#include "vexel/util/VxStringUtil.h"

namespace vexel::input::gamepad {

RT_REGISTER(VxGamepadAnalogStick)
void VxGamepadAnalogStick::bind(rt::ClassBuilder<VxGamepadAnalogStick>& c) {
  c.field("x", &VxGamepadAnalogStick::x);
  c.field("y", &VxGamepadAnalogStick::y);
  c.field("rawUp", &VxGamepadAnalogStick::rawUp);
  c.field("rawDown", &VxGamepadAnalogStick::rawDown);
  c.field("rawLeft", &VxGamepadAnalogStick::rawLeft);
  c.field("rawRight", &VxGamepadAnalogStick::rawRight);
  c.field("digitalThreshold", &VxGamepadAnalogStick::digitalThreshold);
  c.field("mode", &VxGamepadAnalogStick::mode);
  c.method("toString", &VxGamepadAnalogStick::toString);
  c.constructor<int32_t, int32_t, rt::Ref<rt::Record>>({"x", "y", {"settings", rt::Value()}});
}

void VxGamepadAnalogStick::construct(int32_t sx, int32_t sy, const Settings& s) {
  x = sx;
  y = sy;
  // Each override is applied only when present. Settings with up = 24 alone leaves the other three
  // directions at -1, the threshold at 0.5 and the mode at BOTH.
  if (s.mode) mode = s.mode;
  if (s.up) rawUp = *s.up;
  if (s.down) rawDown = *s.down;
  if (s.left) rawLeft = *s.left;
  if (s.right) rawRight = *s.right;
  if (s.threshold) digitalThreshold = *s.threshold;
}

void VxGamepadAnalogStick::construct(int32_t sx, int32_t sy, const rt::Ref<rt::Record>& record) {
  Settings s;
  if (record) {
    auto read = [&](const char* name) { return record->get(name); };
    s.mode = rt::enumFrom<VxAnalogToDigitalMode>(read("mode"));
    auto integer = [&](const char* name) -> std::optional<int32_t> {
      rt::Value v = read(name);
      // Null is tested before the conversion, so a direction that was not given keeps -1, while an
      // explicit 0 is stored as raw code 0.
      return v.isNull() ? std::nullopt : std::optional<int32_t>(v.toInt());
    };
    s.up = integer("up");
    s.down = integer("down");
    s.left = integer("left");
    s.right = integer("right");
    if (rt::Value t = read("threshold"); !t.isNull()) s.threshold = t.toFloat();
  }
  construct(sx, sy, s);
}

rt::String VxGamepadAnalogStick::toString() const {
  using util::LabelValuePair;
  // The mode is converted separately because it is optional and may be null, unlike the plain
  // numbers beside it.
  return util::VxStringUtil::getDebugString({
      LabelValuePair::weak("x", x), LabelValuePair::weak("y", y), LabelValuePair::weak("rawUp", rawUp),
      LabelValuePair::weak("rawDown", rawDown), LabelValuePair::weak("rawLeft", rawLeft),
      LabelValuePair::weak("rawRight", rawRight), LabelValuePair::weak("digitalThreshold", digitalThreshold),
      LabelValuePair::weak("mode", rt::Convert<std::optional<VxAnalogToDigitalMode>>::to(mode))});
}

}  // namespace vexel::input::gamepad
