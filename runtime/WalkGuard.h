#pragma once
// The one guard of every walk over values or objects that scripts can link to each other:
// an array pushed into itself, a group among its own members, a sub-state that is its own
// sub-state, a tween chain or a pool's list linked into a loop by name, or a nesting a
// script built 300,000 deep. A walk keeps the path of the objects it is inside of (for a
// walk along a chain of links, every link it passed). It enters no object already on its
// path, where the object closes a cycle, and goes no deeper than its bound (kMostDepth
// levels, or less where the thread's stack is near its end); the first stop of each walk is
// one line on the log. What the walk does in the stopped object's place is its own: a text
// shows kCycleText or kDepthText, a writer of data refuses the value, a walk over objects
// passes the object over.
//
// An object on a path is marked in its own header with the walk's number, so the check
// costs one load whatever the path's length, and a path of up to 16 steps allocates
// nothing. Walks nest: one started inside another (a callback out of a walk) has a path of
// its own. A walk whose levels pass through calls that take no path (to text through each
// element's toString, a group's update through each member's update) shares a path of its
// thread (`text()`, or one of the walk's own).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/Object.h"

namespace rt {

enum class WalkStop : uint8_t { None, Cycle, Depth };

class WalkPath {
 public:
  static constexpr int32_t kMostDepth = 3000;
  // The bound of a walk along a chain, which takes no stack per link: only a cycle ends it.
  static constexpr int32_t kAnyLength = INT32_MAX;
  // What a text shows in place of an object that closes a cycle, and of one past the bound.
  static constexpr const char* kCycleText = "<cycle>";
  static constexpr const char* kDepthText = "<too deep>";

  // `walk` names the walk on the log ("to text", "VxGroup.forEach"). A path that `holds`
  // keeps each counted object alive while it is there; a walk whose nodes outlive it
  // anyway (a hot loop over links their list holds) may do without.
  explicit WalkPath(const char* walk, int32_t mostDepth = kMostDepth, bool holds = true)
      : walk_(walk), mostDepth_(mostDepth), holds_(holds) {}
  ~WalkPath() { leaveAll(); }
  WalkPath(const WalkPath&) = delete;
  WalkPath& operator=(const WalkPath&) = delete;

  // Puts the object on the path, or gives why not (and puts nothing there): it is on the
  // path already, or the path is at its bound. A counted object is held while there.
  WalkStop enter(const Object* o);
  // The same for a node that is no object (another language's table), found by address.
  WalkStop enter(const void* node);
  // Takes the last entered off the path.
  void leave();
  void leaveAll() {
    while (depth_ > 0) leave();
  }
  // Whether the object is on the path now.
  bool holds(const Object* o) const {
    return depth_ > 0 && o->walkMark_.load(std::memory_order_relaxed) == id_;
  }
  int32_t depth() const { return depth_; }

  static const char* textOf(WalkStop stop) { return stop == WalkStop::Cycle ? kCycleText : kDepthText; }

  // This thread's walk to text: the text of arrays, maps, records, lists and enum values
  // through their elements' text, and a script's join.
  static WalkPath& text();

  // Where the first stop of each walk is said; unset, it is traced.
  using StopLog = void (*)(const std::string& line);
  static void setStopLog(StopLog log);

 private:
  struct Step {
    const void* node;
    const Object* held;  // the object, when it is one and counted
    uint32_t previousMark;
    bool object;
  };
  static constexpr int32_t kInlineSteps = 16;
  Step& stepAt(int32_t i) { return i < kInlineSteps ? inline_[i] : more_[i - kInlineSteps]; }
  bool room();
  WalkStop stopped(WalkStop stop);

  const char* walk_;
  int32_t mostDepth_;
  int32_t depth_ = 0;
  uint32_t id_ = 0;
  bool holds_;
  bool said_ = false;
  Step inline_[kInlineSteps];
  Step* more_ = nullptr;  // past the inline steps, while the path is that deep
  int32_t moreCapacity_ = 0;
};

// A walk's name as a template argument (`threadWalk<"VxGroup.update">()`).
template <size_t N>
struct WalkName {
  char text[N];
  constexpr WalkName(const char (&name)[N]) { std::copy_n(name, N, text); }  // NOLINT: implicit on purpose
};

// This thread's path of the walk `Name`: for a walk whose levels pass through calls that
// take no path (a group's update through each member's update, a chain of sub-states).
template <WalkName Name>
WalkPath& threadWalk() {
  thread_local WalkPath path(Name.text);
  return path;
}

// One object entered for a scope: left as the scope ends, thrown out of or not.
class WalkStep {
 public:
  WalkStep(WalkPath& path, const Object* o) : path_(path), stop_(path.enter(o)) {}
  WalkStep(WalkPath& path, const void* node) : path_(path), stop_(path.enter(node)) {}
  ~WalkStep() {
    if (stop_ == WalkStop::None) path_.leave();
  }
  WalkStep(const WalkStep&) = delete;
  WalkStep& operator=(const WalkStep&) = delete;
  bool entered() const { return stop_ == WalkStop::None; }
  WalkStop stop() const { return stop_; }

 private:
  WalkPath& path_;
  WalkStop stop_;
};

}  // namespace rt
