#include "runtime/Object.h"

#include "runtime/Reflect.h"
#include "runtime/String.h"

namespace rt {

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
  delete this;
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
