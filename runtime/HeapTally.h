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

// While alive, caps how far the calling thread's heap may grow from where it stood at the
// start: a block that would take it past the cap is refused (operator new throws
// std::bad_alloc) before any memory is taken. After the first refusal a little room is
// left for the error's own way out, then blocks are refused again. A limit made inside
// another can only lower the cap. Without the figures (the sanitizer's build) nothing is
// refused.
class HeapGrowthLimit {
 public:
  explicit HeapGrowthLimit(int64_t bytes);
  ~HeapGrowthLimit();
  HeapGrowthLimit(const HeapGrowthLimit&) = delete;
  HeapGrowthLimit& operator=(const HeapGrowthLimit&) = delete;

  // Whether a block was refused while this limit was alive.
  bool reached() const;

 private:
  int64_t outerCeiling_;
  bool outerRoomGiven_;
  uint64_t refusalsBefore_;
};

// While alive, what the calling thread's heap grows by is no growth to the limits around
// it: decoded pictures and sounds are the game's caches, whoever asked for them.
class HeapGrowthExempt {
 public:
  HeapGrowthExempt();
  ~HeapGrowthExempt();
  HeapGrowthExempt(const HeapGrowthExempt&) = delete;
  HeapGrowthExempt& operator=(const HeapGrowthExempt&) = delete;

 private:
  int64_t start_;
};

}  // namespace rt
