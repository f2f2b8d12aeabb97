#include "platform/prism/System.h"

#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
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
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer replaces the allocator and keeps its own count.
  return static_cast<uint32_t>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 info = mallinfo2();
  return static_cast<uint32_t>(info.uordblks + info.hblkhd);
#endif
}

}  // namespace prism
