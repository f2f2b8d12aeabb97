#pragma once
// Processor time as clocks: the calling thread's own (what a piece of work cost) and the
// whole process's (what its threads did while a test waited on them). Other work loading
// the machine does not stretch them as it stretches the clock's seconds: for tests that
// weigh one piece of work against another, or give up on a wait that never ends.
#include <time.h>

#include <chrono>

namespace vxtest {

template <clockid_t kClock>
struct ProcessorClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<ProcessorClock>;
  static constexpr bool is_steady = true;
  static time_point now() noexcept {
    timespec t{};
    clock_gettime(kClock, &t);
    return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
  }
};
using ThreadTime = ProcessorClock<CLOCK_THREAD_CPUTIME_ID>;
using ProcessTime = ProcessorClock<CLOCK_PROCESS_CPUTIME_ID>;

}  // namespace vxtest
