/*
 * Words and logs the line for an object whose step threw; stepAlone calls sayStopped before it
 * runs the stop action, so the line comes first.
 */
#include "vexel/util/VxPassFault.h"

#include "runtime/Num.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel::util {

rt::String stoppedLine(const char* what, const rt::Value& error, const VxMadeAt& made) {
  rt::String line = rt::String(what) + " stopped: " + error.toText();
  // Left off when no script was running at the making.
  if (made.known()) line = line + " (made at " + made.at().file + ":" + rt::String(rt::intToText(made.at().line)) + ")";
  return line;
}

void sayStopped(const char* what, const rt::Value& error, const VxMadeAt& made) {
  if (VxG::log) VxG::log->warnAuthors(stoppedLine(what, error, made));
}

}  // namespace vexel::util
