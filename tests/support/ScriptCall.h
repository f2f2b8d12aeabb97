#pragma once
// A script call on the thread, as an interpreter puts one there while it runs: one frame,
// its file and line (or none, for a call whose frames have no line).
#include <vector>

#include "runtime/CallStack.h"

namespace vxtest {

class ScriptCall final : public rt::ScriptFrames {
 public:
  ScriptCall(const char* file, int32_t line) : rt::ScriptFrames(this), file_(file), line_(line) {}
  void record(std::vector<rt::ScriptPosition>& out, const rt::ScriptFrames*) const override {
    if (file_) out.push_back({rt::String(file_), line_});
  }

 private:
  const char* file_;
  int32_t line_;
};

}  // namespace vxtest
