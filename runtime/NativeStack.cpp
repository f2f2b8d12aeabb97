/*
 * Finds the lowest address the calling thread's stack may reach, worked out once per thread and
 * then kept.
 */
#include "runtime/NativeStack.h"

#include <pthread.h>

namespace rt {

uintptr_t nativeStackFloor() {
  constexpr uintptr_t kReserve = 512 * 1024;
  thread_local const uintptr_t floor = [] {
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    // The guess is 8 MiB below this frame, or 0 where subtracting would wrap.
    uintptr_t bottom = here > (8u << 20) ? here - (8u << 20) : 0;  // when the thread tells nothing
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* addr = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0 && addr && size > 0 && size < (1ull << 32))
        bottom = reinterpret_cast<uintptr_t>(addr);
      pthread_attr_destroy(&attr);
    }
    // The stack grows downwards, so adding the reserve stops callers 512 KiB early.
    return bottom + kReserve;
  }();
  return floor;
}

}  // namespace rt
