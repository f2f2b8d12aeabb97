/*
 * Writes the log line for a pass stopped at its bound: a list 20 long at the start gives a limit_
 * of 1020.
 */
#include "vexel/util/VxPassBound.h"

#include <string>

#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel::util {

void VxPassBound::cut() const {
  const std::string text = std::string(pass_) + ": stopped at " + std::to_string(limit_) + " entries, " +
                           std::to_string(kBeyond) +
                           " past its length at the start, by what was added while it ran; the rest wait for "
                           "the next one.";
  // Without a log the pass is still cut, just silently.
  if (VxG::log) VxG::log->warnAuthors(rt::String(text));
}

}  // namespace vexel::util
