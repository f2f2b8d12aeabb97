#pragma once
// The engine passes over objects that scripts make and fill with their own values (the tween
// and timer managers' steps, a bar's reading of its value): an error that one object's step
// throws there, where no script is on the stack to take it, stops that object alone. It is
// said in one line, with where a script made the object, and the pass goes on. Every other
// error of the engine's passes is left to reach the crash report.
#include <utility>

#include "runtime/Error.h"
#include "runtime/ScriptPlace.h"

namespace vexel::util {

// Where a script made an object: the innermost script line running when it was made, or
// nothing when no script was.
class VxMadeAt {
 public:
  static VxMadeAt here() {
    VxMadeAt made;
    if (rt::ScriptFrames::innermost()) rt::nearestScriptPosition(made.at_);
    return made;
  }
  bool known() const { return !at_.file.isNull(); }
  const rt::ScriptPosition& at() const { return at_; }

 private:
  rt::ScriptPosition at_;
};

// The line for an object stopped by an error: what stopped, the error's text and where a
// script made it ("A tween stopped: <text> (made at <file>:<line>)").
rt::String stoppedLine(const char* what, const rt::Value& error, const VxMadeAt& made);
// Says that line in the engine's log, for the mod's author.
void sayStopped(const char* what, const rt::Value& error, const VxMadeAt& made);

// Runs one object's step of such a pass. An error it throws is said, then `stop` cancels or
// drops the object; returns whether the step went through.
template <class Step, class Stop>
bool stepAlone(const char* what, const VxMadeAt& made, Step&& step, Stop&& stop) {
  try {
    std::forward<Step>(step)();
    return true;
  } catch (const rt::Thrown& error) {
    sayStopped(what, error.value(), made);
  }
  std::forward<Stop>(stop)();
  return false;
}

}  // namespace vexel::util
