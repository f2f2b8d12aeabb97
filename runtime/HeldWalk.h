#pragma once
// The walk range-for takes over an array or an ordered map: by index over the container
// held for the walk, so a body that replaces the field that held it frees nothing under it,
// each element handed out by value, so emptying the container frees nothing the body uses.
// It visits the elements there when it began that are still there: a body that pushes on
// every step cannot make it endless (one removed meanwhile moves those after it down a
// place, so the walk passes one over). It allocates nothing.
//
// The container gives `walkLength()` and `walkAt(i)`.
#include <cstddef>

#include "runtime/Value.h"

namespace rt {

struct HeldWalkEnd {};

template <class Container, class Item>
class HeldWalk {
 public:
  explicit HeldWalk(const Container& container) : container_(&container), bound_(container.walkLength()) {
    // A container no reference counts (one on the stack) is never shared, nor freed by one.
    if (container.refCount() > 0) held_ = Ref<const Container>(&container);
  }
  Item operator*() const { return container_->walkAt(index_); }
  HeldWalk& operator++() {
    ++index_;
    return *this;
  }
  bool operator!=(HeldWalkEnd) const { return index_ < bound_ && index_ < container_->walkLength(); }

 private:
  Ref<const Container> held_;
  const Container* container_;
  size_t index_ = 0;
  size_t bound_;
};

}  // namespace rt
