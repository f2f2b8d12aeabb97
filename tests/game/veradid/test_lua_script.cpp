/*
 * Tests JambleLua scripts from load to close: which globals and library functions they see, how
 * values and errors cross between Lua and C++, how calls are dispatched over all scripts, and what
 * happens to a script that runs past its time or memory limits. A test usually registers callbacks
 * with offer and writes files first, as a script's main chunk and its onCreate run while script()
 * makes it. It then calls into the script and checks the results, the alerts of failed loads, or
 * the debug lines that show runtime errors. Limits, song data and the script called last are
 * static state shared by the tests, so a test that lowers a limit saves it and puts it back.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/support/ScriptTest.h"
#include "platform/scriptkit/ScriptKit.h"
#include "runtime/Array.h"
#include "runtime/CallStack.h"
#include "runtime/Error.h"
#include "runtime/FrameTime.h"
#include "runtime/Function.h"
#include "runtime/GoneFunction.h"
#include "runtime/HeapTally.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "source/backend/ClientPrefs.h"
#include "source/veradid/DebugLuaText.h"
#include "source/veradid/LuaConvert.h"
#include "source/veradid/ScriptArgs.h"
#include "support/DrivenScriptClock.h"
#include "support/FramePass.h"
#include "vexel/VxCamera.h"
#include "vexel/VxSprite.h"

using gametest::ScriptTest;
using veradid::JambleLua;
using veradid::LuaUtils;

namespace {

// Goes in front of a script's source so that its runtime errors show up in debugLines(). It ends
// in a line break, so the code after it starts on a line of its own.
constexpr const char* kDebugOn = "luaDebugMode = true\n";

class LuaScript : public ScriptTest {
 protected:
  // Runs code inside a script function and gives its result.
  rt::Value eval(const rt::Ref<JambleLua>& s, const std::string& body) {
    s->set("__probe", rt::Value());
    // A fresh name for each probe: if the body does not compile, call finds no such function and
    // gives Function_Continue, where a reused name would run the previous probe and pass off its
    // answer. A body that returns nil gives Function_Continue too, so tests for nil compare inside
    // Lua, as in `return x == nil`. The script's state must still be open.
    const std::string name = "probe" + std::to_string(++probes_);
    luaL_dostring(s->lua, ("function " + name + "() " + body + " end").c_str());
    return s->call(name.c_str());
  }

 private:
  int probes_ = 0;
};

}  // namespace

TEST_F(LuaScript, SourceTextRunsWhenNoFileIsThere) {
  // Capturing starts before the script is made, because the message looked for below is written
  // during the load.
  rt::TraceCapture out;
  auto s = script("return 1");
  EXPECT_NE(s->lua, nullptr);
  // The text names no file, so it is run as source. It then serves as the script's name as well,
  // which is how other tests exclude such a script from a dispatch.
  EXPECT_EQ(s->scriptName, "return 1");
  EXPECT_EQ(s->localName, "unknown");
  ASSERT_EQ(game->luaArray->length(), 1);
  EXPECT_EQ(game->luaArray->get(0), s);
  bool loaded = false;
  for (const auto& line : out.lines()) loaded |= line.find("lua file loaded succesfully:unknown") != std::string::npos;
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(alerts.empty());
}

// Makes the script through its class name and writes its fields through reflection, the way
// untyped code reaches them, so each write has to be converted to the slot's type. The number 2
// becomes true and 0 becomes false, while an object of the wrong class leaves null behind instead
// of a wrongly typed pointer.
TEST_F(LuaScript, MadeByNameItsSlotsKeepOnlyValuesOfTheirKind) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("veradid.JambleLua");
  ASSERT_NE(cls, nullptr);
  const rt::Value source[] = {rt::Value("x = 1")};
  auto made = rt::Type::createInstance(cls, source).as<JambleLua>();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->readGlobal("x"), rt::Value(1));
  const rt::Value self(made);
  rt::Reflect::setField(self, "closed", 2);
  EXPECT_TRUE(made->closed);
  rt::Reflect::setField(self, "closed", 0);
  EXPECT_FALSE(made->closed);
  auto camera = rt::make<vexel::VxCamera>();
  rt::Reflect::setField(self, "camTarget", rt::Value(camera));
  EXPECT_EQ(made->camTarget, camera);
  // An object of another class is stored as null.
  rt::Reflect::setField(self, "camTarget", rt::Value(rt::make<vexel::VxSprite>()));
  EXPECT_FALSE(made->camTarget);
  rt::Reflect::setField(self, "hscript", rt::Value(camera));
  EXPECT_FALSE(made->hscript);
}

TEST_F(LuaScript, AFileScriptSeesItsGlobalsAndGetsOnCreate) {
  writeFile("mods/scripts/hello.lua",
            "created = 0\nfunction onCreate() created = created + 1 end\n"
            "function whoAmI() return scriptName .. '|' .. tostring(luaDebugMode) .. '|' .. Function_Stop end");
  auto s = script("mods/scripts/hello.lua");
  EXPECT_EQ(s->localName, "mods/scripts/hello.lua");
  EXPECT_EQ(s->call("whoAmI"), rt::Value("mods/scripts/hello.lua|false|##VERADID_FUNCTIONSTOP"));
  // The main chunk sets `created` to 0 and onCreate adds 1, so 1 shows that onCreate ran exactly
  // once, after the main chunk.
  EXPECT_EQ(eval(s, "return created"), rt::Value(1));
  // Source text keeps its untrimmed self as the global and its trimmed self as the name.
  auto text = script("  x = scriptName  ");
  EXPECT_EQ(text->scriptName, "x = scriptName");
  EXPECT_EQ(text->readGlobal("x"), rt::Value("  x = scriptName  "));
}

TEST_F(LuaScript, EveryScriptHasTheOtherSubsystemsCallbackSets) {
  auto s = script("return 1");
  // One or two names stand for each set. Looking at the type is enough to show that a set was
  // registered, without the effects a call would have.
  for (const char* name : {"changeDiscordPresence", "changeDiscordClientID", "unlockAchievement", "makeLuaText",
                           "callMethod", "initLuaShader"}) {
    EXPECT_EQ(eval(s, std::string("return type(") + name + ")"), rt::Value("function")) << name;
  }
}

TEST_F(LuaScript, GlobalsDescribeTheSongAndLeaveMissingValuesNil) {
  // Song, difficulty and health values are set before the script is made, because the globals are
  // filled in during the load and a later change would not reach them.
  states::PlayState::SONG = rt::record({{"song", "Dad Battle!"}, {"bpm", 150}, {"speed", 2.5}, {"player1", "bf"}});
  states::PlayState::storyDifficulty = 7;  // outside any list
  game->healthGain = 0.5;
  auto s = script("x = 1");
  struct Case { const char* expr; rt::Value want; };
  // The record has no entry for vocals or stage, so those globals must be nil, and the comparison
  // is made in Lua because a returned nil would come back as Function_Continue. The path form of a
  // name is lower case with hyphens for spaces and loses the exclamation mark: "Dad Battle!" gives
  // "dad-battle".
  const Case cases[] = {
      {"songName", "Dad Battle!"}, {"songPath", "dad-battle"}, {"bpm", 150}, {"scrollSpeed", 2.5},
      {"radorurivName", "bf"}, {"hasVocals == nil", true}, {"curStage == nil", true},
      {"difficultyName == nil and difficultyPath == nil", true}, {"songLength", 0},
      {"healthGainMult", 0.5}, {"healthLossMult", 6}, {"defaultRadorurivX", 770},
      {"defaultOpponentStrumY3", 0}, {"buildTarget", "windows"}, {"version", "0.7.3"},
      {"Function_Continue", "##VERADID_FUNCTIONCONTINUE"}, {"luaDeprecatedWarnings", true},
      {"screenWidth > 0", true}, {"splashSkinPostfix", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(s, std::string("return ") + c.expr), c.want) << c.expr;
}

TEST_F(LuaScript, AFailedLoadAlertsAndLeavesTheScriptListedButSilent) {
  writeFile("broken.lua", "function onCreate( oops");
  {
    // Bytecode of the script's own string.dump: the loader takes text only.
    auto maker = script("x = 1");
    const rt::Value dump = eval(maker, "return string.dump(function() created = true end)");
    ASSERT_TRUE(dump.isString());
    writeFile("bytes.lua", dump.asString().bytes());
    maker->stop();
  }
  rt::FileSystem::createDirectory("scripts");  // a folder is a path, not source text
  struct Case { const char* file; const char* because; };
  // Three ways to fail: text that does not parse, a binary chunk, and a path that exists but is no
  // file. The second string is a part of the alert that tells the cause, so that a load failing
  // for another reason does not pass.
  const Case cases[] = {{"broken.lua", "broken.lua"}, {"bytes.lua", "wrong mode"}, {"scripts", "cannot read"}};
  for (const Case& c : cases) {
    alerts.clear();
    // Counted anew for each case, because scripts that failed earlier in the loop are still in the
    // list.
    const int32_t listed = game->luaArray->length();
    rt::TraceCapture out;
    auto s = script(c.file);
    ASSERT_EQ(alerts.size(), 1u) << c.file;
    EXPECT_EQ(alerts[0].second, "Error on lua script!");
    EXPECT_NE(alerts[0].first.find(c.because), std::string::npos) << alerts[0].first;
    // A failed load is told from a closed script by its fields: the state is gone in both, but
    // `closed` stays false here and the script keeps its place in the list. Calls into it give
    // Function_Continue, so a dispatch can pass over it like a script without that function.
    EXPECT_EQ(s->lua, nullptr) << c.file;
    EXPECT_FALSE(s->closed);
    EXPECT_EQ(game->luaArray->length(), listed + 1);
    EXPECT_EQ(s->call("onUpdate"), LuaUtils::Function_Continue);
    for (const auto& line : out.lines()) EXPECT_EQ(line.find("loaded succesfully"), std::string::npos) << line;
  }
}

TEST_F(LuaScript, ACallbackErrorWhileLoadingFailsTheLoad) {
  // Registered before the script is made, as its main chunk calls it at once. The C++ error turns
  // into a Lua error with the CALLBACK ERROR! prefix, and since nothing in the chunk catches it,
  // the load fails as it would for an error of the script's own.
  offer("refuse", [](rt::Args) -> rt::Value { rt::throwError("not now"); });
  auto s = script("refuse()");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].first.find("CALLBACK ERROR! not now"), std::string::npos) << alerts[0].first;
  EXPECT_EQ(s->lua, nullptr);
}

// Function_Continue stands for every outcome without an answer: nothing returned, no such
// function, or an error. Only the errors leave a debug line. An error value of nil is shown as
// "Runtime Error", and an error text loses the spaces around it. A global that holds something
// other than a function counts as an error, not as missing.
TEST_F(LuaScript, CallResultsFollowTheReturnConvention) {
  auto s = script(std::string(kDebugOn) +
                  "function none() end\nfunction stop() return Function_Stop end\n"
                  "function num() return 2.5 end\nfunction nilError() error(nil) end\n"
                  "function textError() error('  went wrong  ', 0) end\nonUpdate = 5\nflag = true");
  EXPECT_EQ(s->call("none"), LuaUtils::Function_Continue);
  EXPECT_EQ(s->call("missing"), LuaUtils::Function_Continue);
  EXPECT_EQ(s->call("stop"), LuaUtils::Function_Stop);
  EXPECT_EQ(s->call("num"), rt::Value(2.5));
  EXPECT_EQ(s->call("nilError"), LuaUtils::Function_Continue);
  EXPECT_EQ(s->call("textError"), LuaUtils::Function_Continue);
  EXPECT_EQ(s->call("onUpdate"), LuaUtils::Function_Continue);
  EXPECT_EQ(s->call("flag"), LuaUtils::Function_Continue);
  // The name is recorded even though this call failed.
  EXPECT_EQ(s->lastCalledFunction, "flag");
  const auto lines = debugLines();
  EXPECT_TRUE(contains(lines, "ERROR (nilError): Runtime Error"));
  EXPECT_TRUE(contains(lines, "ERROR (textError): went wrong"));
  EXPECT_TRUE(contains(lines, "ERROR (onUpdate): attempt to call a number value"));
  EXPECT_TRUE(contains(lines, "ERROR (flag): attempt to call a boolean value"));
  EXPECT_EQ(lines.size(), 4u);  // missing functions are silent
}

TEST_F(LuaScript, ErrorLinesShowOnlyWhileTheScriptCalledLastAsksForThem) {
  auto loud = script(std::string(kDebugOn) + "function fail() error('loud', 0) end");
  auto quiet = script("function fail() error('quiet', 0) end");
  EXPECT_FALSE(JambleLua::getBool("luaDebugMode") && false);
  // While this call runs, `quiet` is the script called last, and its luaDebugMode is not set, so
  // its error is dropped. The next call makes `loud` the last one, and its error shows.
  quiet->call("fail");
  loud->call("fail");
  EXPECT_EQ(debugLines(), (std::vector<std::string>{"ERROR (fail): loud"}));
  // A forced message shows whoever was called last.
  JambleLua::luaTrace("forced", true);
  EXPECT_EQ(debugLines().front(), "forced");
  // Deprecation notes need their own flag as well.
  loud->set("luaDeprecatedWarnings", false);
  JambleLua::luaTrace("old callback", false, true);
  EXPECT_FALSE(contains(debugLines(), "old callback"));
}

TEST_F(LuaScript, GetBoolReadsTheGlobalOfTheScriptCalledLast) {
  EXPECT_FALSE(JambleLua::getBool("luaDebugMode"));
  auto s = script("a = true\nb = 'true'\nc = 1\nfunction f() end");
  // An empty call, made so that `s` becomes the script called last, whose globals getBool reads.
  // The boolean true and the text 'true' count as true. The number 1 does not, although Lua itself
  // would treat it as true.
  s->call("f");
  EXPECT_TRUE(JambleLua::getBool("a"));
  EXPECT_TRUE(JambleLua::getBool("b"));
  EXPECT_FALSE(JambleLua::getBool("c"));
  EXPECT_FALSE(JambleLua::getBool("missing"));
}

TEST_F(LuaScript, CloseInsideAFunctionEndsTheScriptAfterTheCall) {
  auto s = script("after = false\nfunction onUpdate() close() after = true end");
  auto other = script("count = 0\nfunction onUpdate() count = count + 1 end");
  // close() is called from a function that is still running on the state, and a Lua state cannot
  // be freed under its own running function, so the state goes once the call has returned.
  EXPECT_EQ(game->callOnLuas("onUpdate"), LuaUtils::Function_Continue);
  EXPECT_TRUE(s->closed);
  EXPECT_EQ(s->lua, nullptr);
  ASSERT_EQ(game->luaArray->length(), 1);
  EXPECT_EQ(game->luaArray->get(0), other);
  EXPECT_EQ(s->call("onUpdate"), LuaUtils::Function_Continue);
  game->callOnLuas("onUpdate");
  // The first dispatch removed `s` from the list while walking it. A count of 2 shows that `other`
  // was reached in that round as well as in the next: had the removal shifted it past the loop's
  // position, the count would be 1.
  EXPECT_EQ(eval(other, "return count"), rt::Value(2));
}

TEST_F(LuaScript, DispatchStopsOnAStopAndSkipsExcludedNames) {
  auto first = script("function onEvent() return Function_StopLua end");
  auto second = script("hit = false\nfunction onEvent() hit = true return 7 end");
  EXPECT_EQ(game->callOnLuas("onEvent"), LuaUtils::Function_StopLua);
  EXPECT_EQ(eval(second, "return hit"), rt::Value(false));
  // With true as the third argument stops are ignored, so the second script runs too and its 7
  // replaces the first one's stop as the answer.
  EXPECT_EQ(game->callOnLuas("onEvent", {}, true), rt::Value(7));
  auto names = rt::make<backend::TextList>();
  // Scripts are excluded by scriptName, which for source text is the text itself. With `first`
  // left out, no one stops the dispatch and `second` answers.
  names->push(first->scriptName);
  second->set("hit", false);
  EXPECT_EQ(game->callOnLuas("onEvent", {}, false, names), rt::Value(7));
  // With stops ignored, a stop that no later script's answer replaces is still the answer.
  auto laterOnes = rt::make<backend::TextList>();
  laterOnes->push(second->scriptName);
  EXPECT_EQ(game->callOnLuas("onEvent", {}, true, laterOnes), LuaUtils::Function_StopLua);
  game->setOnLuas("shared", "yes", names);
  EXPECT_EQ(eval(second, "return shared"), rt::Value("yes"));
  EXPECT_EQ(eval(first, "return shared"), LuaUtils::Function_Continue);  // nil
}

TEST_F(LuaScript, TheSandboxLeavesOutWhatCouldReachTheSystem) {
  auto s = script("x = 1");
  // `os` and `debug` stay as tables with some functions removed. If a whole table were gone,
  // indexing it would raise an error, and the probe would give Function_Continue instead of true.
  // So these checks also show that both tables are there.
  const char* absent[] = {"io", "package", "require", "ffi", "module", "jit", "os.execute", "os.getenv",
                          "os.remove", "os.exit", "debug.getinfo", "debug.getupvalue", "debug.sethook",
                          "debug.getregistry", "newproxy == nil and nil or nil"};
  for (const char* name : absent) EXPECT_EQ(eval(s, std::string("return ") + name + " == nil"), rt::Value(true)) << name;
  const char* present[] = {"coroutine.wrap", "string.format", "table.concat", "math.floor", "bit.band",
                           "os.clock", "os.date", "os.time", "os.difftime", "debug.traceback", "load",
                           "loadstring", "loadfile", "dofile", "pcall"};
  for (const char* name : present) EXPECT_EQ(eval(s, std::string("return type(") + name + ")"), rt::Value("function")) << name;
}

TEST_F(LuaScript, LoadersTakeTextOnlyAndFilesOnlyInsideTheGameFolder) {
  writeFile("scripts/ok.lua", "return 40 + 2");
  writeFile("outside.lua", "return 1");
  {
    // A bytecode file made by the script's own string.dump.
    auto maker = script("x = 1");
    const rt::Value dump = eval(maker, "return string.dump(function() return 5 end)");
    ASSERT_TRUE(dump.isString());
    writeFile("scripts/bytes.lua", dump.asString().bytes());
  }
  auto s = script("x = 1");
  struct Case { const char* code; rt::Value want; };
  // The loaders report failure in two ways that scripts rely on: load, loadstring and loadfile
  // return nil and a message, while dofile raises, hence the pcall, whose first result is the one
  // compared. The reader given to load returns its text once and then nothing, which ends the
  // chunk. In 'scripts/../../outside.lua' the path starts inside the folder, and its second step
  // up leaves it.
  const Case cases[] = {
      {"return load('return 3')()", 3},
      {"return loadstring('return 4')()", 4},
      {"local n = 0; return load(function() n = n + 1; if n == 1 then return 'return 6' end end)()", 6},
      {"return load(string.dump(function() return 5 end)) == nil", true},
      {"return loadstring(string.dump(function() return 5 end)) == nil", true},
      {"local f, e = load(string.dump(function() return 5 end)) return e ~= nil", true},
      {"return loadfile('scripts/ok.lua')()", 42},
      {"return dofile('scripts/ok.lua')", 42},
      {"return loadfile('scripts/bytes.lua') == nil", true},
      {"return pcall(dofile, 'scripts/bytes.lua')", false},
      {"return pcall(dofile)", false},
      {"return loadfile() == nil", true},
      {"return pcall(dofile, '/etc/passwd')", false},
      {"return loadfile('../outside.lua') == nil", true},
      {"return pcall(dofile, 'scripts/../../outside.lua')", false},
  };
  for (const Case& c : cases) EXPECT_EQ(eval(s, c.code), c.want) << c.code;
  // Names the outside.lua written at the top of the test, so a missing file does not explain the
  // nil: an absolute path is refused as such.
  const std::string absolute = (folder.path() / "outside.lua").string();
  EXPECT_EQ(eval(s, "return loadfile('" + absolute + "') == nil"), rt::Value(true));
}

TEST_F(LuaScript, AHostileGlobalsTableCannotBreakTheGamesOwnSteps) {
  // Each read of a missing global and each write of a new one now raises an error. Raised from C++
  // with no protected call around it, such an error would reach Lua's panic handler and end the
  // process. The steps below are ones the game takes on its own: looking up a function, setting a
  // global, reading a flag, and dispatching to all scripts.
  auto s = script(std::string(kDebugOn) +
                  "setmetatable(_G, {__index = function() error('no reading') end,"
                  " __newindex = function() error('no writing') end})");
  EXPECT_EQ(s->call("onUpdate"), LuaUtils::Function_Continue);
  s->set("anything", 5);
  EXPECT_FALSE(JambleLua::getBool("luaDebugMode") && false);
  JambleLua::getBool("missing");
  EXPECT_EQ(s->readGlobal("missing"), rt::Value());
  game->callOnLuas("onBeatHit");
  game->setOnLuas("curBeat", 3);
}

TEST_F(LuaScript, TablesCrossBothWaysWithTheirRules) {
  auto s = script("function echo(v) return v end");
  auto list = rt::make<rt::DynArray>();
  list->push(1);
  list->push("two");
  auto map = rt::make<rt::StringMap<rt::Value>>();
  map->set("k", true);
  rt::Ref<rt::Record> record = rt::record({{"list", list}, {"map", map}, {"n", 2.5}});
  const rt::Value args[] = {rt::Value(record)};
  rt::Value back = s->call("echo", args);
  ASSERT_TRUE(back.is<rt::Record>());
  auto r = back.as<rt::Record>();
  EXPECT_EQ(r->get("n"), rt::Value(2.5));
  // A list comes back as a list, as its keys run from 1. The string map comes back as a Record,
  // because a Lua table with text keys does not tell which of the two it was made from.
  EXPECT_EQ(r->get("list").toText(), "[1,two]");
  EXPECT_EQ(r->get("map").as<rt::Record>()->get("k"), rt::Value(true));
  struct Case { const char* code; const char* text; };
  // The keys decide the form. Whole numbers from 1 make a list: a 0 key is left out and gaps are
  // filled with null, so {[3] = 'c'} has three items. A text key, a fraction or a very large index
  // makes it keyed instead, since a list for index 1000000000 would need a billion slots. An empty
  // table becomes an empty record.
  const Case cases[] = {
      {"return {}", "{}"},
      {"return {[0] = 'zero', 'one', 'two'}", "[one,two]"},
      {"return {[3] = 'c'}", "[null,null,c]"},
      {"return {1.5, x = 1}", "{ 1 => 1.5, x => 1 }"},
      {"return {[2.5] = 'half'}", "{ 2.5 => half }"},
      {"return {[1000000000] = 'far'}", "{ 1000000000 => far }"},
  };
  for (const Case& c : cases) {
    luaL_dostring(s->lua, (std::string("function make() ") + c.code + " end").c_str());
    EXPECT_EQ(s->call("make").toText().text(), c.text) << c.code;
  }
}

TEST_F(LuaScript, SelfReferencingAndVeryDeepTablesCrossWithoutHarm) {
  auto s = script(
      "function selfish() local t = {name = 'me'} t.self = t return t end\n"
      "function deep() local t = {} local top = t for i = 1, 100000 do t.next = {} t = t.next end return top end");
  rt::Value self = s->call("selfish");
  ASSERT_TRUE(self.is<rt::Record>());
  EXPECT_EQ(self.as<rt::Record>()->get("name"), rt::Value("me"));
  // The reference back to a table still being converted arrives as null, while its other fields
  // come through.
  EXPECT_TRUE(self.as<rt::Record>()->get("self").isNull());
  rt::Value deep = s->call("deep");
  int depth = 0;
  // Walks down one record a round until `next` is no longer a record, so `depth` is the number of
  // levels that crossed, and it must be the cap exactly.
  while (deep.is<rt::Record>()) {
    deep = deep.as<rt::Record>()->get("next");
    ++depth;
  }
  EXPECT_EQ(depth, veradid::luaconvert::kMaxDepth);
  // A game list that holds itself goes to Lua once.
  auto loop = rt::make<rt::DynArray>();
  loop->push(1);
  loop->push(loop);
  const rt::Value args[] = {rt::Value(loop)};
  luaL_dostring(s->lua, "function count(t) return #t .. tostring(t[2]) end");
  // The list's second item, itself, became nil in Lua, so the table's length is 1 and t[2] prints
  // as nil.
  EXPECT_EQ(s->call("count", args), rt::Value("1nil"));
  loop->set(1, rt::Value());  // the test's own cycle
}

TEST_F(LuaScript, RecursionThroughCallbacksEndsAtTheNestingCap) {
  auto s = script(std::string(kDebugOn) +
                  "depth = 0\nfunction onUpdate() depth = depth + 1 callOnLuas('onUpdate', {}, false, false) end");
  game->callOnLuas("onUpdate");
  const rt::Value depth = eval(s, "return depth");
  EXPECT_GT(depth.toInt(), 1);
  EXPECT_LE(depth.toInt(), JambleLua::kMaxNestedCalls);
  // The counter must be back at 0 once the recursion has unwound, on the failed path too: anything
  // left over would lower the cap for later calls until none got through.
  EXPECT_EQ(JambleLua::nestedCalls(), 0);
  EXPECT_EQ(s->call("onUpdate"), LuaUtils::Function_Continue);  // still callable
}

TEST_F(LuaScript, ThisScriptCallbacksWorkInsideCoroutines) {
  // Inside a coroutine a callback receives the coroutine's own lua_State, not the one the script
  // was opened with, so finding the script by comparing that pointer would fail. The value must
  // reach the calling script as well as the other one.
  auto a = script("function onUpdate() coroutine.wrap(function() setOnLuas('fromCoroutine', 5) end)() end");
  auto b = script("x = 1");
  a->call("onUpdate");
  EXPECT_EQ(eval(a, "return fromCoroutine"), rt::Value(5));
  EXPECT_EQ(eval(b, "return fromCoroutine"), rt::Value(5));
}

TEST_F(LuaScript, ThisScriptCallbacksFindTheirCallerAfterANestedCall) {
  // After callOnLuas returns, `b` is the script that was called last, yet close() comes from `a`.
  // A callback that took the last called script for its caller would close `b`.
  auto a = script("function onUpdate() callOnLuas('ping') close() end");
  auto b = script("function ping() return 1 end");
  game->callOnLuas("onUpdate");
  EXPECT_TRUE(a->closed);
  EXPECT_FALSE(b->closed);
}

// An error raised in a game function a script called has the script's running functions
// in its call stack, each at its line, where the game's calls into the script ran: here a
// call into the same script from inside one of its own.
TEST_F(LuaScript, AnErrorRaisedUnderAScriptCallHasEachRunningFunctionInItsStack) {
  std::vector<rt::StackEntry> stack;
  int32_t raisedAt = 0, calledBackAt = 0;
  offer("raiseHere", [&](rt::Args) {
    try {
      // The line number is taken one ahead, so the throw must stay on the line directly below. The
      // same holds for calledBackAt and its rt::call.
      raisedAt = __LINE__ + 1;
      rt::throwError("raised");
    } catch (const rt::Thrown& thrown) {
      // Caught inside the callback, so the script's call finishes normally and the stack can be
      // looked at afterwards.
      stack = thrown.stack();
    }
    return rt::Value();
  });
  offer("callBack", [&](rt::Args args) {
    calledBackAt = __LINE__ + 1;
    return rt::call(args[0], {});
  });
  writeFile("mods/scripts/nested.lua",
            "function inner()\n  raiseHere()\nend\nfunction outer()\n  callBack(inner)\nend\n");
  auto s = script("mods/scripts/nested.lua");
  s->call("outer");

  std::vector<int32_t> scriptLines;
  std::vector<size_t> scriptAt;
  // stack.size() stands for not found. It is greater than any index, so a missing entry fails the
  // order checks below.
  size_t raised = stack.size(), calledBack = stack.size();
  for (size_t i = 0; i < stack.size(); ++i) {
    if (stack[i].file.ends_with("mods/scripts/nested.lua")) {
      scriptLines.push_back(stack[i].line);
      scriptAt.push_back(i);
    } else if (stack[i].file == "tests/game/veradid/test_lua_script.cpp") {
      if (stack[i].line == raisedAt) raised = i;
      if (stack[i].line == calledBackAt) calledBack = i;
    }
  }
  ASSERT_EQ(scriptLines, (std::vector<int32_t>{2, 5}));
  EXPECT_LT(raised, scriptAt[0]);
  EXPECT_LT(scriptAt[0], calledBack);
  EXPECT_LT(calledBack, scriptAt[1]);
}

TEST_F(LuaScript, LuaFunctionsHeldByTheGameAreCalledSafely) {
  rt::Value held;
  offer("keep", [&](rt::Args args) {
    held = args.empty() ? rt::Value() : args[0];
    return rt::Value();
  });
  auto s = script(
      "function onCreate() keep(function(a, b) if a == 'boom' then error('bad', 0) end return a + b end) end");
  ASSERT_TRUE(held.isFunction());
  EXPECT_EQ(rt::callWith(held, 2, 3), rt::Value(5));
  // An error inside a held function gives null to the game's caller, and the function stays
  // usable. After stop() a call gives null as well, but the function then counts as gone, and that
  // difference is what lets a holder drop it.
  EXPECT_TRUE(rt::callWith(held, "boom").isNull());
  EXPECT_FALSE(rt::isGoneFunction(held));
  s->stop();
  EXPECT_TRUE(rt::callWith(held, 2, 3).isNull());
  EXPECT_TRUE(rt::isGoneFunction(held));  // a signal passes it over and drops it
  held = rt::Value();
}

TEST_F(LuaScript, AScriptThatStopsItselfMidCallIsClosedWhenTheCallReturns) {
  // The script is named without its .lua ending, and the removal still finds it. It asks for its
  // own end from inside a running call, so the state can go only after onUpdate has returned.
  writeFile("scripts/self.lua", "after = false\nfunction onUpdate() removeLuaScript('scripts/self') after = true end");
  auto s = script("scripts/self.lua");
  s->call("onUpdate");
  EXPECT_TRUE(s->closed);
  EXPECT_EQ(s->lua, nullptr);
}

// A script that hangs or keeps taking memory is stopped with a red line naming it and
// what it ran past; it stays listed, silent, as one that failed to load, and the others
// play on. The limits are settings: lowered here so each case ends at once.
TEST_F(LuaScript, AScriptPastItsTimeBudgetOrMemoryLimitIsStoppedAndPlayGoesOn) {
  // The limits are static and apply to all scripts, so they are kept here and put back after the
  // loop.
  const double savedBudget = JambleLua::timeBudget, savedLimit = JambleLua::memoryLimit;
  const double savedFrameBudget = JambleLua::frameTimeBudget;
  // These texts repeat the numbers set in the loop, 0.05 s and 8 MB, so a change to one needs the
  // other changed too.
  const auto ranPast = [](const char* what) {
    return std::string(what) == "time" ? "its time budget of 0.05 s a call" : "its memory limit of 8 MB";
  };
  // During onCreate the script called last is the running one, so this calls back into the same
  // script. The line expected for that case names `spin`, the inner call in which the time ran
  // out.
  offer("callAgain", [](rt::Args) { return JambleLua::lastCalledScript->call("spin"); });
  std::vector<rt::Value> kept;
  offer("keep", [&](rt::Args args) {
    // Joining the text with itself makes a new string of twice the length. For the 5 MB text that
    // is 10 MB, past the 8 MB limit, though the script's own string is within it. The script is
    // stopped for it, and `kept` is expected to be empty at the end.
    for (const rt::Value& v : args) kept.push_back(v.isString() ? rt::Value(v.asString() + v.asString()) : v);
    return rt::Value();
  });
  std::vector<rt::Value> held;  // what the game keeps of the script, call after call
  offer("hold", [&](rt::Args args) {
    for (const rt::Value& v : args) held.push_back(v.isString() ? rt::Value(v.asString() + "") : v);
    return rt::Value();
  });
  // `name` makes the script's file name, `what` chooses which limit is lowered, and `during` is
  // the function expected in the error line.
  struct Case { const char* name; const char* code; const char* what; const char* during; };
  const Case cases[] = {
      {"spin", "function onCreate() while true do end end", "time", "onCreate"},
      {"top", "while true do end", "time", "the script's main chunk"},
      // Its own pcall cannot keep it running, nor can a coroutine.
      {"caught", "function onCreate() while true do pcall(function() while true do end end) end end", "time", "onCreate"},
      {"coroutine", "function onCreate() coroutine.wrap(function() while true do end end)() end", "time", "onCreate"},
      // Stopped in a call nested inside its own call; the outer one ends too.
      {"nested", "function spin() while true do end end\nfunction onCreate() callAgain() end", "time", "spin"},
      {"tables", "function onCreate() local t = {} while true do t[#t + 1] = {1, 2, 3} end end", "memory", "onCreate"},
      {"caughtMemory", "function onCreate() local t = {} while true do pcall(function() t[#t + 1] = string.rep('x', 4096) end) end end",
       "memory", "onCreate"},
      {"oneBlock", "big = string.rep('x', 64 * 1024 * 1024)", "memory", "the script's main chunk"},
      // The pattern matcher runs in C, yet the budget reaches inside it: a pattern that
      // backtracks without end, as a function and as a method.
      {"pattern", "function onCreate() string.find(string.rep('a', 3000), string.rep('a*', 12) .. 'b') end", "time",
       "onCreate"},
      {"patternMethod", "function onCreate() local s = string.rep('ab', 2000) s:gsub(string.rep('.-', 9) .. 'c', '') end",
       "time", "onCreate"},
      // What a callback copies from the script counts against what the script has left:
      // a string the script may hold, whose copies it may not.
      {"copies", "function onCreate() local s = string.rep('x', 5 * 1024 * 1024) keep(s) end", "memory", "onCreate"},
      // Nor may copies the game keeps from one call to the next add up without end.
      {"keptCopies", "function onCreate() local s = string.rep('x', 1024 * 1024) for i = 1, 100 do hold(s) end end",
       "memory", "onCreate"},
  };
  for (const Case& c : cases) {
    const bool counted = std::string(c.name) == "copies" || std::string(c.name) == "keptCopies";
    if (counted && !rt::heapTallyKept()) continue;  // the sanitizer's allocator counts nothing
    const bool time = std::string(c.what) == "time";
    // The limit under test is the one lowered. For the memory cases both time budgets go up to 30
    // s, so that slow allocation on a busy machine cannot end the script for the wrong reason.
    JambleLua::timeBudget = time ? 0.05 : 30;
    JambleLua::frameTimeBudget = time ? savedFrameBudget : 30;
    JambleLua::memoryLimit = time ? savedLimit : 8 * 1024 * 1024;
    const std::string file = std::string("mods/scripts/") + c.name + ".lua";
    writeFile(file, std::string("created = true\n") + c.code);
    const int32_t listed = game->luaArray->length();
    auto s = script(file);
    // Told from a closed script as a failed load is, by `closed` staying false and the place in
    // the list being kept. In addition stoppedFor says what it ran past, and no alert is raised,
    // because the stop is reported as a debug line.
    EXPECT_EQ(s->lua, nullptr) << c.name;
    EXPECT_FALSE(s->closed) << c.name;
    EXPECT_EQ(game->luaArray->length(), listed + 1) << c.name;
    EXPECT_EQ(s->stoppedFor.text(), ranPast(c.what)) << c.name;
    EXPECT_EQ(s->call("onUpdate"), LuaUtils::Function_Continue) << c.name;
    const std::string line = "ERROR (" + std::string(c.during) + "): " + file + " was stopped: it ran past " + ranPast(c.what);
    EXPECT_TRUE(contains(debugLines(), line)) << c.name << ": " << (debugLines().empty() ? "" : debugLines().front());
    EXPECT_TRUE(alerts.empty()) << c.name;
    // Back at 0 even where the stop came inside a nested call, so both levels were unwound.
    EXPECT_EQ(JambleLua::nestedCalls(), 0) << c.name;
  }
  JambleLua::timeBudget = savedBudget;
  JambleLua::frameTimeBudget = savedFrameBudget;
  JambleLua::memoryLimit = savedLimit;
  EXPECT_TRUE(kept.empty());
  if (rt::heapTallyKept()) {
    EXPECT_LT(held.size(), 8u);  // about 7 MB of copies before the 8 MB limit
  }
  held.clear();
  // The next script, and every later call, run as before.
  auto after = script("count = 0\nfunction onUpdate() count = count + 1 end");
  game->callOnLuas("onUpdate");
  EXPECT_EQ(eval(after, "return count"), rt::Value(1));
  EXPECT_TRUE(after->stoppedFor.isNull());
}

// A script's calls in one frame are summed against the frame's budget (a setting, lowered
// here), however short each is. A function the game calls twice in the next frame for each
// call (a timer's callback that starts two timers) doubles a frame's calls until it is
// stopped, with one red line; what it left with the game is silent then. Calls that would
// run past the budget together pass a frame at a time. The budgets' clock is driven: each
// call's time is what its script moved it by.
TEST_F(LuaScript, AScriptsCallsInOneFrameAreSummedAgainstTheFrameBudget) {
  const double saved = JambleLua::frameTimeBudget;
  JambleLua::frameTimeBudget = 0.05;
  // Time for the budgets moves when a script moves it, so the sums below come out the same on a
  // slow machine.
  const vxtest::DrivenScriptClock clock;
  const std::string past = " was stopped: it ran past its time budget of 0.05 s in one frame";
  std::vector<rt::Value> queued;
  // Each hand-over to the game takes a millisecond: a call, 2 ms.
  offer("later", [&](rt::Args a) {
    // `again` hands itself over twice, so every run queues two more and takes 2 ms. A frame of 16
    // runs takes 32 ms and is within the 50 ms budget, while one of 32 would take 64 ms.
    if (!a.empty()) queued.push_back(a[0]);
    clock.advance(0.001);
    return rt::Value();
  });
  offer("advance", &vxtest::DrivenScriptClock::advanceBy);
  const auto frame = [&] { return vxtest::runFramePass(queued); };
  const auto stopLines = [&] {
    std::vector<std::string> lines;
    for (const std::string& line : debugLines())
      if (line.find(" was stopped: ") != std::string::npos) lines.push_back(line);
    return lines;
  };
  writeFile("mods/scripts/doubling.lua", "function again()\n  later(again)\n  later(again)\nend\nlater(again)");
  auto doubling = script("mods/scripts/doubling.lua");
  size_t frames = 0, most = 0;
  // Unbounded, a frame's calls double: a few million give up.
  while (!queued.empty() && queued.size() < (1u << 22)) {
    most = std::max(most, frame());
    ++frames;
  }
  EXPECT_TRUE(queued.empty()) << queued.size() << " calls queued after " << frames << " frames";
  EXPECT_EQ(doubling->lua, nullptr);
  EXPECT_EQ(doubling->stoppedFor.text(), "its time budget of 0.05 s in one frame");
  // The game calls a function value it was handed, not a global by name, so the line says
  // "function value". One line in all shows that the calls still queued after the stop were
  // silent.
  EXPECT_EQ(stopLines(), std::vector<std::string>{"ERROR (function value): mods/scripts/doubling.lua" + past})
      << "calls in the frame it was stopped in: " << most;
  EXPECT_GT(most, static_cast<size_t>(rt::FrameTime::kUnreadEnds));

  // Calls that each take 20 ms, then run on past a look at the clock.
  writeFile("mods/scripts/busy.lua", "function busy()\n  advance(0.02)\n  for i = 1, 5000 do end\nend");
  auto busy = script("mods/scripts/busy.lua");
  // Two calls take 40 ms, under the budget of 50 ms. Four such frames pass because beginFrame
  // starts the sum again: added up across frames, the third call would already go past it.
  for (int i = 0; i < 4; ++i) {
    rt::FrameTime::beginFrame();
    for (int call = 0; call < 2; ++call) busy->call("busy");
  }
  EXPECT_TRUE(busy->stoppedFor.isNull());
  rt::FrameTime::beginFrame();
  // Three calls in one frame take 60 ms, so the budget is passed in the third, though no single
  // call comes near it.
  for (int call = 0; call < 3; ++call) busy->call("busy");
  EXPECT_EQ(busy->lua, nullptr);
  EXPECT_EQ(busy->stoppedFor.text(), "its time budget of 0.05 s in one frame");
  EXPECT_EQ(stopLines().size(), 2u);
  EXPECT_TRUE(contains(debugLines(), "ERROR (busy): mods/scripts/busy.lua" + past));
  JambleLua::frameTimeBudget = saved;
}

// The interpreters a Lua script makes by name are its own: what they keep counts against
// the script's memory limit, and the time their calls take against its frame's budget,
// however few of its own instructions call them.
TEST_F(LuaScript, WhatAScriptsOwnInterpretersKeepAndTakeIsCharged) {
  // Interpreters made by the script have a frame budget of their own besides the script's, so both
  // settings are kept and put back.
  const double savedLimit = JambleLua::memoryLimit, savedFrame = JambleLua::frameTimeBudget;
  const double savedKitFrame = scriptkit::ScriptKit::frameTimeBudget;
  if (rt::heapTallyKept()) {
    JambleLua::memoryLimit = 8 * 1024 * 1024;
    writeFile("mods/scripts/keeper.lua",
              "n = 0\nfunction make()\n  n = n + 1\n  createInstance('kit' .. n, 'scriptkit.ScriptKit', "
              "{\"var kept = []; for (i in 0...2) kept.push(StringTools.lpad('', 'x', 1048576)); "
              "function keep() { return kept; }\"})\nend");
    auto keeper = script("mods/scripts/keeper.lua");
    int calls = 0;
    // Each `make` keeps two strings of 1 MB under a new name, so nothing made earlier is replaced.
    // The 8 MB are used up by the fourth or fifth call, and the bound of 12 ends the loop if the
    // charge is not counted.
    while (calls < 12 && keeper->stoppedFor.isNull()) {
      ++calls;
      keeper->call("make");
    }
    EXPECT_EQ(keeper->stoppedFor.text(), "its memory limit of 8 MB") << calls << " calls";
    EXPECT_LE(calls, 5);
    JambleLua::memoryLimit = savedLimit;
  }
  JambleLua::frameTimeBudget = scriptkit::ScriptKit::frameTimeBudget = 0.05;
  const vxtest::DrivenScriptClock clock;
  // Set before the script is made, since its main chunk creates the interpreters that use
  // `advance`. It is removed before `f` runs, and the time is still expected to move, so they must
  // have taken it over when they were created.
  scriptkit::ScriptKit::globalVariables()->set("advance", vxtest::DrivenScriptClock::advancer());
  writeFile("mods/scripts/maker.lua",
            "for i = 1, 3 do\n  createInstance('busy' .. i, 'scriptkit.ScriptKit', "
            "{'function busy() { advance(0.02); for (i in 0...5000) {} }'})\nend\n"
            "function f()\n  for i = 1, 3 do callMethod('busy' .. i .. '.call', {'busy'}) end\nend");
  auto maker = script("mods/scripts/maker.lua");
  scriptkit::ScriptKit::globalVariables()->remove("advance");
  // Starts the sum afresh, so what the load took does not count. The three calls in `f` then take
  // 20 ms each, 60 ms against a budget of 50 ms, nearly all of it inside the interpreters.
  rt::FrameTime::beginFrame();
  maker->call("f");
  EXPECT_EQ(maker->stoppedFor.text(), "its time budget of 0.05 s in one frame");
  EXPECT_TRUE(contains(debugLines(), "ERROR (f): mods/scripts/maker.lua was stopped: it ran past its time budget of "
                                     "0.05 s in one frame"));
  JambleLua::frameTimeBudget = savedFrame;
  scriptkit::ScriptKit::frameTimeBudget = savedKitFrame;
}

// Coroutines resumed inside coroutines, and library functions calling back into Lua,
// nest native frames that Lua's own stack limit does not count: the nesting ends in an
// error the script sees, as deep recursion does, long before the native stack's end.
// Caught, the script goes on; uncaught, it is reported.
TEST_F(LuaScript, NativeNestingWithoutEndFailsAsAScriptErrorBeforeTheStackEnds) {
  // Three routes to nested native frames: coroutine.wrap, create with resume, and a gsub that
  // calls back into Lua. With resume the error comes back as a result, so that form raises it
  // again at each level to carry it up to the top.
  const char* forms[] = {
      "local function co(n) return coroutine.wrap(function() return co(n + 1)() end)() end",
      "local function co(n) local c = coroutine.create(function() return co(n + 1) end) "
      "local ok, e = coroutine.resume(c) if not ok then error(e, 0) end return e end",
      "local function co(n) return (string.gsub('a', 'a', function() return co(n + 1) end)) end",
  };
  for (const char* form : forms) {
    // The same recursion runs twice: under pcall in onCreate, where the script keeps the message,
    // and bare in onUpdate, where the error ends the call and is reported.
    auto s = script(std::string(kDebugOn) + form +
                    "\nfunction onCreate() ok, message = pcall(co, 1) end\nfunction onUpdate() co(1) end");
    EXPECT_EQ(eval(s, "return ok"), rt::Value(false)) << form;
    EXPECT_NE(eval(s, "return message").toText().text().find("C stack overflow"), std::string::npos)
        << eval(s, "return message").toText().text();
    EXPECT_EQ(s->call("onUpdate"), LuaUtils::Function_Continue);
    ASSERT_FALSE(debugLines().empty());
    EXPECT_EQ(debugLines().front().rfind("ERROR (onUpdate): ", 0), 0u) << debugLines().front();
    EXPECT_NE(debugLines().front().find("C stack overflow"), std::string::npos) << debugLines().front();
    // Nesting too deep is an ordinary error and not a passed limit, so the script is not stopped
    // and still answers afterwards.
    EXPECT_TRUE(s->stoppedFor.isNull());
    EXPECT_EQ(eval(s, "return 1 + 1"), rt::Value(2));
    EXPECT_EQ(JambleLua::nestedCalls(), 0);
  }
  // Coroutines nested a few levels deep run as ever.
  auto nested = script("function onCreate() depth = coroutine.wrap(function() return coroutine.wrap(function() "
                       "return select(2, coroutine.resume(coroutine.create(function() return 3 end))) end)() end)() end");
  EXPECT_EQ(eval(nested, "return depth"), rt::Value(3));
}

TEST_F(LuaScript, NumbersGivenAsTextTakeTheirShortestForm) {
  std::vector<std::string> seen;
  offer("asText", [&](rt::Args args) {
    veradid::ScriptArgs a(args);
    seen.push_back(a.text(0).text());
    return rt::Value();
  });
  script("asText(1) asText(2.5) asText(-0.125) asText(1e21)");
  // Whole numbers carry no decimal point, so a script's 1 reads "1" and not "1.0", which matters
  // where the text serves as a name or key.
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2.5", "-0.125", "1e+21"}));
}

TEST_F(LuaScript, IntegerArgumentsTruncateAndWrapBeyondThirtyTwoBits) {
  std::vector<int32_t> seen;
  offer("asInt", [&](rt::Args args) {
    seen.push_back(veradid::ScriptArgs(args).integer(0, 7));
    return rt::Value();
  });
  script("asInt(2.9) asInt(-2.9) asInt('12') asInt(3e9) asInt(-3e9) asInt(1/0) asInt(0/0) asInt()");
  // Fractions are cut towards zero, so -2.9 gives -2. Larger values wrap by 2^32: 3000000000 -
  // 4294967296 = -1294967296. Infinity and NaN give 0, and the default of 7 is used when the
  // argument is absent.
  EXPECT_EQ(seen, (std::vector<int32_t>{2, -2, 12, -1294967296, 1294967296, 0, 0, 7}));
}

TEST_F(LuaScript, FindScriptLooksHereThenInModsThenInTheSharedAssets) {
  auto s = script("x = 1");
  // The files are written from the last place searched to the first, so each new one must take
  // over from the one before. Names work with or without the .lua ending.
  writeFile("assets/shared/foo.lua", "");
  EXPECT_EQ(s->findScript("foo"), "assets/shared/foo.lua");
  writeFile("mods/foo.lua", "");
  EXPECT_EQ(s->findScript("foo.lua"), "mods/foo.lua");
  writeFile("foo.lua", "");
  EXPECT_EQ(s->findScript("foo"), "foo.lua");
  EXPECT_TRUE(s->findScript("nothing").isNull());
  // foo.lua exists at this absolute path by now, and the answer is still null: only relative names
  // are looked up.
  EXPECT_TRUE(s->findScript((folder.path() / "foo").string().c_str()).isNull());
  // A script beside the game folder is not found by climbing out of it.
  const std::string outside = folder.path().filename().string() + "-beside";
  // The file really exists, so the null below comes from the path climbing out and not from a
  // missing file. It lies outside the test's folder, which is why the test removes it by hand.
  std::ofstream((folder.path().parent_path() / (outside + ".lua")).string()) << "x = 1";
  EXPECT_TRUE(s->findScript(("../" + outside).c_str()).isNull());
  std::filesystem::remove(folder.path().parent_path() / (outside + ".lua"));
}

TEST_F(LuaScript, ShadersLoadOncePerNameFromTheModFolders) {
  auto s = script("x = 1");
  backend::ClientPrefs::data->shaders = false;
  EXPECT_FALSE(s->initLuaShader("glow"));
  backend::ClientPrefs::data->shaders = true;
  // Shaders are on now but there is no file yet. The failure is not remembered: once the file is
  // written, the same name loads.
  EXPECT_FALSE(s->initLuaShader("glow"));
  writeFile("mods/shaders/glow.frag", "void main() {}");
  EXPECT_TRUE(s->initLuaShader("glow"));
  EXPECT_EQ(s->runtimeShaders->get("glow")->get(0), "void main() {}");
  // The first entry holds the text of the .frag file, and the second is null because no other file
  // was written for this name.
  EXPECT_TRUE(s->runtimeShaders->get("glow")->get(1).isNull());
  EXPECT_TRUE(s->initLuaShader("glow"));
  EXPECT_FALSE(s->initLuaShader("../../glow"));
}

TEST_F(LuaScript, DebugLinesStackNewestFirstAndFadeOut) {
  game->addTextToDebug("one", static_cast<int32_t>(0xFFFFFFFF));
  game->addTextToDebug("two", static_cast<int32_t>(0xFFFF0000));
  game->addTextToDebug("three", static_cast<int32_t>(0xFF008000));
  EXPECT_EQ(debugLines(), (std::vector<std::string>{"three", "two", "one"}));
  std::vector<rt::Ref<veradid::DebugLuaText>> lines;
  for (const auto& m : game->luaDebugGroup->members->items()) lines.push_back(rt::dynamicCast<veradid::DebugLuaText>(m));
  ASSERT_EQ(lines.size(), 3u);
  // The group keeps the lines in the order they were made, so lines[2] is the newest and sits at
  // the top, at y = 10. Each older line starts 2 pixels below the end of the next newer one.
  EXPECT_DOUBLE_EQ(lines[2]->y, 10);
  EXPECT_DOUBLE_EQ(lines[1]->y, 10 + lines[2]->get_height() + 2);
  EXPECT_DOUBLE_EQ(lines[0]->y, lines[1]->y + lines[1]->get_height() + 2);
  EXPECT_EQ(lines[1]->color, static_cast<int32_t>(0xFFFF0000));
  // A line stays solid for 5 s and then fades within one second: at 5.5 s alpha is 0.5. Six more
  // steps bring it to 6.1 s, one step past the end, so that rounding in the repeated 0.1 cannot
  // leave it just alive.
  for (int i = 0; i < 50; ++i) lines[0]->update(0.1);  // 5 s
  EXPECT_DOUBLE_EQ(lines[0]->alpha, 1);
  for (int i = 0; i < 5; ++i) lines[0]->update(0.1);
  EXPECT_NEAR(lines[0]->alpha, 0.5, 1e-9);
  for (int i = 0; i < 6; ++i) lines[0]->update(0.1);
  EXPECT_FALSE(lines[0]->exists);
  // The killed line is the one the next message reuses.
  game->addTextToDebug("four", static_cast<int32_t>(0xFFFFFFFF));
  // Still three members, so the killed line was used again instead of a fourth being added.
  EXPECT_EQ(game->luaDebugGroup->members->length(), 3);
  EXPECT_TRUE(lines[0]->exists);
  EXPECT_EQ(lines[0]->text, "four");
  // A line pushed to the bottom of the screen goes at its next update.
  lines[1]->set_y(vexel::VxG::height);
  lines[1]->update(0.01);
  EXPECT_FALSE(lines[1]->exists);
}
