#pragma once
// The scripts' time budgets, a call's and a frame's in both languages, raised for a test
// whose calls are long on purpose (a sanitizer build on a loaded host stretches them), and
// put back when it ends.
#include "platform/scriptkit/ScriptKit.h"
#include "source/veradid/JambleLua.h"

namespace gametest {

class RaisedBudgets {
 public:
  explicit RaisedBudgets(double seconds) {
    veradid::JambleLua::timeBudget = veradid::JambleLua::frameTimeBudget = seconds;
    scriptkit::ScriptKit::timeBudget = scriptkit::ScriptKit::frameTimeBudget = seconds;
  }
  ~RaisedBudgets() {
    veradid::JambleLua::timeBudget = lua_[0];
    veradid::JambleLua::frameTimeBudget = lua_[1];
    scriptkit::ScriptKit::timeBudget = hscript_[0];
    scriptkit::ScriptKit::frameTimeBudget = hscript_[1];
  }
  RaisedBudgets(const RaisedBudgets&) = delete;
  RaisedBudgets& operator=(const RaisedBudgets&) = delete;

 private:
  double lua_[2] = {veradid::JambleLua::timeBudget, veradid::JambleLua::frameTimeBudget};
  double hscript_[2] = {scriptkit::ScriptKit::timeBudget, scriptkit::ScriptKit::frameTimeBudget};
};

}  // namespace gametest
