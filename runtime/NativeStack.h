#pragma once
// How far down the calling thread's native stack script code may run: interpreters
// refuse to go deeper, so a script nesting calls without end ends in its own error
// rather than past the stack's end.
#include <cstdint>

namespace rt {

// The thread's stack bottom plus room kept free for the native code a script calls and
// for the error path itself.
uintptr_t nativeStackFloor();

inline bool nativeStackNearEnd() {
  return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < nativeStackFloor();
}

}  // namespace rt
