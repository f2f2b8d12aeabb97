/*
 * Stops a walk over linked objects at a cycle or when it gets too deep. An enter() that returns
 * None pushes a step and needs one leave(); a stopped one pushes nothing, so a leave() after it
 * would pop the parent's step. Objects are recognised by a mark holding the walk's number, other
 * nodes by searching the path.
 */
#include "runtime/WalkGuard.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "runtime/NativeStack.h"
#include "runtime/Num.h"
#include "runtime/Trace.h"
#include "runtime/Value.h"

namespace rt {

namespace {
std::atomic<uint32_t> lastWalk{0};
std::atomic<WalkPath::StopLog> stopLog{nullptr};

// A number no walk on the path's thread holds now: 0 marks no walk.
uint32_t freshWalk() {
  uint32_t id = lastWalk.fetch_add(1, std::memory_order_relaxed) + 1;
  while (id == 0) id = lastWalk.fetch_add(1, std::memory_order_relaxed) + 1;
  return id;
}
}  // namespace

void WalkPath::setStopLog(StopLog log) { stopLog.store(log); }

WalkPath& WalkPath::text() { return threadWalk<"to text">(); }

bool WalkPath::room() {
  if (depth_ < kInlineSteps + moreCapacity_) return true;
  // Steps beyond the inline ones go to the heap, with room for 48, then 96, 192 and so on.
  const int32_t capacity = moreCapacity_ ? moreCapacity_ * 2 : 48;
  auto* grown = static_cast<Step*>(std::malloc(sizeof(Step) * static_cast<size_t>(capacity)));
  if (!grown) return false;
  for (int32_t i = 0; i < moreCapacity_; ++i) grown[i] = more_[i];
  std::free(more_);
  more_ = grown;
  moreCapacity_ = capacity;
  return true;
}

WalkStop WalkPath::stopped(WalkStop stop) {
  // One message per walk, however many branches are cut; the next walk clears the flag.
  if (said_) return stop;
  said_ = true;
  const std::string line =
      stop == WalkStop::Cycle
          ? std::string(walk_) + ": stopped at an object it is already inside of (a cycle), which it leaves out"
          : std::string(walk_) + ": stopped " + intToText(depth_) + " levels deep, leaving out what lies deeper";
  if (StopLog log = stopLog.load()) log(line);
  else trace(Value(String(line)), "WalkGuard.cpp", __LINE__);
  return stop;
}

WalkStop WalkPath::enter(const Object* o) {
  if (depth_ == 0) {
    id_ = freshWalk();
    said_ = false;
  } else if (o->walkMark_.load(std::memory_order_relaxed) == id_) {
    return stopped(WalkStop::Cycle);
  }
  if (depth_ >= mostDepth_ || nativeStackNearEnd() || !room()) return stopped(WalkStop::Depth);
  const bool counted = holds_ && o->refCount() > 0;  // one on the stack is never freed by a walk
  if (counted) o->retain();
  // The step keeps the old mark: if an outer walk 5 marked this object, walk 7 overwrites it and
  // leave() puts 5 back.
  stepAt(depth_++) = Step{o, counted ? o : nullptr, o->walkMark_.exchange(id_, std::memory_order_relaxed), true};
  return WalkStop::None;
}

WalkStop WalkPath::enter(const void* node) {
  if (depth_ == 0) {
    id_ = freshWalk();
    said_ = false;
  }
  // A plain node has no mark to test, so the path is searched, at a cost that grows with depth.
  for (int32_t i = 0; i < depth_; ++i)
    if (stepAt(i).node == node) return stopped(WalkStop::Cycle);
  if (depth_ >= mostDepth_ || nativeStackNearEnd() || !room()) return stopped(WalkStop::Depth);
  stepAt(depth_++) = Step{node, nullptr, 0, false};
  return WalkStop::None;
}

void WalkPath::leave() {
  if (depth_ == 0) return;
  const Step step = stepAt(--depth_);
  if (step.object) static_cast<const Object*>(step.node)->walkMark_.store(step.previousMark, std::memory_order_relaxed);
  if (depth_ == 0 && more_) {
    std::free(more_);
    more_ = nullptr;
    moreCapacity_ = 0;
  }
  // Comes last, since it may destroy the object whose mark is written above.
  if (step.held) step.held->release();
}

}  // namespace rt
