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

}  // namespace vexel::util
