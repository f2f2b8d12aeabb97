#pragma once
// Figures of the running program the display kit reports.
#include <cstdint>

#include "runtime/Reflect.h"

namespace prism {

class System : public rt::Object {
  RT_CLASS(System, rt::Object, "prism.system.System")
 public:
  // Bytes the memory manager (the program's operator new) has handed out and not taken
  // back, as a 32-bit count (larger figures keep their low 32 bits). Cheap enough to read
  // every frame.
  static uint32_t totalMemory();
  // Asks for an immediate collection. Objects here are freed when their last owner lets
  // go, so there is never anything left to collect.
  static void gc(bool major = true) {}
};

}  // namespace prism
