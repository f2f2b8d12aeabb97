#pragma once
// The keyboard's key lists: one read-only Bool property per key name.
#include "vexel/input/VxBaseKeyList.h"
#include "vexel/input/VxInputListProperties.h"
#include "vexel/input/keyboard/VxKey.h"

namespace vexel::input::keyboard {

class VxKeyList : public VxBaseKeyList {
  RT_CLASS(VxKeyList, VxBaseKeyList, "vexel.input.keyboard.VxKeyList")
 public:
  VX_KEYS_NAMED(VX_LIST_GETTER_DECLARATION)
};

}  // namespace vexel::input::keyboard
