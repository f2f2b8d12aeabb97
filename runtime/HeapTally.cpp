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
//
// A block charged to an account comes from the allocator's heap for charges, which takes
// its memory only from a range reserved for it alone: a block inside the range is a charged
// one, whose record (its account) lies just before it. So a free tells a charged block by
// its address, without a lookup, and outside a charge nothing is added to either path but
// that comparison.
#if !defined(RT_ADDRESS_SANITIZER)

#include <mimalloc.h>

namespace {
// A page the frees leave empty goes back to the system at once rather than after the
// allocator's delay: a song's notes made and let go otherwise keep about 15 MB more resident
// at the peak, by chance of timing. A delay set in the environment still rules.
struct EmptyPagesReturnedAtOnce {
  EmptyPagesReturnedAtOnce() {
    if (!std::getenv("MIMALLOC_DECOMMIT_DELAY") && !std::getenv("MIMALLOC_RESET_DELAY"))
      mi_option_set(mi_option_decommit_delay, 0);
  }
} emptyPagesReturnedAtOnce;
}  // namespace

struct rt::HeapAccount::Record {
  std::atomic<int64_t> bytes{0};
  std::atomic<int64_t> holds{1};  // the account itself and each block charged to it
  std::atomic<int64_t> budget{INT64_MAX};
  std::atomic<bool> refused{false};
  std::atomic<int64_t> roomCeiling{INT64_MAX};  // the bound once a block was refused
  std::atomic<bool> reachedAbove{false};
  std::atomic<bool> reachedAll{false};  // a block was refused for the bound of all  // a block was refused by the account it is part of
  Record* partOf = nullptr;  // held while this record lives
};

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

using Account = rt::HeapAccount::Record;

// The account the thread's blocks are charged to now, if any.
__attribute__((tls_model("initial-exec"))) thread_local Account* charging = nullptr;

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

// ---- charged blocks ----

// Space before a charged block for its account, keeping the block as aligned as any.
constexpr std::size_t kRecordRoom = 16;
// What a refusal leaves for the error's way out: its messages and reports.
constexpr int64_t kRoomAfterRefusal = 16 << 20;
// The range reserved for charged blocks (address space, taken as it is used); a smaller
// one where the system refuses it, down to the last.
constexpr std::size_t kChargedRange = std::size_t{16} << 30;
constexpr std::size_t kSmallestChargedRange = std::size_t{1} << 30;

// Every account's blocks and what their owners hold outside them, and its bound.
std::atomic<int64_t> bytesOfAll{0};
std::atomic<int64_t> boundOfAll{INT64_MAX};

std::atomic<uintptr_t> chargedBase{0};
std::atomic<uintptr_t> chargedSpan{0};
mi_arena_id_t chargedArena = 0;
__attribute__((tls_model("initial-exec"))) thread_local mi_heap_t* chargedHeap = nullptr;

bool isCharged(const void* block) {
  return reinterpret_cast<uintptr_t>(block) - chargedBase.load(std::memory_order_relaxed) <
         chargedSpan.load(std::memory_order_relaxed);
}

bool reserveChargedRange() {
  static const bool reserved = [] {
    for (std::size_t size = kChargedRange; size >= kSmallestChargedRange; size /= 2) {
      mi_arena_id_t arena = 0;
      if (mi_reserve_os_memory_ex(size, false, false, true, &arena) != 0) continue;
      std::size_t span = 0;
      void* base = mi_arena_area(arena, &span);
      if (!base || span == 0) continue;
      chargedArena = arena;
      chargedBase.store(reinterpret_cast<uintptr_t>(base), std::memory_order_relaxed);
      chargedSpan.store(span, std::memory_order_release);
      return true;
    }
    return false;
  }();
  return reserved;
}

// The thread's heap for charges; null once its thread-exit clean-up began (the allocator
// takes the heap back then) or where no range could be reserved.
mi_heap_t* heapForCharges() {
  if (!chargedHeap && !released && reserveChargedRange()) chargedHeap = mi_heap_new_in_arena(chargedArena);
  return released ? nullptr : chargedHeap;
}

void letGo(Account* account) {
  if (account->holds.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    Account* above = account->partOf;
    account->~Account();
    std::free(account);
    if (above) letGo(above);
  }
}

// A block of `size` and its record that the account's own budget refuses.
bool refusedByOwn(Account& account, std::size_t size) {
  const int64_t now = account.bytes.load(std::memory_order_relaxed);
  const bool before = account.refused.load(std::memory_order_relaxed);
  const int64_t ceiling = (before ? account.roomCeiling : account.budget).load(std::memory_order_relaxed);
  if (static_cast<__int128>(now) + static_cast<__int128>(size) + kRecordRoom <= ceiling) return false;
  if (!before) {
    account.roomCeiling.store(
        static_cast<int64_t>(std::min<__int128>(INT64_MAX, static_cast<__int128>(std::max(ceiling, now)) + kRoomAfterRefusal)),
        std::memory_order_relaxed);
    account.refused.store(true, std::memory_order_relaxed);
  }
  return true;
}

// The same past the bound of all: an account refused once has the room for its way out.
bool refusedByAll(const Account& account, std::size_t size) {
  const int64_t bound = boundOfAll.load(std::memory_order_relaxed);
  const __int128 ceiling = static_cast<__int128>(bound) + (account.refused.load(std::memory_order_relaxed) ? kRoomAfterRefusal : 0);
  return static_cast<__int128>(bytesOfAll.load(std::memory_order_relaxed)) + size + kRecordRoom > ceiling;
}

// A block of `size` and its record that the account's budget, the one of the account it is
// part of or the bound of all refuses, checked before any memory is taken.
bool refusedBy(Account& account, std::size_t size) {
  if (Account* above = account.partOf; above && refusedByOwn(*above, size)) {
    account.reachedAbove.store(true, std::memory_order_relaxed);
    return true;
  }
  if (refusedByAll(account, size)) {
    // Past the bound of all, the account counts as past its own: it stops, as its owner is
    // told (a size no budget holds marks it so).
    refusedByOwn(account, SIZE_MAX);
    account.reachedAll.store(true, std::memory_order_relaxed);
    return true;
  }
  return refusedByOwn(account, size);
}

// A block charged to the account, its record before it; null when refused or where the
// thread has no heap for charges (then the caller's plain allocation takes over).
void* allocateCharged(Account& account, std::size_t size, std::size_t align, bool& refused) {
  mi_heap_t* heap = heapForCharges();
  if (!heap) return nullptr;
  refused = refusedBy(account, size) || size > PTRDIFF_MAX - kRecordRoom;
  if (refused) return nullptr;
  const std::size_t whole = size + kRecordRoom;
  void* block = align > kRecordRoom ? mi_heap_malloc_aligned_at(heap, whole, align, kRecordRoom)
                                    : mi_heap_malloc(heap, whole);
  if (!block) {
    refused = true;  // the reserved range is full
    return nullptr;
  }
  const auto usable = static_cast<int64_t>(mi_usable_size(block));
  *static_cast<Account**>(block) = &account;
  account.holds.fetch_add(1, std::memory_order_relaxed);
  account.bytes.fetch_add(usable, std::memory_order_relaxed);
  if (Account* above = account.partOf) above->bytes.fetch_add(usable, std::memory_order_relaxed);
  bytesOfAll.fetch_add(usable, std::memory_order_relaxed);
  count(usable);
  return static_cast<char*>(block) + kRecordRoom;
}

void releaseCharged(void* given) noexcept {
  void* block = static_cast<char*>(given) - kRecordRoom;
  Account* account = *static_cast<Account**>(block);
  const auto usable = static_cast<int64_t>(mi_usable_size(block));
  count(-usable);
  account->bytes.fetch_sub(usable, std::memory_order_relaxed);
  if (Account* above = account->partOf) above->bytes.fetch_sub(usable, std::memory_order_relaxed);
  bytesOfAll.fetch_sub(usable, std::memory_order_relaxed);
  mi_free(block);
  letGo(account);
}

// ---- every block ----

void* allocate(std::size_t size) {
  ++allocations;
  if (Account* account = charging) [[unlikely]] {
    bool refused = false;
    if (void* block = allocateCharged(*account, size, 0, refused); block || refused) return block;
  }
  void* block = std::malloc(size ? size : 1);
  if (block) count(static_cast<int64_t>(malloc_usable_size(block)));
  return block;
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  const std::size_t align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  ++allocations;
  if (Account* account = charging) [[unlikely]] {
    bool refused = false;
    if (void* block = allocateCharged(*account, size, align, refused); block || refused) return block;
  }
  const std::size_t rounded = ((size ? size : 1) + align - 1) / align * align;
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
  if (isCharged(block)) [[unlikely]] {
    releaseCharged(block);
    return;
  }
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

// Records are the allocator's own blocks, never charged or counted: a block may outlive its
// account's owner.
HeapAccount::HeapAccount() {
  void* raw = std::malloc(sizeof(Record));
  if (!raw) throw std::bad_alloc();
  record_ = ::new (raw) Record;
}

HeapAccount::~HeapAccount() { letGo(record_); }

int64_t HeapAccount::bytes() const { return record_->bytes.load(std::memory_order_relaxed); }

void HeapAccount::setBudget(int64_t bytes) { record_->budget.store(bytes, std::memory_order_relaxed); }

bool HeapAccount::reached() const {
  return record_->refused.load(std::memory_order_relaxed) || record_->reachedAbove.load(std::memory_order_relaxed);
}

bool HeapAccount::reachedAll() const { return record_->reachedAll.load(std::memory_order_relaxed); }

void HeapAccount::joinCharging() {
  Account* now = charging;
  if (!now || now == record_ || record_->partOf || record_->bytes.load(std::memory_order_relaxed) != 0) return;
  Account* above = now->partOf ? now->partOf : now;
  if (above == record_) return;
  above->holds.fetch_add(1, std::memory_order_relaxed);
  record_->partOf = above;
}

void HeapAccount::setBoundOfAll(int64_t bytes) { ::boundOfAll.store(bytes, std::memory_order_relaxed); }

int64_t HeapAccount::boundOfAll() { return ::boundOfAll.load(std::memory_order_relaxed); }

int64_t HeapAccount::bytesOfAll() { return ::bytesOfAll.load(std::memory_order_relaxed); }

bool HeapAccount::holdOutside(int64_t bytes) {
  if (bytes > 0 && static_cast<__int128>(::bytesOfAll.load(std::memory_order_relaxed)) + bytes >
                       ::boundOfAll.load(std::memory_order_relaxed))
    return false;
  ::bytesOfAll.fetch_add(bytes, std::memory_order_relaxed);
  return true;
}

HeapAccount::Charge::Charge(HeapAccount& account) : previous_(charging) { charging = account.record_; }

HeapAccount::Charge::~Charge() { charging = static_cast<Account*>(previous_); }

HeapAccount::NoCharge::NoCharge() : previous_(charging) { charging = nullptr; }

HeapAccount::NoCharge::~NoCharge() { charging = static_cast<Account*>(previous_); }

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
struct HeapAccount::Record {};
HeapAccount::HeapAccount() : record_(nullptr) {}
HeapAccount::~HeapAccount() { (void)record_; }
int64_t HeapAccount::bytes() const { return 0; }
void HeapAccount::setBudget(int64_t) {}
bool HeapAccount::reached() const { return false; }
void HeapAccount::joinCharging() {}
bool HeapAccount::reachedAll() const { return false; }
void HeapAccount::setBoundOfAll(int64_t) {}
int64_t HeapAccount::boundOfAll() { return INT64_MAX; }
int64_t HeapAccount::bytesOfAll() { return 0; }
bool HeapAccount::holdOutside(int64_t) { return true; }
HeapAccount::Charge::Charge(HeapAccount&) : previous_(nullptr) {}
HeapAccount::Charge::~Charge() { (void)previous_; }
HeapAccount::NoCharge::NoCharge() : previous_(nullptr) {}
HeapAccount::NoCharge::~NoCharge() { (void)previous_; }
}  // namespace rt

#endif
