#pragma once
// Call stacks taken where an error is raised. Taking one is cheap: the native return
// addresses with the stack place of each frame, and the script frames running on the
// thread. Naming them (file and line, from the build's debug information) waits until
// someone reads the entries, since most thrown errors are caught and dropped unread.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/String.h"

namespace rt {

// One entry of a call stack: a source position, or a frame without one (a library's
// function, a module), told by its text.
struct StackEntry {
  std::string file;  // empty for an entry without a position
  int32_t line = 0;
  std::string text;

  bool isPosition() const { return !file.empty(); }
  static StackEntry position(std::string file, int32_t line) { return {std::move(file), line, {}}; }
  static StackEntry other(std::string text) { return {{}, 0, std::move(text)}; }
  bool operator==(const StackEntry&) const = default;
};

// Where a script frame was when a stack was taken.
struct ScriptPosition {
  String file;
  int32_t line = 0;
};

// One running script call on this thread, put there by an interpreter for as long as the
// call runs; a stack taken meanwhile holds the call's frames among the native ones, at
// the place of the native frame that made the call.
class ScriptFrames {
 public:
  // owner: what the frames belong to (an interpreter, a script state): a call is told
  // the nearest call inside it of the same owner, whose start shows where this one is.
  explicit ScriptFrames(const void* owner) : outer_(top), owner_(owner) { top = this; }
  ScriptFrames(const ScriptFrames&) = delete;
  ScriptFrames& operator=(const ScriptFrames&) = delete;

  // Appends this call's frames, innermost first. inner: the nearest running call inside
  // this one with the same owner, or null.
  virtual void record(std::vector<ScriptPosition>& out, const ScriptFrames* inner) const = 0;

  const void* owner() const { return owner_; }
  const ScriptFrames* outer() const { return outer_; }
  static const ScriptFrames* innermost() { return top; }

 protected:
  ~ScriptFrames() { top = outer_; }

 private:
  // Read at every script call: the cheap model, for libraries loaded with the program.
  [[gnu::tls_model("initial-exec")]] static constinit thread_local ScriptFrames* top;
  ScriptFrames* outer_;
  const void* owner_;
};

class CallStack {
 public:
  CallStack() = default;
  // The calling thread's stack now, leaving out the frames of the taking and the
  // innermost `skipFrames` of its callers.
  static CallStack here(int skipFrames = 0);

  // Innermost first. A native frame with debug information gives one source position
  // for each function inlined at its place, innermost first; one without gives an entry
  // of another kind (function and module). Script frames stand where their calls ran.
  std::vector<StackEntry> entries() const;
  bool empty() const { return native_.empty() && script_.empty(); }

 private:
  struct Native {
    uintptr_t pc;     // inside the call (a return address less one)
    uintptr_t place;  // the frame's bottom: the stack pointer at the call it made
  };
  struct Script {
    ScriptPosition at;
    uintptr_t place;  // where on the native stack its call began
  };
  std::vector<Native> native_;
  std::vector<Script> script_;
};

}  // namespace rt
