#pragma once
// Retries whose end depends on state a script can set: a draw repeated until it gives a
// value not excluded (a generator's state written to 0 draws 0 for ever), a search for a
// name or a slot not taken (a counter written past the end of its range). Each retry asks
// here before every further try: past kMostTries, or once the retry knows no further try
// can give anything new, it ends with the answer its site defines, and the engine's log
// says so once for each retry ended. As VxCatchUp.h bounds the loops that catch up on time,
// a retry that can find what it looks for does so long before the bound.
#include <cstdint>

namespace vexel::util {

class VxRetryBound {
 public:
  static constexpr int32_t kMostTries = 1 << 20;

  // `retry` names it on the log ("VxRandom.int"); `answer` says what it gives when it ends
  // unfound ("the last value drawn").
  VxRetryBound(const char* retry, const char* answer) : retry_(retry), answer_(answer) {}

  // Whether to try again after a try that found nothing; `changes` is false where the next
  // try is known to give the same (a generator whose state a step leaves as it was).
  bool another(bool changes = true) {
    if (++tries_ < kMostTries && changes) return true;
    giveUp();
    return false;
  }

 private:
  void giveUp() const;

  const char* retry_;
  const char* answer_;
  int32_t tries_ = 0;
};

}  // namespace vexel::util
