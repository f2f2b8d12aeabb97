// Mod scripts that link what they reach into itself, or nest it 300,000 deep, by every
// route a script has, in both languages: an array, a map and a structure holding
// themselves, an insert, a group among its own members, a sub-state that is its own
// sub-state, a display child (refused inside itself, nested to the list's bound), and
// every link the engine binds by name (found through reflection: each field of an object
// the play state reaches that takes that object itself). Each is made text, compared and
// saved, and handed to every function a script can call with a value: in HScript every
// method taking arguments of one object of each class the play state reaches and its
// class's statics, in Lua every callback. The song plays on, stepping and drawing its
// members, and the play state ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/support/GameHarness.h"
#include "game/support/ScriptMisuseTest.h"
#include "platform/prism/DisplayObject.h"
#include "platform/scriptkit/ScriptKit.h"
#include "runtime/Error.h"
#include "runtime/Reach.h"
#include "source/veradid/JambleLua.h"
#include "source/veradid/Lua_helper.h"
#include "support/DrivenScriptClock.h"
#include "support/Watchdog.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxBitmapDataPool.h"

namespace {

using states::PlayState;

// A route to a value that holds itself or nests past the walks' bound, as each language
// builds it: the code leaves it in `v` (in Lua, a table, or the name of what holds itself).
struct Route {
  const char* name;
  const char* hscript;
  const char* lua;
};
constexpr Route kRoutes[] = {
    {"ArrayInItself", "var v:Dynamic = [1]; v.push(v);", "local v = {1} v[2] = v"},
    {"MapInItself", "var v:Dynamic = ['k' => 1]; v.set('self', v);", "local v = {k = 1} v.self = v"},
    {"StructureInItself", "var v:Dynamic = {a: 1}; v.list = [v];", "local v = {a = 1} v.list = {v}"},
    {"InsertedIntoItself", "var v:Dynamic = [1, 2]; v.insert(1, v);", "local v = {1, 2} table.insert(v, 2, v)"},
    {"Nested300000Deep", "var v:Dynamic = 1; for (i in 0...300000) v = [v];",
     "local v = 1 for i = 1, 300000 do v = {v} end"},
    {"GroupAmongItsMembers",
     "var v:Dynamic = new vexel.group.VxTypedGroup(); v.add(new VxSprite()); v.members.push(v); game.add(v); "
     "game.notes.members.push(game.notes);",
     "callMethod('notes.members.push', {instanceArg('notes')}) local v = 'notes'"},
    {"SubStateItsOwnSubState", "var v:Dynamic = new vexel.VxSubState(); v.subState = v; game.subState = v;",
     "openCustomSubstate('cycle', false) runTimer('loop', 0.05)\n"
     "  function onTimerCompleted() setPropertyFromClass('veradid.CustomSubstate', 'instance.subState', "
     "instanceArg('instance', 'veradid.CustomSubstate')) end\n"
     "  local v = instanceArg('instance', 'veradid.CustomSubstate')"},
    // The display list refuses an object inside itself, so the route tries both ways round
    // and then nests children on the game's own display list until it refuses the next.
    {"DisplayChild",
     "var v:Dynamic = new prism.display.Sprite(); var c:Dynamic = new prism.display.Sprite(); v.addChild(c);"
     " try { c.addChild(v); } catch (e:Dynamic) {} try { v.addChild(v); } catch (e:Dynamic) {}"
     " VxG.game.addChild(v); var d:Dynamic = c;"
     " for (i in 0...300000) { var n = new prism.display.Sprite(); try { d.addChild(n); } catch (e:Dynamic) { break; }"
     " d = n; }",
     "createInstance('disp', 'prism.display.Sprite', {}) createInstance('disp0', 'prism.display.Sprite', {})\n"
     "  pcall(callMethod, 'disp.addChild', {instanceArg('disp0')}) pcall(callMethod, 'disp0.addChild', "
     "{instanceArg('disp')})\n"
     "  pcall(callMethod, 'disp.addChild', {instanceArg('disp')})\n"
     "  pcall(callMethodFromClass, 'vexel.VxG', 'game.addChild', {instanceArg('disp')})\n"
     "  for i = 1, 3010 do createInstance('disp' .. i, 'prism.display.Sprite', {})"
     " pcall(callMethod, 'disp' .. (i - 1) .. '.addChild', {instanceArg('disp' .. i)}) end\n"
     "  local v = instanceArg('disp')"},
};
void PrintTo(const Route& r, std::ostream* out) { *out << r.name; }

// What ends or replaces what the test watches (the running state, its song, the script
// itself), not what the value does: those are left out of the walk over functions.
const std::set<std::string> kLeftOut = {
    // the state switched, reset or paused under a sub-state, the song ended or restarted
    "switchState", "resetState", "resetGame", "openSubState", "closeSubState", "endSong", "finishSong",
    "restartSong", "exitSong", "loadSong", "startAndEnd", "openPauseMenu", "openChartEditor",
    "openCharacterEditor", "startVideo", "startCountdown", "startDialogue", "doDeathCheck", "openCustomSubstate",
    "closeCustomSubstate", "switchTo", "tryUpdate", "onFocusLost",
    // the script itself stopped, or another started in its place
    "close", "removeLuaScript", "removeHScript", "addLuaScript", "addHScript", "startLuasNamed",
    "startHScriptsNamed", "initHScript", "initLuaScript",
    // the window and the process, and the crash handler run on purpose
    "onCrash", "exit", "quit", "fullscreen", "set_fullscreen", "resizeWindow", "resizeGame", "openURL",
};

// One object of each class the play state reaches by name (the first the walk meets, by
// its shortest way), and the classes whose statics a script names: what each HScript call
// is made on, as a path.
struct Target {
  std::string path;
  const rt::ClassInfo* cls;
  bool statics;
};
std::vector<Target> reachedTargets(const rt::Ref<PlayState>& game) {
  rt::Reach reach(rt::Reach::Fields::ByName);
  reach.addRoot(rt::Value(game), rt::String("game"));
  reach.addStatics(&PlayState::staticClass(), rt::String("PlayState"));
  reach.addStatics(&vexel::VxG::staticClass(), rt::String("VxG"));
  std::vector<Target> targets = {{"PlayState", &PlayState::staticClass(), true},
                                 {"VxG", &vexel::VxG::staticClass(), true}};
  std::set<const rt::ClassInfo*> met = {&PlayState::staticClass(), &vexel::VxG::staticClass()};
  reach.run([&](const rt::Reach::Met& m) {
    if (!m.value.isObject() || m.value.objectKind() != rt::ObjectKind::Instance) return true;
    const rt::ClassInfo* cls = m.value.asObject()->getClass();
    if (!cls || m.via == rt::Reach::Via::Key) return true;
    const std::string path = reach.pathOf(m);
    if (path.find(".keys() (") != std::string::npos) return true;
    if (met.insert(cls).second) {
      targets.push_back({path, cls, false});
      targets.push_back({cls->name().text(), cls, true});
    }
    return true;
  });
  return targets;
}

// Each call of a method or static function that takes arguments, `v` in each place in turn.
std::vector<std::string> hscriptCalls(const std::vector<Target>& targets) {
  std::vector<std::string> calls;
  auto callsOf = [&](const std::string& on, const std::string& name, size_t arity) {
    if (kLeftOut.count(name)) return;
    for (size_t at = 0; at < std::min<size_t>(arity, 4); ++at) {
      std::string args;
      for (size_t i = 0; i < arity; ++i) args += std::string(i ? ", " : "") + (i == at ? "v" : "null");
      calls.push_back("try { " + on + "." + name + "(" + args + "); } catch (e:Dynamic) {}");
    }
  };
  for (const Target& t : targets) {
    if (t.statics) {
      for (const rt::StaticMemberInfo& s : t.cls->statics_)
        if (s.function.isFunction() && !s.params.empty()) callsOf(t.path, s.name.text(), s.params.size());
      continue;
    }
    for (const rt::ClassInfo* c = t.cls; c; c = c->base())
      for (const rt::Member& m : c->members_)
        if (m.isMethod() && !m.params.empty() && t.cls->findMember(m.name) == &m)
          callsOf(t.path, m.name.text(), m.params.size());
  }
  return calls;
}

// Each callback of the Lua bridge, `v` in each of its first four places in turn.
std::vector<std::string> luaCalls(const rt::Ref<PlayState>& game) {
  std::set<std::string> names;
  for (const auto& [name, function] : veradid::Lua_helper::callbacks->items()) names.insert(name.text());
  for (const rt::Ref<veradid::JambleLua>& script : game->luaArray->items())
    for (const auto& [name, function] : script->callbacks->items()) names.insert(name.text());
  std::vector<std::string> calls;
  for (const std::string& name : names) {
    if (kLeftOut.count(name)) continue;
    for (int at = 0; at < 4; ++at) {
      std::string args;
      for (int i = 0; i <= at; ++i) args += std::string(i ? ", " : "") + (i == at ? "v" : "nil");
      calls.push_back("pcall(" + name + ", " + args + ")");
    }
  }
  return calls;
}

// What every route's value is put through besides: made text, compared, copied, saved,
// pushed into the song's record as a note entry and an event.
constexpr const char* kHScriptUses =
    "trace(v); Std.string(v); var s = '' + v; var j = [v, v].join(','); var same = v == v;"
    " Reflect.copy(v); Reflect.fields(v); Type.enumEq(v, v);"
    " try { VxG.save.data.cycles = v; VxG.save.flush(); } catch (e:Dynamic) {} VxG.save.data.cycles = null;"
    " PlayState.SONG.notes[0].sectionNotes.push(v); PlayState.SONG.events.push([v, [v]]);";
constexpr const char* kLuaUses =
    "debugPrint(v) setVar('cycles', v) setOnScripts('cycles', v) callOnScripts('onCycles', {v})"
    " setPropertyFromClass('states.PlayState', 'SONG.notes[0].sectionNotes[0]', v)";

class Cycles : public gametest::NumberMisuseTest {
 protected:
  void SetUp() override {
    NumberMisuseTest::SetUp();
    stillClock_.emplace();  // long calls on purpose: no time budget stops them
    gameChildren_ = vexel::VxG::game->children();
  }
  void TearDown() override {
    stillClock_.reset();
    // What a script put on the game's own display list outlives its state: taken off for
    // the next test.
    const auto children = vexel::VxG::game->children();
    for (const auto& child : children)
      if (std::find(gameChildren_.begin(), gameChildren_.end(), child) == gameChildren_.end())
        vexel::VxG::game->removeChild(child);
    NumberMisuseTest::TearDown();
  }
  // The script running `body` in its first update, when everything the walk met is there.
  static std::string firstUpdate(const std::string& body, bool lua) {
    return lua ? "luaDebugMode = true\nlocal done = false\nfunction onUpdatePost(elapsed)\n  if done then return end\n"
                 "  done = true\n" +
                     body + "\nend\n"
               : "var done = false;\nfunction onUpdatePost(elapsed) {\n  if (done) return;\n  done = true;\n" + body +
                     "\n}\n";
  }
  // Plays three seconds after the script's first update, then starts the song again from
  // the song's record the script pushed into (the chart check reads what it pushed; the
  // script is gone from the mod by then) and plays three seconds more, then ends the play
  // state, which lets go of all the script made.
  void playsOnAndEnds() {
    keepsPlaying();
    vexel::VxG::resetState();
    for (int i = 0; i < 5 && PlayState::instance == game; ++i) frame();
    ASSERT_NE(PlayState::instance, game) << "the song did not start again";
    game = PlayState::instance;
    keepsPlaying();
    gametest::switchTo(rt::make<vexel::VxState>());
  }
  // The same for a script that also writes null or wrong objects into the engine's own
  // objects: play goes on, or a frame (or the state's end) ends in one of the errors the
  // crash handler reports, as designed; a native fault or a freeze fails.
  void playsOnOrEndsAsTheCrashHandlerReports(const std::function<void()>& startIt) {
    auto designed = [this](const rt::Thrown& t) {
      const std::string text = t.value().toText().text();
      EXPECT_TRUE(text == "Null Object Reference" || text == "Null Function Pointer") << text;
      RecordProperty("ended_as_the_crash_handler_reports", text);
    };
    try {
      startIt();
      keepsPlaying(false);
    } catch (const rt::Thrown& t) {
      designed(t);
    }
    try {
      gametest::switchTo(rt::make<vexel::VxState>());
    } catch (const rt::Thrown& t) {
      designed(t);
    }
  }

 private:
  std::optional<vxtest::DrivenScriptClock> stillClock_;
  std::vector<rt::Ref<prism::DisplayObject>> gameChildren_;
};

class EveryRoute : public Cycles, public ::testing::WithParamInterface<std::tuple<Route, gametest::Language>> {};

// The calls are found mechanically, and are many.
TEST_F(Cycles, TheFunctionsAreFoundMechanically) {
  start("", true);  // a Lua script's callbacks are its own
  const std::vector<Target> targets = reachedTargets(game);
  const std::vector<std::string> hx = hscriptCalls(targets), lua = luaCalls(game);
  EXPECT_GT(targets.size(), 100u);
  EXPECT_GT(hx.size(), 2000u);
  EXPECT_GT(lua.size(), 800u);
  RecordProperty("classes", static_cast<int>(targets.size() / 2));
  RecordProperty("hscript_calls", static_cast<int>(hx.size()));
  RecordProperty("lua_calls", static_cast<int>(lua.size()));
}

// Made text, compared, copied, saved and pushed into the song's record, the song plays on
// and again from that record. Then handed to every function: the calls pass null in the
// other places, and a null or a wrong object written deep into the engine's own objects
// ends the game in the crash handler's report, as designed. So there the song plays on or
// a frame ends in one of the errors that report gives; never in a native fault or a freeze.
TEST_P(EveryRoute, HandedToEveryFunctionTheSongPlaysOnAndEnds) {
  const auto& [route, language] = GetParam();
  start("", language.lua);
  const std::vector<std::string> calls = language.lua ? luaCalls(game) : hscriptCalls(reachedTargets(game));
  const std::string made = std::string(language.lua ? route.lua : route.hscript) + "\n";
  vxtest::Watchdog watchdog(std::chrono::seconds(240));
  watchdog.watch(std::string(route.name) + " by " + language.name);
  startScript(firstUpdate(made + (language.lua ? kLuaUses : kHScriptUses), language.lua), language.lua);
  playsOnAndEnds();
  std::string body = made;
  for (const std::string& c : calls) body += "\n  " + c;
  playsOnOrEndsAsTheCrashHandlerReports([&] { startScript(firstUpdate(body, language.lua), language.lua); });
  watchdog.rest();
}

std::string routeName(const ::testing::TestParamInfo<std::tuple<Route, gametest::Language>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}
INSTANTIATE_TEST_SUITE_P(, EveryRoute,
                         ::testing::Combine(::testing::ValuesIn(kRoutes), ::testing::ValuesIn(gametest::kLanguages)),
                         routeName);

// The issue's own cases, one script each: an array holding itself traced, a group among its
// own members walked recursively and overlapped by the mouse, a nesting 300,000 deep made
// text and pushed into the song's record before the song starts again, a tween chain and the
// picture pool's list linked into loops by name.
TEST_F(Cycles, TheCasesThatEndedTheGameEndNothing) {
  const char* const cases[] = {
      "var a = []; a.push(a); trace(a);",
      "var g = new vexel.group.VxTypedGroup(); g.members.push(g); game.add(g); g.forEach(function(m) {}, true); "
      "VxG.mouse.overlaps(g);",
      "var d:Dynamic = 1; for (i in 0...300000) d = [d]; Std.string(d); PlayState.SONG.notes[0].sectionNotes.push(d);",
      "var t = VxTween.num(0, 1, 1); t._nextTweenInChain = t; t.cancelChain();",
      "vexel.util.VxBitmapDataPool.put(new prism.display.BitmapData(4, 4)); var pool = vexel.util.VxBitmapDataPool; "
      "pool._head.next = pool._head; pool.get(8, 8); pool._head.next = null; pool.clear();",
  };
  vxtest::Watchdog watchdog(std::chrono::seconds(60));
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    watchdog.watch(c);
    restartWith(c);
    keepsPlaying();
  }
  watchdog.rest();
}

// A link the engine binds by name: a field of an object the play state (or a class's
// statics) holds that takes that object itself, as a script's write.
struct Link {
  std::string path;   // the object, as HScript names it
  std::string field;
  std::string luaClass;  // the class a Lua path starts at ("" for the play state's own)
  std::string luaPath;
  std::vector<std::string> methods;  // those taking no arguments, or only defaulted ones
  rt::Value object, was;             // what it held before, put back after the test
};

std::vector<Link> linksByName(const rt::Ref<PlayState>& game) {
  rt::Reach reach(rt::Reach::Fields::Held);
  reach.addRoot(rt::Value(game), rt::String("game"));
  for (const rt::String& name : rt::ClassRegistry::names())
    if (const rt::ClassInfo* cls = rt::ClassRegistry::find(name); !cls->statics_.empty()) reach.addStatics(cls, name);
  std::set<const rt::ClassInfo*> met;
  std::vector<Link> links;
  reach.run([&](const rt::Reach::Met& m) {
    if (!m.value.isObject() || m.value.objectKind() != rt::ObjectKind::Instance || m.via == rt::Reach::Via::Key)
      return true;
    const rt::ClassInfo* cls = m.value.asObject()->getClass();
    if (!cls || !met.insert(cls).second) return true;
    const std::string path = reach.pathOf(m);
    if (path.find('(') != std::string::npos) return true;
    for (const rt::ClassInfo* c = cls; c; c = c->base()) {
      for (const rt::Member& f : c->members_) {
        if (!f.holdsReference || !(f.write || f.setter) || cls->findMember(f.name) != &f) continue;
        const rt::Value was = rt::Reflect::getProperty(m.value, f.name);
        bool takes = false;
        try {
          const rt::Reflect::OwnKindOnly script;
          rt::Reflect::setProperty(m.value, f.name, m.value);
          takes = rt::Reflect::getProperty(m.value, f.name) == m.value;
        } catch (const rt::Thrown&) {
        }
        try {
          rt::Reflect::setProperty(m.value, f.name, was);
        } catch (const rt::Thrown&) {
        }
        if (!takes) continue;
        Link link{path, f.name.text(), "", "", {}, m.value, was};
        const size_t dot = path.find('.');
        if (path.rfind("game.", 0) == 0) link.luaPath = path.substr(5);
        else if (dot != std::string::npos && path.find('[') == std::string::npos) {
          // A class's static: the class's dotted name, then the rest.
          for (const rt::String& name : rt::ClassRegistry::names())
            if (path.rfind(name.text() + ".", 0) == 0 && name.text().size() > link.luaClass.size()) {
              link.luaClass = name.text();
              link.luaPath = path.substr(name.text().size() + 1);
            }
        }
        for (const rt::ClassInfo* k = cls; k; k = k->base())
          for (const rt::Member& method : k->members_) {
            bool bare = method.isMethod() && cls->findMember(method.name) == &method && !kLeftOut.count(method.name.text());
            for (const rt::Param& p : method.params) bare = bare && p.hasDefault;
            if (bare) link.methods.push_back(method.name.text());
          }
        links.push_back(std::move(link));
      }
    }
    return true;
  });
  return links;
}

// Each link written to its own object by name, then every method of that object taking no
// argument called, in each language: the song plays on with every link looped at once (or,
// where a link is a function field given an object, ends as the crash handler reports).
class EveryLink : public Cycles, public ::testing::WithParamInterface<gametest::Language> {
 protected:
  void SetUp() override {
    Cycles::SetUp();
    // The engine's free lists and pool hold something to link: a request of the quad tree
    // and a picture put back.
    vexel::util::VxBitmapDataPool::put(rt::make<prism::BitmapData>(4, 4, true, 0));
    poolHead_ = vexel::util::VxBitmapDataPool::_head;
  }
  void TearDown() override {
    if (poolHead_) poolHead_->next = nullptr;
    vexel::util::VxBitmapDataPool::clear();
    Cycles::TearDown();
  }

 private:
  vexel::util::VxBitmapDataPool::Node poolHead_;
};

TEST_P(EveryLink, LoopedByNameTheSongPlaysOnAndEnds) {
  const bool lua = GetParam().lua;
  start("VxG.overlap(game.dad, game.radoruriv); VxTween.num(0, 1, 100);", false);
  const std::vector<Link> links = linksByName(game);
  std::set<std::string> fields;
  for (const Link& l : links) fields.insert(l.field);
  for (const char* expected : {"_nextTweenInChain", "next", "nextNote", "prevNote"})
    EXPECT_TRUE(fields.count(expected)) << expected << " is no link the walk found";
  RecordProperty("links", static_cast<int>(links.size()));
  std::string body;
  for (const Link& l : links) {
    if (!lua) {
      body += "  try { " + l.path + "." + l.field + " = " + l.path + "; } catch (e:Dynamic) {}\n";
      for (const std::string& m : l.methods) body += "  try { " + l.path + "." + m + "(); } catch (e:Dynamic) {}\n";
      continue;
    }
    if (l.luaPath.empty()) continue;
    const std::string cls = l.luaClass.empty() ? "" : "'" + l.luaClass + "', ";
    const std::string arg = l.luaClass.empty() ? "instanceArg('" + l.luaPath + "')"
                                               : "instanceArg('" + l.luaPath + "', '" + l.luaClass + "')";
    body += std::string("  pcall(") + (l.luaClass.empty() ? "setProperty" : "setPropertyFromClass") + ", " + cls +
            "'" + l.luaPath + "." + l.field + "', " + arg + ")\n";
    for (const std::string& m : l.methods)
      body += std::string("  pcall(") + (l.luaClass.empty() ? "callMethod" : "callMethodFromClass") + ", " + cls +
              "'" + l.luaPath + "." + m + "', {})\n";
  }
  vxtest::Watchdog watchdog(std::chrono::seconds(240));
  watchdog.watch(std::string("the links by ") + GetParam().name);
  playsOnOrEndsAsTheCrashHandlerReports([&] { startScript(firstUpdate(body, lua), lua); });
  // The engine's own objects outlive the state (the game, its front ends, the free lists):
  // each link is put back as it was for the tests after this one.
  for (const Link& l : links) {
    try {
      rt::Reflect::setProperty(l.object, rt::String(l.field), l.was);
    } catch (const rt::Thrown&) {
    }
  }
  watchdog.rest();
}

INSTANTIATE_TEST_SUITE_P(, EveryLink, ::testing::ValuesIn(gametest::kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

// The retries whose end a script sets, a row a site, each given every number as the state
// it retries from (the generator's, the picture cache's key counter), in both languages:
// each draw or search ends, and the song plays on.
struct Retry {
  const char* site;
  const char* hscript;  // "$" where the number goes
  const char* lua;
};
constexpr Retry kRetries[] = {
    {"VxRandom.int",
     "VxG.random.internalSeed = $; VxG.random.int(0, 1, [0]); VxG.random.int(-3, 3, [-3, -2, -1, 0, 1, 2]);"
     " VxG.random.internalSeed = $; VxG.random.int(0, 1, [-1, -2]);",
     "setPropertyFromClass('vexel.VxG', 'random.internalSeed', $) getRandomInt(0, 1, '0')"
     " getRandomInt(-3, 3, '-3,-2,-1,0,1,2')"},
    {"VxRandom.float", "VxG.random.internalSeed = $; VxG.random.float(0, 1, [0]); VxG.random.float(0, 1, [$]);",
     "setPropertyFromClass('vexel.VxG', 'random.internalSeed', $) getRandomFloat(0, 1, '0')"},
    {"BitmapFrontEnd.getUniqueKey",
     "VxG.bitmap._lastUniqueKeyIndex = Std.int($); VxG.bitmap.getUniqueKey('pixels');"
     " VxG.bitmap.add(new prism.display.BitmapData(2, 2), true, 'pixels');",
     "setPropertyFromClass('vexel.VxG', 'bitmap._lastUniqueKeyIndex', $) makeGraphic('boyfriend', 2, 2, 'FFFFFF')"},
};

class EveryRetry : public Cycles, public ::testing::WithParamInterface<gametest::NumberAndLanguage> {
 protected:
  // The generator and the key counter as a later test expects them.
  void TearDown() override {
    vexel::VxG::random->resetInitialSeed();
    vexel::VxG::bitmap->_lastUniqueKeyIndex = 0;
    Cycles::TearDown();
  }
};

TEST_P(EveryRetry, FromAnyStateEndsAndPlayGoesOn) {
  const auto& [number, language] = GetParam();
  vxtest::Watchdog watchdog(std::chrono::seconds(30));
  for (const Retry& r : kRetries) {
    std::string code = language.lua ? r.lua : r.hscript;
    for (size_t at = code.find('$'); at != std::string::npos; at = code.find('$', at))
      code.replace(at, 1, language.lua ? number.lua : number.hscript);
    SCOPED_TRACE(code);
    watchdog.watch(std::string(r.site) + ": " + code);
    start(code, language.lua);
    keepsPlaying();
  }
  watchdog.rest();
}

VX_EACH_NUMBER_IN_EACH_LANGUAGE(EveryRetry);

}  // namespace
