#pragma once
// The program's own heap figures, kept by its operator new and delete.
#include <cstdint>

// Builds under the address sanitizer (gcc names it one way, clang another).
#if defined(__SANITIZE_ADDRESS__)
#define RT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RT_ADDRESS_SANITIZER 1
#endif
#endif

namespace rt {

// True when this build keeps the figures (the address sanitizer's build keeps its own
// allocator in place, and both figures then stay 0).
bool heapTallyKept();

// Usable bytes of every block operator new has handed out and delete not taken back, in
// all threads. Reading it costs one pass over the threads' tallies, never a heap walk.
int64_t heapBytesInUse();

// Blocks operator new has handed out on the calling thread so far.
uint64_t heapAllocationsOnThisThread();

}  // namespace rt
