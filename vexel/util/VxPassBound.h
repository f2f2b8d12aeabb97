#pragma once
// How far one pass reaches over a list it reads live, so that what is appended while it
// runs is visited in it (a signal's dispatch, a group's update and draw, a manager's walk
// over its timers or tweens, the play state's queues of notes and events due): 1000 places
// past the list's length when the pass began. An entry that appends another on every visit
// would otherwise keep one pass going for ever: past the bound the rest wait for the next
// pass (so such a list grows by 1000 a pass), and the engine's log says so once for each
// pass cut.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "runtime/Array.h"

namespace vexel::util {

class VxPassBound {
 public:
  static constexpr int64_t kBeyond = 1000;

  // `pass` names the pass on the log ("VxGroup.update").
  VxPassBound(int32_t length, const char* pass)
      : limit_(static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(length) + kBeyond, INT32_MAX))),
        pass_(pass) {}

  // Whether the pass visits place i of the list, `length` long now.
  bool reaches(int32_t i, int32_t length) const {
    if (i >= length) return false;
    if (i < limit_) return true;
    cut();
    return false;
  }
  // Whether a pass that takes the entries off its list's front as it goes (a queue of what
  // is due) takes another, `taken` so far.
  bool takesAnother(int32_t taken) const { return reaches(taken, taken + 1); }

 private:
  void cut() const;

  int32_t limit_;
  const char* pass_;
};

// A pass by index that reads its list's length before each place, for the passes whose
// rule that is (a group's passes, a signal's dispatch, the cameras' update, the tween and
// timer managers' steps, the plug-ins' update and draw, the Lua scripts' dispatch): what is
// appended meanwhile is visited, up to the bound above, and a removal at or before its place
// makes it pass one over. It takes the list once; a null list is the null-object error.
// Every other walk that calls out is the range-for, which keeps its place (HeldWalk.h).
template <class T>
class VxLiveLengthWalk {
 public:
  VxLiveLengthWalk(rt::Ref<rt::Array<T>> list, const char* pass)
      : list_(std::move(list)), bound_(list_->length(), pass) {
    if (rt::WalkWatch* watch = rt::WalkWatch::watching) watch->began(this, rt::WalkWatch::Rule::ByLiveLength, *list_);
  }
  VxLiveLengthWalk(const VxLiveLengthWalk&) = delete;
  VxLiveLengthWalk& operator=(const VxLiveLengthWalk&) = delete;
  ~VxLiveLengthWalk() {
    if (rt::WalkWatch* watch = rt::WalkWatch::watching) watch->ended(this, ended_);
  }

  // To the next place, while the list reaches it and the bound allows it.
  bool next() {
    if (!bound_.reaches(++at_, list_->length())) {
      ended_ = true;
      return false;
    }
    item_ = list_->get(at_);
    if (rt::WalkWatch* watch = rt::WalkWatch::watching) watch->visited(this, rt::Convert<T>::to(item_), at_);
    return true;
  }
  const T& item() const { return item_; }
  int32_t at() const { return at_; }
  // The list walked, to read ahead of the place.
  const rt::Array<T>& list() const { return *list_; }

 private:
  rt::Ref<rt::Array<T>> list_;
  VxPassBound bound_;
  int32_t at_ = -1;
  bool ended_ = false;
  T item_ = rt::Convert<T>::empty();
};

}  // namespace vexel::util
