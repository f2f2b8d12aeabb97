/*
 * Translates gamepad input names to ids and back through one shared table, generated from the same
 * macro list that declares the id constants. An input added to that list therefore gets its
 * constant and its name together.
 */
#include "vexel/input/gamepad/VxGamepadInputID.h"

#include "vexel/input/VxInputNames.h"

namespace vexel::input::gamepad {

namespace {
// Built on first use, like the key names.
const VxInputNames& names() {
  // ANY is added by hand because the macro list omits it. NONE stays out, which is why id -1 has
  // no name.
  static const VxInputNames n{{"ANY", VxGamepadInputID::ANY}, VX_GAMEPAD_INPUTS(VX_INPUT_NAME_ENTRY)};
  return n;
}
}  // namespace

RT_REGISTER(VxGamepadInputID)
void VxGamepadInputID::bind(rt::ClassBuilder<VxGamepadInputID>& c) {
  c.staticMethod("fromString", &VxGamepadInputID::fromString, {"s"});
  c.staticMethod("toString", static_cast<rt::String (*)(int32_t)>(&VxGamepadInputID::toString), {"id"});
}

const rt::Ref<rt::StringMap<int32_t>>& VxGamepadInputID::fromStringMap() { return names().fromStringMap; }
const rt::Ref<rt::IntMap<rt::String>>& VxGamepadInputID::toStringMap() { return names().toStringMap; }

int32_t VxGamepadInputID::fromString(rt::String name) { return names().fromString(name); }
rt::String VxGamepadInputID::toString(int32_t id) { return names().toString(id); }

}  // namespace vexel::input::gamepad
