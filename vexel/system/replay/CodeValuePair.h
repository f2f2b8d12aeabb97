#pragma once
// One key of a keyboard replay record: its code and its input state.
#include <cstdint>

#include "runtime/Reflect.h"

namespace vexel::system::replay {

class CodeValuePair : public rt::Object {
  RT_CLASS(CodeValuePair, rt::Object, "vexel.system.replay.CodeValuePair")
 public:
  int32_t code = 0;   // a key code
  int32_t value = 0;  // an input state: -1, 0, 1 or 2

  void construct(int32_t code = 0, int32_t value = 0) {
    this->code = code;
    this->value = value;
  }
};

}  // namespace vexel::system::replay
