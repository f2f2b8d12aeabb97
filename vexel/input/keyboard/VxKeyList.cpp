/*
 * Exposes the key list type to the runtime by running the same four key groups through two macros,
 * properties first and getters second, so a key added to one group reaches both sets.
 */
#include "vexel/input/keyboard/VxKeyList.h"

#include "vexel/input/VxKeyManager.h"

namespace vexel::input::keyboard {

RT_REGISTER(VxKeyList)
void VxKeyList::bind(rt::ClassBuilder<VxKeyList>& c) {
  using Self = VxKeyList;
  // The list orders the keypad's zero after its nine.
  VX_KEYS_MAIN(VX_LIST_PROPERTY)
  VX_KEYS_NUMPAD_DIGITS(VX_LIST_PROPERTY)
  VX_KEYS_NUMPAD_ZERO(VX_LIST_PROPERTY)
  VX_KEYS_NUMPAD_OPERATORS(VX_LIST_PROPERTY)
  VX_KEYS_MAIN(VX_LIST_GETTER)
  VX_KEYS_NUMPAD_DIGITS(VX_LIST_GETTER)
  VX_KEYS_NUMPAD_ZERO(VX_LIST_GETTER)
  VX_KEYS_NUMPAD_OPERATORS(VX_LIST_GETTER)
  c.constructor<int32_t, rt::Ref<VxKeyManager>>({"status", "keyManager"});
}

}  // namespace vexel::input::keyboard
