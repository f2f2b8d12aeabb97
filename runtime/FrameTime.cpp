#include "runtime/FrameTime.h"

namespace rt {

// One count for the program, whichever library reads it.
std::atomic<uint64_t> FrameTime::frames_{0};
thread_local FrameTime* FrameTime::running_ = nullptr;
std::atomic<bool> ScriptClock::driven_{false};
std::atomic<ScriptClock::rep> ScriptClock::at_{0};

}  // namespace rt
