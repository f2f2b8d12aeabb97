#pragma once
// A read-only view of one input state across every key of a key manager: asks the
// manager on each read and keeps nothing of its own.
#include <cstdint>

#include "runtime/Reflect.h"

namespace vexel::input {

class VxKeyManager;

class VxBaseKeyList : public rt::Object {
  RT_CLASS(VxBaseKeyList, rt::Object, "vexel.input.VxBaseKeyList")
 public:
  int32_t status = 0;
  rt::Ref<VxKeyManager> keyManager;  // not owned

  void construct(int32_t status, rt::Ref<VxKeyManager> keyManager);

  // The code is not checked: for codes the manager has no key for the answer is false.
  bool check(int32_t keyCode) const;
  bool get_ANY() const;
  bool get_NONE() const { return !get_ANY(); }
};

}  // namespace vexel::input
