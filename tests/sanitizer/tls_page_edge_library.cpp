// A library loaded at run time whose thread-local block is made on first use.
#include <cstdlib>

namespace {
thread_local void* kept = nullptr;
}  // namespace

// Makes this thread's block of the library and returns where it is.
extern "C" void* tlsPageEdgeBlock() {
  if (!kept) kept = std::malloc(16);
  return &kept;
}
