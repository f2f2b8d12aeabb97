#pragma once
// One step of a mouse replay: the raw position in game pixels, the left button's input
// state and the wheel.
#include <cstdint>

#include "runtime/Reflect.h"

namespace vexel::system::replay {

class MouseRecord : public rt::Object {
  RT_CLASS(MouseRecord, rt::Object, "vexel.system.replay.MouseRecord")
 public:
  int32_t x = 0;
  int32_t y = 0;
  int32_t button = 0;
  int32_t wheel = 0;

  void construct(int32_t x = 0, int32_t y = 0, int32_t button = 0, int32_t wheel = 0) {
    this->x = x;
    this->y = y;
    this->button = button;
    this->wheel = wheel;
  }
};

}  // namespace vexel::system::replay
