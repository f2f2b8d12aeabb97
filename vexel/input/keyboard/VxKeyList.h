#pragma once
// The keyboard's key lists: one read-only Bool property per key name.
#include "vexel/input/VxBaseKeyList.h"
#include "vexel/input/keyboard/VxKey.h"

namespace vexel::input::keyboard {

class VxKeyList : public VxBaseKeyList {
  RT_CLASS(VxKeyList, VxBaseKeyList, "vexel.input.keyboard.VxKeyList")
 public:
#define VX_KEY_GETTER(name, code) \
  bool get_##name() const { return check(code); }
  VX_KEYS_NAMED(VX_KEY_GETTER)
#undef VX_KEY_GETTER
};

}  // namespace vexel::input::keyboard
