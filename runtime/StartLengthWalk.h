#pragma once
// A walk by index over the length its list had when it began, for the passes whose rule
// that is: what is appended meanwhile is not visited, a place past the list's length now
// reads as an empty slot, and a removal at or before its place makes it pass one over.
// Every other walk that calls out is the range-for (HeldWalk.h).
#include <cstdint>
#include <utility>

#include "runtime/Array.h"

namespace rt {

template <class T>
class StartLengthWalk {
 public:
  explicit StartLengthWalk(Ref<Array<T>> list) : list_(std::move(list)), length_(list_ ? list_->length() : 0) {
    if (WalkWatch* watch = WalkWatch::watching; watch && list_) watch->began(this, WalkWatch::Rule::ByStartLength, *list_);
  }
  StartLengthWalk(const StartLengthWalk&) = delete;
  StartLengthWalk& operator=(const StartLengthWalk&) = delete;
  ~StartLengthWalk() {
    if (WalkWatch* watch = WalkWatch::watching; watch && list_) watch->ended(this, at_ >= length_);
  }

  // To the next place, while there is one.
  bool next() {
    if (++at_ >= length_) return false;
    item_ = list_->get(at_);
    if (WalkWatch* watch = WalkWatch::watching) watch->visited(this, Convert<T>::to(item_), at_);
    return true;
  }
  const T& item() const { return item_; }
  int32_t at() const { return at_; }

 private:
  Ref<Array<T>> list_;
  int32_t length_;
  int32_t at_ = -1;
  T item_ = Convert<T>::empty();
};

}  // namespace rt
