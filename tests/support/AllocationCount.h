#pragma once
// Counts heap allocations made through operator new, for tests that show a path makes
// none: the runtime's own count, or under the address sanitizer (which keeps its own
// operator new) counting replacements linked in with this.
#include <cstdint>

namespace vxtest {

// Allocations made on this thread so far.
uint64_t allocationCount();

// The allocations made on this thread while f runs.
template <class F>
uint64_t allocationsDuring(F&& f) {
  const uint64_t before = allocationCount();
  f();
  return allocationCount() - before;
}

}  // namespace vxtest
