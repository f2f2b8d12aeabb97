#pragma once
// Ends the test program, naming the case, when one case runs past its time limit: a loop
// that never ends would otherwise hold the test, and CI, until ctest's own limit, with
// nothing said about which case it was. The limit is of the processor time of the thread
// that watches the case, which other work loading the machine does not stretch.
#include <pthread.h>
#include <time.h>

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

  // A case begins on this thread (the one before it has ended): its time starts now.
  void watch(std::string name) {
    std::lock_guard<std::mutex> lock(mutex_);
    name_ = std::move(name);
    if (pthread_getcpuclockid(pthread_self(), &clock_) != 0) clock_ = CLOCK_MONOTONIC;
    started_ = seconds(clock_);
    wake_.notify_all();
  }
  // No case runs.
  void rest() {
    std::lock_guard<std::mutex> lock(mutex_);
    name_.clear();
  }

 private:
  static double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      if (name_.empty()) {
        wake_.wait(lock);
        continue;
      }
      // The watched thread's time is read, not waited for: a look every tenth of a second.
      wake_.wait_for(lock, std::chrono::milliseconds(100));
      if (stopping_ || name_.empty() || seconds(clock_) - started_ < static_cast<double>(limit_.count())) continue;
      std::fprintf(stderr, "\n%s: still running after %lld s of its processor time; the test program ends here\n",
                   name_.c_str(), static_cast<long long>(limit_.count()));
      std::fflush(stderr);
      std::_Exit(1);
    }
  }

  const std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string name_;
  clockid_t clock_ = CLOCK_MONOTONIC;
  double started_ = 0;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace vxtest
