// Script events reach the Lua scripts, then the HScript ones unless a Lua answer
// decided; the answers that stop a walk and the one returned.
#include <gtest/gtest.h>

#include <string>

#include "game/support/ScriptTest.h"
#include "source/veradid/HScript.h"

namespace {

using gametest::ScriptTest;
using veradid::HScript;
using veradid::LuaUtils;

// Lua scripts come from the base fixture's script(). HScript ones are made here and pushed by
// hand, without the file loading that startHScriptsNamed does, so the order of hx() calls is the
// order in which a walk reaches them.
class ScriptDispatch : public ScriptTest {
 protected:
  // An HScript script from source text, running as the play state's own.
  rt::Ref<HScript> hx(const std::string& source, const char* origin = "h.hx") {
    auto script = rt::make<HScript>(nullptr, rt::String(source));
    // Exclusion lists match this name. It does not reach the position in error text, which stays
    // "hscript:1" for scripts made here.
    script->origin = origin;
    game->hscriptArray->push(script);
    return script;
  }
};

TEST_F(ScriptDispatch, ALuaAnswerKeepsTheHScriptsOut) {
  // The counter outlives single calls, so count() tells later how many dispatches got past the Lua
  // scripts.
  auto h = hx("var calls = 0; function onEvent() { calls++; return 'h'; } function count() { return calls; }");
  EXPECT_EQ(game->callOnScripts("onEvent"), rt::Value("h"));  // no Lua script answers: HScript decides
  script("function onEvent() return 1 end");
  script("function onEvent() return 2 end");
  // Of two plain Lua answers the later one, 2, is returned.
  EXPECT_EQ(game->callOnScripts("onEvent"), rt::Value(2));
  script(std::string("function onEvent() return '") + LuaUtils::Function_Stop.toText().text() + "' end");
  EXPECT_EQ(game->callOnScripts("onEvent"), LuaUtils::Function_Stop);
  // Still 1, from the dispatch made before a Lua script existed; neither the plain answers nor the
  // stop let another call through.
  EXPECT_EQ(h->call("count")->returnValue, rt::Value(1));
  EXPECT_EQ(ScriptTest::game->callOnScripts("onNothing"), LuaUtils::Function_Continue);
}

TEST_F(ScriptDispatch, NeutralLuaAnswersPassTheEventOnAndIgnoredValuesDecideNothing) {
  script(std::string("function onEvent() return '") + LuaUtils::Function_StopAll.toText().text() + "' end");
  hx("function onEvent() { return 5; }");
  EXPECT_EQ(game->callOnScripts("onEvent"), LuaUtils::Function_StopAll);
  auto ignored = rt::make<rt::DynArray>();
  ignored->push(LuaUtils::Function_StopAll);
  // With the stop on the ignored list the same Lua answer counts as no answer, so the walk goes on
  // to the HScript and its 5 is returned.
  EXPECT_EQ(game->callOnScripts("onEvent", {}, false, nullptr, ignored), rt::Value(5));
  EXPECT_EQ(ignored->length(), 1);  // the caller's list is not extended
}

TEST_F(ScriptDispatch, HScriptStopsEndTheirWalkAndExclusionsGoByOrigin) {
  const std::string stop = LuaUtils::Function_StopHScript.toText().text();
  auto first = hx("function onBeat() { return '" + stop + "'; }", "first.hx");
  auto second = hx("var reached = false; function onBeat() { reached = true; return 3; }", "second.hx");
  EXPECT_EQ(game->callOnHScript("onBeat"), LuaUtils::Function_StopHScript);
  // Ignoring stops, the walk goes on past first.hx and the last answer, 3, wins.
  EXPECT_EQ(game->callOnHScript("onBeat", {}, true), rt::Value(3));
  auto skip = rt::make<backend::TextList>();
  skip->push("second.hx");
  // With second.hx left out, the stop from first.hx is the last answer there is, and it is
  // returned although it was not allowed to end the walk.
  EXPECT_EQ(game->callOnHScript("onBeat", {}, true, skip), LuaUtils::Function_StopHScript);
  // A function the script lacks is skipped quietly.
  EXPECT_EQ(game->callOnHScript("onNothing"), LuaUtils::Function_Continue);
  EXPECT_TRUE(debugLines().empty());
}

// Reached by name from a script, each of the three walks the scripts it names, with the
// defaults for what the call leaves out.
TEST_F(ScriptDispatch, TheThreeDispatchMethodsReachedByNameWalkTheirScripts) {
  auto lua = script(
      "heard = ''\nfunction onPing(a) heard = heard .. tostring(a) .. ';' end\n"
      "function said() return heard end");
  auto h =
      hx("var heard = ''; function onPing(a) { heard += a + ';'; } function said() { return heard; }\n"
         "function ping() {\n"
         "  var all = [PlayState.instance.callOnScripts('onPing', ['s']),\n"
         "             PlayState.instance.callOnLuas('onPing', ['l']),\n"
         "             PlayState.instance.callOnHScript('onPing', ['h']),\n"
         "             PlayState.instance.callOnLuas('onPing')];\n"
         "  return all.join(',');\n"
         "}");
  const auto pinged = h->call("ping");
  ASSERT_TRUE(pinged && pinged->succeeded);
  const std::string go = LuaUtils::Function_Continue.toText().text();
  // onPing returns nothing in either script, so each of the four walks falls back to
  // Function_Continue.
  EXPECT_EQ(pinged->returnValue, rt::Value(rt::String(go + "," + go + "," + go + "," + go)));
  // Lua misses only the 'h' walk and hears nil for the call without arguments; the HScript misses
  // both callOnLuas walks.
  EXPECT_EQ(lua->call("said"), rt::Value("s;l;nil;"));
  EXPECT_EQ(h->call("said")->returnValue, rt::Value("s;h;"));
}

TEST_F(ScriptDispatch, AFailedHScriptCallShowsTheFirstLineOfItsErrorInRed) {
  // The doubled backslash leaves the escape for HScript to read, so the thrown text holds a real
  // line break.
  hx("function onUpdate() { throw 'first line\\nsecond line'; }");
  hx("function onUpdate() { return 4; }", "later.hx");
  // A failing script does not end the walk: later.hx still answers.
  EXPECT_EQ(game->callOnHScript("onUpdate"), rt::Value(4));
  const auto lines = debugLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "ERROR (onUpdate) - hscript:1: first line\n");
}

TEST_F(ScriptDispatch, VariablesReachBothKindsAndAreKeptFromDirectReads) {
  auto lua = script("function read() return shared end");
  auto h = hx("function read() { return shared; }", "x.hx");
  game->setOnScripts("shared", 9);
  EXPECT_EQ(lua->call("read"), rt::Value(9));
  EXPECT_EQ(h->call("read")->returnValue, rt::Value(9));
  EXPECT_EQ(game->instancesExclude->indexOf("shared"), 0);
  game->setOnScripts("shared", 10);
  // Setting the variable again adds no second entry for its name.
  EXPECT_EQ(game->instancesExclude->length(), 1);
}

TEST_F(ScriptDispatch, HScriptFilesStartOnceAndAFailingOnCreateIsDropped) {
  writeFile("mods/scripts/good.hx", "var made = true; function onCreate() { made = 2; }");
  writeFile("mods/scripts/bad.hx", "function onCreate() { throw 'no\\nmore'; }");
  writeFile("mods/scripts/broken.hx", "function (");
  EXPECT_TRUE(game->startHScriptsNamed("scripts/good.hx"));
  EXPECT_FALSE(game->startHScriptsNamed("scripts/good.hx"));
  EXPECT_FALSE(game->startHScriptsNamed("scripts/missing.hx"));
  ASSERT_EQ(game->hscriptArray->length(), 1);
  game->startHScriptsNamed("scripts/bad.hx");
  EXPECT_EQ(game->hscriptArray->length(), 1);
  game->startHScriptsNamed("scripts/broken.hx");
  // good.hx is the one left: a script whose onCreate throws is taken out again, and one that does
  // not parse is not kept.
  EXPECT_EQ(game->hscriptArray->length(), 1);
  const auto lines = debugLines();
  ASSERT_EQ(lines.size(), 2u);
  // debugLines() lists the newest first: broken.hx was started last and stands at 0, so bad.hx is
  // at 1. Scripts loaded from a file give their path in the position.
  EXPECT_EQ(lines[1], "ERROR (mods/scripts/bad.hx: onCreate) - mods/scripts/bad.hx:1: no\n");
  EXPECT_EQ(lines[0].rfind("ERROR ON LOADING: ", 0), 0u);
}

}  // namespace
