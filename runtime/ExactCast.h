#pragma once
// A downcast for passes over objects that are nearly all of one exact class (a group's
// notes, a camera's quad batches): that class is told by its type identity, a pointer
// compare, and anything else takes the full cast, so the answer is the cast's.
#include <typeinfo>

#include "runtime/Object.h"

namespace rt {

template <class T, class U>
T* castExactFirst(U* p) noexcept {
  if (!p) return nullptr;
  if (typeid(*p) == typeid(T)) return static_cast<T*>(p);
  return dynamic_cast<T*>(p);
}

template <class T, class U>
Ref<T> castExactFirst(const Ref<U>& r) noexcept {
  return Ref<T>(castExactFirst<T>(r.get()));
}

}  // namespace rt
