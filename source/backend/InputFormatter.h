#pragma once
// Short display names of key codes and gamepad inputs, as the controls menu shows binds.
#include <cstdint>

#include "runtime/Reflect.h"

namespace backend {

class InputFormatter : public rt::Object {
  RT_CLASS(InputFormatter, rt::Object, "backend.InputFormatter")
 public:
  static rt::String getKeyName(int32_t key);
  // Names follow the model of the first active gamepad.
  static rt::String getGamepadName(int32_t id);
};

}  // namespace backend
