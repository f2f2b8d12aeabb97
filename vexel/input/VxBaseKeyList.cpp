/*
 * Answers whether one key, or any key at all, is in the state this list was built with. Both
 * questions end in the manager's checkStatusUnsafe, so the answer follows the key inputs as they
 * are at the time of the call.
 */
#include "vexel/input/VxBaseKeyList.h"

#include "runtime/Error.h"
#include "vexel/input/VxKeyManager.h"

namespace vexel::input {

RT_REGISTER(VxBaseKeyList)
void VxBaseKeyList::bind(rt::ClassBuilder<VxBaseKeyList>& c) {
  c.readOnly("ANY", &VxBaseKeyList::get_ANY);
  c.readOnly("NONE", &VxBaseKeyList::get_NONE);
  c.field("status", &VxBaseKeyList::status);
  c.field("keyManager", &VxBaseKeyList::keyManager);
  c.method("check", &VxBaseKeyList::check, {"keyCode"});
  c.method("get_ANY", &VxBaseKeyList::get_ANY);
  c.method("get_NONE", &VxBaseKeyList::get_NONE);
  c.constructor<int32_t, rt::Ref<VxKeyManager>>({"status", "keyManager"});
}

void VxBaseKeyList::construct(int32_t s, rt::Ref<VxKeyManager> manager) {
  status = s;
  keyManager = std::move(manager);
}

bool VxBaseKeyList::check(int32_t keyCode) const {
  if (!keyManager) rt::throwNullObject();
  return keyManager->checkStatusUnsafe(keyCode, status);
}

bool VxBaseKeyList::get_ANY() const {
  if (!keyManager) rt::throwNullObject();
  const auto keys = keyManager->_keyListArray;
  // Once the manager is destroyed its array is null, so get_ANY and get_NONE raise here, while
  // check still answers false.
  if (!keys) rt::throwNullObject();
  for (const rt::Ref<VxInput>& key : *keys)
    if (key && keyManager->checkStatusUnsafe(key->ID.toInt(), status)) return true;
  return false;
}

}  // namespace vexel::input
