// The leak checker at exit when a run-time library's thread-local block sits 16 bytes
// into a page: the checker then guesses a header in front of the block, reads the
// allocator's own header there instead, and its tracer crashes scanning the made-up
// range, unless the test environment turns that guess off. Exits 0 when the block was
// placed there and the process ends cleanly; 2 when it could not be placed.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  void* library = dlopen(argv[1], RTLD_NOW);
  if (!library) return 2;
  auto block = reinterpret_cast<void* (*)()>(dlsym(library, "tlsPageEdgeBlock"));
  if (!block) return 2;
  // Small blocks come one after another: stop when the next one starts 16 bytes into a page.
  std::vector<void*> spacers;
  uintptr_t previous = 0, step = 0;
  for (int i = 0; i < 100000; ++i) {
    void* p = std::malloc(8);
    spacers.push_back(p);
    const auto at = reinterpret_cast<uintptr_t>(p);
    step = previous ? at - previous : 0;
    previous = at;
    if (step > 0 && step < 4096 && (at + step) % 4096 == 16) break;
  }
  const auto made = reinterpret_cast<uintptr_t>(block());
  for (void* p : spacers) std::free(p);
  if (made % 4096 != 16) {
    std::fprintf(stderr, "the thread-local block could not be placed 16 bytes into a page\n");
    return 2;
  }
  return 0;
}
