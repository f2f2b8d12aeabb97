#pragma once
// The clock the scripts' time budgets read, driven by hand while one of these lives: it
// stands still but where the test moves it, so a budget's verdict is the same at any load
// of the machine. It runs again once this is gone, at the latest as its test ends (shuffled
// runs share processes).
//
// A script's call only adds to its frame what its looks at the clock saw (about every
// thousand steps or instructions), so a driven busy call must run past a look after it
// moved the clock, or the move counts for nothing.
#include "runtime/Function.h"
#include "runtime/ScriptClock.h"

namespace vxtest {

class DrivenScriptClock {
 public:
  DrivenScriptClock() { rt::ScriptClock::drive(); }
  ~DrivenScriptClock() { rt::ScriptClock::release(); }
  DrivenScriptClock(const DrivenScriptClock&) = delete;
  DrivenScriptClock& operator=(const DrivenScriptClock&) = delete;

  void advance(double seconds) const { rt::ScriptClock::advance(seconds); }
  // For scripts to call: moves the clock on by its argument's seconds.
  static rt::Value advanceBy(rt::Args a) {
    rt::ScriptClock::advance(a.empty() ? 0.0 : a[0].toFloat());
    return rt::Value();
  }
  static rt::Value advancer() { return rt::closure(&advanceBy); }
};

}  // namespace vxtest
