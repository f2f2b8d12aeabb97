/*
 * Drives the game through the functions its Lua scripts call, then checks the game's fields, the
 * debug lines and what the scripts heard back. A recorder script logs its handlers' calls in a
 * global list; run() feeds it code, tick() advances the shared timer and tween managers, whose
 * completions come back to those handlers, and seen() reads the log as one line. Objects a script
 * names are put into game->variables first, and completions show up only after a tick. The
 * managers and the save data outlive a single test, so they are cleared or put back.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/support/ScriptTest.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "source/veradid/HScript.h"
#include "support/DrivenScriptClock.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/util/VxSave.h"
#include "vexel/util/VxTimer.h"

using gametest::ScriptTest;
using veradid::JambleLua;
using veradid::LuaUtils;

namespace {

// Helpers for sending code into a script and reading its log. Time moves through tick(), so a test
// chooses both how long a step is and how many updates it is split into.
class LuaCallbacks : public ScriptTest {
 protected:
  // A script that records every event it gets as "name(arg,arg)" in a global list.
  rt::Ref<JambleLua> recorder() {
    // select('#', ...) counts trailing nils too, and tostring runs before table.concat, which
    // would fail on nil or a boolean. The functions are globals, so code passed to run can replace
    // a handler such as onTimerCompleted and still use note.
    return script(
        "seen = {}\n"
        "function note(name, ...) local t = {} for i = 1, select('#', ...) do t[i] = tostring(select(i, ...)) end"
        " seen[#seen + 1] = name .. '(' .. table.concat(t, ',') .. ')' end\n"
        "function onTimerCompleted(...) note('timer', ...) end\n"
        "function onTweenCompleted(...) note('tween', ...) end\n"
        "function bounced(...) note('bounced', ...) end\n"
        "function seenText() return table.concat(seen, ' ') end\n"
        "function run(code) local f = assert(loadstring(code)) return f() end");
  }
  // The log is never emptied, so a result holds everything since the script started, in order of
  // arrival, joined by spaces.
  std::string seen(const rt::Ref<JambleLua>& s) { return s->call("seenText").toText().text(); }
  // The code is compiled as a chunk of its own: its value is what it returns, so a check needs an
  // explicit return, and its locals are gone by the next call while globals stay.
  rt::Value run(const rt::Ref<JambleLua>& s, const std::string& code) {
    const rt::Value args[] = {rt::Value(code)};
    return s->call("run", args);
  }
  // Timers go before tweens in each step, which fixes the order of events falling in the same
  // step. The step count matters: tick(0.5, 3) gives three updates of half a second, not one of
  // 1.5 s.
  static void tick(double seconds, int steps = 1) {
    for (int i = 0; i < steps; ++i) {
      vexel::util::VxTimer::globalManager->update(seconds);
      vexel::tweens::VxTween::globalManager->update(seconds);
    }
  }
  // Both managers are global, so a timer or tween left over would go on into the next test. They
  // are emptied before the base class takes its part down.
  void TearDown() override {
    vexel::util::VxTimer::globalManager->clear();
    vexel::tweens::VxTween::globalManager->clear();
    ScriptTest::TearDown();
  }
};

}  // namespace

TEST_F(LuaCallbacks, ScriptsStartListAndStopEachOther) {
  // The answer is a text and table_value a table on purpose: the first can be handed to another
  // script, while the second comes out as nil below.
  writeFile("assets/shared/scripts/helper.lua", "answer = '12'\ntable_value = {}\nfunction add(a, b) sum = a + b end");
  auto s = recorder();
  s->set("luaDebugMode", true);
  run(s, "addLuaScript('scripts/helper')");
  run(s, "addLuaScript('scripts/helper')");
  EXPECT_EQ(debugLines().front(), "addLuaScript: The script \"assets/shared/scripts/helper.lua\" is already running!");
  // The second argument lets another copy start although one is running. From here the list holds
  // the recorder at 0 and the two copies of the helper at 1 and 2.
  run(s, "addLuaScript('scripts/helper', true)");
  rt::Value names = run(s, "return table.concat(getRunningScripts(), '|')");
  EXPECT_EQ(names.toText().text(), s->scriptName.text() + "|assets/shared/scripts/helper.lua|assets/shared/scripts/helper.lua");
  run(s, "addLuaScript('scripts/none')");
  EXPECT_EQ(debugLines().front(), "addLuaScript: Script doesn't exist!");
  // Lua's arithmetic turns the text '12' into a number, so adding 1 gives 13.
  EXPECT_EQ(run(s, "return getGlobalFromScript('scripts/helper', 'answer') + 1"), rt::Value(13));
  EXPECT_EQ(run(s, "return getGlobalFromScript('scripts/helper', 'table_value') == nil"), rt::Value(true));
  // The short name fits both copies, and the value is written into each of them, not just the
  // first found.
  run(s, "setGlobalFromScript('scripts/helper', 'mark', 'both')");
  EXPECT_EQ(game->luaArray->get(1)->readGlobal("mark"), rt::Value("both"));
  EXPECT_EQ(game->luaArray->get(2)->readGlobal("mark"), rt::Value("both"));
  run(s, "callScript('scripts/helper', 'add', {2, 3})");
  EXPECT_EQ(game->luaArray->get(1)->readGlobal("sum"), rt::Value(5));
  EXPECT_EQ(run(s, "return removeLuaScript('scripts/helper', true)"), rt::Value(false));
  EXPECT_EQ(debugLines().front(), "removeLuaScript: Script scripts/helper isn't running!");
  // The first "true" is the removal's answer; the second comes from isRunning, since the other
  // copy still runs under the same path.
  EXPECT_EQ(run(s, "local r = removeLuaScript('scripts/helper') return tostring(r) .. tostring(isRunning('scripts/helper'))"),
            rt::Value("truetrue"));
  // Stopping closes the script but leaves its entry, so index 1 still finds it and the list does
  // not shift until the next dispatch.
  EXPECT_TRUE(game->luaArray->get(1)->closed);
  game->callOnLuas("onUpdate");  // the stopped one is dropped by the next dispatch
  EXPECT_EQ(game->luaArray->length(), 2);
}

TEST_F(LuaCallbacks, VariablesAndCallsAcrossScripts) {
  auto a = recorder();
  auto b = script("got = nil\nfunction onPing(v) got = v return Function_Stop end");
  // setVar gives back the value it stored, so 4 + 1 makes 5 in the same expression.
  EXPECT_EQ(run(a, "return setVar('shared', 4) + 1"), rt::Value(5));
  EXPECT_EQ(game->variables->get("shared"), rt::Value(4));
  EXPECT_EQ(run(a, "return getVar('never') == nil"), rt::Value(true));
  // The true is the callback's own answer: the Function_Stop that onPing returns does not come
  // back here. The table is spread into arguments, so onPing gets 7 and not a list.
  EXPECT_EQ(run(a, "return callOnLuas('onPing', {7})"), rt::Value(true));
  EXPECT_EQ(b->readGlobal("got"), rt::Value(7));
  // A source-text script excludes itself as "unknown", which names no script: every
  // script, itself included, still gets the value.
  run(a, "setOnLuas('flag', 1, true)");
  EXPECT_EQ(a->readGlobal("flag"), rt::Value(1));
  EXPECT_EQ(b->readGlobal("flag"), rt::Value(1));
}

// A script started from a file excludes itself by its path: the calls skip it unless told
// not to, while the set callbacks reach it unless told to skip it.
TEST_F(LuaCallbacks, AScriptFromAFileExcludesItselfByItsPath) {
  writeFile("assets/shared/scripts/self.lua",
            "heard = 0\nfunction onPing() heard = heard + 1 return Function_Stop end\n"
            "function run(code) local f = assert(loadstring(code)) return f() end");
  auto s = recorder();
  run(s, "addLuaScript('scripts/self')");
  ASSERT_EQ(game->luaArray->length(), 2);
  rt::Ref<JambleLua> self = game->luaArray->get(1);
  struct Case { const char* code; int heard; rt::Value mark; };
  // The cases share one script and build on each other. heard is a running count, 0 after the
  // first case and 1 from the second on; mark gets 1 in the third case and keeps it, because the
  // last two skip this script, once through the flag and once through the list of paths.
  const Case cases[] = {
      {"return callOnLuas('onPing')", 0, rt::Value()},
      {"return callOnScripts('onPing', nil, false, false)", 1, rt::Value()},
      {"setOnLuas('mark', 1) return true", 1, 1},
      {"setOnScripts('mark', 2, true) return true", 1, 1},
      {"setOnLuas('mark', 3, true, {'assets/shared/scripts/self.lua'}) return true", 1, 1},
  };
  for (const Case& c : cases) {
    const rt::Value args[] = {rt::Value(c.code)};
    // The code runs inside self rather than the recorder, since it is the calling script that
    // these callbacks leave out.
    EXPECT_EQ(self->call("run", args), rt::Value(true)) << c.code;
    EXPECT_EQ(self->readGlobal("heard"), rt::Value(c.heard)) << c.code;
    EXPECT_EQ(self->readGlobal("mark"), c.mark) << c.code;
  }
  // Stopping and closing say which script goes.
  rt::TraceCapture out;
  EXPECT_EQ(run(s, "return removeLuaScript('scripts/self')"), rt::Value(true));
  // close() returns to the code that called it, so the script ends only after the running function
  // has gone on to set ranOn.
  EXPECT_EQ(run(s, "local r = close() setVar('ranOn', true) return r"), rt::Value(true));
  EXPECT_EQ(game->variables->get("ranOn"), rt::Value(true));  // the rest of the function still ran
  std::vector<std::string> closing;
  for (const std::string& line : out.lines()) {
    // Cutting from the marker on drops whatever the trace puts in front of the message.
    if (line.find("Closing script ") != std::string::npos) closing.push_back(line.substr(line.find("Closing script ")));
  }
  // The order is that of the removals. The recorder was started from source text, so it has no
  // path and is named "unknown".
  EXPECT_EQ(closing, (std::vector<std::string>{"Closing script assets/shared/scripts/self.lua", "Closing script unknown"}));
}

TEST_F(LuaCallbacks, HScriptScriptsAreCalledSetStartedAndStoppedFromLua) {
  // markText reads a variable the script never declares; it exists only once setOnHScript or
  // setOnScripts has put it there, so mark() is first called after that.
  writeFile("assets/shared/scripts/a.hx",
            "var heard = '';\n"
            "function onTest(v) { heard += 'test' + v + ';'; }\n"
            "function heardText() { return heard; }\nfunction markText() { return mark; }");
  // The counter tells two things apart: onCreate adds 1 and each onTest adds 10, so 11 means
  // created once and called once.
  writeFile("assets/shared/scripts/b.hx", "var made = 0; function onCreate() { made++; }\n"
            "function onTest(v) { made += 10; }\nfunction madeCount() { return made; }");
  const rt::String aPath = "assets/shared/scripts/a.hx";
  game->initHScript(aPath);
  ASSERT_EQ(game->hscriptArray->length(), 1);
  rt::Ref<veradid::HScript> a = game->hscriptArray->get(0);
  auto heard = [&] { return a->call("heardText")->returnValue.toText().text(); };
  auto mark = [&] { return a->call("markText")->returnValue; };
  auto s = recorder();
  s->set("luaDebugMode", true);
  // A Lua script with the same handler and variable name shows which side a call reached: count
  // stays 0 after callOnHScript and becomes 2 after callOnScripts.
  auto lua = script("count = 0 mark = 'none'\nfunction onTest(v) count = count + v end");

  run(s, "callOnHScript('onTest', {1})");
  EXPECT_EQ(heard(), "test1;");
  EXPECT_EQ(lua->readGlobal("count"), rt::Value(0));
  run(s, "callOnScripts('onTest', {2})");
  EXPECT_EQ(heard(), "test1;test2;");
  EXPECT_EQ(lua->readGlobal("count"), rt::Value(2));
  // Excluded names reach the HScript side by the script's path.
  run(s, "callOnScripts('onTest', {4}, false, true, {'" + aPath.text() + "'})");
  EXPECT_EQ(heard(), "test1;test2;");
  // The Lua script is not in the excluded list, so it still adds its 4 to the 2 it had, while the
  // HScript text above is unchanged.
  EXPECT_EQ(lua->readGlobal("count"), rt::Value(6));

  run(s, "setOnHScript('mark', 'h')");
  EXPECT_EQ(mark(), rt::Value("h"));
  EXPECT_EQ(lua->readGlobal("mark"), rt::Value("none"));
  run(s, "setOnScripts('mark', 'both')");
  EXPECT_EQ(mark(), rt::Value("both"));
  EXPECT_EQ(lua->readGlobal("mark"), rt::Value("both"));

  run(s, "addHScript('scripts/b')");
  ASSERT_EQ(game->hscriptArray->length(), 2);
  rt::Ref<veradid::HScript> b = game->hscriptArray->get(1);
  EXPECT_EQ(b->origin, "assets/shared/scripts/b.hx");
  auto made = [](const rt::Ref<veradid::HScript>& h) { return h->call("madeCount")->returnValue; };
  EXPECT_EQ(made(b), rt::Value(1));  // its onCreate ran
  run(s, "addHScript('scripts/b')");
  EXPECT_EQ(debugLines().front(), "addHScript: The script \"assets/shared/scripts/b.hx\" is already running!");
  // The flag allows a second copy of b, which lands at index 2 and is looked up there at the end.
  run(s, "addHScript('scripts/b', true)");
  EXPECT_EQ(game->hscriptArray->length(), 3);
  run(s, "addHScript('scripts/none')");
  EXPECT_EQ(debugLines().front(), "addHScript: Script doesn't exist!");
  EXPECT_EQ(game->hscriptArray->length(), 3);

  EXPECT_EQ(run(s, "return removeHScript('scripts/a', true)"), rt::Value(false));
  EXPECT_EQ(debugLines().front(), "removeHScript: Script scripts/a isn't running!");
  EXPECT_EQ(run(s, "return removeHScript('scripts/a')"), rt::Value(true));
  // Removal destroys the interpreter and clears its origin, but keeps the entry. The indexes of
  // the later scripts therefore hold, and a second removal by the same path finds nothing.
  EXPECT_TRUE(a->isDestroyed());
  EXPECT_TRUE(a->origin.isNull());
  EXPECT_EQ(game->hscriptArray->length(), 3);  // listed still, under no path
  EXPECT_EQ(run(s, "return removeHScript('scripts/a')"), rt::Value(false));
  EXPECT_EQ(debugLines().front(), "removeHScript: Script scripts/a isn't running!");
  // Only the first copy of b goes; the second still hears the calls.
  EXPECT_EQ(run(s, "return removeHScript('scripts/b')"), rt::Value(true));
  run(s, "callOnHScript('onTest', {1})");
  EXPECT_TRUE(b->isDestroyed());
  rt::Ref<veradid::HScript> copy = game->hscriptArray->get(2);
  EXPECT_FALSE(copy->isDestroyed());
  // 1 from its own onCreate plus 10 from the one onTest sent after the first copy was removed.
  EXPECT_EQ(made(copy), rt::Value(11));
}

// The recorder's debug mode is left alone here, and the three lines appear all the same.
TEST_F(LuaCallbacks, DebugPrintShowsWhateverTheDebugMode) {
  auto s = recorder();
  run(s, "debugPrint()");
  run(s, "debugPrint('green', '0x8000FF00')");
  run(s, "debugPrint(12.5, 'no such colour')");
  std::vector<int32_t> colors;
  std::vector<std::string> texts;
  for (const auto& m : game->luaDebugGroup->members->items()) {
    auto line = rt::dynamicCast<vexel::text::VxText>(m);
    texts.push_back(line->text.text());
    // The alpha bits are forced to full, so only red, green and blue are compared: 0x8000FF00 is
    // expected as 0xFF00FF00. A missing or unreadable colour gives -1, which is 0xFFFFFFFF, white.
    colors.push_back(line->color | static_cast<int32_t>(0xFF000000));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"", "green", "12.5"}));
  EXPECT_EQ(colors, (std::vector<int32_t>{-1, static_cast<int32_t>(0xFF00FF00), -1}));
}

TEST_F(LuaCallbacks, TimersReportEachLoopAndDropTheirTagFirst) {
  // Lets the script ask, from inside its handler, whether the tag is still filed at that very
  // moment; a check after tick() could not tell.
  offer("timerFiled", [this](rt::Args args) { return rt::Value(game->modchartTimers->exists(args[0].toText())); });
  auto s = recorder();
  run(s, "function onTimerCompleted(...) note('timer', ...) seen[#seen + 1] = tostring(timerFiled('t')) end");
  run(s, "runTimer('t', 0.5, 3)");
  tick(0.5, 3);
  // The arguments are the tag, the number of loops and the loops left. With 3 loops the last
  // number goes 2, 1, 0, and the tag is gone only when the final call is made.
  EXPECT_EQ(seen(s), "timer(t,3,2) true timer(t,3,1) true timer(t,3,0) false");
  // Endless timers count below zero and stay filed; a zero-length one runs a loop per update.
  auto endless = recorder();
  run(endless, "runTimer('e', 0.1, 0) runTimer('z', 0, 0)");
  tick(0.1, 3);
  EXPECT_EQ(seen(endless), "timer(e,0,-1) timer(z,0,-1) timer(e,0,-2) timer(z,0,-2) timer(e,0,-3) timer(z,0,-3)");
  EXPECT_TRUE(game->modchartTimers->exists("e"));
  // A negative loop count runs as its positive one: -2 gives two calls, with 1 and then 0 left. A
  // negative duration is accepted as well.
  run(endless, "cancelTimer('e') cancelTimer('z') runTimer('n', -0.2, -2)");
  tick(0.2, 2);
  const std::string last = seen(endless);
  // The log still begins with the endless timers' entries, so only its last 25 characters, the
  // length of the two expected events, are compared.
  EXPECT_EQ(last.substr(last.size() - 25), "timer(n,2,1) timer(n,2,0)");
}

TEST_F(LuaCallbacks, TweensUnderOneTagReplaceEachOther) {
  auto s = recorder();
  auto box = rt::make<vexel::VxSprite>();
  game->variables->set("box", box);
  // The second call cancels the first tween, so x ends on 50 and not 100, and one completion is
  // heard instead of two.
  run(s, "doTweenX('move', 'box', 100, 1) doTweenX('move', 'box', 50, 0.5, 'quadOut')");
  tick(0.25, 2);
  EXPECT_DOUBLE_EQ(box->x, 50);
  EXPECT_EQ(seen(s), "tween(move,box)");
  EXPECT_FALSE(game->modchartTweens->exists("move"));
  // An unknown object still cancels the tween of the tag.
  s->set("luaDebugMode", true);
  run(s, "doTweenY('drop', 'box', 100, 1) doTweenY('drop', 'ghost', 1, 1)");
  EXPECT_EQ(debugLines().front(), "doTweenY: Couldnt find object: ghost");
  tick(1);
  // The first tween was cancelled before an update could move the box, so y never left 0.
  EXPECT_DOUBLE_EQ(box->y, 0);
  // A cancelled tween's timer twin under the same tag runs on.
  run(s, "runTimer('same', 0.1) doTweenAlpha('same', 'box', 0, 1) cancelTween('same')");
  tick(0.1);
  EXPECT_NE(seen(s).find("timer(same,1,0)"), std::string::npos);
}

TEST_F(LuaCallbacks, TheSinglePropertyTweensRoutineAnswersByName) {
  auto s = recorder();
  auto box = rt::make<vexel::VxSprite>();
  game->variables->set("box", box);
  const rt::Value args[] = {rt::Value("turn"), rt::Value("box"), rt::Value(rt::record({{"angle", 90}, {"y", 30}})),
                            rt::Value(0.5), rt::Value("linear"), rt::Value("spinBox")};
  // The method is looked up by its name as text, so renaming it would break this call without an
  // error from the compiler.
  EXPECT_TRUE(rt::Reflect::callNamed(rt::Value(s), "oldTweenFunction", args).isNull());
  EXPECT_TRUE(game->modchartTweens->exists("turn"));
  tick(0.25);
  // Half of the 0.5 s has passed, and with linear easing that is half of 90.
  EXPECT_DOUBLE_EQ(box->angle, 45);
  tick(0.25);
  EXPECT_DOUBLE_EQ(box->y, 30);
  // Two properties run in one tween under one tag, so its end is announced once.
  EXPECT_EQ(seen(s), "tween(turn,box)");
  EXPECT_FALSE(game->modchartTweens->exists("turn"));
  // The message for a missing object names the callback it was given.
  s->set("luaDebugMode", true);
  const rt::Value missing[] = {rt::Value("turn"), rt::Value("ghost"), rt::Value(rt::record({{"x", 1}})),
                               rt::Value(1), rt::Value("linear"), rt::Value("spinBox")};
  rt::Reflect::callNamed(rt::Value(s), "oldTweenFunction", missing);
  EXPECT_EQ(debugLines().front(), "spinBox: Couldnt find object: ghost");
}

TEST_F(LuaCallbacks, StartTweenCallsTheFunctionsItsOptionsName) {
  auto s = recorder();
  auto box = rt::make<vexel::VxSprite>();
  game->variables->set("box", box);
  // The type is read without regard to case or the space in front. Each 0.5 s leg of a ping-pong
  // tween calls onComplete, so three ticks give three calls, and the tag stays because the tween
  // never ends.
  run(s, "startTween('bounce', 'box', {x = 10}, 0.5, {type = ' PingPong', onComplete = 'bounced'})");
  tick(0.5, 3);
  EXPECT_EQ(seen(s), "bounced(bounce,box) bounced(bounce,box) bounced(bounce,box)");
  EXPECT_TRUE(game->modchartTweens->exists("bounce"));
  // A backward tween keeps its tag after its 0.1 s are over, unlike the plain one started below,
  // whose tag is dropped.
  run(s, "startTween('back', 'box', {y = 10}, 0.1, {type = 'backward'})");
  tick(0.2);
  EXPECT_TRUE(game->modchartTweens->exists("back"));
  run(s, "startTween('once', 'box', {y = 10}, 0.1, {})");
  tick(0.2);
  EXPECT_FALSE(game->modchartTweens->exists("once"));
  s->set("luaDebugMode", true);
  run(s, "startTween('none', 'box', nil, 0.1, {})");
  EXPECT_EQ(debugLines().front(), "startTween: No values on 2nd argument!");
  // The options argument is left out altogether here. pcall returns false and then the message,
  // and select(2, ...) takes the message.
  EXPECT_EQ(run(s, "return select(2, pcall(startTween, 'x', 'box', {x = 1}, 1))"),
            rt::Value("CALLBACK ERROR! Null Object Reference"));
}

TEST_F(LuaCallbacks, ReceptorTweensWrapTheirIndex) {
  game->strumLineNotes = rt::make<vexel::group::VxTypedGroup>();  // as set-up makes it
  auto s = recorder();
  // The group exists but is empty, so wrapping the index divides by a length of 0; the error
  // reaches Lua and can be caught by pcall.
  EXPECT_EQ(run(s, "local ok, e = pcall(noteTweenX, 'n', 0, 10, 1) return e"),
            rt::Value("CALLBACK ERROR! Mod by 0 Error."));
  std::vector<rt::Ref<vexel::VxSprite>> notes;
  for (int i = 0; i < 8; ++i) {
    notes.push_back(rt::make<vexel::VxSprite>());
    game->strumLineNotes->add(notes.back());
  }
  // With eight receptors 12 wraps to 4, while a negative index counts as 0 instead of wrapping
  // from the end, where -3 would have been 5.
  run(s, "noteTweenAlpha('a', -3, 0, 0.1) noteTweenAlpha('b', 12, 0, 0.1)");
  tick(0.1);
  EXPECT_DOUBLE_EQ(notes[0]->alpha, 0);
  EXPECT_DOUBLE_EQ(notes[4]->alpha, 0);
  EXPECT_DOUBLE_EQ(notes[1]->alpha, 1);
  // These events carry the tag alone; a tween on a named object adds the object's name, as in
  // "tween(move,box)".
  EXPECT_EQ(seen(s), "tween(a) tween(b)");
  // A receptor tween's tag is still filed while its completion is announced; that of an
  // object's tween is gone already.
  offer("tweenFiled", [this](rt::Args args) { return rt::Value(game->modchartTweens->exists(args[0].toText())); });
  auto filed = recorder();
  run(filed, "function onTweenCompleted(tag) note(tag, tweenFiled(tag)) end");
  game->variables->set("box", rt::make<vexel::VxSprite>());
  run(filed, "noteTweenY('r', 2, 5, 0.1) doTweenY('o', 'box', 5, 0.1)");
  tick(0.1);
  EXPECT_EQ(seen(filed), "r(true) o(false)");
  EXPECT_FALSE(game->modchartTweens->exists("r"));
}

// Every tween callback given every kind of wrong value, all in one run: a tween that
// wrote NaN or an infinity made the next tween of that property fail in a later frame,
// outside any script. Each such call is refused with a red line; the frames go on, the
// properties stay numbers, and a sound tween still runs.
TEST_F(LuaCallbacks, TweensOfWrongValuesAreRefusedAtTheCallAndLaterFramesRunOn) {
  buildScreen();
  auto box = rt::make<vexel::VxSprite>();
  game->variables->set("box", box);
  std::vector<rt::Ref<vexel::VxSprite>> receptors;
  // Fewer receptors than usual are enough, since indexes wrap. All four are checked later, because
  // the script also passes its wrong values as the index.
  for (int i = 0; i < 4; ++i) {
    receptors.push_back(rt::make<vexel::VxSprite>());
    game->strumLineNotes->add(receptors.back());
  }
  auto s = recorder();
  s->set("luaDebugMode", true);
  // Some 250 refused calls, each writing its line: a sanitizer build on a loaded host can
  // take longer than the 1 s budget, which is not what this test is about. The budgets'
  // clock stands still.
  const vxtest::DrivenScriptClock stillClock;
  // Run whole, each call on its own: a value the tween itself refuses (a number for
  // the record of values) fails only its call, as a script error.
  run(s,
      "local kinds = {'nil', {}, {1, 2}, 1e308, -1e308, 0/0, 'abc', '-5', math.huge}\n"
      "local n = 0\n"
      "local function try(f, ...) n = n + 1 pcall(f, 't' .. n, ...) end\n"
      "for _, v in ipairs(kinds) do\n"
      "  if v == 'nil' then v = nil end\n"
      "  for _, f in ipairs({doTweenX, doTweenY, doTweenAngle, doTweenAlpha}) do try(f, 'box', v, 0.1) try(f, 'box', 5, v) end\n"
      "  try(doTweenZoom, 'camGame', v, 0.1) try(doTweenZoom, 'box', 1, 0.1)\n"
      "  try(doTweenColor, 'box', v, v)\n"
      "  try(startTween, 'box', {x = v, angle = 3}, 0.1, {}) try(startTween, 'box', v, v, {})\n"
      "  for _, f in ipairs({noteTweenX, noteTweenY, noteTweenAngle, noteTweenDirection, noteTweenAlpha}) do\n"
      "    try(f, 1, v, 0.1) try(f, v, 5, v) end\n"
      "end");
  // Half a second in ten updates takes the accepted 0.1 s tweens past their end and leaves several
  // frames after it, where a bad number left behind would show.
  tick(0.05, 10);
  for (const auto& sprite : {box, receptors[0], receptors[1], receptors[2], receptors[3]}) {
    for (double value : {sprite->x, sprite->y, sprite->angle, sprite->alpha}) EXPECT_TRUE(std::isfinite(value));
  }
  EXPECT_TRUE(std::isfinite(game->camGame->zoom));
  const std::vector<std::string> lines = debugLines();
  const auto said = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l == text; });
  };
  // The texts show how each kind is written in a refusal: 0/0 as NaN, math.huge as Infinity, the
  // list {1, 2} as [1,2] and a text as it stands. The zoom line comes from naming the box, which
  // has no such property, in place of a camera.
  EXPECT_TRUE(said("doTweenX: the value for \"x\" is not a finite number: NaN"));
  EXPECT_TRUE(said("doTweenAlpha: the duration is not a finite number: abc"));
  EXPECT_TRUE(said("doTweenZoom: the object has no property \"zoom\""));
  EXPECT_TRUE(said("startTween: the value for \"x\" is not a finite number: Infinity"));
  EXPECT_TRUE(said("noteTweenAngle: the value for \"angle\" is not a finite number: [1,2]"));

  // Past the refusals, a tween of sound values runs as ever, texts of numbers included
  // (once the tweens of huge durations, which write their start every frame, are gone).
  vexel::tweens::VxTween::globalManager->clear();
  // Values like 1e308 are finite and may have moved these objects far out, where doubles are
  // spaced much wider than 100, so both start again from zero.
  box->set_x(0);
  receptors[2]->set_y(0);
  run(s, "doTweenX('fine', 'box', '100', 0.1) noteTweenY('fineToo', 2, 40, 0.1)");
  tick(0.1);
  EXPECT_DOUBLE_EQ(box->x, 100);
  EXPECT_DOUBLE_EQ(receptors[2]->y, 40);
}

TEST_F(LuaCallbacks, ColourTweensEndOnTheParsedColour) {
  auto s = recorder();
  auto box = rt::make<vexel::VxSprite>();
  // The starting half alpha shows that the tween also carries alpha to that of the target colour,
  // which is full in all three cases; an unreadable name ends on white.
  box->set_alpha(0.5);
  game->variables->set("box", box);
  struct Case { const char* text; int32_t want; };
  for (const Case& c : {Case{"0xFF00FF00", static_cast<int32_t>(0xFF00FF00)},
                        Case{"red", static_cast<int32_t>(0xFFFF0000)},
                        Case{"nonsense", static_cast<int32_t>(0xFFFFFFFF)}}) {
    run(s, std::string("doTweenColor('c', 'box', '") + c.text + "', 0.1)");
    tick(0.1);
    // Alpha is masked out here because it is checked on its own through the sprite's alpha.
    EXPECT_EQ(box->color & 0x00FFFFFF, c.want & 0x00FFFFFF) << c.text;
    EXPECT_DOUBLE_EQ(box->alpha, 1) << c.text;
  }
}

TEST_F(LuaCallbacks, ModSettingsComeFromTheSaveThenTheModsFile) {
  rt::Value saveData = vexel::VxG::save->data;
  // An empty record stands in for the saved data so that the first lookups must go to the file;
  // the real data is put back at the end.
  vexel::VxG::save->data = rt::Value(rt::record());
  writeFile("mods/pack/data/settings.json",
            R"([{"save": "speed", "value": 3}, {"save": "speed", "value": 9}, {"save": "keys", "type": "keybind",
               "keyboard": "A"}, {"save": 7, "value": "seven"}, {"save": "empty"}, {"save": "other", "type": "Keybind",
               "value": true}])");
  auto s = recorder();
  s->modFolder = "pack";
  // The file lists speed twice, and the first entry, 3, is the one used.
  EXPECT_EQ(run(s, "return getModSetting('speed')"), rt::Value(3));
  // The entry gives no gamepad key, so that half is filled with "NONE" and the two join to
  // "ANONE".
  EXPECT_EQ(run(s, "local k = getModSetting('keys') return k.keyboard .. k.gamepad"), rt::Value("ANONE"));
  // The file's save name is the number 7, yet it is found by the text '7'.
  EXPECT_EQ(run(s, "return getModSetting('7')"), rt::Value("seven"));
  // The type is matched by exact case: "Keybind" is no keybind, so the entry's plain value is
  // returned.
  EXPECT_EQ(run(s, "return getModSetting('other')"), rt::Value(true));
  EXPECT_EQ(run(s, "return getModSetting('empty') == nil"), rt::Value(true));
  EXPECT_EQ(debugLines().front(), "getModSetting: \"empty\" could not be found inside pack's settings!");
  // Saved values win, and are not read again from the file.
  auto store = rt::Reflect::field(vexel::VxG::save->data, "modSettings").as<rt::StringMap<rt::Value>>();
  // Written straight into the live saved map, while the file still says 3; a 5 can only come from
  // the save.
  store->get("pack").as<rt::StringMap<rt::Value>>()->set("speed", 5);
  EXPECT_EQ(run(s, "return getModSetting('speed')"), rt::Value(5));
  // Without the file the mod's saved values go.
  rt::FileSystem::deleteFile("mods/pack/data/settings.json");
  EXPECT_EQ(run(s, "return getModSetting('speed') == nil"), rt::Value(true));
  EXPECT_EQ(debugLines().front(), "getModSetting: mods/pack/data/settings.json could not be found!");
  EXPECT_FALSE(store->exists("pack"));
  // A folder outside the game folder counts as missing.
  EXPECT_EQ(run(s, "return getModSetting('speed', '../..') == nil"), rt::Value(true));
  // With no folder of its own and none passed, the script leaves nothing to look in.
  s->modFolder = nullptr;
  s->set("luaDebugMode", true);
  run(s, "getModSetting('speed')");
  EXPECT_EQ(debugLines().front(), "getModSetting: Argument #2 is null and script is not inside a packed Mod folder!");
  vexel::VxG::save->data = saveData;
}

TEST_F(LuaCallbacks, ASavedModSettingsThatIsNoMapIsReportedAndKept) {
  rt::Value saveData = vexel::VxG::save->data;
  vexel::VxG::save->data = rt::Value(rt::record({{"modSettings", "not a map"}}));
  writeFile("mods/pack/data/settings.json", R"([{"save": "speed", "value": 3}])");
  auto s = recorder();
  s->modFolder = "pack";
  EXPECT_EQ(run(s, "return getModSetting('speed') == nil"), rt::Value(true));
  ASSERT_EQ(alerts.size(), 1u);
  // An alert is a pair of message and title, and the title names the mod.
  EXPECT_EQ(alerts[0].second, "Mod name: pack");
  EXPECT_EQ(alerts[0].first.rfind("An error occurred: ", 0), 0u);
  // The unusable value is left as found rather than replaced by a new map.
  EXPECT_EQ(rt::Reflect::field(vexel::VxG::save->data, "modSettings"), rt::Value("not a map"));
  vexel::VxG::save->data = saveData;
}

TEST_F(LuaCallbacks, CountersHealthAndRatingFollowTheScript) {
  auto s = recorder();
  run(s, "function onRecalculateRating() note('rating', score, misses, hits) end");
  // Amounts are cut toward zero: 2.9 adds 2 and -2.9 takes the same 2 away, back to 0, where
  // rounding down would give -1. Each call, even setScore() with no number, recalculates the
  // rating, so six calls give six events.
  run(s, "setScore() addScore(2.9) addScore(-2.9) addScore(10) addMisses(1) setHits(4)");
  EXPECT_EQ(game->songScore, 10);
  EXPECT_EQ(game->songMisses, 1);
  EXPECT_EQ(game->songHits, 4);
  EXPECT_EQ(seen(s), "rating(0,0,0) rating(2,0,0) rating(0,0,0) rating(10,0,0) rating(10,1,0) rating(10,1,4)");
  // Three numbers joined as text: 10, 1 and 4.
  EXPECT_EQ(run(s, "return getScore() .. getMisses() .. getHits()"), rt::Value("1014"));
  run(s, "setRatingName('Custom')");
  EXPECT_EQ(game->ratingName, "Custom");
  run(s, "addHits(0)");  // a rating step overwrites it
  // No notes have been played yet, so there is no share to rate and the name is "?".
  EXPECT_EQ(game->ratingName, "?");
  game->totalPlayed = 4;
  game->totalNotesHit = 3;
  run(s, "addHits(0)");
  EXPECT_EQ(game->ratingName.text(), "Good");
  // 3 hit out of 4 played.
  EXPECT_DOUBLE_EQ(game->ratingPercent, 0.75);
  run(s, "setHealth() addHealth(-5)");
  // setHealth() without a number sets 0, and health is not held at zero from below.
  EXPECT_DOUBLE_EQ(game->health, -5);
  EXPECT_EQ(run(s, "return getHealth()"), rt::Value(-5));
}

TEST_F(LuaCallbacks, ColourTextsGiveSignedColoursOrNil) {
  auto s = recorder();
  struct Case { const char* code; rt::Value want; };
  // Colours are signed 32-bit numbers, so opaque red, 0xFFFF0000, is -65536. Six digits get full
  // alpha while eight keep their own. getColorFromHex wants bare digits and VxColor wants a name
  // or prefix, so each gives nil for the other's form.
  const Case cases[] = {
      {"return VxColor('red')", -65536},
      {"return getColorFromName('RED')", -65536},
      {"return getColorFromString('#ff0000')", -65536},
      {"return getColorFromHex('ff0000')", -65536},
      {"return getColorFromHex('7f00ff00')", 0x7f00ff00},
      {"return VxColor('ff0000') == nil", true},
      {"return getColorFromHex('0xff0000') == nil", true},
      {"return getColorFromHex() == nil", true},
  };
  for (const Case& c : cases) EXPECT_EQ(run(s, c.code), c.want) << c.code;
}

TEST_F(LuaCallbacks, TriggeredEventsReachTheScriptsAsText) {
  auto s = recorder();
  run(s, "function onEvent(...) note('event', ...) end");
  EXPECT_EQ(run(s, "return triggerEvent('Hey!', nil, 1)"), rt::Value(true));
  run(s, "triggerEvent('Other', 2.5, true)");
  // Three arguments are passed and four arrive, the last being 0 in both cases. The nil keeps its
  // place, so the 1 after it is not shifted forward.
  EXPECT_EQ(seen(s), "event(Hey!,nil,1,0) event(Other,2.5,true,0)");
}
