#include "runtime/Object.h"

#include <vector>

#include "runtime/NativeStack.h"
#include "runtime/Reflect.h"
#include "runtime/String.h"

namespace rt {

namespace {
// Releases nested in one another on this thread (an array's last release frees its
// elements, which may be arrays), and the objects whose deletion waits for the outermost.
// Plain thread-locals, so a release during the program's exit finds them in place.
constexpr int32_t kMostNestedReleases = 1000;
thread_local int32_t nestedReleases = 0;
thread_local std::vector<const Object*>* waitingDeletes = nullptr;
}  // namespace

Object::~Object() {
  if (WeakControl* c = weak_.load()) {
    c->target.store(nullptr);
    if (c->weakRefs.fetch_sub(1) == 1) delete c;
  }
}

const ClassInfo* Object::getClass() const { return nullptr; }

String Object::toString() const {
  const ClassInfo* c = getClass();
  return c ? c->name() : String("Object");
}

void Object::lastReleased() const noexcept {
  if (WeakControl* c = weak_.load()) c->target.store(nullptr);
  if (nestedReleases >= kMostNestedReleases || nativeStackNearEnd()) {
    if (!waitingDeletes) waitingDeletes = new std::vector<const Object*>();
    waitingDeletes->push_back(this);
    return;
  }
  ++nestedReleases;
  delete this;
  if (nestedReleases == 1 && waitingDeletes) {
    // Each deletion may leave more waiting; the list goes once the last is done.
    while (!waitingDeletes->empty()) {
      const Object* next = waitingDeletes->back();
      waitingDeletes->pop_back();
      delete next;
    }
    delete waitingDeletes;
    waitingDeletes = nullptr;
  }
  --nestedReleases;
}

bool Object::tryRetain() const noexcept {
  int32_t n = refs_.load(std::memory_order_relaxed);
  while (n > 0) {
    if (refs_.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel)) return true;
  }
  return false;
}

WeakControl* Object::weakControl() const {
  WeakControl* c = weak_.load();
  if (c) return c;
  auto* fresh = new WeakControl();
  fresh->target.store(const_cast<Object*>(this));
  if (weak_.compare_exchange_strong(c, fresh)) return fresh;
  delete fresh;
  return c;
}

}  // namespace rt
