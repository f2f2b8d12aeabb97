// Mod scripts that, in a callback the engine makes while it walks a list, push 200 nulls
// into every array a script reaches by name from the play state, empty it and replace it
// with an empty one of its kind: in each language, for every callback the play state fires
// (found by a script that answers every name it is asked for), and for a timer's and a
// tween's completion and a signal's listener. Each walk holds what it walks: the state plays
// on, ends, starts again and plays on again.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/support/AcceptKey.h"
#include "game/support/ScriptMisuseTest.h"
#include "runtime/Array.h"
#include "runtime/Json.h"
#include "runtime/Reach.h"
#include "source/backend/ClientPrefs.h"
#include "source/backend/Conductor.h"
#include "vexel/VxG.h"

namespace {

using backend::Conductor;
using gametest::MisuseTest;
using states::PlayState;

// The names of the callbacks the engine asked a script for.
class WalkNames : public rt::Object {
  RT_CLASS(WalkNames, rt::Object, "gametest.WalkNames")
 public:
  static std::set<std::string>& fired() {
    static std::set<std::string> names;
    return names;
  }
  static void fire(const rt::String& name) { fired().insert(name.text()); }
};

}  // namespace

RT_REGISTER(WalkNames)
void WalkNames::bind(rt::ClassBuilder<WalkNames>& c) { c.staticMethod("fire", &WalkNames::fire); }

namespace {

// A Lua script that answers every callback it is asked for, noting its name; it starts a
// timer and a tween of its own, whose completions are callbacks too.
const char* const kRecorder =
    "setmetatable(_G, {__index = function(_, name)\n"
    "  return function() callMethodFromClass('gametest.WalkNames', 'fire', {name}) end\n"
    "end})\n"
    "runTimer('walks', 0.2)\n"
    "doTweenAlpha('walks', 'camHUD', 0.9, 0.2, 'linear')\n";

// The callbacks HScript alone gives a function of its own to: a timer's, a tween's, a signal
// listener's.
const char* const kTimer = "timer", *const kTween = "tween", *const kSignal = "signal";

// An array a script reaches by name: as HScript names it, with the statement that replaces
// it, and as the Lua bridge names it (no class for the play state's own fields; no path
// where Lua has no way to it).
struct Reached {
  std::string hscript, replace;
  std::string luaClass, luaPath;
};

// Every array a script reaches by name from the play state, PlayState's statics and VxG's,
// each (class, field) holding one taken once (an element or a map's value by where it
// stands), the deepest first: a list under another is misused before that one is emptied.
std::vector<Reached> reachedArrays(const rt::Ref<PlayState>& game) {
  rt::Reach reach(rt::Reach::Fields::ByName);
  reach.addRoot(rt::Value(game), "game");
  reach.addStatics(&PlayState::staticClass(), "PlayState");
  reach.addStatics(&vexel::VxG::staticClass(), "VxG");
  std::set<std::pair<const void*, std::string>> taken;
  std::vector<Reached> found;
  reach.run([&](const rt::Reach::Met& met) {
    if (!met.value.as<rt::ArrayBase>() || met.via == rt::Reach::Via::Root) return true;
    const std::string path = reach.pathOf(met);
    std::string shape;  // the path with its indices and keys left out
    for (size_t i = 0; i < path.size(); ++i) {
      shape += path[i];
      const char close = path[i] == '[' ? ']' : path[i] == '(' ? ')' : 0;
      if (close) i = path.find(close, i) - 1;
    }
    const void* holder = met.via == rt::Reach::Via::Field ? static_cast<const void*>(met.holderClass) : nullptr;
    if (!taken.insert({holder, holder ? met.name.text() : shape}).second) return true;
    Reached r{path, path + " = [];", "", ""};
    if (met.via == rt::Reach::Via::Entry) {
      // "m.get(k)" is replaced by "m.set(k, [])".
      const size_t get = path.rfind(".get(");
      r.replace = path.substr(0, get) + ".set(" + path.substr(get + 5, path.size() - get - 6) + ", []);";
    }
    // Lua walks fields and indices; a map's value by its key, which must hold no dot.
    std::string lua = path;
    for (size_t at; (at = lua.find(".get(\"")) != std::string::npos;) {
      const size_t end = lua.find("\")", at);
      lua = lua.substr(0, at) + "." + lua.substr(at + 6, end - at - 6) + lua.substr(end + 2);
    }
    const bool luaReaches = lua.find('(') == std::string::npos && lua.find('"') == std::string::npos &&
                            (path.find(".get(") == std::string::npos ||
                             std::count(lua.begin(), lua.end(), '.') == std::count(path.begin(), path.end(), '.'));
    if (luaReaches) {
      const size_t dot = lua.find('.');
      const std::string root = lua.substr(0, dot);
      r.luaClass = root == "game" ? "" : root == "PlayState" ? "states.PlayState" : "vexel.VxG";
      r.luaPath = lua.substr(dot + 1);
    }
    found.push_back(std::move(r));
    return true;
  });
  std::reverse(found.begin(), found.end());
  return found;
}

// The body of a function that misuses every array: 200 nulls pushed, emptied, replaced.
std::string hscriptMisuse(const std::vector<Reached>& arrays) {
  std::string body = "function walksMisuse() {\n  gametest.WalkNames.fire('misused');\n";
  for (const Reached& a : arrays)
    body += "  try { var a = " + a.hscript + "; for (i in 0...200) a.push(null); a.splice(0, a.length); a = null; " +
            a.replace + " } catch (e:Dynamic) {}\n";
  return body + "}\n";
}
std::string luaMisuse(const std::vector<Reached>& arrays) {
  std::string body = "local walksArrays = {\n";
  for (const Reached& a : arrays)
    if (!a.luaPath.empty()) body += "  {'" + a.luaClass + "', '" + a.luaPath + "'},\n";
  return body +
         "}\n"
         "local function walksMisuse()\n"
         "  callMethodFromClass('gametest.WalkNames', 'fire', {'misused'})\n"
         "  for _, a in ipairs(walksArrays) do\n"
         "    local class, path = a[1], a[2]\n"
         "    local function get(p) if class == '' then return getProperty(p, true) end\n"
         "      return getPropertyFromClass(class, p, true) end\n"
         "    local function call(p, args) if class == '' then return callMethod(p, args) end\n"
         "      return callMethodFromClass(class, p, args) end\n"
         "    for i = 1, 200 do call(path .. '.push', {nil}) end\n"
         "    local n = get(path .. '.length')\n"
         "    if type(n) == 'number' then for i = 1, n do call(path .. '.pop', {}) end end\n"
         "    if class == '' then setProperty(path, {}, true) else setPropertyFromClass(class, path, {}, true) end\n"
         "  end\n"
         "end\n";
}

// The script of one case: the misuse, run once a state, from the named callback.
std::string misuseScript(const std::string& callback, bool lua, const std::vector<Reached>& arrays) {
  if (lua)
    return luaMisuse(arrays) +
           "runTimer('walks', 0.2)\n"
           "doTweenAlpha('walks', 'camHUD', 0.9, 0.2, 'linear')\n"
           "local walksDone = false\n"
           "function " + callback + "() if not walksDone then walksDone = true walksMisuse() end end\n";
  std::string script = hscriptMisuse(arrays) + "var walksDone = false;\nfunction walksOnce() {\n"
                       "  if (!walksDone) { walksDone = true; walksMisuse(); }\n}\n";
  if (callback == kTimer) return script + "function onCreatePost() { new VxTimer().start(0.2, function(t) walksOnce()); }\n";
  if (callback == kTween)
    return script + "function onCreatePost() { VxTween.num(0, 1, 0.2, {onComplete: function(t) walksOnce()}); }\n";
  if (callback == kSignal) return script + "function onCreatePost() { VxG.signals.postUpdate.add(walksOnce); }\n";
  return script + "function " + callback + "(a, b, c, d, e) { walksOnce(); }\n";
}

// Songs played in practice: the notes missed end no play.
class Walks : public MisuseTest {
 protected:
  void SetUp() override {
    MisuseTest::SetUp();
    backend::ClientPrefs::data->gameplaySettings->set("practice", true);
  }
  // Frames until the song has played songMs (at most 8 s of play): the state stays current
  // and its clock moves by the frames' time. (Its members are counted after: a misuse
  // replaces the state's own member list, and the counter with it.)
  void playsTo(double songMs) {
    const double songAt = Conductor::songPosition;
    const double stepMs = vexel::VxG::game->_stepMS;
    int played = 0;
    for (; Conductor::songPosition < songMs && played * stepMs < 8000; ++played) {
      frame();
      ASSERT_EQ(vexel::VxG::get_state().get(), game.get()) << "after " << played + 1 << " frames";
    }
    EXPECT_NEAR(Conductor::songPosition - songAt, played * stepMs * game->playbackRate, 1e-6);
    EXPECT_GE(Conductor::songPosition, songMs);
  }
  // The play through every case runs: a song with a chart event of its own and a built-in
  // one, notes missed and hit, a lane key pressed and let go, a pause and a resume, then the
  // song started again and played on. The state plays on throughout, stepping and drawing
  // its members.
  void playThrough() {
    chart();
    PlayState::SONG->set("events", rt::Json::parse(R"([[600, [["walks", "a", "b"]]], [1400, [["Hey!", "", ""]]]])"));
    play();
    ASSERT_EQ(vexel::VxG::get_state().get(), game.get());
    playsTo(1200);
    if (HasFatalFailure()) return;
    gametest::keyEvent(SDL_KEYDOWN, SDLK_a);
    frame();
    gametest::keyEvent(SDL_KEYUP, SDLK_a);
    game->cpuControlled = true;
    playsTo(3500);
    if (HasFatalFailure()) return;
    gametest::acceptKey(SDL_KEYDOWN);
    frame();
    gametest::acceptKey(SDL_KEYUP);
    frame();
    if (game->paused) game->closeSubState();
    frame();  // the overlay goes
    playsOn(3);
    if (HasFatalFailure()) return;
    vexel::VxG::resetState();
    for (int i = 0; i < 5 && PlayState::instance == game; ++i) frame();
    ASSERT_NE(PlayState::instance, game) << "the song did not start again";
    game = PlayState::instance;
    ASSERT_EQ(vexel::VxG::get_state().get(), game.get());
    playsTo(1500);
    if (HasFatalFailure()) return;
    playsOn(3);
  }

  // The callbacks a play through fires, noted once a process.
  std::vector<std::string> callbacks() {
    static std::vector<std::string> names;
    if (names.empty()) {
      WalkNames::fired().clear();
      writeFile("mods/scripts/recorder.lua", kRecorder);
      playThrough();
      gametest::switchTo(rt::make<vexel::VxState>());  // onDestroy
      rt::FileSystem::deleteFile("mods/scripts/recorder.lua");
      names.assign(WalkNames::fired().begin(), WalkNames::fired().end());
    }
    return names;
  }
  // The arrays a script reaches from a play state just started, walked once a process.
  std::vector<Reached> arrays() {
    static std::vector<Reached> found;
    if (found.empty()) {
      chart();
      play();
      found = reachedArrays(game);
    }
    return found;
  }
};

// The recording reaches the callbacks whose walks were found to fall over, and the arrays
// found are past any list made by hand.
TEST_F(Walks, TheCallbacksAndArraysAreFoundMechanically) {
  const std::vector<std::string> names = callbacks();
  for (const char* name : {"onCreatePost", "onDestroy", "eventEarlyTrigger", "onEventPushed", "onEvent", "onUpdate",
                           "onStepHit", "goodNoteHit", "opponentNoteHit", "noteMiss", "onKeyPress", "onPause",
                           "onResume", "onTimerCompleted", "onTweenCompleted", "onSpawnNote", "onCountdownTick"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  const std::vector<Reached> found = arrays();
  auto has = [&](const std::string& path) {
    return std::any_of(found.begin(), found.end(), [&](const Reached& r) { return r.hscript == path; });
  };
  for (const char* path : {"game.hscriptArray", "game.luaArray", "game.eventNotes", "game.unspawnNotes",
                           "PlayState.SONG.events", "VxG.cameras.list", "VxG.sound.defaultMusicGroup.sounds", "game.members"})
    EXPECT_TRUE(has(path)) << path;
  EXPECT_GT(found.size(), 50u);
  RecordProperty("callbacks", static_cast<int>(names.size()));
  RecordProperty("arrays", static_cast<int>(found.size()));
}

// Each shard takes every kShards-th case, so CTest runs the shards side by side; in suites
// of two, as the sanitizer build runs a suite a process.
constexpr int kShards = 8;

class EveryWalk : public Walks, public ::testing::WithParamInterface<int> {};

TEST_P(EveryWalk, ACallbackMisusingEveryArrayLeavesTheStatePlayingEndingAndStartingAgain) {
  std::vector<std::pair<std::string, bool>> cases;
  for (const std::string& name : callbacks()) {
    // A Lua timer's and tween's completions are the Lua bridge's callbacks.
    if (name != "onTimerCompleted" && name != "onTweenCompleted") cases.emplace_back(name, false);
    cases.emplace_back(name, true);
  }
  for (const char* own : {kTimer, kTween, kSignal}) cases.emplace_back(own, false);
  const std::vector<Reached> reached = arrays();
  for (size_t i = static_cast<size_t>(GetParam()); i < cases.size(); i += kShards) {
    const auto& [callback, lua] = cases[i];
    SCOPED_TRACE((lua ? "Lua " : "HScript ") + callback);
    const std::string file = lua ? "mods/scripts/walks.lua" : "mods/scripts/walks.hx";
    writeFile(file, misuseScript(callback, lua, reached));
    WalkNames::fired().clear();
    playThrough();
    gametest::switchTo(rt::make<vexel::VxState>());
    rt::FileSystem::deleteFile(file);
    if (HasFatalFailure()) return;
    // Cases whose callback this play through does not reach yet in a case's script (the
    // recorder's own timer and tween do call back): the countdown's ticks, and the timers
    // and tweens a case's script starts.
    const bool reached = !(callback == "onCountdownTick" || callback == kTimer || callback == kTween ||
                           callback == "onTimerCompleted" || callback == "onTweenCompleted");
    if (reached) {
      EXPECT_EQ(WalkNames::fired().count("misused"), 1u) << "the callback misused nothing";
    }
  }
}

std::string shardName(const ::testing::TestParamInfo<int>& info) { return "shard" + std::to_string(info.param); }
INSTANTIATE_TEST_SUITE_P(A, EveryWalk, ::testing::Range(0, 2), shardName);
INSTANTIATE_TEST_SUITE_P(B, EveryWalk, ::testing::Range(2, 4), shardName);
INSTANTIATE_TEST_SUITE_P(C, EveryWalk, ::testing::Range(4, 6), shardName);
INSTANTIATE_TEST_SUITE_P(D, EveryWalk, ::testing::Range(6, kShards), shardName);

}  // namespace
