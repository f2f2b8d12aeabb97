#include "runtime/HeapTally.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// Asking the C allocator for its totals walks every free block under its lock: tens of
// milliseconds once a song's notes have been freed, and the frame-rate overlay asks every
// frame. So the program keeps its own count: each thread adds to a tally only it writes
// (no locked instruction on the allocation path), and a reader sums the tallies.
//
// Under the address sanitizer its own operator new stays in place, for its checks of
// mismatched new and delete.
#if !defined(RT_ADDRESS_SANITIZER)

namespace {

struct alignas(64) Tally {
  std::atomic<int64_t> bytes{0};
  std::atomic<bool> taken{true};
  Tally* next = nullptr;
};

// Tallies are never freed: blocks a finished thread allocated may still be alive, so its
// count must keep counting. A new thread reuses a finished thread's tally.
std::atomic<Tally*> tallies{nullptr};
// For a thread past its own thread-exit clean-up, where its tally has been given up.
Tally shared;

__attribute__((tls_model("initial-exec"))) thread_local Tally* mine = nullptr;
__attribute__((tls_model("initial-exec"))) thread_local bool released = false;
__attribute__((tls_model("initial-exec"))) thread_local uint64_t allocations = 0;

// The growth limit of the thread, as a ceiling on its tally less what exempt scopes
// added to it.
constexpr int64_t kNoCeiling = INT64_MAX;
// What a refusal leaves for the error's way out: its messages and reports.
constexpr int64_t kRoomAfterRefusal = 16 << 20;
__attribute__((tls_model("initial-exec"))) thread_local int64_t ceiling = kNoCeiling;
__attribute__((tls_model("initial-exec"))) thread_local bool roomGiven = false;
__attribute__((tls_model("initial-exec"))) thread_local uint64_t refusals = 0;
__attribute__((tls_model("initial-exec"))) thread_local int64_t exempted = 0;
__attribute__((tls_model("initial-exec"))) thread_local int exemptDepth = 0;

struct ReleaseAtThreadExit {
  ~ReleaseAtThreadExit() {
    released = true;
    if (Tally* t = mine; t && t != &shared) {
      mine = &shared;
      t->taken.store(false, std::memory_order_release);
    }
  }
};

Tally* claimTally() {
  if (released) return &shared;
  static thread_local ReleaseAtThreadExit releaser;
  (void)releaser;
  for (Tally* t = tallies.load(std::memory_order_acquire); t; t = t->next) {
    bool idle = false;
    if (!t->taken.load(std::memory_order_relaxed) &&
        t->taken.compare_exchange_strong(idle, true, std::memory_order_acquire))
      return mine = t;
  }
  void* raw = std::malloc(sizeof(Tally));
  if (!raw) return mine = &shared;
  Tally* t = ::new (raw) Tally;
  t->next = tallies.load(std::memory_order_relaxed);
  while (!tallies.compare_exchange_weak(t->next, t, std::memory_order_release, std::memory_order_relaxed)) {
  }
  return mine = t;
}

void count(int64_t delta) {
  Tally* t = mine ? mine : claimTally();
  if (t == &shared)
    t->bytes.fetch_add(delta, std::memory_order_relaxed);
  else
    t->bytes.store(t->bytes.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

Tally* tallyOfThisThread() { return mine ? mine : claimTally(); }

int64_t tallied() { return tallyOfThisThread()->bytes.load(std::memory_order_relaxed); }

// The growth the limits see.
int64_t counted() { return tallied() - exempted; }

// A block the thread's growth limit refuses, checked before any memory is taken.
bool refused(std::size_t size) {
  if (ceiling == kNoCeiling || exemptDepth > 0) return false;
  const int64_t now = counted();  // below 0 once blocks of other threads were freed here
  if (static_cast<__int128>(now) + static_cast<__int128>(size) <= ceiling) return false;
  ++refusals;
  if (!roomGiven) {
    roomGiven = true;
    ceiling = std::max(ceiling, now) + kRoomAfterRefusal;  // the ceiling is below kNoCeiling here
  }
  return true;
}

void* allocate(std::size_t size) {
  ++allocations;
  if (refused(size)) return nullptr;
  void* block = std::malloc(size ? size : 1);
  if (block) count(static_cast<int64_t>(malloc_usable_size(block)));
  return block;
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  const std::size_t align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  ++allocations;
  const std::size_t rounded = ((size ? size : 1) + align - 1) / align * align;
  if (refused(rounded)) return nullptr;
  void* block = std::aligned_alloc(align, rounded);
  if (block) count(static_cast<int64_t>(malloc_usable_size(block)));
  return block;
}

// Tries again after each run of the new handler, as operator new must.
template <class Allocate>
void* orThrow(Allocate&& allocate) {
  for (;;) {
    if (void* block = allocate()) return block;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* allocateOrThrow(std::size_t size) {
  return orThrow([size] { return allocate(size); });
}

void* allocateAlignedOrThrow(std::size_t size, std::align_val_t alignment) {
  return orThrow([size, alignment] { return allocateAligned(size, alignment); });
}

void release(void* block) noexcept {
  if (!block) return;
  count(-static_cast<int64_t>(malloc_usable_size(block)));
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocateOrThrow(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return allocateAlignedOrThrow(size, alignment);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
  return operator new(size, alignment, tag);
}

void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete(void* block, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { release(block); }

namespace rt {

bool heapTallyKept() { return true; }

uint64_t heapAllocationsOnThisThread() { return allocations; }

HeapGrowthLimit::HeapGrowthLimit(int64_t bytes)
    : outerCeiling_(ceiling), outerRoomGiven_(roomGiven), refusalsBefore_(refusals) {
  const int64_t now = counted();
  const int64_t cap = static_cast<int64_t>(
      std::min<__int128>(kNoCeiling, static_cast<__int128>(now) + std::max<int64_t>(0, bytes)));
  if (cap < ceiling) {
    ceiling = cap;
    roomGiven = false;
  }
}

HeapGrowthLimit::~HeapGrowthLimit() {
  ceiling = outerCeiling_;
  roomGiven = outerRoomGiven_;
}

bool HeapGrowthLimit::reached() const { return refusals != refusalsBefore_; }

HeapGrowthExempt::HeapGrowthExempt() : start_(exemptDepth++ == 0 ? tallied() : 0) {}

HeapGrowthExempt::~HeapGrowthExempt() {
  if (--exemptDepth == 0) exempted += tallied() - start_;
}

int64_t heapBytesInUse() {
  int64_t sum = shared.bytes.load(std::memory_order_relaxed);
  for (Tally* t = tallies.load(std::memory_order_acquire); t; t = t->next) sum += t->bytes.load(std::memory_order_relaxed);
  return sum;
}

}  // namespace rt

#else

namespace rt {
bool heapTallyKept() { return false; }
int64_t heapBytesInUse() { return 0; }
uint64_t heapAllocationsOnThisThread() { return 0; }
HeapGrowthLimit::HeapGrowthLimit(int64_t) : outerCeiling_(0), outerRoomGiven_(false), refusalsBefore_(0) {}
HeapGrowthLimit::~HeapGrowthLimit() { (void)outerCeiling_, (void)outerRoomGiven_, (void)refusalsBefore_; }
bool HeapGrowthLimit::reached() const { return false; }
HeapGrowthExempt::HeapGrowthExempt() : start_(0) {}
HeapGrowthExempt::~HeapGrowthExempt() { (void)start_; }
}  // namespace rt

#endif
