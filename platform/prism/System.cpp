#include "platform/prism/System.h"

#include <cstddef>

#include "runtime/HeapTally.h"

#if defined(RT_ADDRESS_SANITIZER)
// The sanitizer's own allocator statistics (its interface header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace prism {

RT_REGISTER(System)
void System::bind(rt::ClassBuilder<System>& c) {
  c.staticProperty("totalMemory", [] { return static_cast<double>(totalMemory()); });
  c.staticMethod("gc", &System::gc, {{"major", true}});
}

uint32_t System::totalMemory() {
#if defined(RT_ADDRESS_SANITIZER)
  // The sanitizer replaces the allocator and keeps its own count.
  return static_cast<uint32_t>(__sanitizer_get_current_allocated_bytes());
#else
  return static_cast<uint32_t>(rt::heapBytesInUse());
#endif
}

}  // namespace prism
