#pragma once
// Ends the test program, naming the case, when one case runs past its time limit: a loop
// that never ends would otherwise hold the test, and CI, until ctest's own limit, with
// nothing said about which case it was.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace vxtest {

class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { run(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // A case begins (the one before it has ended): its time starts now.
  void watch(std::string name) {
    std::lock_guard<std::mutex> lock(mutex_);
    name_ = std::move(name);
    deadline_ = Clock::now() + limit_;
    wake_.notify_all();
  }
  // No case runs.
  void rest() {
    std::lock_guard<std::mutex> lock(mutex_);
    name_.clear();
  }

 private:
  using Clock = std::chrono::steady_clock;
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      if (name_.empty()) {
        wake_.wait(lock);
        continue;
      }
      const Clock::time_point deadline = deadline_;
      wake_.wait_until(lock, deadline);
      if (stopping_ || name_.empty() || deadline_ != deadline || Clock::now() < deadline) continue;
      std::fprintf(stderr, "\n%s: still running after %lld s; the test program ends here\n", name_.c_str(),
                   static_cast<long long>(limit_.count()));
      std::fflush(stderr);
      std::_Exit(1);
    }
  }

  const std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string name_;
  Clock::time_point deadline_{};
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace vxtest
