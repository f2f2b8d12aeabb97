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
//
// An account may be shared: the interpreters a script makes of its own take their time from
// its account (`forNew`), so a script cannot pass its budget many times over through them.
// Calls on one account nest (a script calling into its own interpreter, in the other
// language, and back): the outermost call's start and end count, and every look, whoever's,
// sees the time since that start.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "runtime/ScriptClock.h"

namespace rt {

class FrameTime : public std::enable_shared_from_this<FrameTime> {
 public:
  using Clock = ScriptClock;
  // Ends of one script's calls in a frame that read no clock (a script's calls from a
  // frame's updates, notes and events stay well below it).
  static constexpr int kUnreadEnds = 256;

  // A frame of the program's loop begins.
  static void beginFrame() { frames_.fetch_add(1, std::memory_order_relaxed); }

  // The account a new interpreter takes its time from: that of the script whose call runs
  // now on this thread (`Running`), or one of its own.
  static std::shared_ptr<FrameTime> forNew() {
    return running_ ? running_->shared_from_this() : std::make_shared<FrameTime>();
  }
  // While alive, the calls running on this thread are the account's script's.
  class Running {
   public:
    explicit Running(FrameTime* account) : previous_(running_) { running_ = account; }
    ~Running() { running_ = previous_; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

   private:
    FrameTime* previous_;
  };

  // The script's outermost call starts at `now` (the clock its own budget read); one that
  // starts inside another call on the account counts with that one.
  void start(Clock::time_point now) {
    if (depth_++ > 0) return;
    const uint64_t frame = frames_.load(std::memory_order_relaxed);
    if (frame != frame_) {
      frame_ = frame;
      spent_ = 0;
      unreadEnds_ = 0;
    }
    started_ = now;
    seen_ = 0;
  }
  // A look at the clock (at `now`) while a call runs: whether the frame's calls, the
  // outermost running one so far included, took more than `budget` seconds.
  bool pastAt(Clock::time_point now, double budget) {
    seen_ = std::max(seen_, std::chrono::duration<double>(now - started_).count());
    if (spent_ + seen_ > budget) past_ = true;
    return past_;
  }
  // The call ends: whether the frame's calls took more than `budget` seconds.
  bool end(double budget) {
    if (depth_ > 0 && --depth_ > 0) return past_;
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
  static thread_local FrameTime* running_;
  int depth_ = 0;  // calls on the account now running, nested included
  uint64_t frame_ = ~uint64_t{0};
  double spent_ = 0;  // seconds of the calls of the frame that have ended
  double seen_ = 0;   // of the running call, at its last look
  int unreadEnds_ = 0;
  bool past_ = false;
  Clock::time_point started_;
};

}  // namespace rt
