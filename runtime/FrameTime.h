#pragma once
// What one script's calls take in one frame of the program's loop, summed over its calls as
// its memory is, against a budget of seconds: each call may be short while a frame's calls
// (callbacks that each start two more, say) add up without end. The engine's frame loop
// begins each frame (`beginFrame`); what runs between two beginnings (input handled between
// two frames too) counts with the first.
//
// The clock (`ScriptClock`) is read where a call's own budget reads it: as the outermost
// call into the script starts and at its looks every thousand steps or so. A call that
// ends between two looks adds what its looks saw of it, so a call from a note or an update
// reads the clock no more often than before; once a frame has had kUnreadEnds such ends of
// one script, each further call of that script in the frame also reads the clock as it
// ends, so many short calls are summed in full. Once past the budget the account stays
// past: the script is to stop, at its next look or its next call.
#include <atomic>
#include <chrono>
#include <cstdint>

#include "runtime/ScriptClock.h"

namespace rt {

class FrameTime {
 public:
  using Clock = ScriptClock;
  // Ends of one script's calls in a frame that read no clock (a script's calls from a
  // frame's updates, notes and events stay well below it).
  static constexpr int kUnreadEnds = 256;

  // A frame of the program's loop begins.
  static void beginFrame() { frames_.fetch_add(1, std::memory_order_relaxed); }

  // The script's outermost call starts at `now` (the clock its own budget read).
  void start(Clock::time_point now) {
    const uint64_t frame = frames_.load(std::memory_order_relaxed);
    if (frame != frame_) {
      frame_ = frame;
      spent_ = 0;
      unreadEnds_ = 0;
    }
    started_ = now;
    seen_ = 0;
  }
  // A look at the clock while the call runs, `ran` seconds after it started: whether the
  // frame's calls, this one so far included, took more than `budget` seconds.
  bool pastAfter(double ran, double budget) {
    seen_ = ran;
    if (spent_ + ran > budget) past_ = true;
    return past_;
  }
  // The outermost call ends: whether the frame's calls took more than `budget` seconds.
  bool end(double budget) {
    if (unreadEnds_ < kUnreadEnds) {
      ++unreadEnds_;
      spent_ += seen_;
    } else {
      spent_ += std::chrono::duration<double>(Clock::now() - started_).count();
    }
    if (spent_ > budget) past_ = true;
    return past_;
  }
  // Whether the script's calls of a frame took more than the budget.
  bool past() const { return past_; }

 private:
  static std::atomic<uint64_t> frames_;
  uint64_t frame_ = ~uint64_t{0};
  double spent_ = 0;  // seconds of the calls of the frame that have ended
  double seen_ = 0;   // of the running call, at its last look
  int unreadEnds_ = 0;
  bool past_ = false;
  Clock::time_point started_;
};

}  // namespace rt
