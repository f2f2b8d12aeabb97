#pragma once
// Where the running script is: the innermost position of the script calls on this thread
// (CallStack.h), for what a script makes now and an engine pass reports on later.
#include "runtime/CallStack.h"

namespace rt {

// The innermost position, into `out`; false while no script runs (or none of its frames
// has a line). Cheap enough for each thing a script makes.
bool nearestScriptPosition(ScriptPosition& out);

}  // namespace rt
