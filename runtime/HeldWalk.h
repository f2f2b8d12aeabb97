#pragma once
// The walk range-for takes over an array or an ordered map. It holds the container, so a
// body that replaces the field that held it frees nothing under it, and hands each element
// out by value, so emptying the container frees nothing the body uses. It visits exactly
// the elements there when it began that are still there, each once, whatever the body
// does to the container: the container tells the walks running over it of each change.
// A removal or an insertion at or before the walk's place moves its place with its
// element, one past its end changes nothing (a body pushing on every step cannot make it
// endless); what cannot be followed by index (an insertion inside what it has still to
// visit, a sort, a reversal, an element replaced ahead, the storage handed out to change)
// turns the walk to a copy of what it has still to visit, from which later removals are
// taken out. Only that rare turn allocates.
//
// The container gives `walkLength()`, `walkAt(i)`, `walkKept(i)` (what a copy keeps of
// the element at i), `walkFrom(kept)`, `walkValueOf(item)` and a mutable `walks_` head,
// and tells its walks through `Walks` before each change.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "runtime/Value.h"

namespace rt {

struct HeldWalkEnd {};

// Watches every walk over a list, for tests that misuse the lists under the walks running
// and count what each visits. Null outside them: a walk pays one test of a pointer for it.
class WalkWatch {
 public:
  // The walk's rule: exactly the elements there from its start (the range-for), or by
  // index over the length it began with, or by index over the length read before each
  // place (the walks that keep their own rule: StartLengthWalk.h, VxLiveLengthWalk).
  enum class Rule : uint8_t { Exact, ByStartLength, ByLiveLength };
  virtual void began(const void* walk, Rule rule, const Object& list) = 0;
  // The element handed out; `at` is its index, or -1 for a walk going through its copy.
  virtual void visited(const void* walk, const Value& item, int64_t at) = 0;
  // `toItsEnd` when the walk ran out, false when its loop was left early.
  virtual void ended(const void* walk, bool toItsEnd) = 0;

  static WalkWatch* watching;

 protected:
  ~WalkWatch() = default;
};

template <class Container, class Item>
class HeldWalk {
 public:
// The container keeps the walk's address only while it runs: its destructor takes it out.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
  explicit HeldWalk(const Container& container)
      : container_(&container), end_(static_cast<ptrdiff_t>(container.walkLength())), next_(container.walks_) {
    // A container no reference counts (one on the stack) is never shared, nor freed by one.
    if (container.refCount() > 0) held_ = Ref<const Container>(&container);
    container.walks_ = this;
    if (WalkWatch* watch = WalkWatch::watching) watch->began(this, WalkWatch::Rule::Exact, container);
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  HeldWalk(const HeldWalk&) = delete;
  HeldWalk& operator=(const HeldWalk&) = delete;
  ~HeldWalk() {
    // Walks end in the reverse order they began in, unless one was left on another path.
    if (container_->walks_ == this) {
      container_->walks_ = next_;
    } else {
      for (HeldWalk* w = container_->walks_; w; w = w->next_)
        if (w->next_ == this) {
          w->next_ = next_;
          break;
        }
    }
    if (WalkWatch* watch = WalkWatch::watching) watch->ended(this, place_ >= end_);
  }

  Item operator*() const {
    Item item = copy_ ? container_->walkFrom((*copy_)[static_cast<size_t>(place_)])
                      : container_->walkAt(static_cast<size_t>(place_));
    if (WalkWatch* watch = WalkWatch::watching) watch->visited(this, Container::walkValueOf(item), copy_ ? -1 : place_);
    return item;
  }
  HeldWalk& operator++() {
    ++place_;
    return *this;
  }
  bool operator!=(HeldWalkEnd) const {
    return place_ < end_ && (copy_ || place_ < static_cast<ptrdiff_t>(container_->walkLength()));
  }

  // What the container tells the walks running over it, before it changes.
  class Walks {
   public:
    // n elements from p are about to go.
    static void removing(const Container& c, size_t p, size_t n) {
      for (HeldWalk* w = c.walks_; w; w = w->next_) w->removing(p, n);
    }
    // n elements are about to be inserted at p.
    static void inserting(const Container& c, size_t p, size_t n) {
      for (HeldWalk* w = c.walks_; w; w = w->next_) w->inserting(p, n);
    }
    // The element at i is about to be replaced by another.
    static void replacing(const Container& c, size_t i) {
      for (HeldWalk* w = c.walks_; w; w = w->next_) w->replacing(i);
    }
    // The elements are about to move in ways no index follows.
    static void reordering(const Container& c) {
      for (HeldWalk* w = c.walks_; w; w = w->next_) w->reordering();
    }
  };

 private:
  using Kept = decltype(std::declval<const Container&>().walkKept(0));

  // Indices below are the container's: place_ is the element being visited (its body
  // runs), end_ one past the last the walk visits. Going through its copy, they index that.
  void removing(size_t p, size_t n) {
    const auto from = static_cast<ptrdiff_t>(p), count = static_cast<ptrdiff_t>(n);
    if (copy_) {
      for (ptrdiff_t i = from; i < from + count; ++i) takeFromCopy(container_->walkKept(static_cast<size_t>(i)));
      return;
    }
    place_ -= clampTo(place_ + 1 - from, count);
    end_ -= clampTo(end_ - from, count);
  }
  void inserting(size_t p, size_t n) {
    const auto at = static_cast<ptrdiff_t>(p);
    if (copy_ || at >= end_) return;
    if (at <= place_ + 1) {
      place_ += static_cast<ptrdiff_t>(n);
      end_ += static_cast<ptrdiff_t>(n);
      return;
    }
    turnToCopy(-1);
  }
  void replacing(size_t i) {
    const auto at = static_cast<ptrdiff_t>(i);
    if (copy_) takeFromCopy(container_->walkKept(i));
    else if (at > place_ && at < end_) turnToCopy(at);
  }
  void reordering() {
    if (!copy_ && place_ + 1 < end_) turnToCopy(-1);
  }

  static ptrdiff_t clampTo(ptrdiff_t v, ptrdiff_t most) { return v < 0 ? 0 : v > most ? most : v; }

  // The elements still to visit, taken now, leaving out the one at `leaving` (replaced).
  void turnToCopy(ptrdiff_t leaving) {
    copy_ = std::make_unique<std::vector<Kept>>();
    copy_->reserve(static_cast<size_t>(end_ - place_ - 1));
    for (ptrdiff_t i = place_ + 1; i < end_; ++i)
      if (i != leaving) copy_->push_back(container_->walkKept(static_cast<size_t>(i)));
    place_ = -1;
    end_ = static_cast<ptrdiff_t>(copy_->size());
  }
  // An element about to go is no longer visited: the first like it still to visit.
  void takeFromCopy(const Kept& gone) {
    for (ptrdiff_t i = place_ + 1; i < end_; ++i)
      if (same((*copy_)[static_cast<size_t>(i)], gone)) {
        copy_->erase(copy_->begin() + i);
        --end_;
        return;
      }
  }
  static bool same(const Kept& a, const Kept& b) {
    if constexpr (std::is_floating_point_v<Kept>) return a == b || (std::isnan(a) && std::isnan(b));
    else if constexpr (requires { a == b; }) return a == b;
    else return a.address() == b.address();  // weak references, by their target
  }

  Ref<const Container> held_;
  const Container* container_;
  ptrdiff_t place_ = 0;
  ptrdiff_t end_;
  HeldWalk* next_;  // the next walk running over the same container
  std::unique_ptr<std::vector<Kept>> copy_;
};

}  // namespace rt
