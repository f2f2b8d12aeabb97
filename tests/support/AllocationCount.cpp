/*
 * Counts operator new calls per thread, from one of two sources chosen at build time. With
 * RT_ADDRESS_SANITIZER defined, the global operator new and delete are replaced for the whole
 * program: the new forms pass through one helper that raises a thread-local counter, and the
 * delete forms hand the block to free. Otherwise the number comes from the runtime.
 */
#include "support/AllocationCount.h"

#include "runtime/HeapTally.h"

#if defined(RT_ADDRESS_SANITIZER)
#include <cstddef>
#include <cstdlib>
#include <new>

// The sanitizer's build leaves the program's operator new to the sanitizer, so a test
// that counts replaces it here.
namespace {
// One per thread, so it needs no atomics and other threads' allocations never show in a test's
// count.
thread_local uint64_t tAllocations = 0;

// Counts the request before trying it, so a failed one counts too. Failure comes back as null,
// which the nothrow forms return as it is and the others pass to orThrow.
void* counted(std::size_t size, std::size_t alignment = 0) {
  ++tAllocations;
  // malloc(0) may return null, which orThrow would take for lack of memory.
  if (size == 0) size = 1;
  // Ordinary alignments, and the default 0, are met by malloc. A larger one, such as 64, needs
  // posix_memalign, whose blocks free also accepts, so the delete forms need not know the
  // alignment.
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  void* p = nullptr;
  return posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
}
void* orThrow(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

namespace vxtest {
uint64_t allocationCount() { return tAllocations; }
}  // namespace vxtest

// Every form, so that no block is made by one allocator and freed by another.
void* operator new(std::size_t n) { return orThrow(counted(n)); }
void* operator new[](std::size_t n) { return orThrow(counted(n)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new(std::size_t n, std::align_val_t a) { return orThrow(counted(n, std::size_t(a))); }
void* operator new[](std::size_t n, std::align_val_t a) { return orThrow(counted(n, std::size_t(a))); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return counted(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return counted(n, std::size_t(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

#else

// Everywhere else the runtime's operator new keeps the count.
namespace vxtest {
uint64_t allocationCount() { return rt::heapAllocationsOnThisThread(); }
}  // namespace vxtest

#endif
