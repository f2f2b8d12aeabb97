#pragma once

namespace vexel {

// The engine's static start-up, in a fixed order that C++ would not give across files:
// the log styles, then the facade with its front ends. Runs once; later calls do nothing.
void boot();

}  // namespace vexel
