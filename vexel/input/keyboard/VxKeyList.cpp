#include "vexel/input/keyboard/VxKeyList.h"

#include "vexel/input/VxKeyManager.h"

namespace vexel::input::keyboard {

RT_REGISTER(VxKeyList)
void VxKeyList::bind(rt::ClassBuilder<VxKeyList>& c) {
  // The list orders the keypad's zero after its nine.
#define VX_KEY_PROPERTY(name, code) c.readOnly(#name, &VxKeyList::get_##name);
  VX_KEYS_MAIN(VX_KEY_PROPERTY)
  VX_KEYS_NUMPAD_DIGITS(VX_KEY_PROPERTY)
  VX_KEYS_NUMPAD_ZERO(VX_KEY_PROPERTY)
  VX_KEYS_NUMPAD_OPERATORS(VX_KEY_PROPERTY)
#undef VX_KEY_PROPERTY
#define VX_KEY_METHOD(name, code) c.method("get_" #name, &VxKeyList::get_##name);
  VX_KEYS_MAIN(VX_KEY_METHOD)
  VX_KEYS_NUMPAD_DIGITS(VX_KEY_METHOD)
  VX_KEYS_NUMPAD_ZERO(VX_KEY_METHOD)
  VX_KEYS_NUMPAD_OPERATORS(VX_KEY_METHOD)
#undef VX_KEY_METHOD
  c.constructor<int32_t, rt::Ref<VxKeyManager>>({"status", "keyManager"});
}

}  // namespace vexel::input::keyboard
