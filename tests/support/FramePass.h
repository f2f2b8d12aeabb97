#pragma once
// One frame of an engine pass in tests that run no game: a new frame for the frame-time
// budget, then every function queued before it began is called, as the timer pass does.
// What those calls queue waits for the next frame. Gives how many were called.
#include <cstddef>
#include <vector>

#include "runtime/FrameTime.h"
#include "runtime/Value.h"

namespace vxtest {

inline size_t runFramePass(std::vector<rt::Value>& queued) {
  rt::FrameTime::beginFrame();
  std::vector<rt::Value> pass;
  pass.swap(queued);
  for (const rt::Value& fn : pass) rt::call(fn, {});
  return pass.size();
}

}  // namespace vxtest
