#pragma once
// The base of the callback-set tests: a play state with its cameras and character
// groups, and one Lua script that runs what a test hands it, as a mod's script would.
#include <string>

#include "game/support/ScriptTest.h"

namespace gametest {

class CallbackSetTest : public ScriptTest {
 protected:
  rt::Ref<veradid::JambleLua> s;

  void SetUp() override {
    ScriptTest::SetUp();
    buildScreen();
    s = script("function run(code) return assert(loadstring(code))() end");
  }
  rt::Value run(const std::string& code) {
    const rt::Value args[] = {rt::Value(code)};
    return s->call("run", args);
  }
  // Problems reach the debug lines only while the calling script's debug mode is on.
  void debugMode(bool on = true) { s->set("luaDebugMode", on); }
};

}  // namespace gametest
