#pragma once
// A strong handle to a member object most owners never touch (a scratch matrix, an
// empty callback list): the owner asks for it with makeOnRead() instead of making it,
// and the first read makes it, by name or from C++. Until then it reads as a fresh,
// empty object would, so nothing can tell it was not made at once; an assignment
// (null included) is kept as it is.
//
// Its copy-on-read form holds an object many owners start from alike (copyOnRead): code
// that only looks reads it through peek(), and the first read by name or get() gives the
// owner its own copy, so no owner can change what the others see.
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

  // From now on the first read makes a copy of shared, which must never be changed.
  void copyOnRead(Ref<T> shared) noexcept {
    static_assert(copies(), "copyOnRead needs a T with copy()");
    ref_ = std::move(shared);
    pending_ = true;
  }
  // Whether the first read is still to make the owner's own object.
  bool pending() const noexcept { return pending_; }
  // What is held now without making anything: the object copied on read, or null while a
  // new one is made on read.
  const Ref<T>& peek() const noexcept { return ref_; }

  const Ref<T>& get() const {
    if (pending_) {
      if constexpr (copies()) ref_ = ref_ ? Ref<T>(ref_->copy()) : make<T>();
      else ref_ = make<T>();
      pending_ = false;
    }
    return ref_;
  }
  operator const Ref<T>&() const { return get(); }
  T* operator->() const { return get().operator->(); }
  T& operator*() const { return *get(); }
  // A pending object counts as there, as it would have been.
  explicit operator bool() const noexcept { return pending_ || ref_; }
  // Comparing reads, as comparing the Ref would.
  friend bool operator==(const LazyRef& a, const LazyRef& b) { return a.get() == b.get(); }
  friend bool operator==(const LazyRef& a, const Ref<T>& b) { return a.get() == b; }
  friend bool operator==(const LazyRef& a, std::nullptr_t) { return !a.get(); }

 private:
  static constexpr bool copies() { return requires(const T& t) { t.copy(); }; }
  mutable Ref<T> ref_;
  mutable bool pending_ = false;
};

}  // namespace rt
