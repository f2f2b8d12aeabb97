#pragma once
// A strong handle to a member object most owners never touch (a scratch matrix, an
// empty callback list): the owner asks for it with makeOnRead() instead of making it,
// and the first read makes it, by name or from C++. Until then it reads as a fresh,
// empty object would, so nothing can tell it was not made at once; an assignment
// (null included) is kept as it is.
#include "runtime/Object.h"

namespace rt {

template <class T>
class LazyRef {
 public:
  LazyRef() noexcept = default;
  // Copying reads the other handle: both then hold the same object, as two Refs would.
  LazyRef(const LazyRef& o) : ref_(o.get()) {}
  LazyRef& operator=(const LazyRef& o) { return *this = o.get(); }
  LazyRef& operator=(Ref<T> r) noexcept {
    ref_ = std::move(r);
    pending_ = false;
    return *this;
  }
  LazyRef& operator=(std::nullptr_t) noexcept { return *this = Ref<T>(); }

  // From now on the first read makes a new T.
  void makeOnRead() noexcept {
    ref_ = nullptr;
    pending_ = true;
  }

  const Ref<T>& get() const {
    if (pending_) {
      ref_ = make<T>();
      pending_ = false;
    }
    return ref_;
  }
  operator const Ref<T>&() const { return get(); }
  T* operator->() const { return get().operator->(); }
  T& operator*() const { return *get(); }
  // A pending object counts as there, as it would have been.
  explicit operator bool() const noexcept { return pending_ || ref_; }

 private:
  mutable Ref<T> ref_;
  mutable bool pending_ = false;
};

}  // namespace rt
