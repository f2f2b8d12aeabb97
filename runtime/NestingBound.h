#pragma once
// One level of a reader's descent into nested structure that comes from outside or from a
// script (a layout's elements, a property list's arrays, scripts loading scripts): past
// its bound, or near the end of the thread's native stack, the reader stops with an error
// its caller takes, as the JSON reader does, rather than running past the stack's end.
#include <cstdint>

#include "runtime/Error.h"
#include "runtime/NativeStack.h"
#include "runtime/String.h"

namespace rt {

class NestingLevel {
 public:
  static constexpr int32_t kMostLevels = 1000;
  // `depth` counts the levels the reader is in now; `reader` names it in the error.
  NestingLevel(int32_t& depth, const char* reader, int32_t most = kMostLevels) : depth_(depth) {
    if (depth_ >= most || nativeStackNearEnd()) throwError(String(reader) + ": nesting too deep");
    ++depth_;
  }
  ~NestingLevel() { --depth_; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  int32_t& depth_;
};

}  // namespace rt
