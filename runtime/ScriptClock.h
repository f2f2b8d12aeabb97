#pragma once
// The clock the scripts' time budgets read, each call's and each frame's, in both
// languages: the steady clock, unless a test drives it. Driven, it stands still but where
// the test moves it, so a budget's verdict rests on what the script ran, not on how much
// of the processor the machine's other work left it.
#include <atomic>
#include <chrono>

namespace rt {

class ScriptClock {
 public:
  using duration = std::chrono::steady_clock::duration;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::steady_clock::time_point;
  static constexpr bool is_steady = true;

  static time_point now() {
    if (!driven_.load(std::memory_order_relaxed)) return std::chrono::steady_clock::now();
    return time_point(duration(at_.load(std::memory_order_relaxed)));
  }

  // For tests: from now on the clock stands where it is until advanced; released, it is
  // the steady clock again.
  static void drive() {
    at_.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    driven_.store(true, std::memory_order_relaxed);
  }
  static void advance(double seconds) {
    at_.fetch_add(std::chrono::duration_cast<duration>(std::chrono::duration<double>(seconds)).count(),
                  std::memory_order_relaxed);
  }
  static void release() { driven_.store(false, std::memory_order_relaxed); }
  static bool driven() { return driven_.load(std::memory_order_relaxed); }

 private:
  static std::atomic<bool> driven_;
  static std::atomic<rep> at_;
};

}  // namespace rt
