#include "vexel/input/keyboard/VxKey.h"

#include "vexel/input/VxInputNames.h"

namespace vexel::input::keyboard {

namespace {
// Built on first use, so that no static initialisation order matters.
const VxInputNames& names() {
  static const VxInputNames n{{"ANY", VxKey::ANY}, VX_KEYS_NAMED(VX_INPUT_NAME_ENTRY)};
  return n;
}
}  // namespace

RT_REGISTER(VxKey)
void VxKey::bind(rt::ClassBuilder<VxKey>& c) {
  // The maps and constants are listed by name but give no value there.
  auto none = [] { return rt::Value(); };
  c.staticProperty("fromStringMap", none);
  c.staticProperty("toStringMap", none);
  c.staticProperty("ANY", none);
  c.staticProperty("NONE", none);
#define VX_KEY_STATIC(name, code) c.staticProperty(#name, none);
  VX_KEYS_NAMED(VX_KEY_STATIC)
#undef VX_KEY_STATIC
  c.staticMethod("fromString", &VxKey::fromString, {"s"});
  c.staticMethod("toString", static_cast<rt::String (*)(int32_t)>(&VxKey::toString), {"key"});
}

const rt::Ref<rt::StringMap<int32_t>>& VxKey::fromStringMap() { return names().fromStringMap; }
const rt::Ref<rt::IntMap<rt::String>>& VxKey::toStringMap() { return names().toStringMap; }

int32_t VxKey::fromString(rt::String name) { return names().fromString(name); }

rt::String VxKey::toString(int32_t key) { return names().toString(key); }

}  // namespace vexel::input::keyboard
