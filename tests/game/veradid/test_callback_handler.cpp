/*
 * Calls C++ closures from real Lua states and compares what comes back as text. A test registers a
 * closure under a name, then runs a Lua chunk that calls it, with CallbackHandler::call installed
 * as the dispatcher in between. The dispatcher and the callback table are static in Lua_helper and
 * outlive a test, so the fixture puts the former dispatcher back and takes its own names out of
 * the table.
 */
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "platform/prism/Error.h"
#include "runtime/Error.h"
#include "runtime/Function.h"
#include "source/veradid/CallbackHandler.h"
#include "source/veradid/Lua_helper.h"

using veradid::Lua_helper;

namespace {

class ScriptCallbacks : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = Lua_helper::dispatcher;
    Lua_helper::setDispatcher(&veradid::CallbackHandler::call);
    state_ = luaL_newstate();
    luaL_openlibs(state_);
  }
  void TearDown() override {
    lua_close(state_);
    // A name registered more than once is listed more than once here; removing it again finds
    // nothing to remove.
    for (const rt::String& name : added_) Lua_helper::callbacks->remove(name);
    Lua_helper::setDispatcher(previous_);
  }

  void add(lua_State* state, const char* name, std::function<rt::Value(rt::Args)> f) {
    Lua_helper::add_callback(state, name, rt::closure(std::move(f)));
    added_.push_back(name);
  }
  // Runs a chunk that returns one value and gives it as text ("nil" included).
  std::string run(lua_State* state, const char* code) {
    // Asking for one result makes Lua pad a chunk that returns nothing with nil. On failure the
    // message is copied before the pop, as its memory belongs to Lua.
    if (luaL_loadstring(state, code) != 0 || lua_pcall(state, 0, 1, 0) != 0) {
      std::string error = lua_tostring(state, -1);
      lua_pop(state, 1);
      return "error: " + error;
    }
    lua_getglobal(state, "tostring");
    // lua_call wants the function beneath its argument, so tostring moves under the chunk's
    // result.
    lua_insert(state, -2);
    lua_call(state, 1, 1);
    std::string out = lua_tostring(state, -1);
    lua_pop(state, 1);
    return out;
  }
  std::string run(const char* code) { return run(state_, code); }

  lua_State* state_ = nullptr;

 private:
  Lua_helper::Dispatcher previous_ = nullptr;
  std::vector<rt::String> added_;
};

}  // namespace

TEST_F(ScriptCallbacks, ArgumentsArriveAsGameValuesInOrder) {
  std::vector<std::string> seen;
  add(state_, "record", [&](rt::Args args) {
    for (const rt::Value& v : args) seen.push_back(v.toText().text() + (v.isFloat() ? " F" : v.isInt() ? " I" : ""));
    return rt::Value();
  });
  run("record(nil, true, 3, 2.5, 'text', 300)");
  // Lua numbers are Floats; whole ones from -1 to 255 read as Ints, as every value does.
  EXPECT_EQ(seen, (std::vector<std::string>{"null", "true", "3 I", "2.5 F", "text", "300 F"}));
}

TEST_F(ScriptCallbacks, ResultsGoBackAsOneValueAndNullAsNone) {
  struct Case { rt::Value result; const char* lua; };
  for (const Case& c : {Case{true, "boolean true"}, Case{7, "number 7"}, Case{2.5, "number 2.5"},
                        Case{"hi", "string hi"}, Case{rt::Value(), "0"}}) {
    add(state_, "give", [r = c.result](rt::Args) { return r; });
    // Counting with select tells no result from a returned nil: a nil would count as 1, while
    // type(v) would read the same for both.
    const std::string got = c.result.isNull() ? run("return select('#', give())")
                                              : run("local v = give() return type(v) .. ' ' .. tostring(v)");
    EXPECT_EQ(got, c.lua);
  }
}

TEST_F(ScriptCallbacks, ANameWithoutAFunctionYieldsNothingAndNoError) {
  // The name is known to Lua but has no entry in the callback table. Were it not a Lua global at
  // all, the chunk would give an "error: " text instead of "0".
  Lua_helper::registerName(state_, "ghost");
  EXPECT_EQ(run("return select('#', ghost(1, 2))"), "0");
}

TEST_F(ScriptCallbacks, AGameErrorBecomesACallbackErrorOfTheScript) {
  struct Case { std::function<void()> fail; const char* message; };
  const Case cases[] = {
      {[] { rt::throwError("bad argument"); }, "CALLBACK ERROR! bad argument"},
      {[] { throw rt::Thrown(rt::Value(rt::make<prism::ArgumentError>("no such object"))); },
       "CALLBACK ERROR! no such object"},
      {[] { rt::throwValue(42); }, "CALLBACK ERROR! 42"},
  };
  for (const Case& c : cases) {
    add(state_, "fail", [f = c.fail](rt::Args) -> rt::Value { f(); return rt::Value(); });
    const std::string got = run("local ok, e = pcall(fail) return tostring(ok) .. ' ' .. e");
    // Searching from position 0 only matches a leading "false ", so pcall itself must have caught
    // the error; the message may stand anywhere after it.
    EXPECT_EQ(got.rfind("false ", 0), 0u) << got;
    EXPECT_NE(got.find(c.message), std::string::npos) << got;
  }
  // The script goes on afterwards.
  add(state_, "fine", [](rt::Args) { return rt::Value("still running"); });
  EXPECT_EQ(run("return fine()"), "still running");
}

// Both states share one table, looked up by name at the time of the call: the first state's "who"
// answers "second" once the other state has registered it. TearDown closes only state_, so the
// other state is closed here.
TEST_F(ScriptCallbacks, ALaterRegistrationOfANameServesEveryScript) {
  lua_State* other = luaL_newstate();
  luaL_openlibs(other);
  add(state_, "who", [](rt::Args) { return rt::Value("first"); });
  add(other, "who", [](rt::Args) { return rt::Value("second"); });
  EXPECT_EQ(run("return who()"), "second");
  EXPECT_EQ(run(other, "return who()"), "second");
  lua_close(other);
}
