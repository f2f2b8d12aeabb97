#pragma once
// Counts heap allocations made through operator new, for tests that show a path makes
// none. Linking this in replaces the program's operator new and delete with counting
// ones over malloc and free.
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
