#pragma once
// Leak-checking builds keep every loaded module mapped until the process ends: the GL
// driver and its compiler are unloaded when the video system stops, and a leak report
// could then not name the module of their blocks (nor a suppression match it).

namespace gale {

// Pins every module loaded so far; does nothing outside leak-checking builds.
void pinLoadedModules();

}  // namespace gale
