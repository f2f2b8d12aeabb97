#pragma once
// The kit's command-line options: "--window-" followed by a window attribute name
// (or a render-context attribute name, such as vsync or colorDepth), in any of the
// forms
//   --window-width=800     --window-width 800     --window-borderless
// the last one setting a Bool attribute to true. Names match without regard to case.
// Options with an unknown name, or whose value does not read as the attribute's
// type, change nothing; other arguments are left alone. "--software" asks for a window
// without a GL context, drawn on the processor (the context's hardware false and type
// "software").
#include <string>
#include <vector>

#include "runtime/Record.h"

namespace gale::CommandLine {

inline constexpr const char* kWindowPrefix = "--window-";
inline constexpr const char* kSoftwareOption = "--software";

// Writes the options found in args into the attribute record (context attributes
// into its "context" record, which is made when missing).
void applyWindowOptions(const rt::Ref<rt::Record>& attributes, const std::vector<std::string>& args);

}  // namespace gale::CommandLine
