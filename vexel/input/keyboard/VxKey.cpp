#include "vexel/input/keyboard/VxKey.h"

namespace vexel::input::keyboard {

namespace {
struct Maps {
  rt::Ref<rt::StringMap<int32_t>> fromString = rt::make<rt::StringMap<int32_t>>();
  rt::Ref<rt::IntMap<rt::String>> toString = rt::make<rt::IntMap<rt::String>>();
  Maps() {
    fromString->set("ANY", VxKey::ANY);
#define VX_KEY_ENTRY(name, code) fromString->set(#name, code);
    VX_KEYS_NAMED(VX_KEY_ENTRY)
#undef VX_KEY_ENTRY
    for (auto& [name, code] : *fromString) toString->set(code, name);
  }
};
// Built on first use, so that no static initialisation order matters.
const Maps& maps() {
  static const Maps m;
  return m;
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

const rt::Ref<rt::StringMap<int32_t>>& VxKey::fromStringMap() { return maps().fromString; }
const rt::Ref<rt::IntMap<rt::String>>& VxKey::toStringMap() { return maps().toString; }

int32_t VxKey::fromString(rt::String name) {
  rt::String upper = name.isNull() ? rt::String("") : name.toUpperCase();
  const auto& m = fromStringMap();
  if (m->exists(upper)) return m->get(upper);
  return NONE;
}

rt::String VxKey::toString(int32_t key) {
  auto found = toStringMap()->find(key);
  return found ? *found : rt::String();
}

}  // namespace vexel::input::keyboard
