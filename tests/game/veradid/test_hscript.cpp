/*
 * Checks the interpreter object that runs HScript text or files, alone, under a Lua script or in
 * the play state's list. Tests build one with hx(), call its functions and look at the returned
 * call result, at parsingException and at the debug lines. Faults while loading are stored in the
 * object; faults in a call come back as a failed result, or as null plus a debug line when
 * executeCode() is used. The time budget and the error hook are static settings, so the tests that
 * change them put the old value back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/support/ScriptTest.h"
#include "platform/scriptkit/ScriptKit.h"
#include "runtime/Record.h"
#include "source/backend/Mods.h"
#include "source/veradid/HScript.h"

using gametest::ScriptTest;
using veradid::HScript;
using veradid::JambleLua;

namespace {

class HScriptObject : public ScriptTest {
 protected:
  // The same argument takes a path or the script text itself; the constructor tells them apart.
  rt::Ref<HScript> hx(const std::string& fileOrText, const rt::Ref<JambleLua>& parent = nullptr,
                      const rt::Value& vars = rt::Value()) {
    return rt::make<HScript>(parent, rt::String(fileOrText), vars);
  }
  rt::Ref<rt::DynArray> args(std::initializer_list<rt::Value> values) { return rt::make<rt::DynArray>(values); }
};

}  // namespace

TEST_F(HScriptObject, AScriptFileUnderModsBelongsToTheCurrentOrAGlobalMod) {
  // One mod is made current and another global, the two ways in which a folder under 'mods/' can
  // give its name to a script.
  backend::Mods::currentModDirectory = "pack";
  backend::Mods::globalMods->push("shared-pack");
  struct Case { const char* path; const char* modFolder; };
  const Case cases[] = {
      {"mods/pack/scripts/a.hx", "pack"},
      {"mods/shared-pack/scripts/a.hx", "shared-pack"},
      {"mods/other/scripts/a.hx", nullptr},  // neither current nor global
      {"Mods/pack/scripts/a.hx", nullptr},   // the first part is compared exactly
      {"assets/shared/scripts/a.hx", nullptr},
  };
  for (const Case& c : cases) {
    writeFile(c.path, "var x = 1;");
    auto s = hx(c.path);
    EXPECT_EQ(s->scriptFile, c.path);
    EXPECT_EQ(s->origin, c.path);
    // Where no mod applies, the folder is a null string, not an empty one.
    EXPECT_EQ(s->modFolder, c.modFolder ? rt::String(c.modFolder) : rt::String()) << c.path;
    EXPECT_EQ(s->parentLua.lock(), nullptr);
    s->destroy();
  }
}

TEST_F(HScriptObject, AnInterpreterOfALuaScriptTakesItsNameUnlessItRunsAFile) {
  writeFile("mods/pack/scripts/host.lua", "x = 1");
  writeFile("mods/pack/scripts/extra.hx", "var y = 2;");
  auto lua = script("mods/pack/scripts/host.lua");
  // Set by hand so that there is a folder name for the text interpreter to take over.
  lua->modFolder = "pack";
  auto fromText = hx("var z = 3;", lua);
  EXPECT_EQ(fromText->origin, "mods/pack/scripts/host.lua");
  EXPECT_EQ(fromText->modFolder, "pack");
  // Text has no file of its own, so scriptFile stays empty although origin names the Lua script.
  EXPECT_EQ(fromText->scriptFile, "");
  EXPECT_EQ(fromText->parentLua.lock(), lua);
  auto fromFile = hx("mods/pack/scripts/extra.hx", lua);
  EXPECT_EQ(fromFile->origin, "mods/pack/scripts/extra.hx");
  fromText->destroy();
  fromFile->destroy();
}

TEST_F(HScriptObject, ThePresetGivesTheKitClassesAndTheBroughtVariablesOnce) {
  // Math.floor(2.5) is 2, plus the brought bonus of 40 makes 42, and label() puts the brought name
  // before it: 'n42'. The variables must therefore be in place before the top-level code runs.
  auto s = hx("var seen = Math.floor(2.5) + bonus; function label() return name + seen;", nullptr,
              rt::Value(rt::record({{"bonus", 40}, {"name", "n"}})));
  ASSERT_EQ(s->parsingException, nullptr);
  // The record is dropped once its variables have been handed over.
  EXPECT_TRUE(s->varsToBring.isNull());
  auto r = s->executeFunction("label");
  ASSERT_TRUE(r && r->succeeded);
  EXPECT_EQ(r->returnValue, rt::Value("n42"));
  s->destroy();
}

TEST_F(HScriptObject, LoadFaultsStayInTheInterpreter) {
  rt::Ref<HScript> s;
  // The constructor must return normally on a syntax error, leaving an object whose
  // parsingException tells what went wrong.
  EXPECT_NO_THROW(s = hx("function broken( {"));
  ASSERT_NE(s->parsingException, nullptr);
  EXPECT_FALSE(s->exists("broken"));
  // This text parses but throws while its top level runs; the fault lands in the same field.
  auto thrown = hx("throw 'top level';");
  ASSERT_NE(thrown->parsingException, nullptr);
  EXPECT_NE(thrown->parsingException->message.text().find("top level"), std::string::npos);
  s->destroy();
  thrown->destroy();
}

TEST_F(HScriptObject, ExecuteCodeReportsMissingAndFailingFunctionsAndGivesNull) {
  auto s = hx("function ok(a) return a * 2; function bad() throw 'first\\nsecond';");
  // A known origin gives the debug lines below a fixed beginning.
  s->origin = "mine.hx";
  // A null function name gives a null result instead of a failure.
  EXPECT_EQ(s->executeCode(nullptr), nullptr);
  EXPECT_EQ(s->executeFunction(nullptr), nullptr);
  auto r = s->executeCode("ok", args({21}));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->returnValue, rt::Value(42));
  EXPECT_TRUE(debugLines().empty());

  // Without a parent a failure always shows, in the kit's text form.
  EXPECT_EQ(s->executeCode("bad"), nullptr);
  auto lines = debugLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines.front().rfind("mine.hx - ", 0), 0u) << lines.front();
  EXPECT_NE(lines.front().find("first"), std::string::npos);

  // A missing function goes through the Lua trace: hidden unless the last script debugs.
  EXPECT_EQ(s->executeCode("absent"), nullptr);
  // Still the one line from 'bad': the missing function was reported nowhere visible.
  EXPECT_EQ(debugLines().size(), 1u);
  auto lua = script("luaDebugMode = true\nfunction f() end");
  // Running f makes this Lua script the last one called, and its luaDebugMode now lets the
  // missing-function line through.
  lua->call("f");
  EXPECT_EQ(s->executeCode("absent"), nullptr);
  EXPECT_TRUE(contains(debugLines(), "mine.hx - No HScript function named: absent"));
  s->destroy();
}

TEST_F(HScriptObject, AFailureOfALuaScriptsInterpreterNamesTheLuaFunction) {
  auto lua = script("luaDebugMode = true\nfunction caller() end");
  // The call leaves 'caller' as the last Lua function run, which is the name the failure line must
  // carry.
  lua->call("caller");
  auto s = hx("function bad() throw 'boom';", lua);
  EXPECT_EQ(s->executeCode("bad"), nullptr);
  const auto lines = debugLines();
  ASSERT_EQ(lines.size(), 1u);
  const std::string head = lua->scriptName.text() + ": caller - ";
  EXPECT_EQ(lines.front().rfind(head, 0), 0u) << lines.front();
  s->destroy();
}

TEST_F(HScriptObject, DestroyClearsTheNamesAndLeavesCallsFailing) {
  auto lua = script("x = 1");
  auto s = hx("function f() return 1;", lua);
  s->destroy();
  EXPECT_TRUE(s->origin.isNull());
  EXPECT_EQ(s->parentLua.lock(), nullptr);
  // Setting a variable after destroy() is ignored without an error.
  s->set("late", 1);
  EXPECT_FALSE(s->exists("late"));
  auto r = s->executeFunction("f");
  // Calling a function after destroy() still gives a result object, marked as failed, and not
  // null.
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->succeeded);
}

TEST_F(HScriptObject, ReachableByNameWithItsFields) {
  const rt::ClassInfo* cls = rt::Type::resolveClass("veradid.HScript");
  ASSERT_NE(cls, nullptr);
  // The arguments follow the constructor's order: no parent, then the script text; the variables
  // are left out.
  const rt::Value ctorArgs[] = {rt::Value(), rt::Value("var a = 5;")};
  const rt::Value made = cls->createInstance(ctorArgs);
  auto s = made.as<HScript>();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->exists("Math"));
  auto lua = script("x = 1");
  rt::Reflect::setProperty(made, "parentLua", rt::Value(lua));
  EXPECT_EQ(rt::Reflect::getProperty(made, "parentLua"), rt::Value(lua));
  // A value of the wrong type clears the parent instead of raising an error.
  rt::Reflect::setProperty(made, "parentLua", rt::Value("not a script"));
  EXPECT_EQ(s->parentLua.lock(), nullptr);
  rt::Reflect::setProperty(made, "origin", rt::Value("renamed"));
  EXPECT_EQ(s->origin, "renamed");
  EXPECT_TRUE(rt::Reflect::field(made, "executeCode").isFunction());
  s->destroy();
}

// A script that hangs or keeps allocating in a call the play state dispatches is stopped
// with a red line naming it and its time budget (a setting, lowered here); it stays
// listed but silent, and the other scripts play on.
TEST_F(HScriptObject, AScriptPastItsTimeBudgetIsStoppedAndPlayGoesOn) {
  // The budget is static and applies to all interpreters, so the old value is saved before it is
  // lowered.
  const double saved = scriptkit::ScriptKit::timeBudget;
  scriptkit::ScriptKit::timeBudget = 0.05;
  writeFile("mods/scripts/hang.hx", "function onUpdate(elapsed) {\n  while (true) {}\n}");
  writeFile("mods/scripts/hoard.hx", "var kept = [];\nfunction onUpdate(elapsed) {\n  while (true) kept.push([1, 2, 3]);\n}");
  writeFile("mods/scripts/fine.hx", "var updates = 0;\nfunction onUpdate(elapsed) updates++;\nfunction count() return updates;");
  // The loading order fixes the places in hscriptArray: 0 hangs, 1 hoards and 2 is the healthy
  // script.
  for (const char* file : {"mods/scripts/hang.hx", "mods/scripts/hoard.hx", "mods/scripts/fine.hx"}) game->initHScript(file);
  ASSERT_EQ(game->hscriptArray->length(), 3);
  const rt::Value elapsed[] = {rt::Value::exactFloat(0.016)};
  game->callOnHScript("onUpdate", elapsed);
  // The second round shows that the stopped scripts are not run or reported again, while the
  // healthy one counts to 2.
  game->callOnHScript("onUpdate", elapsed);
  scriptkit::ScriptKit::timeBudget = saved;
  const std::string past = ": the script was stopped: it ran past its time budget of 0.05 s a call";
  const auto lines = debugLines();
  EXPECT_TRUE(contains(lines, "ERROR (onUpdate) - mods/scripts/hang.hx:2" + past)) << (lines.empty() ? "" : lines[0]);
  EXPECT_TRUE(contains(lines, "ERROR (onUpdate) - mods/scripts/hoard.hx:3" + past));
  EXPECT_EQ(lines.size(), 2u);  // once each: silent afterwards
  EXPECT_EQ(game->hscriptArray->length(), 3);
  EXPECT_TRUE(game->hscriptArray->get(0)->isDestroyed());
  EXPECT_TRUE(game->hscriptArray->get(1)->isDestroyed());
  auto count = game->hscriptArray->get(2)->executeFunction("count");
  ASSERT_TRUE(count && count->succeeded);
  EXPECT_EQ(count->returnValue, rt::Value(2));
}

// A script putting the screen it plays on into itself is refused, so the screen's update
// and draw never pass through themselves; the script goes on.
TEST_F(HScriptObject, AScriptPuttingItsScreenIntoItselfIsRefused) {
  writeFile("mods/scripts/self.hx", "function onCreatePost() {\n  add(game);\n  insert(0, game);\n  return game;\n}");
  game->initHScript("mods/scripts/self.hx");
  ASSERT_EQ(game->hscriptArray->length(), 1);
  auto r = game->hscriptArray->get(0)->executeFunction("onCreatePost");
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->succeeded) << r->exceptions->get(0)->message.text();
  // The script returns game so that the test can look at the very group it tried to add to itself.
  auto screen = r->returnValue.as<vexel::group::VxTypedGroup>();
  ASSERT_TRUE(screen);
  // A negative index means that the group is not among its own members.
  EXPECT_LT(screen->indexOf(screen.get()), 0);
}

TEST_F(HScriptObject, TheErrorHookNamesTheScriptAndFunctionWithTheFirstLine) {
  // The hook is static; setErrorHook() hands back the previous one, which is put back before the
  // checks.
  auto previous = scriptkit::ScriptKit::setErrorHook(&HScript::reportOnDebugText);
  auto s = hx("function later() throw 'went wrong\\nmore detail'; function give() return later;");
  s->origin = "mods/x.hx";
  // A function value the engine calls (a timer's callback) while no script call runs.
  auto r = s->executeFunction("give");
  ASSERT_TRUE(r && r->succeeded);
  // The failing function value is called directly, not through executeCode(), so the hook has to
  // report it; the caller gets null and no exception.
  EXPECT_TRUE(rt::call(r->returnValue, rt::Args()).isNull());
  scriptkit::ScriptKit::setErrorHook(previous);
  const auto lines = debugLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines.front().rfind("ERROR (mods/x.hx: later) - ", 0), 0u) << lines.front();
  EXPECT_NE(lines.front().find("went wrong"), std::string::npos);
  // Only the first line of the thrown text is shown, so the part after the line break must be
  // absent.
  EXPECT_EQ(lines.front().find("more detail"), std::string::npos);
  s->destroy();
}
